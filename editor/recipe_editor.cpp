#include "editor/recipe_editor.h"

#include "desktop/desktop.h"
#include "editor/recipe_form.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

namespace {

QString guillemets(const std::string& title) {
    return QStringLiteral("« ") + QString::fromStdString(title) + QStringLiteral(" »");
}

const QString CHOOSE_FIRST = QStringLiteral("Choisis d'abord une recette.");

}  // namespace

RecipeEditor::RecipeEditor(QWidget& window, Desktop& desktop, RecipeDB& store,
                           const std::optional<Recipe>& current, QObject* parent)
    : QObject(parent), window_(window), desktop_(desktop), store_(store), current_(current) {}

RecipeForm* RecipeEditor::form() const {
    return form_.data();
}

bool RecipeEditor::current_is_own() const {
    return current_ && !is_builtin_title(current_->title);
}

std::optional<Recipe> RecipeEditor::stored_current() {
    if (!current_ || !current_->id) return std::nullopt;
    try {
        return recipe_by_id(store_, *current_->id);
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
                update_own_recipe(store_, changed);
                id = *editing;
            } else {
                id = insert_own_recipe(store_, recipe);
            }
            emit recipe_written(id);
            return {};
        } catch (const OwnRecipeError& e) {
            return QString::fromUtf8(e.what());
        } catch (const std::exception& e) {
            return QStringLiteral("La recette n'a pas pu être enregistrée : ") +
                   QString::fromStdString(failure_text(e, store_.last_error_number()));
        }
    };
    form_ = new RecipeForm(&window_, heading, initial, save);
    form_->setAttribute(Qt::WA_DeleteOnClose);
    RecipeForm* form = form_;
    form_->set_discard_question([this, form] {
        return desktop_.confirm(form, QStringLiteral("Recette"),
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
    if (!current_) {
        desktop_.information(&window_, title, CHOOSE_FIRST);
        return;
    }
    if (!current_is_own()) {
        if (desktop_.confirm(&window_, title,
                             guillemets(current_->title) +
                                 QStringLiteral(" est une recette du livre : le programme la rétablit telle "
                                                "quelle à chaque démarrage.\n\nLa copier dans tes recettes "
                                                "pour la modifier ?"))) {
            copy_recipe();
        }
        return;
    }
    const std::optional<Recipe> stored = stored_current();
    if (!stored) {
        desktop_.warning(&window_, title, QStringLiteral("Cette recette n'existe plus dans la base."));
        return;
    }
    open_form(title, *stored, stored->id);
}

void RecipeEditor::copy_recipe() {
    const QString title = QStringLiteral("Copier dans mes recettes");
    if (!current_) {
        desktop_.information(&window_, title, CHOOSE_FIRST);
        return;
    }
    Recipe copy = stored_current().value_or(*current_);
    try {
        copy.title = copy_title(store_, copy.title);
    } catch (const std::exception& e) {
        desktop_.error(&window_, title,
                       QStringLiteral("La base de recettes ne répond pas : ") +
                           QString::fromStdString(failure_text(e, store_.last_error_number())));
        return;
    }
    copy.id.reset();
    open_form(title, copy, std::nullopt);
}

void RecipeEditor::delete_recipe() {
    const QString title = QStringLiteral("Supprimer la recette");
    if (!current_) {
        desktop_.information(&window_, title, CHOOSE_FIRST);
        return;
    }
    if (!current_is_own()) {
        desktop_.information(
            &window_, title,
            guillemets(current_->title) +
                QStringLiteral(" est une recette du livre : elle ne peut pas être supprimée, "
                               "elle reviendrait au prochain démarrage."));
        return;
    }
    if (!current_->id) return;
    if (!desktop_.confirm(
            &window_, title,
            QStringLiteral("Supprimer ") + guillemets(current_->title) +
                QStringLiteral(" de tes recettes ?\n\nTu pourras l'annuler pendant cette session "
                               "(Projet > Annuler la suppression)."))) {
        return;
    }
    emit recipe_deleting(*current_->id);
    try {
        delete_own_recipe(store_, *current_->id);
    } catch (const OwnRecipeError& e) {
        desktop_.warning(&window_, title, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        desktop_.error(&window_, title,
                       QStringLiteral("La recette n'a pas pu être supprimée : ") +
                           QString::fromStdString(failure_text(e, store_.last_error_number())));
        return;
    }
    emit recipe_deleted();
}

}  // namespace cuivrelle
