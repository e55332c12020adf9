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

namespace cuivrelle {
namespace {

TEST(WantedQuantity, ReadsFrenchAndPointForms) {
    const struct {
        std::string text;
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
        {"½", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_wanted_quantity(c.text), c.value);
    }
}

Recipe croissants() {
    Recipe r;
    r.id = 2;
    r.title = "Croissants au beurre";
    r.servings = "Pour 12 croissants";
    r.base_amount = 12;
    r.target_unit = "croissants";
    r.ingredients = "450 g farine T45\n230 ml lait froid\nTourage : 230 g beurre sec\nDorure : 1 œuf";
    r.steps = "1. Pétrir 450 g de farine.";
    r.tips = "Travaille au froid.";
    r.shopping = "Farine T45, lait, 1 œuf";
    return r;
}

TEST(WantedQuantity, FactorIsTheWantedOverTheBase) {
    const Recipe r = croissants();
    EXPECT_EQ(quantity_scaling(r, "24"), (QuantityScaling{24, 12, 2}));
    EXPECT_EQ(quantity_scaling(r, " 6 "), (QuantityScaling{6, 12, 0.5}));
    EXPECT_EQ(quantity_scaling(r, "18,0"), (QuantityScaling{18, 12, 1.5}));
    // Anything that is not a wanted amount other than the base keeps the stored texts.
    for (const char* text : {"12", "12,0", "12.", "", "beaucoup", "0", "0,0", "-24", "24 croissants"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(quantity_scaling(r, text), std::nullopt);
    }
}

TEST(WantedQuantity, BaseOfZeroCountsAsOneAndAnUnusableBaseNeverScales) {
    Recipe r = croissants();
    r.base_amount = 0;
    EXPECT_EQ(quantity_scaling(r, "1"), std::nullopt);
    EXPECT_EQ(quantity_scaling(r, "3"), (QuantityScaling{3, 1, 3}));
    for (const double base : {-4.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(base);
        r.base_amount = base;
        EXPECT_EQ(quantity_scaling(r, "3"), std::nullopt);
    }
    // A number too large for a double has no factor either.
    r.base_amount = 12;
    EXPECT_EQ(quantity_scaling(r, std::string(400, '9')), std::nullopt);
}

TEST(WantedQuantity, RecalculatedLineUsesTheFrenchDisplayAndTheUnit) {
    Recipe r = croissants();
    EXPECT_EQ(recalculated_line(r, *quantity_scaling(r, "24")),
              "Quantités recalculées pour 24 croissants (recette de base : 12 croissants)");
    EXPECT_EQ(recalculated_line(r, *quantity_scaling(r, "4.50")),
              "Quantités recalculées pour 4,5 croissants (recette de base : 12 croissants)");
    // The unit agrees with each number; measures stay as they are.
    EXPECT_EQ(recalculated_line(r, *quantity_scaling(r, "1")),
              "Quantités recalculées pour 1 croissant (recette de base : 12 croissants)");
    EXPECT_EQ(recalculated_line(r, *quantity_scaling(r, "1,5")),
              "Quantités recalculées pour 1,5 croissant (recette de base : 12 croissants)");
    r.target_unit = "personne";
    r.base_amount = 1;
    EXPECT_EQ(recalculated_line(r, *quantity_scaling(r, "4")),
              "Quantités recalculées pour 4 personnes (recette de base : 1 personne)");
    r.target_unit = "g de pâte";
    r.base_amount = 500;
    EXPECT_EQ(recalculated_line(r, *quantity_scaling(r, "1")),
              "Quantités recalculées pour 1 g de pâte (recette de base : 500 g de pâte)");
    r.target_unit = "L de crème";
    EXPECT_EQ(recalculated_line(r, *quantity_scaling(r, "1")),
              "Quantités recalculées pour 1 L de crème (recette de base : 500 L de crème)");
    r.base_amount = 12;
    r.target_unit = "";
    EXPECT_EQ(recalculated_line(r, *quantity_scaling(r, "24")),
              "Quantités recalculées pour 24 (recette de base : 12)");
}

TEST(ScaledSheets, IngredientsAndShoppingFollowTheRestStaysStored) {
    const Recipe r = croissants();
    const auto scaling = quantity_scaling(r, "24");
    const std::string line = "Quantités recalculées pour 24 croissants (recette de base : 12 croissants)";

    std::string expected_recipe = recipe_sheet_text(r);
    expected_recipe.replace(
        expected_recipe.find(r.ingredients), r.ingredients.size(),
        line + "\n900 g farine T45\n460 ml lait froid\nTourage : 460 g beurre sec\nDorure : 2 œufs");
    EXPECT_EQ(recipe_sheet_text(r, scaling), expected_recipe);
    EXPECT_NE(recipe_sheet_text(r, scaling).find("\nQuantité : Pour 12 croissants\n"), std::string::npos);

    EXPECT_EQ(shopping_sheet_text(r, scaling),
              "Liste des composants / ingrédients à se procurer\n" + line +
                  "\n\nFarine T45, lait, 2 œufs\n\n" +
                  shopping_sheet_text(r).substr(shopping_sheet_text(r).find("Matériel recommandé :")));

    // Without a scaling, exactly the stored sheets.
    EXPECT_EQ(recipe_sheet_text(r, std::nullopt), recipe_sheet_text(r));
    EXPECT_EQ(shopping_sheet_text(r, std::nullopt), shopping_sheet_text(r));
}

TEST(ScaledExport, HoldsTheScaledListsUnderTheirLine) {
    const Recipe r = croissants();
    const std::string text = build_export_text(r, quantity_scaling(r, "6"));
    const std::string line = "Quantités recalculées pour 6 croissants (recette de base : 12 croissants)";
    EXPECT_NE(
        text.find("INGRÉDIENTS\n" + line +
                  "\n225 g farine T45\n115 ml lait froid\nTourage : 115 g beurre sec\nDorure : 0,5 œuf\n\n"),
        std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("LISTE COURSES\n" + line + "\nFarine T45, lait, 0,5 œuf")) << text;
    // The method and the servings text are the stored ones.
    EXPECT_NE(text.find("MÉTHODE\n1. Pétrir 450 g de farine.\n"), std::string::npos);
    EXPECT_NE(text.find("Quantité : Pour 12 croissants\n"), std::string::npos);

    EXPECT_EQ(build_export_text(r, std::nullopt), build_export_text(r));
}

}  // namespace
}  // namespace cuivrelle
