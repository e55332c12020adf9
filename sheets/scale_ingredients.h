#pragma once
// Multiplies the quantities of an ingredient list ("250 g farine" x 1.5 -> "375 g farine"), rounded
// the way a cook measures, and the wanted quantity that decides the factor.

#include <optional>
#include <string>
#include <string_view>

#include "recipes/recipe.h"

namespace cuivrelle {

// Scales every quantity that starts an item of the text: the start of a line (after white space and
// an optional bullet "•", "-", "–", "*"), or the text after ", ", optionally behind a section label
// ("Pâte : 250 g farine"). A quantity is a number (decimal comma or point, "1/2", "½", "1 ½") or a
// range of two ("2 à 3", "2-3", "2 ou 3"), followed by a unit or by the counted word.
//
// Results are rounded as a cook measures: grams, millilitres and milligrams (kg, l, cl in those
// terms) to whole numbers from 10 up, to the half from 1 to 10, to the tenth below 1 and never under
// 0.1; pinches ("pincée") to whole numbers, halves down, never under 1; eggs, spoons and every
// other count to the nearest half below 10, never under 0.5, and to whole numbers from 10 up. The counted
// word, and the listed units that vary ("œuf", "pièce", "croissant"...), agree with the new number (plural
// from 2); units that do not vary ("g", "cl", "c. à soupe", abbreviations with a point, single letters) stay
// as written. Everything else is copied as it is. A factor that is not a finite number above 0 changes
// nothing.
std::string scale_ingredients_text(std::string_view text, double factor);

// Reads the wanted-quantity field: a number with a decimal comma or point, white space around it
// allowed ("12", " 1,5 ", "0.75", "12,"). Anything else (letters, units, signs, two separators,
// an empty field) has no value.
std::optional<double> read_wanted_quantity(std::string_view text);

// What the sheets and the export scale by: the wanted number over the recipe's base amount.
struct QuantityScaling {
    double wanted = 0;
    double base = 0;
    double factor = 1;
    bool operator==(const QuantityScaling&) const = default;
};

// None (the stored texts) unless the field holds a number above 0 that differs from the base
// amount (1 when the base is 0). A base that is not a finite number above 0 never scales.
std::optional<QuantityScaling> quantity_scaling(const Recipe& recipe, std::string_view wanted_text);

// "Quantités recalculées pour 12 croissants (recette de base : 6 croissants)".
std::string recalculated_line(const Recipe& recipe, const QuantityScaling& scaling);

}  // namespace cuivrelle
