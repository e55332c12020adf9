#pragma once
// The shop's aisles: where each food is bought, and the merged shopping list grouped aisle by aisle
// in the order a shopper walks them, the lines of an aisle in French alphabetical order.

#include <array>
#include <string_view>
#include <vector>

#include "shopping/shopping_merge.h"

namespace cuivrelle {

// In the order of the shop; DIVERS takes whatever the table does not place.
enum class Aisle {
    FRUITS_LEGUMES,
    BOUCHERIE,
    POISSONNERIE,
    CREMERIE,
    FROMAGES,
    BOULANGERIE,
    EPICERIE_SALEE,
    EPICERIE_SUCREE,
    CONSERVES,
    SURGELES,
    BOISSONS,
    EPICES,
    DIVERS,
};

inline constexpr std::array<std::string_view, 13> AISLE_NAMES = {
    "Fruits et légumes", "Boucherie et volaille", "Poissonnerie",    "Crèmerie et œufs", "Fromages",
    "Boulangerie",       "Épicerie salée",        "Épicerie sucrée", "Conserves",        "Surgelés",
    "Boissons",          "Épices et condiments",  "Divers",
};

// "Fruits et légumes" for Aisle::FRUITS_LEGUMES, and so on.
std::string_view aisle_name(Aisle aisle);

// The aisle of a food, read from the table by its key (food_key): the whole key first, then the key
// without its last word, and so on ("farine de blé T80" is found as "farine"; "piment rouge séché"
// as "piment"). A food that no entry matches is in DIVERS.
Aisle aisle_of(std::string_view food);

struct AisleGroup {
    Aisle aisle = Aisle::DIVERS;
    std::vector<ShoppingLine> lines;
};

// The lines grouped by aisle, the aisles in the order of Aisle and only those that have a line. Within
// an aisle the lines are sorted by their food with the French collation (case and accents second:
// "œuf" with o, "Échalote" with e), then by their text. A line not understood goes to the aisle of its
// text, most often DIVERS.
std::vector<AisleGroup> group_by_aisle(std::vector<ShoppingLine> lines);

}  // namespace cuivrelle
