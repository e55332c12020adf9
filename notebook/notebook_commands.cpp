/*
 * Carries a recipe's notebook through a delete and an export, turning a failure of the store into
 * a message or a plain answer, so that callers deal with results and not exceptions. The question
 * is put while the recipe still exists; forget_notebook needs only the key, since the row is gone
 * by then.
 */
#include "notebook/notebook_commands.h"

#include <QStringList>

#include "desktop/desktop.h"
#include "notebook/notebook_exchange.h"
#include "notebook/notebook_store.h"
#include "notebook/notebook_texts.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

namespace {

const QString TITLE = QStringLiteral("Mon carnet");

// `what` is the opening of the sentence, ending in " : ", and the reason is appended to it. The
// store's last error number is read here, so call this before using the store again.
void tell_failure(RecipeDB& store, Desktop& desktop, QWidget& window, const QString& what,
                  const std::exception& e) {
    desktop.error(&window, TITLE, what + QString::fromStdString(failure_text(e, store.last_error_number())));
}

}  // namespace

std::optional<NotebookOnDelete> ask_notebook_on_delete(RecipeDB& store, Desktop& desktop, QWidget& window,
                                                       const Recipe& recipe) {
    if (!recipe.id) return NotebookOnDelete::NONE;
    std::string question;
    try {
        question = delete_question_text(recipe.title, NotebookStore(store).read(*recipe.id),
                                        menu_places_count(store, *recipe.id));
    } catch (const std::exception&) {
        // A store that cannot be read: the delete asks its plain question, and says what fails.
        return NotebookOnDelete::NONE;
    }
    if (question.empty()) return NotebookOnDelete::NONE;
    const int answer =
        desktop.choose(&window, QStringLiteral("Supprimer la recette"), QString::fromStdString(question),
                       {QStringLiteral("Tout supprimer"), QStringLiteral("Garder le carnet")});
    // Answers follow the order of the buttons: 0 gives FORGET, 1 gives KEEP. A negative one is a
    // cancel and gives nullopt, unlike NONE, which lets the delete go on to its plain question.
    if (answer < 0) return std::nullopt;
    return answer == 0 ? NotebookOnDelete::FORGET : NotebookOnDelete::KEEP;
}

void forget_notebook(RecipeDB& store, Desktop& desktop, QWidget& window, std::int64_t recipe_id) {
    try {
        NotebookStore(store).forget(recipe_id);
    } catch (const std::exception& e) {
        tell_failure(store, desktop, window,
                     QStringLiteral("La recette est supprimée, mais pas son carnet : "), e);
    }
}

std::optional<std::string> export_text_with_notebooks(RecipeDB& store, Desktop& desktop, QWidget& window,
                                                      const std::vector<Recipe>& recipes) {
    try {
        NotebookStore notebooks(store);
        return recipes_with_notebooks_json_ld(recipes, notebooks);
    } catch (const std::exception& e) {
        tell_failure(store, desktop, window, QStringLiteral("Le carnet des recettes n'a pas pu être lu : "),
                     e);
        return std::nullopt;
    }
}

}  // namespace cuivrelle
