#pragma once
// The shopping list as plain text for the shop, to be copied, printed or exported: one heading per
// aisle, then one line per food.

#include <set>
#include <span>
#include <string>

#include "shopping/aisles.h"

namespace cuivrelle {

// Each aisle as its name on a line of its own, then its lines as "• " and ShoppingLine::text(), one
// per line; a blank line between aisles, and a line break after the last line. A line whose key is
// in `ticked` (already in the basket) is left out, and so is an aisle left without a line. Nothing
// to buy gives an empty text.
std::string shopping_text(std::span<const AisleGroup> groups, const std::set<std::string>& ticked = {});

}  // namespace cuivrelle
