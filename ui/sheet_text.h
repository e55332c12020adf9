#pragma once
// The three text sheets of a recipe, exactly as the panes show them (no final line feed).

#include <string>

#include "recipes/recipe.h"

namespace cuivrelle {

std::string recipe_sheet_text(const Recipe& r);
std::string method_sheet_text(const Recipe& r);
std::string shopping_sheet_text(const Recipe& r);

// What the wanted-quantity field is reset to: the base amount, or 1 when it is 0.
std::string initial_quantity_text(const Recipe& r);

// The line of the results list: country • title  [family].
std::string result_line(const Recipe& r);

}  // namespace cuivrelle
