// The shopping sheet of every recipe of the collection at a wanted amount: it claims a
// recalculation only over a list it changed, and always names something to buy by quantity.
#include <gtest/gtest.h>

#include <string>

#include "recipes/collection.h"
#include "sheets/number_format.h"
#include "sheets/sheet_text.h"
#include "shopping/ingredient_line.h"

namespace cuivrelle {
namespace {

// Builds shopping sheets from recipes and reads them back with the ingredient parser. The helper
// accepts a text once one understood item has a quantity together with a unit or a food name, so a
// bare number is not enough. One test runs it over the collection at double amounts, the other
// pins exact wording on a small recipe, scaled and unscaled.
bool names_a_quantity(const std::string& text) {
    for (const IngredientItem& item : parse_ingredient_text(text)) {
        if (item.understood && item.quantity && item.unit_kind != UnitKind::None) return true;
        if (item.understood && item.quantity && !item.food.empty()) return true;
    }
    return false;
}

TEST(ShoppingSheet, EveryRecipeAtAWantedAmountShowsWhatToBuyAndClaimsNoRecalculationItDidNot) {
    // Counts the recipes that enter the branch below, so the final check fails if that branch
    // stops being exercised.
    int without_own_quantities = 0;
    for (const Recipe& r : RECIPES) {
        SCOPED_TRACE(r.title);
        const std::optional<QuantityScaling> scaling =
            quantity_scaling(r, format_number_fr(r.base_amount * 2));
        ASSERT_TRUE(scaling);
        const std::string sheet = shopping_sheet_text(r, scaling);
        const bool claims = sheet.find("Quantités recalculées") != std::string::npos;
        // Scaling the list again with the same factor tells whether the sheet may claim a
        // recalculation.
        const bool changed = scale_ingredients_text(r.shopping, scaling->factor) != r.shopping;
        EXPECT_EQ(claims, changed);
        // Without this heading find gives npos and the whole sheet is kept.
        const std::string body = sheet.substr(0, sheet.find("Matériel recommandé"));
        EXPECT_TRUE(names_a_quantity(body.substr(body.find('\n') + 1)));
        if (!names_a_quantity(r.shopping)) {
            ++without_own_quantities;
            EXPECT_NE(sheet.find("\n\nQuantités à acheter pour "), std::string::npos);
        }
    }
    // The collection has lists written without any quantity; they are the point of the rule.
    EXPECT_GE(without_own_quantities, 10);
}

TEST(ShoppingSheet, AListWithItsOwnQuantitiesIsScaledAndNothingIsAdded) {
    Recipe r;
    r.title = "Crêpes";
    r.base_amount = 4;
    r.target_unit = "personnes";
    r.ingredients = "250 g farine\n4 œufs";
    r.shopping = "250 g farine, 4 œufs";
    // 8 over a base of 4 is a factor of 2, so 250 g becomes 500 g and 4 œufs become 8.
    const std::string sheet = shopping_sheet_text(r, quantity_scaling(r, "8"));
    EXPECT_NE(
        sheet.find(
            "Quantités recalculées pour 8 personnes (recette de base : 4 personnes)\n\n500 g farine, 8 œufs"),
        std::string::npos)
        << sheet;
    EXPECT_EQ(sheet.find("Quantités à acheter"), std::string::npos);

    r.shopping = "Farine, œufs.";
    const std::string listed = shopping_sheet_text(r, std::nullopt);
    EXPECT_NE(
        listed.find("\nFarine, œufs.\n\nQuantités à acheter pour 4 personnes :\nCrèmerie et œufs\n• 4 œufs\n"
                    "Épicerie sucrée\n• 250 g farine\n"),
        std::string::npos)
        << listed;
}

}  // namespace
}  // namespace cuivrelle
