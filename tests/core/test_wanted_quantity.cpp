// The wanted quantity read from its field, the factor it gives, and the scaled sheets and export.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "export/export_text.h"
#include "recipes/recipe.h"
#include "sheets/scale_ingredients.h"
#include "sheets/sheet_text.h"
#include "sheets/wanted_quantity.h"

namespace cuivrelle {
namespace {

// These texts are read with no unit known, so "12 croissants" is refused here although
// read_wanted_amount takes "24 croissants" for a recipe counted in croissants. A sign, an
// exponent, a second decimal mark or a space between digits refuses the whole text; no leading
// part is kept. Zero is still read as the number 0; turning it down as a wanted amount is left to
// wanted_state and quantity_scaling.
TEST(WantedQuantity, ReadsFrenchAndPointForms) {
    const struct {
        std::string text;
        // Compared with == and no tolerance, which works because each value listed, such as 0.75
        // or 1.5, has an exact binary form. A case like 0,1 would depend on how the reader rounds.
        std::optional<double> value;
    } cases[] = {
        {"12", 12},
        {"  12  ", 12},
        {"1,5", 1.5},
        {"1.5", 1.5},
        {"\t0,75\u00A0", 0.75},
        {"12,", 12},
        {",5", 0.5},
        {"007", 7},
        {"0", 0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"beaucoup", std::nullopt},
        {"12 croissants", std::nullopt},
        {"-3", std::nullopt},
        {"+3", std::nullopt},
        {"1,5,2", std::nullopt},
        {"1.5,2", std::nullopt},
        {"1 000", std::nullopt},
        {"1e3", std::nullopt},
        {",", std::nullopt},
        // Fractions and mixed numbers are amounts too; words need a unit to begin.
        {"½", 0.5},
        {"1/2", 0.5},
        {"1 ½", 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_wanted_quantity(c.text), c.value);
    }
}

// A mixed number is a whole part plus a fraction below one: "1 1/2" gives 1 + 0.5 = 1.5, while "1
// 3/2" is refused, as is a decimal before a fraction. A zero denominator gives no value instead of
// an infinite one.
TEST(WantedQuantity, ReadsNumbersFractionsAndTheUnitsWordsAsACookTypesThem) {
    const struct {
        // The unit decides which words may follow the number. For "g de sucre de base" the words
        // may stop early ("300 g", "300 g de sucre"), but another ingredient or "kg" is refused,
        // not converted. An empty unit accepts no words at all.
        const char* unit;
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"personnes", "12 personnes", 12},
        {"personnes", "1/2", 0.5},
        {"personnes", "1 ½", 1.5},
        {"personnes", "0,5", 0.5},
        {"personnes", "douze", std::nullopt},
        {"personnes", "-3", std::nullopt},
        {"personnes", "12 12", std::nullopt},
        // The forms of a fraction.
        {"personnes", "1½", 1.5},
        {"personnes", "1 1/2", 1.5},
        {"personnes", "3 / 4", 0.75},
        {"personnes", "2 ¾", 2.75},
        {"personnes", "1⁄2", 0.5},
        {"personnes", "1/0", std::nullopt},
        {"personnes", "1 3/2", std::nullopt},
        {"personnes", "1/2/3", std::nullopt},
        {"personnes", "1,5 ½", std::nullopt},
        {"personnes", "½ ½", std::nullopt},
        // The unit's words, in any case, singular or plural, with accents or not; serving words
        // stand for each other; anything else after the number is refused.
        {"personnes", "1 personne", 1},
        {"personnes", " 12 PERSONNES ", 12},
        {"personnes", "12 parts", 12},
        {"personnes", "12 pers.", 12},
        {"parts", "12 personnes", 12},
        {"personnes", "12 personnes 3", std::nullopt},
        {"personnes", "12 kg", std::nullopt},
        {"personnes", "12 personnes heureuses", std::nullopt},
        {"croissants", "24 croissants", 24},
        {"croissants", "1 Croissant", 1},
        {"croissants", "24 personnes", std::nullopt},
        {"g de sucre de base", "300 g", 300},
        {"g de sucre de base", "300 g de sucre", 300},
        {"g de sucre de base", "300 grammes", 300},
        {"g de sucre de base", "300 g de farine", std::nullopt},
        {"g de sucre de base", "300 kg", std::nullopt},
        {"L de crème", "1,5 litre de creme", 1.5},
        {"", "12 personnes", std::nullopt},
    };
    for (const auto& c : cases) {
        // The trace needs both parts because one text occurs under several units: "12 personnes"
        // is 12 for "personnes" and for "parts", and nothing for an empty unit.
        SCOPED_TRACE(std::string(c.unit) + " / " + c.text);
        EXPECT_EQ(read_wanted_amount(c.text, c.unit), c.value);
    }
}

// Blank text has a state of its own, so an untouched field is told apart from a mistake. "0" and
// "0,0" are readable numbers but still NotUnderstood, since a recipe cannot be scaled to nothing.
TEST(WantedQuantity, TheFieldIsEmptyUnderstoodOrNotUnderstood) {
    const struct {
        const char* text;
        WantedState state;
    } cases[] = {
        {"", WantedState::Empty},
        {" \t ", WantedState::Empty},
        {"12", WantedState::Understood},
        {"12 personnes", WantedState::Understood},
        {"½", WantedState::Understood},
        {"0", WantedState::NotUnderstood},
        {"0,0", WantedState::NotUnderstood},
        {"douze", WantedState::NotUnderstood},
        {"-3", WantedState::NotUnderstood},
        {"12 12", WantedState::NotUnderstood},
        {"12 croissants", WantedState::NotUnderstood},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case is judged against the unit "personnes", which is why "12 croissants" is not
        // understood here.
        EXPECT_EQ(wanted_state(c.text, "personnes"), c.state);
    }
    // Compares the characters, not the pointers, so a change in the wording has to be made here
    // too.
    EXPECT_STREQ(WANTED_NOT_UNDERSTOOD, "Nombre non compris : tape par exemple 12 ou 1,5");
}

// The recipe behind the scaling, sheet and export tests. Its texts are repeated in SCALED_CASES,
// in the sheet heads and tails and in the stored texts expected below, so a change here must be
// carried there. It is returned by value, and a test may alter its own copy.
Recipe croissants() {
    Recipe r;
    r.id = 2;
    r.title = "Croissants au beurre";
    r.country = "France";
    r.region = "Île-de-France";
    r.category = "Boulangerie";
    r.type = "Viennoiserie";
    r.difficulty = "Difficile";
    r.time = "12 h";
    r.servings = "Pour 12 croissants";
    // This number is what the factor is divided by; the 12 in the servings text is only shown. The
    // expected "Quantité :" lines rely on the two agreeing.
    r.base_amount = 12;
    r.target_unit = "croissants";
    // The lines cover a plain amount, an amount behind a label and a glaze. The glaze's egg stays
    // at 1 in each scaled case, while the egg in the shopping text follows the factor. The 45 of
    // "T45" names the flour and must never be multiplied.
    r.ingredients = "450 g farine T45\n230 ml lait froid\nTourage : 230 g beurre sec\nDorure : 1 œuf";
    r.steps = "1. Pétrir 450 g de farine.";
    r.tips = "Travaille au froid.";
    r.shopping = "Farine T45, lait, 1 œuf";
    return r;
}

// The expected values hold the wanted amount, the base and the factor, in that order: 24 over 12
// gives 2. The parentheses around each one keep the macro from splitting its arguments at the
// commas inside the braces.
TEST(WantedQuantity, FactorIsTheWantedOverTheBase) {
    const Recipe r = croissants();
    EXPECT_EQ(quantity_scaling(r, "24"), (QuantityScaling{24, 12, 2}));
    EXPECT_EQ(quantity_scaling(r, " 6 "), (QuantityScaling{6, 12, 0.5}));
    EXPECT_EQ(quantity_scaling(r, "18,0"), (QuantityScaling{18, 12, 1.5}));
    // The recipe's unit may follow the number, and a fraction is an amount.
    EXPECT_EQ(quantity_scaling(r, "24 croissants"), (QuantityScaling{24, 12, 2}));
    // 1.5 / 12 = 0.125, which a double holds exactly, so plain equality is enough.
    EXPECT_EQ(quantity_scaling(r, "1 ½"), (QuantityScaling{1.5, 12, 0.125}));
    // Anything that is not a wanted amount other than the base keeps the stored texts.
    for (const char* text :
         {"12", "12,0", "12.", "12 croissants", "", "beaucoup", "0", "0,0", "-24", "24 personnes", "24 24"}) {
        SCOPED_TRACE(text);
        // The forms of 12 would give a factor of 1 and therefore count as no scaling. "24
        // personnes" fails on its unit, as this recipe is counted in croissants.
        EXPECT_EQ(quantity_scaling(r, text), std::nullopt);
    }
}

// With a base of 0 taken as 1, asking for "1" asks for the base itself and gives no scaling, while
// "3" gives 3 / 1 = 3.
TEST(WantedQuantity, BaseOfZeroCountsAsOneAndAnUnusableBaseNeverScales) {
    Recipe r = croissants();
    r.base_amount = 0;
    EXPECT_EQ(quantity_scaling(r, "1"), std::nullopt);
    EXPECT_EQ(quantity_scaling(r, "3"), (QuantityScaling{3, 1, 3}));
    // NaN needs its own case because every ordering comparison with it is false: a check for base
    // < 0 alone would let it through and make the factor NaN.
    for (const double base : {-4.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(base);
        r.base_amount = base;
        EXPECT_EQ(quantity_scaling(r, "3"), std::nullopt);
    }
    // A number too large for a double has no factor either.
    r.base_amount = 12;
    // Four hundred nines are about 1e400, beyond the largest double of about 1.8e308. The base is
    // set back to 12 first, so that the refusal can only come from the wanted number.
    EXPECT_EQ(quantity_scaling(r, std::string(400, '9')), std::nullopt);
}

TEST(WantedQuantity, RecalculatedLineUsesTheFrenchDisplayAndTheUnit) {
    // The unit agrees with each number, plural from 2 exactly; measures stay as they are.
    const struct {
        // The stored unit may be singular or plural, and the line adapts it to each number on its
        // own: "personne" with base 1 becomes "4 personnes", and "personnes" becomes "1 personne".
        // With an empty unit the number stands alone, with no space after it.
        const char* target_unit;
        double base_amount;
        // The number is written anew, not copied from the field: "4.50" comes out as "4,5". Each
        // case must differ from its base amount, or there is no scaling to describe.
        const char* wanted;
        const char* line;
    } cases[] = {
        {"croissants", 12, "24",
         "Quantités recalculées pour 24 croissants (recette de base : 12 croissants)"},
        {"croissants", 12, "4.50",
         "Quantités recalculées pour 4,5 croissants (recette de base : 12 croissants)"},
        {"croissants", 12, "2", "Quantités recalculées pour 2 croissants (recette de base : 12 croissants)"},
        {"croissants", 12, "1,99",
         "Quantités recalculées pour 1,99 croissant (recette de base : 12 croissants)"},
        {"croissants", 12, "1,5",
         "Quantités recalculées pour 1,5 croissant (recette de base : 12 croissants)"},
        {"croissants", 12, "1", "Quantités recalculées pour 1 croissant (recette de base : 12 croissants)"},
        {"croissants", 12, "0,5",
         "Quantités recalculées pour 0,5 croissant (recette de base : 12 croissants)"},
        {"parts", 6, "8", "Quantités recalculées pour 8 parts (recette de base : 6 parts)"},
        {"parts", 6, "2", "Quantités recalculées pour 2 parts (recette de base : 6 parts)"},
        {"parts", 6, "1", "Quantités recalculées pour 1 part (recette de base : 6 parts)"},
        {"personnes", 4, "2", "Quantités recalculées pour 2 personnes (recette de base : 4 personnes)"},
        {"personnes", 2, "1", "Quantités recalculées pour 1 personne (recette de base : 2 personnes)"},
        {"personnes", 2, "6", "Quantités recalculées pour 6 personnes (recette de base : 2 personnes)"},
        {"personne", 1, "4", "Quantités recalculées pour 4 personnes (recette de base : 1 personne)"},
        {"personne", 1, "2", "Quantités recalculées pour 2 personnes (recette de base : 1 personne)"},
        {"g de pâte", 500, "1", "Quantités recalculées pour 1 g de pâte (recette de base : 500 g de pâte)"},
        {"L de crème", 500, "1",
         "Quantités recalculées pour 1 L de crème (recette de base : 500 L de crème)"},
        {"L de crème", 1, "2", "Quantités recalculées pour 2 L de crème (recette de base : 1 L de crème)"},
        {"", 12, "24", "Quantités recalculées pour 24 (recette de base : 12)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Recipe r = croissants();
        r.target_unit = c.target_unit;
        r.base_amount = c.base_amount;
        const auto scaling = quantity_scaling(r, c.wanted);
        // Stops the test here when there is no scaling, because the next line dereferences it.
        ASSERT_TRUE(scaling.has_value());
        EXPECT_EQ(recalculated_line(r, *scaling), c.line);
    }
}

// The croissants scaled to a few wanted amounts, written out as a cook would write them.
struct ScaledCase {
    const char* wanted;
    const char* line;
    const char* ingredients;
    const char* shopping;
    const char* method;  // the export's method section
};

// For 18 the factor is 18 / 12 = 1.5: 450 g become 675 g, 230 ml become 345 ml, and the 1.5 eggs
// to buy are written as 2. For 6 the factor is 0.5, and the half egg is given as beaten egg with
// its weight. The flour in the method's step changes by the same factor.
const ScaledCase SCALED_CASES[] = {
    {"24", "Quantités recalculées pour 24 croissants (recette de base : 12 croissants)",
     "900 g farine T45\n460 ml lait froid\nTourage : 460 g beurre sec\nDorure : 1 œuf",
     "Farine T45, lait, 2 œufs",
     "Méthode pour 24 croissants (recette de base : 12)\n1. Pétrir 900 g de farine."},
    {"18", "Quantités recalculées pour 18 croissants (recette de base : 12 croissants)",
     "675 g farine T45\n345 ml lait froid\nTourage : 345 g beurre sec\nDorure : 1 œuf",
     "Farine T45, lait, 2 œufs",
     "Méthode pour 18 croissants (recette de base : 12)\n1. Pétrir 675 g de farine."},
    {"6", "Quantités recalculées pour 6 croissants (recette de base : 12 croissants)",
     "225 g farine T45\n115 ml lait froid\nTourage : 115 g beurre sec\nDorure : 1 œuf",
     "Farine T45, lait, ½ œuf battu (25 g)",
     "Méthode pour 6 croissants (recette de base : 12)\n1. Pétrir 225 g de farine."},
};

// The parts of the croissants' sheets and export that no scaling changes; the "Quantité :" line says
// the wanted amount beside the base one.
const std::string STORED_QUANTITY = "Pour 12 croissants";
// Puts the wanted text in as typed, which matches the sheet only while the cases use plain whole
// numbers. The base part is fixed to the croissants recipe.
std::string scaled_quantity(const ScaledCase& c) {
    return std::string("Pour ") + c.wanted + " croissants (recette de base : 12 croissants)";
}
// Ends just after the INGRÉDIENTS heading's newline, so either the recalculated line or the first
// ingredient can follow directly. The quantity is the one part that differs between a stored and a
// scaled sheet.
std::string recipe_sheet_head(const std::string& quantity) {
    return "Croissants au beurre\n"
           "Pays : France\n"
           "Région : Île-de-France\n"
           "Catégorie : Boulangerie / Viennoiserie\n"
           "Difficulté : Difficile\n"
           "Temps : 12 h\n"
           "Quantité : " +
           quantity +
           "\n"
           "\n"
           "INGRÉDIENTS\n";
}
// The first newline ends the last ingredient and the second leaves a blank line. Nothing follows
// the tips, not even a newline.
const std::string RECIPE_SHEET_TAIL =
    "\n"
    "\n"
    "CONSEILS\n"
    "Travaille au froid.";
// Holds no blank line of its own: a scaled sheet puts its line directly under this heading, and
// the stored sheet adds the blank line itself.
const std::string SHOPPING_SHEET_HEAD = "Liste des composants / ingrédients à se procurer\n";
const std::string SHOPPING_SHEET_TAIL =
    "\n"
    "\n"
    "Matériel recommandé :\n"
    "• Balance précise\n"
    "• Cul-de-poule ou saladier\n"
    "• Maryse / spatule\n"
    "• Plaque ou moule adapté\n"
    "• Four ou plaque de cuisson selon recette";
// The export opens with the program's title and then the same text as the recipe sheet, so both
// share one expected head.
std::string export_head(const std::string& quantity) {
    return "Cuivrelle - Orvaleine\n"
           "\n" +
           recipe_sheet_head(quantity);
}
const std::string EXPORT_METHOD_HEAD =
    "\n"
    "\n"
    "MÉTHODE\n";
// In the export the list begins right under its heading, without the blank line that the shopping
// sheet has.
const std::string EXPORT_MIDDLE =
    "\n"
    "\n"
    "CONSEILS\n"
    "Travaille au froid.\n"
    "\n"
    "LISTE COURSES\n";

TEST(ScaledSheets, IngredientsAndShoppingFollowTheRestStaysStored) {
    const Recipe r = croissants();
    for (const ScaledCase& c : SCALED_CASES) {
        SCOPED_TRACE(c.wanted);
        const auto scaling = quantity_scaling(r, c.wanted);
        ASSERT_TRUE(scaling.has_value());
        // The whole text is compared, so a missing blank line or a stray space fails as surely as
        // a wrong amount.
        EXPECT_EQ(recipe_sheet_text(r, scaling),
                  recipe_sheet_head(scaled_quantity(c)) + c.line + "\n" + c.ingredients + RECIPE_SHEET_TAIL);
        EXPECT_EQ(shopping_sheet_text(r, scaling),
                  SHOPPING_SHEET_HEAD + c.line + "\n\n" + c.shopping + SHOPPING_SHEET_TAIL);
    }

    // Without a scaling, exactly the stored texts and no line.
    const std::string stored_recipe =
        recipe_sheet_head(STORED_QUANTITY) +
        "450 g farine T45\n230 ml lait froid\nTourage : 230 g beurre sec\nDorure : 1 œuf" + RECIPE_SHEET_TAIL;
    const std::string stored_shopping =
        SHOPPING_SHEET_HEAD + "\nFarine T45, lait, 1 œuf" + SHOPPING_SHEET_TAIL;
    // Leaving the argument out and passing an empty scaling must both give the stored text.
    EXPECT_EQ(recipe_sheet_text(r), stored_recipe);
    EXPECT_EQ(recipe_sheet_text(r, std::nullopt), stored_recipe);
    EXPECT_EQ(shopping_sheet_text(r), stored_shopping);
    EXPECT_EQ(shopping_sheet_text(r, std::nullopt), stored_shopping);
}

TEST(ScaledExport, HoldsTheScaledListsUnderTheirLine) {
    const Recipe r = croissants();
    // No check that a scaling exists is needed first: without one the export would lack the
    // recalculated line, and the comparison would fail.
    for (const ScaledCase& c : SCALED_CASES) {
        SCOPED_TRACE(c.wanted);
        // The method follows under its own line; the servings line says the wanted and the base amount.
        EXPECT_EQ(build_export_text(r, quantity_scaling(r, c.wanted)),
                  export_head(scaled_quantity(c)) + c.line + "\n" + c.ingredients + EXPORT_METHOD_HEAD +
                      c.method + EXPORT_MIDDLE + c.line + "\n" + c.shopping);
    }

    // Without a scaling the method starts at its first step, with no "Méthode pour" line above it.
    const std::string stored =
        export_head(STORED_QUANTITY) +
        "450 g farine T45\n230 ml lait froid\nTourage : 230 g beurre sec\nDorure : 1 œuf" +
        EXPORT_METHOD_HEAD + "1. Pétrir 450 g de farine." + EXPORT_MIDDLE + "Farine T45, lait, 1 œuf";
    EXPECT_EQ(build_export_text(r), stored);
    EXPECT_EQ(build_export_text(r, std::nullopt), stored);
}

}  // namespace
}  // namespace cuivrelle
