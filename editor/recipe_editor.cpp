/*
 * Carries out the commands that create, change, copy and delete recipes, with the store behind
 * them and a form in front. New, edit and copy all end in open_form, whose save function chooses
 * between update, insert and insert with a notebook. Each command reads current_, a reference to
 * the window's own recipe, at the moment it runs. Results go back to the window by signals: a
 * saved id, a delete about to happen, a delete done.
 */
#include "editor/recipe_editor.h"

#include "desktop/desktop.h"
#include "editor/recipe_form.h"
#include "notebook/notebook_commands.h"
#include "notebook/notebook_store.h"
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
    // Decided by the title alone, neither by the id nor by the row in the store.
    return current_ && !is_builtin_title(current_->title);
}

// Reads the row again, since the window's copy may be older. None stands for a recipe without an
// id as well as for a read that throws; copying and exporting then fall back on the window's copy.
std::optional<Recipe> RecipeEditor::stored_current() {
    if (!current_ || !current_->id) return std::nullopt;
    try {
        return recipe_by_id(store_, *current_->id);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Opens the form and returns at once; the saving happens later, in the functions given to the
// form. With editing set, the row is updated; with copied_from set, a copy is inserted; with
// neither, a new recipe is.
void RecipeEditor::open_form(const QString& heading, const Recipe& initial,
                             std::optional<std::int64_t> editing, std::optional<std::int64_t> copied_from) {
    if (form_) form_->close();
    using Refusal = RecipeForm::Refusal;
    // Captures the two ids by value, because the form calls this long after open_form has
    // returned. An empty refusal means saved and lets the form close; any other keeps it open with
    // the cook's text.
    const auto save = [this, editing, copied_from](const Recipe& recipe) -> Refusal {
        try {
            std::int64_t id = 0;
            if (editing) {
                Recipe changed = recipe;
                // The form builds its recipe from its fields and sets no id, so the row's id is
                // put back here.
                changed.id = editing;
                update_own_recipe(store_, changed);
                id = *editing;
            } else {
                // A copy is saved with the original's notebook, or not at all.
                id = copied_from ? insert_copy_with_notebook(store_, recipe, *copied_from)
                                 : insert_own_recipe(store_, recipe);
            }
            // Sent from inside the save, before the form accepts and closes.
            emit recipe_written(id);
            return {};
        } catch (const OwnRecipeError& e) {
            // Names the field at fault, so the form shows the message beside it; the handler below
            // has no field to name, and its message goes to the foot of the form.
            return Refusal(e.field(), QString::fromUtf8(e.what()));
        } catch (const std::exception& e) {
            return QStringLiteral("La recette n'a pas pu être enregistrée : ") +
                   QString::fromStdString(failure_text(e, store_.last_error_number()));
        }
    };
    form_ = new RecipeForm(&window_, heading, initial, save);
    // The form deletes itself when closed, and the QPointer form_ then becomes null, so form()
    // returns none.
    form_->setAttribute(Qt::WA_DeleteOnClose);
    form_->set_check([this, editing](const Recipe& recipe) -> Refusal {
        try {
            const RecipeProblem problem = check_own_recipe_fields(store_, recipe, editing);
            return Refusal(problem.field, QString::fromStdString(problem.message));
        } catch (const std::exception&) {
            return {};  // the store is read again at the save, which says what fails
        }
    });
    // The question captures this form and not form_, so that it opens over the form that asks,
    // whatever form_ points to by then.
    RecipeForm* form = form_;
    form_->set_discard_question([this, form] {
        return desktop_.choose(form, QStringLiteral("Recette"),
                               QStringLiteral("Abandonner les changements de cette recette ?"),
                               {QStringLiteral("Abandonner les changements")}) == 0;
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
    // Whatever the answer, the built-in recipe itself is not opened for editing: a yes opens a
    // form on a copy.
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
    // Starts from the row as stored now and hands over its id, so that the save updates this row
    // and adds none.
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
        // The title is settled before the form opens, so the cook sees the copy's own title and
        // may still change it.
        copy.title = copy_title(store_, copy.title);
    } catch (const std::exception& e) {
        desktop_.error(&window_, title,
                       QStringLiteral("La base de recettes ne répond pas : ") +
                           QString::fromStdString(failure_text(e, store_.last_error_number())));
        return;
    }
    // Kept before the id is cleared: it is the one link to the notebook that the copy will start
    // with.
    const std::optional<std::int64_t> original = copy.id;
    copy.id.reset();
    // The copy's keywords as the cook's recipes hold them: one by one, separated by commas.
    std::string keywords;
    // The comma goes before every word but the first: "gratin" and "dimanche" give "gratin,
    // dimanche".
    for (const std::string& word : keyword_list(*current_)) keywords += (keywords.empty() ? "" : ", ") + word;
    copy.keywords = keywords;
    open_form(title, copy, std::nullopt, original);
}

// Asks, announces, deletes, then tells the window, in that order. The announcement must precede
// the delete, because listeners still need the row.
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
    // Without an id there is no row to delete.
    if (!current_->id) return;
    // A recipe with a notebook is asked about it instead: none means cancelled.
    const std::optional<NotebookOnDelete> notebook =
        ask_notebook_on_delete(store_, desktop_, window_, *current_);
    if (!notebook) return;
    // The plain confirmation is for recipes without a notebook; for the others, the question about
    // the notebook was the confirmation.
    if (*notebook == NotebookOnDelete::NONE &&
        !desktop_.confirm_destructive(
            &window_, title,
            QStringLiteral("Supprimer ") + guillemets(current_->title) +
                QStringLiteral(" de tes recettes ?\n\nTu pourras l'annuler pendant cette session "
                               "(Projet > Annuler la suppression)."),
            QStringLiteral("Supprimer"))) {
        return;
    }
    // Copied because current_ refers to the window's recipe, which a slot may change before the
    // delete below runs.
    const std::int64_t deleted = *current_->id;
    emit recipe_deleting(*current_->id);
    try {
        // "Tout supprimer": the row and its notebook go in one transaction.
        if (*notebook == NotebookOnDelete::FORGET)
            delete_with_notebook(store_, deleted);
        else
            delete_own_recipe(store_, deleted);
    } catch (const OwnRecipeError& e) {
        desktop_.warning(&window_, title, QString::fromUtf8(e.what()));
        // The row is gone already (another copy of the program deleted it): its notebook goes too.
        if (*notebook == NotebookOnDelete::FORGET) forget_notebook(store_, desktop_, window_, deleted);
    } catch (const std::exception& e) {
        desktop_.error(&window_, title,
                       QStringLiteral("La recette n'a pas pu être supprimée : ") +
                           QString::fromStdString(failure_text(e, store_.last_error_number())));
        // After this kind of failure the window is not told of a delete; after the refusal above
        // it is, so that it searches again.
        return;
    }
    emit recipe_deleted();
}

}  // namespace cuivrelle
