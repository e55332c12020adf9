#pragma once
// The notebook's part in the commands of the menu "Projet": a copy into "mes recettes" starts with
// the original's notebook, a deleted recipe's notebook is kept or let go as the cook answers, and
// the export of recipes carries it. Each tells the cook, over `window`, when the
// store fails; none of them throws.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recipes/own_recipes.h"

class QWidget;

namespace cuivrelle {

class Desktop;

enum class NotebookOnDelete {
    NONE,    // the recipe has no notebook: the plain confirmation is to be asked
    FORGET,  // "Tout supprimer": its notebook goes with it
    KEEP,    // "Garder le carnet": it stays under the recipe's key, for the undo
};

// Asks what becomes of the notebook of an own recipe about to be deleted, when it has one (its
// places in the week's menu are named too). Nothing when the cook cancels.
std::optional<NotebookOnDelete> ask_notebook_on_delete(RecipeDB& store, Desktop& desktop, QWidget& window,
                                                       const Recipe& recipe);
// The notebook of a recipe whose row is gone already. (A copy takes the original's notebook, and a
// delete or an import writes its notebooks, in the recipes' own transaction: see notebook_store.h
// and notebook_exchange.h.)
void forget_notebook(RecipeDB& store, Desktop& desktop, QWidget& window, std::int64_t recipe_id);

// The export's text: the recipes with their notebooks; nothing (the cook told why) when the store
// cannot be read.
std::optional<std::string> export_text_with_notebooks(RecipeDB& store, Desktop& desktop, QWidget& window,
                                                      const std::vector<Recipe>& recipes);

}  // namespace cuivrelle
