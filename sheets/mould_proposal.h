#pragma once
// The mould for a scaled batch: the recipe's round or square mould, grown or shrunk with the batch at
// the same depth, so that its area follows the factor.

#include <optional>
#include <string>
#include <string_view>

#include "recipes/recipe.h"
#include "sheets/scale_ingredients.h"

namespace cuivrelle {

// The mould a recipe names, by its word and its size: "moule de 24 cm", "cercle de 22 cm", "plat de
// 28 cm", "moule à manqué de 24 cm", "tourtière de 26 cm", "moule à charnière de 24 cm". Trays,
// frying pans, loaf and log moulds ("moule à cake", "moule à bûche") and sizes "30 x 20 cm" are not
// round or square moulds.
struct NamedMould {
    std::string word;  // "moule", "cercle", "moule à charnière"...
    int size_cm = 0;
    bool operator==(const NamedMould&) const = default;
};

// The first mould named in the servings text, else in the steps, else in the ingredients.
std::optional<NamedMould> named_mould(const Recipe& recipe);
// The first mould named in a text.
std::optional<NamedMould> find_mould(std::string_view text);

// What to bake the scaled batch in. The side becomes the base side times the square root of the
// factor and goes to the nearest even size from 16 to 32 cm (below 16 cm, from 8 cm, for small
// moulds); when one mould would need more than 33 cm, the fewest moulds that each stay within it,
// sized alike: 24 cm x 2 -> "2 moules de 24 cm", 22 cm x 3 -> "2 moules de 26 cm"; 26 cm x 0.5 ->
// "1 moule de 18 cm".
std::string proposed_mould(const NamedMould& mould, double factor);

// "Moule proposé : 2 moules de 24 cm (recette de base : 1 moule de 24 cm)".
std::string mould_line(const NamedMould& mould, double factor);

// The steps with the named mould replaced by the proposed one: its size ("un moule de 30 cm"), or
// for several moulds the mould with its article ("un moule de 24 cm" -> "2 moules de 24 cm").
std::string with_proposed_mould(std::string_view steps, const NamedMould& mould, double factor);

// What cannot follow the batch: the times are the base recipe's.
inline constexpr const char* TIMES_NOTE =
    "Temps de cuisson : ceux de la recette de base ; surveiller la cuisson d'un plus grand moule.";

// The note on the times for the proposed mould: TIMES_NOTE for a larger mould, "… d'un plus petit
// moule." for a smaller one, "… de 2 moules au four ensemble." for several of the base size, and the
// times alone for the base mould.
std::string times_note(const NamedMould& mould, double factor);

}  // namespace cuivrelle
