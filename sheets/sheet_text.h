#pragma once
// The three text sheets of a recipe, exactly as the panes show them (no final line feed).

#include <string>
#include <string_view>

#include <optional>
#include <vector>

#include "recipes/recipe.h"
#include "sheets/scale_ingredients.h"

namespace cuivrelle {

std::string recipe_sheet_text(const Recipe& r);
std::string method_sheet_text(const Recipe& r);
std::string shopping_sheet_text(const Recipe& r);

// With a scaling, the ingredients and the shopping list are recalculated and the line
// "Quantités recalculées pour ..." stands under their heading; without one, the stored texts.
// The "Quantité :" line says the wanted amount and the base one (scaled_quantity_line). A recipe
// that names a round or square mould (see mould_proposal.h) has the proposed mould on that line and,
// under the recalculated line, the note on the times (times_note).
std::string recipe_sheet_text(const Recipe& r, const std::optional<QuantityScaling>& scaling);
std::string shopping_sheet_text(const Recipe& r, const std::optional<QuantityScaling>& scaling);
// With a scaling, the method starts with "Méthode pour ..." (and the proposed mould and the note
// on the times), and its steps hold the scaled quantities and the proposed mould.
std::string method_sheet_text(const Recipe& r, const std::optional<QuantityScaling>& scaling);

// The parts of a scaled recipe that the sheets and the export share.
// The servings at the scaling: each part between " • " scaled (the first "Pour 6 personnes" by the
// exact factor, its words agreed; the others as a yield text, see scale_yield_text; a pan stays; the
// recipe's mould becomes the proposed one), then the stored parts that changed, in brackets:
// "Pour 12 personnes • 1 dinde de 6 kg (recette de base : 8 personnes • 1 dinde de 4 kg)"; a mould
// named only in the steps follows: "… • moule proposé : 2 moules de 24 cm". Without a scaling, the
// stored servings.
std::string scaled_quantity_line(const Recipe& r, const std::optional<QuantityScaling>& scaling);
std::string scaled_ingredients(const Recipe& r, const QuantityScaling& scaling);  // with the lines above
// The method with its head lines; "l'œuf" / "les œufs" and the produce's articles follow the count.
std::string scaled_method(const Recipe& r, const QuantityScaling& scaling);
// The pieces a recipe makes, which its method cuts: the piece count, or the base amount of a
// yield counted in things ("croissants", "parts"); 0 for persons and measures.
double pieces_made(const Recipe& r);

// What the wanted-quantity field is reset to: the base amount, or 1 when it is 0.
std::string initial_quantity_text(const Recipe& r);

// The 13 lines the three text tabs show while the window waits for a search.
std::string welcome_text();

// True for a text of nothing but spaces, tabs and line breaks.
bool is_blank(std::string_view text);

// The field lines under a recipe's title, as the sheets, the PDF and the printing write them:
// "Pays : …", "Région : …", "Catégorie : family / type", "Difficulté : …", "Temps : …",
// "Quantité : `servings`", each left out when its value is empty ("Catégorie : Cuisine" without a
// type, no "Pays :" line without a country).
std::vector<std::string> field_lines(const Recipe& r, const std::string& servings);

// The recipe's own ingredient line that a line of its sheet shows at `scaling` (the line as the
// sheet wrote it, scaled or not), found by its place among the ingredient lines; none when the
// text is not one of them (a heading, the recalculation line, a step).
std::optional<std::string> ingredient_line_shown(const Recipe& r,
                                                 const std::optional<QuantityScaling>& scaling,
                                                 std::string_view shown);

// The wanted quantity that scales the recipe to what the cook has of one ingredient ("140 g" of
// "250 g farine"), written as the wanted-quantity field takes it ("3,36"); none when the amount is
// not understood or cannot be compared with the line's.
std::optional<std::string> wanted_from_what_you_have(const Recipe& r, std::string_view ingredient_line,
                                                     std::string_view have);

}  // namespace cuivrelle
