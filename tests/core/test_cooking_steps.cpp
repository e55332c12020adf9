// The recipe as the cooking mode shows it: the same scaled steps and ingredients as the sheets,
// their heading lines set apart, the steps cut from the method text, and the next step announced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cooking/cooking_steps.h"
#include "recipes/collection.h"
#include "sheets/mould_proposal.h"
#include "sheets/sheet_text.h"

namespace cuivrelle {
namespace {

const Recipe& built_in(const std::string& title) {
    for (const Recipe& r : RECIPES) {
        if (r.title == title) return r;
    }
    throw std::runtime_error("no recipe " + title);
}

std::string numbered(const CookingRecipe& cooking) {
    std::string out;
    for (const CookingStep& step : cooking.steps) {
        out += std::to_string(step.number) + ". " + step.text + "\n";
    }
    return out;
}

std::string lines(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += item + "\n";
    return out;
}

TEST(CookingRecipe, ShowsWhatTheSheetsShowAtEveryScaling) {
    for (const Recipe& r : RECIPES) {
        for (const double factor : {1.0, 0.5, 2.0, 3.0}) {
            SCOPED_TRACE(r.title + " x" + std::to_string(factor));
            const std::optional<QuantityScaling> scaling =
                factor == 1.0 ? std::nullopt
                              : std::optional(QuantityScaling{r.base_amount * factor, r.base_amount, factor});
            const CookingRecipe cooking = cooking_recipe(r, scaling);
            const std::string method = method_sheet_text(r, scaling);
            const std::string sheet = recipe_sheet_text(r, scaling);
            ASSERT_FALSE(cooking.steps.empty());
            // The steps, numbered again, are the method sheet's, scaled once and alike.
            EXPECT_NE(method.find(numbered(cooking)), std::string::npos) << numbered(cooking);
            // The ingredients are the recipe sheet's lines, under its heading lines.
            // (The tips follow them, when the recipe has some.)
            const std::string block = lines(cooking.ingredients);
            EXPECT_TRUE(sheet.find(block + "\nCONSEILS") != std::string::npos ||
                        sheet.ends_with(block.substr(0, block.size() - 1)))
                << sheet;
            for (const std::string& note : cooking.notes) EXPECT_NE(method.find(note), std::string::npos);
            // What the cook makes: the method's own line at a scaling, the servings without one.
            if (scaling) {
                EXPECT_EQ(method.find(cooking.quantity_line), method.find('\n') + 2);
            } else {
                EXPECT_EQ(cooking.quantity_line, r.servings);
                EXPECT_TRUE(cooking.notes.empty());
            }
        }
    }
}

TEST(CookingRecipe, AScaledRecipeKeepsItsHeadingLinesApart) {
    const Recipe& beef = built_in("Bœuf bourguignon");
    const CookingRecipe cooking = cooking_recipe(beef, QuantityScaling{12, 6, 2});
    EXPECT_EQ(cooking.title, "Bœuf bourguignon");
    EXPECT_EQ(cooking.quantity_line, "Méthode pour 12 personnes (recette de base : 6)");
    EXPECT_TRUE(cooking.notes.empty());
    ASSERT_EQ(cooking.steps.size(), 6u);
    EXPECT_EQ(cooking.steps[0].number, 1);
    EXPECT_EQ(cooking.steps[0].text.rfind("Couper le bœuf", 0), 0u);
    ASSERT_FALSE(cooking.ingredients.empty());
    EXPECT_EQ(cooking.ingredients.front(), "2,4 kg bœuf à braiser");
    ASSERT_EQ(cooking.steps[4].offers.size(), 1u);
    EXPECT_EQ(cooking.steps[4].offers[0].name, "Étape 5 : mijotage 3 h");
    EXPECT_EQ(cooking.steps[4].offers[0].duration.seconds, 3 * 3600);

    // A recipe baked in a round mould: the proposed mould and the note on the times.
    for (const Recipe& r : RECIPES) {
        if (!named_mould(r)) continue;
        SCOPED_TRACE(r.title);
        const CookingRecipe moulded = cooking_recipe(r, QuantityScaling{r.base_amount * 2, r.base_amount, 2});
        ASSERT_EQ(moulded.notes.size(), 2u);
        EXPECT_EQ(moulded.notes[0].rfind("Moule proposé : ", 0), 0u) << moulded.notes[0];
        EXPECT_EQ(moulded.notes[1], times_note(*named_mould(r), 2));
        EXPECT_EQ(moulded.steps.front().number, 1);
        EXPECT_EQ(moulded.ingredients.front().find("Quantités recalculées"), std::string::npos);
        EXPECT_NE(moulded.ingredients.front(), times_note(*named_mould(r), 2));
        break;
    }
}

TEST(CookingRecipe, MethodTextsCutIntoSteps) {
    EXPECT_EQ(method_steps("1. Préchauffer le four.\n2. Cuire 25 min.\n"),
              (std::vector<std::string>{"Préchauffer le four.", "Cuire 25 min."}));
    // A line without a number goes on the step before it; lines before the first step are left.
    EXPECT_EQ(method_steps("Méthode pour 12\n1. Mélanger.\n   en remuant bien\n\n2) Cuire 10 min.\r\n"),
              (std::vector<std::string>{"Mélanger.\nen remuant bien", "Cuire 10 min."}));
    // A method of one's own written without numbers: a step a line.
    EXPECT_EQ(method_steps("Mélanger\n\n  Cuire 1 h  \n"),
              (std::vector<std::string>{"Mélanger", "Cuire 1 h"}));
    EXPECT_TRUE(method_steps("").empty());
    // A step that starts with a number is not taken for a numbered line.
    EXPECT_EQ(method_steps("250 g de farine.\n2 œufs."),
              (std::vector<std::string>{"250 g de farine.", "2 œufs."}));

    Recipe own;
    own.title = "Ma soupe";
    own.servings = "Pour 2 personnes";
    own.ingredients = "2 poireaux\n\n1 L d'eau";
    own.steps = "Émincer les poireaux\nCuire 20 min";
    const CookingRecipe cooking = cooking_recipe(own, std::nullopt);
    EXPECT_EQ(cooking.ingredients, (std::vector<std::string>{"2 poireaux", "1 L d'eau"}));
    ASSERT_EQ(cooking.steps.size(), 2u);
    EXPECT_EQ(cooking.steps[1].number, 2);
    ASSERT_EQ(cooking.steps[1].offers.size(), 1u);
    EXPECT_EQ(cooking.steps[1].offers[0].name, "Étape 2 : cuisson 20 min");
    EXPECT_EQ(step_count_text(2, 9), "Étape 2 sur 9");
}

TEST(CookingRecipe, TheNextStepIsAnnouncedByItsFirstWords) {
    EXPECT_EQ(first_words("Faire tiédir le lait avec le miel sans bouillir.", 4), "Faire tiédir le lait…");
    EXPECT_EQ(first_words("Faire tiédir le lait.", 4), "Faire tiédir le lait.");
    EXPECT_EQ(first_words("  Cuire   25 min\npuis servir", 3), "Cuire 25 min…");
    EXPECT_EQ(first_words("", 4), "");
}

}  // namespace
}  // namespace cuivrelle
