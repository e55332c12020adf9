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
// range of two ("2 à 3", "2-3", "2 ou 3"), followed by a unit or by the counted word. Everything
// else is copied as it is; a factor that is not a finite number above 0 changes nothing.
//
// The scaled amount is written as a cook writes it:
// - Weights: whole grams (halves up), at least 1 g; less than 1 g reads "1 pincée"; from 1 000 g
//   in kg, to 50 g ("1,15 kg"), from 10 kg to 100 g. A "kg" line under 1 000 g goes to grams
//   ("0,5 kg" -> "500 g").
// - Volumes: from 1 000 ml in litres, to 5 cl (from 10 L to 1 dl), written "L" or as the line
//   wrote its litres; below, a line in ml stays in whole ml, one in cl, dl or l goes to cl: halves
//   under 10 cl ("8,5 cl", never "8,3 cl"), whole from 10 cl. Milligrams are whole, at least 1 mg.
// - Spoons: halves from ⅞, whole from 10, quarters below ⅞ ("¼ c. à café"); a tablespoon amount
//   below ⅞ is written in teaspoons (1 c. à soupe = 3 c. à café); less than ⅛ teaspoon reads
//   "une pointe de" (of a liquid "quelques gouttes de"). More than 4 tablespoons of a liquid are
//   written in cl (1 c. à soupe = 1,5 cl), of a solid whose weight per spoon is known (sucre 12 g,
//   farine 10 g, miel 20 g, beurre 15 g...) in grams; of anything else they stay spoons.
// - Pinches and doses: whole, halves down, from 1 to 4; less than half of one reads "une pointe de".
// - Eggs are whole: the nearest whole egg, halves up ("7,5" -> "8 œufs"); less than ¾ of an egg is
//   beaten and weighed, 50 g an egg, in quarters: "½ œuf battu (25 g)", "¼ d'œuf battu (13 g)". Yolks and
//   whites
//   ("jaune d'œuf", "blanc d'œuf") are whole, halves up, at least 1.
// - Counted produce a cook cuts (onions, lemons, peppers, tomatoes, garlic cloves, bunches, leaves,
//   baguettes...): whole from 1, halves up; below 1 "½" (from ⅜) or "¼". Where the whole count is a fifth or
//   more above or below the amount, a vegetable or fruit says its size: 1,5 onions "2 petits oignons", 1,3
//   carrots "1 grosse carotte", a clove of garlic likewise. Every other counted thing is whole, at least 1.
// - Things bought whole with their size ("1 poulet de 1,5 kg", "1 dinde de 4 kg", "1 reblochon de
//   450 g"): a bird keeps a whole count, one bird carrying the whole weight up to the largest one
//   oven takes (poulet 2 kg, canard 3 kg, dinde 6 kg...), otherwise the fewest birds that do,
//   each weighed to 100 g ("2 poulets de 1,1 kg"); for less than ¾ of one bird, the quarters of the
//   bird to buy with the pieces to cook, 8 a bird ("¼ de poulet de 1,5 kg (2 morceaux)"), or for a
//   turkey, goose or capon its weight ("500 g de dinde"). A cheese keeps its size and is counted
//   whole, halves up, or below ¾ of one is weighed ("225 g de reblochon fermier"). Without a size
//   ("1 pâte brisée"), whole and at least 1.
// - What does not grow with the batch is left as written: an item that names the gilding
//   ("Dorure", "pour la dorure"), frying oil ("huile de friture"), the mould ("pour le moule"), the
//   work top or the marble.
// - Counts inside an item are scaled as counted produce: "Zeste de 2 citrons" -> "Zeste de 4
//   citrons", "Jus d'un demi-citron" x 2 -> "Jus de 1 citron"; so is a measure after "dans"
//   ("infusée dans 50 ml de lait chaud" x 2 -> "infusée dans 100 ml de lait chaud").
// Counted words and units that vary ("œuf", "pièce", "pincée"...) agree with the new number (plural
// from 2), and so do the adjectives that follow them ("2 pâtes brisées", "1 cuisse de canard
// confite"); units that do not vary ("g", "cl", "c. à soupe", abbreviations) stay as written.
std::string scale_ingredients_text(std::string_view text, double factor);

// A French noun or adjective agreed with a number: the plural (from 2) or the singular, by the
// usual endings ("chou" / "choux", "bocal" / "bocaux", "œuf" / "œufs"), words the same in both
// ("riz", "noix", "panais") left alone, in the case the word is written ("ŒUF" takes "S").
std::string agree_word(std::string_view word, bool plural);

// Reads a bare amount: a number with a decimal comma or point, a fraction or a whole number with a
// fraction, white space around it allowed ("12", " 1,5 ", "0.75", "12,", "1/2", "1 ½"). Anything
// else (letters, units, signs, two separators, an empty field) has no value. The wanted-quantity
// field also allows its recipe's unit after the number (read_wanted_amount, wanted_quantity.h).
std::optional<double> read_wanted_quantity(std::string_view text);

// What the sheets and the export scale by: the wanted number over the recipe's base amount.
struct QuantityScaling {
    double wanted = 0;
    double base = 0;
    double factor = 1;
    bool operator==(const QuantityScaling&) const = default;
};

// None (the stored texts) unless the field holds an amount above 0 (read_wanted_amount, the
// recipe's unit allowed after it) that differs from the base amount (1 when the base is 0). A
// base that is not a finite number above 0 never scales.
std::optional<QuantityScaling> quantity_scaling(const Recipe& recipe, std::string_view wanted_text);

// An amount of a recipe's yield unit: "12 personnes", "1 personne", "1,5 L de crème", "6 croissants".
std::string yield_amount_text(const std::string& unit, double amount);

// "Quantités recalculées pour 12 croissants (recette de base : 6 croissants)".
std::string recalculated_line(const Recipe& recipe, const QuantityScaling& scaling);

// The quantities of a method's steps, scaled as the ingredients are: weights, volumes, spoons and
// eggs wherever they stand ("ajouter 100 g de sucre", "4 L d'eau"), except a size given per piece
// ("4 pâtons de 250 g", after "de", "d'environ" or "par") and what does not grow with the batch.
// With `pieces` above 0, a number equal to it before a word counts the pieces made and follows
// them ("Découper 12 triangles" -> "Découper 6 triangles"); the trays they are laid on grow by whole
// trays, a fifth fuller still one ("sur une plaque" x 2 -> "sur 2 plaques", "deux plaques" x 1,5 ->
// "3 plaques"); and the sheet the pieces are cut from keeps its thickness, so its area follows the
// batch: a square's side times the square root of the factor ("carré de 22 cm" x 0,5 -> "carré de 16
// cm"), a rectangle's longer side times the factor ("25 x 95 cm" x 0,5 -> "25 x 48 cm"), to the whole
// centimetre. Temperatures, times, thicknesses and other lengths stay.
std::string scale_method_text(std::string_view steps, double factor);
std::string scale_method_text(std::string_view steps, double factor, double pieces);

// The method's words for a vegetable or fruit the batch now takes fewer than two of, where the
// ingredients count it on one line: "les oignons émincés" -> "l'oignon émincé", "les tomates pelées et
// concassées" -> "la tomate pelée et concassée".
std::string with_method_articles(std::string_view steps, std::string_view ingredients, double factor);

// A yield text ("Pour 4 personnes • environ 32 makis", "Pour 4 pizzas de 250 g environ") scaled:
// measures as in the method, every counted thing whole and at least 1, except a size per piece
// ("de 250 g", "80 g par pièce", "250 g pièce"), times, lengths and turns ("6 tours simples").
std::string scale_yield_text(std::string_view text, double factor);

// "Méthode pour 12 personnes (recette de base : 6)"; a measure keeps its unit with the base:
// "Méthode pour 750 ml de sauce (recette de base : 500 ml de sauce)".
std::string method_line(const Recipe& recipe, const QuantityScaling& scaling);

// The factor that one ingredient line and the amount the cook has of it give: "140 g" of
// "250 g farine" gives 0.56. Weights convert between kg, g and mg, volumes between l, cl, dl and
// ml; a count needs the same counted word ("3 œufs" of "6 œufs"). A bare number is read in the
// line's unit. No factor when the amounts cannot be compared or either is not above 0.
std::optional<double> factor_from_what_you_have(std::string_view ingredient_line, std::string_view have);
// The scaling that factor makes of the recipe: the wanted amount is the base times the factor.
std::optional<QuantityScaling> scaling_from_what_you_have(const Recipe& recipe,
                                                          std::string_view ingredient_line,
                                                          std::string_view have);

}  // namespace cuivrelle
