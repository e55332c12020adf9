#pragma once
// The three text sheets of a recipe, exactly as the panes show them (no final line feed).

#include <string>

#include <optional>

#include "recipes/recipe.h"
#include "sheets/scale_ingredients.h"

namespace cuivrelle {

std::string recipe_sheet_text(const Recipe& r);
std::string method_sheet_text(const Recipe& r);
std::string shopping_sheet_text(const Recipe& r);

// With a scaling, the ingredients and the shopping list are recalculated and the line
// "Quantités recalculées pour ..." stands under their heading; without one, the stored texts.
std::string recipe_sheet_text(const Recipe& r, const std::optional<QuantityScaling>& scaling);
std::string shopping_sheet_text(const Recipe& r, const std::optional<QuantityScaling>& scaling);

// What the wanted-quantity field is reset to: the base amount, or 1 when it is 0.
std::string initial_quantity_text(const Recipe& r);

// The 13 lines the three text tabs show while the window waits for a search.
std::string welcome_text();

}  // namespace cuivrelle
