// Scaling a recipe from what the cook has of one ingredient, as the recipe sheet offers it: the
// sheet's line found back in the recipe, and the wanted quantity that makes the recipe of it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sheets/sheet_text.h"

namespace cuivrelle {
namespace {

Recipe pancakes() {
    Recipe r;
    r.title = "Crêpes";
    r.base_amount = 6;
    r.yield_type = "personnes";
    r.target_unit = "personnes";
    r.ingredients = "250 g farine\n3 œufs\n50 cl lait\nSel";
    return r;
}

TEST(WhatYouHave, TheSheetLineIsFoundBackInTheRecipeAtAnyScaling) {
    const Recipe r = pancakes();
    const std::optional<QuantityScaling> doubled = quantity_scaling(r, "12");
    ASSERT_TRUE(doubled);
    struct Case {
        std::optional<QuantityScaling> scaling;
        std::string shown;
        std::optional<std::string> own;
    };
    for (const Case& c : {
             Case{std::nullopt, "250 g farine", "250 g farine"},
             Case{doubled, "500 g farine", "250 g farine"},
             Case{doubled, "  6 œufs ", "3 œufs"},
             Case{doubled, "Sel", "Sel"},
             Case{doubled, "250 g farine", std::nullopt},  // not what the scaled sheet shows
             Case{std::nullopt, "INGRÉDIENTS", std::nullopt},
             Case{std::nullopt, "", std::nullopt},
         }) {
        EXPECT_EQ(ingredient_line_shown(r, c.scaling, c.shown), c.own) << c.shown;
    }
}

TEST(WhatYouHave, TheWantedQuantityMakesTheRecipeOfWhatTheCookHas) {
    const Recipe r = pancakes();
    struct Case {
        std::string line;
        std::string have;
        std::optional<std::string> wanted;
    };
    for (const Case& c : {
             Case{"250 g farine", "140 g", "3,36"},
             Case{"250 g farine", "140 g de farine", "3,36"},
             Case{"250 g farine", "0,5 kg", "12"},
             Case{"250 g farine", "125", "3"},  // a bare number in the line's unit
             Case{"3 œufs", "2 œufs", "4"},
             Case{"50 cl lait", "1 L", "12"},
             Case{"250 g farine", "2 L", std::nullopt},  // a volume of flour: not comparable
             Case{"250 g farine", "beaucoup", std::nullopt},
             Case{"250 g farine", "0 g", std::nullopt},
             Case{"Sel", "1 pincée", std::nullopt},
         }) {
        EXPECT_EQ(wanted_from_what_you_have(r, c.line, c.have), c.wanted) << c.line << " / " << c.have;
    }
    // The sheets at that quantity show what the cook has.
    const std::optional<QuantityScaling> scaling = quantity_scaling(r, "3,36");
    ASSERT_TRUE(scaling);
    EXPECT_NE(recipe_sheet_text(r, scaling).find("140 g farine"), std::string::npos);
}

}  // namespace
}  // namespace cuivrelle
