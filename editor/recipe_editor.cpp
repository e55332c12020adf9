#include "editor/recipe_editor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>

#include "editor/recipe_form.h"
#include "recipes/own_recipes.h"
#include "ui/app.h"

namespace cuivrelle {

namespace {

QString guillemets(const std::string& title) {
    return QStringLiteral("« ") + QString::fromStdString(title) + QStringLiteral(" »");
}

const QString CHOOSE_FIRST = QStringLiteral("Choisis d'abord une recette.");

}  // namespace

RecipeEditor::RecipeEditor(App& app) : app_(app) {}

RecipeForm* RecipeEditor::form() const {
    return form_.data();
}

bool RecipeEditor::current_is_own() const {
    return app_.current && !is_builtin_title(app_.current->title);
}

std::optional<Recipe> RecipeEditor::stored_current() {
    if (!app_.current || !app_.current->id) return std::nullopt;
    try {
        return recipe_by_id(*app_.db, *app_.current->id);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void RecipeEditor::open_form(const QString& heading, const Recipe& initial,
                             std::optional<std::int64_t> editing) {
    if (form_) form_->close();
    const auto save = [this, editing](const Recipe& recipe) -> QString {
        try {
            std::int64_t id = 0;
            if (editing) {
                Recipe changed = recipe;
                changed.id = editing;
                update_own_recipe(*app_.db, changed);
                id = *editing;
            } else {
                id = insert_own_recipe(*app_.db, recipe);
            }
            show_recipe(id);
            return {};
        } catch (const OwnRecipeError& e) {
            return QString::fromUtf8(e.what());
        } catch (const std::exception& e) {
            return QStringLiteral("La recette n'a pas pu être enregistrée : ") + QString::fromUtf8(e.what());
        }
    };
    form_ = new RecipeForm(&app_, heading, initial, save);
    form_->setAttribute(Qt::WA_DeleteOnClose);
    RecipeForm* form = form_;
    form_->set_discard_question([this, form] {
        return app_.desktop().confirm(form, QStringLiteral("Recette"),
                                      QStringLiteral("Abandonner les changements de cette recette ?"));
    });
    form_->open();
}

void RecipeEditor::new_recipe() {
    Recipe blank;
    blank.category = "Cuisine";
    open_form(QStringLiteral("Nouvelle recette"), blank, std::nullopt);
}

void RecipeEditor::edit_recipe() {
    const QString title = QStringLiteral("Modifier la recette");
    if (!app_.current) {
        app_.desktop().information(&app_, title, CHOOSE_FIRST);
        return;
    }
    if (!current_is_own()) {
        if (app_.desktop().confirm(
                &app_, title,
                guillemets(app_.current->title) +
                    QStringLiteral(" est une recette du livre : le programme la rétablit telle "
                                   "quelle à chaque démarrage.\n\nLa copier dans tes recettes "
                                   "pour la modifier ?"))) {
            copy_recipe();
        }
        return;
    }
    const std::optional<Recipe> stored = stored_current();
    if (!stored) {
        app_.desktop().warning(&app_, title, QStringLiteral("Cette recette n'existe plus dans la base."));
        return;
    }
    open_form(title, *stored, stored->id);
}

void RecipeEditor::copy_recipe() {
    const QString title = QStringLiteral("Copier dans mes recettes");
    if (!app_.current) {
        app_.desktop().information(&app_, title, CHOOSE_FIRST);
        return;
    }
    Recipe copy = stored_current().value_or(*app_.current);
    try {
        copy.title = copy_title(*app_.db, copy.title);
    } catch (const std::exception& e) {
        app_.desktop().error(
            &app_, title,
            QStringLiteral("La base de recettes ne répond pas : ") + QString::fromUtf8(e.what()));
        return;
    }
    copy.id.reset();
    open_form(title, copy, std::nullopt);
}

void RecipeEditor::delete_recipe() {
    const QString title = QStringLiteral("Supprimer la recette");
    if (!app_.current) {
        app_.desktop().information(&app_, title, CHOOSE_FIRST);
        return;
    }
    if (!current_is_own()) {
        app_.desktop().information(
            &app_, title,
            guillemets(app_.current->title) +
                QStringLiteral(" est une recette du livre : elle ne peut pas être supprimée, "
                               "elle reviendrait au prochain démarrage."));
        return;
    }
    if (!app_.current->id) return;
    if (!app_.desktop().confirm(&app_, title,
                                QStringLiteral("Supprimer définitivement ") +
                                    guillemets(app_.current->title) +
                                    QStringLiteral(" de tes recettes ?\n\nCela ne peut pas être annulé."))) {
        return;
    }
    try {
        delete_own_recipe(*app_.db, *app_.current->id);
    } catch (const OwnRecipeError& e) {
        app_.desktop().warning(&app_, title, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        app_.desktop().error(
            &app_, title,
            QStringLiteral("La recette n'a pas pu être supprimée : ") + QString::fromUtf8(e.what()));
        return;
    }
    app_.search_recipes();
}

void RecipeEditor::show_recipe(std::int64_t id) {
    std::optional<Recipe> stored;
    try {
        stored = recipe_by_id(*app_.db, id);
    } catch (const std::exception&) {
    }
    if (!stored) return;
    const auto row_of = [&]() -> int {
        for (std::size_t i = 0; i < app_.rows.size(); ++i) {
            if (app_.rows[i].id == id) return static_cast<int>(i);
        }
        return -1;
    };
    app_.search_var->setText(QString::fromStdString(stored->title));
    app_.search_recipes();
    int row = row_of();
    if (row < 0) {
        // The filters hide it: show it among all countries and families.
        app_.country_var->setCurrentIndex(0);
        app_.category_var->setCurrentIndex(0);
        app_.search_recipes();
        row = row_of();
    }
    if (row < 0) return;
    QAbstractItemView* list = app_.result_list;
    const QModelIndex index = list->model()->index(row, 0);
    if (!app_.current || app_.current->id != id) {
        list->setCurrentIndex(index);
        if (!app_.current || app_.current->id != id) app_.show_selected();
    }
    list->scrollTo(index);
}

}  // namespace cuivrelle
