#pragma once
// What the week's menu says to the cook, in French: where a recipe went, what the shopping list
// received, and which deleted recipes left the menu.

#include <cstddef>
#include <string>
#include <vector>

#include "planner/menu_store.h"

namespace cuivrelle {

// "« Tarte Tatin » est au menu du lundi 21 décembre, midi."
std::string placed_text(const std::string& title, const Slot& slot);

// "« Tarte Tatin » n'est plus au menu du lundi 21 décembre, midi."
std::string unplaced_text(const std::string& title, const Slot& slot);

// "6 recettes du menu ajoutées à « Ma liste de courses »." ("1 recette … ajoutée …").
std::string shopping_added_text(std::size_t recipes);

// One line per deleted recipe, its places in the menu's order:
// "La recette « Tarte de Mamie » n'existe plus : elle est retirée du menu (dimanche 3 janvier, midi ;
// mercredi 6 janvier, soir)."
// Empty when nothing was removed.
std::string removed_places_text(const std::vector<RemovedPlace>& removed);

}  // namespace cuivrelle
