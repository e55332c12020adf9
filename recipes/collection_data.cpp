// The built-in collection as data: the twelve records written out whole, their yield table, and the
// two lists that _rec builds. The recipe texts live in recipes/data/*.inc, one initialiser a recipe.
#include <iterator>

#include "recipes/collection.h"

namespace cuivrelle {

namespace {

// constexpr makes the table a compile-time constant, which the constinit spans below rely on.
constexpr FullRecord FIRST_DATA[] = {
#include "recipes/data/first_records.inc"
};

// Joined to the whole records by exact title, so a title must change in both places or its record
// loses this yield. The values are taken as written, without _rec's rules: "Pain de campagne" is a
// "poids" yield with 1 piece, where _rec would count 0.
constexpr Rendement RENDEMENTS_DATA[] = {
    {"Pain d'épices traditionnel", "personnes", 8, "personnes", 0,
     "Pour 8 personnes • 1 moule à cake • environ 900 g fini"},
    {"Croissants au beurre", "pieces", 12, "croissants", 12,
     "Pour 12 croissants • environ 80 g par pièce avant cuisson"},
    {"Caramel à sec", "poids", 200, "g de sucre de base", 0,
     "Base pour 200 g de sucre • option sauce : environ 300 ml"},
    {"Pain de campagne", "poids", 500, "g de farine de base", 1,
     "Pour 1 gros pain • 500 g de farine • environ 800 g fini"},
    {"Sablés bretons", "pieces", 20, "sablés", 20, "Pour 20 sablés • environ 25 g par pièce"},
    {"Choucroute garnie", "personnes", 6, "personnes", 0, "Pour 6 personnes • plat familial"},
    {"Pizza napolitaine", "pieces", 4, "pizzas", 4, "Pour 4 pizzas de 250 g environ"},
    {"Tajine de poulet citron olive", "personnes", 4, "personnes", 0, "Pour 4 personnes"},
    {"Sushi maki saumon", "personnes", 4, "personnes", 0, "Pour 4 personnes • environ 32 makis"},
    {"Tacos mexicains au bœuf", "personnes", 4, "personnes", 0, "Pour 4 personnes • 8 tacos"},
    {"Baklava", "personnes", 10, "personnes", 0, "Pour 10 personnes • environ 24 carrés"},
    {"Couscous royal", "personnes", 6, "personnes", 0, "Pour 6 personnes"},
};

// The three pieces make one array in this order, which is also the order of the merge.
constexpr RecArgs EXTRA_DATA[] = {
#include "recipes/data/extra_recipes_a.inc"
#include "recipes/data/extra_recipes_b.inc"
#include "recipes/data/extra_recipes_c.inc"
};

constexpr RecArgs EXTRA_V14_DATA[] = {
#include "recipes/data/extra_recipes_v14_a.inc"
#include "recipes/data/extra_recipes_v14_b.inc"
};

// A recipe added to or lost from a data file stops the build until its count here is changed on
// purpose.
static_assert(std::size(FIRST_DATA) == 12);
static_assert(std::size(RENDEMENTS_DATA) == 12);
static_assert(std::size(EXTRA_DATA) == 57);
static_assert(std::size(EXTRA_V14_DATA) == 48);

}  // namespace

// RECIPES is built at start-up from another file, and C++ sets no order between the dynamic
// initialisers of two files. constinit makes the compiler prove that these spans need none, so
// they are filled before RECIPES reads them.
constinit const std::span<const FullRecord> FIRST_RECIPES{FIRST_DATA};
constinit const std::span<const Rendement> RENDEMENTS{RENDEMENTS_DATA};
constinit const std::span<const RecArgs> EXTRA_RECIPES{EXTRA_DATA};
constinit const std::span<const RecArgs> EXTRA_RECIPES_V14{EXTRA_V14_DATA};

}  // namespace cuivrelle
