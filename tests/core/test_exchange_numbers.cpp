// Numbers that no double holds (1e400, -1e400, an integer of 400 digits) in files to import: in a
// property the import does not read they change nothing, in one it reads they leave that recipe
// out with a French line, and on a saved page one bad block never hides the others.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/schema_recipe.h"

namespace cuivrelle {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string HUGE_INTEGER = "1" + std::string(399, '0');

// A recipe object with `extra` (properties, with their leading comma) after its name.
std::string recipe(const std::string& name, const std::string& extra = {}) {
    return R"({"@type":"Recipe","name":")" + name +
           R"(","recipeYield":"4 personnes","recipeIngredient":["2 œufs"])" + extra + "}";
}

std::string graph(const std::vector<std::string>& objects) {
    std::string text = R"({"@context":"https://schema.org","@graph":[)";
    for (std::size_t i = 0; i < objects.size(); ++i) text += (i > 0 ? "," : "") + objects[i];
    return text + "]}";
}

std::vector<std::string> titles(const RecipeFileContent& content) {
    std::vector<std::string> out;
    for (const Recipe& r : content.recipes) out.push_back(r.title);
    return out;
}

void expect_no_library_words(const std::string& text) {
    for (const char* english : {"number overflow", "json.exception", "out_of_range", "parse error"}) {
        EXPECT_THAT(text, Not(HasSubstr(english)));
    }
}

TEST(ExchangeNumbers, OutOfRangeInPropertiesTheImportDoesNotReadChangesNothing) {
    for (const std::string& number : std::vector<std::string>{"1e400", "-1e400", HUGE_INTEGER, "1E+400"}) {
        SCOPED_TRACE(number);
        const std::string text = graph({
            recipe("Crêpes",
                   R"(,"aggregateRating":{"@type":"AggregateRating","ratingValue":)" + number + "}"),
            recipe("Far breton", R"(,"nutrition":{"calories":)" + number + R"(},"x":[)" + number + "]"),
            recipe("Kouign-amann", R"(,"recipeInstructions":[{"@type":"HowToStep","position":)" + number +
                                       R"(,"text":"Cuire."}])"),
            R"({"@type":"WebPage","size":)" + number + "}",
        });
        const RecipeFileContent content = read_json_ld_recipes(text);
        EXPECT_EQ(titles(content), (std::vector<std::string>{"Crêpes", "Far breton", "Kouign-amann"}));
        EXPECT_TRUE(content.skipped.empty());
        EXPECT_EQ(content.recipes[2].steps, "1. Cuire.");
        // The program's own reader of its files takes them too.
        EXPECT_EQ(recipes_from_json_ld(text).size(), 3u);
    }
}

TEST(ExchangeNumbers, OutOfRangeInAReadPropertyLeavesThatRecipeOutWithALine) {
    struct Case {
        std::string extra;  // replaces the recipe's yield or adds a property
        const char* field;
    };
    const std::vector<Case> cases = {
        {R"(,"recipeYield":1e400)", "recipeYield"},
        {R"(,"recipeYield":[")" + std::string("4") + R"(",-1e400])", "recipeYield"},
        {R"(,"recipeYield":{"@type":"QuantitativeValue","value":)" + HUGE_INTEGER + "}", "recipeYield"},
        {R"(,"cuivrelle:baseAmount":)" + HUGE_INTEGER, "cuivrelle:baseAmount"},
        {R"(,"https://orvaleine.fr/cuivrelle/ns#pieceCount":-1e400)",
         "https://orvaleine.fr/cuivrelle/ns#pieceCount"},
        {R"(,"recipeInstructions":[1e400])", "recipeInstructions"},
        {R"(,"recipeInstructions":[{"@type":"HowToStep","text":-1e400}])", "recipeInstructions"},
        {R"(,"keywords":["tarte",1e400])", "keywords"},
        {R"(,"totalTime":1e400)", "totalTime"},
        {R"(,"cuivrelle:fiche":{"base_amount":1e400})", "cuivrelle:fiche"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        // A key given twice keeps its last value: the number out of range replaces the good yield.
        const std::string text =
            graph({recipe("Première"), recipe("Gâteau breton", c.extra), recipe("Dernière")});
        const RecipeFileContent content = read_json_ld_recipes(text);
        EXPECT_EQ(titles(content), (std::vector<std::string>{"Première", "Dernière"}));
        ASSERT_EQ(content.skipped.size(), 1u);
        EXPECT_EQ(content.skipped[0], "« Gâteau breton » n'a pas été importée : son champ « " +
                                          std::string(c.field) +
                                          " » contient un nombre trop grand pour être lu.");
        // The program's own files must read whole: one such recipe refuses the text, in French.
        try {
            recipes_from_json_ld(text);
            ADD_FAILURE() << "read";
        } catch (const ExchangeError& e) {
            EXPECT_THAT(e.what(), HasSubstr("« Gâteau breton » n'a pas été importée"));
        }
    }
}

TEST(ExchangeNumbers, ANameOutOfRangeAndAFileWithNothingLeftAreSaidInFrench) {
    const RecipeFileContent content =
        read_json_ld_recipes(graph({R"({"@type":"Recipe","name":1e400})", recipe("Galettes")}));
    EXPECT_EQ(titles(content), std::vector<std::string>{"Galettes"});
    EXPECT_EQ(content.skipped,
              std::vector<std::string>{"Une recette sans nom lisible n'a pas été importée : son "
                                       "champ « name » contient un nombre trop grand pour être lu."});

    for (const std::string& text : std::vector<std::string>{
             "1e400", "[" + HUGE_INTEGER + "]", recipe("Seule", R"(,"recipeYield":-1e400)"),
             graph({recipe("Une", R"(,"recipeYield":1e400)"), recipe("Deux", R"(,"recipeYield":1e400)")})}) {
        SCOPED_TRACE(text);
        try {
            read_json_ld_recipes(text);
            ADD_FAILURE() << "read";
        } catch (const ExchangeError& e) {
            expect_no_library_words(e.what());
            EXPECT_THAT(e.what(), ::testing::AnyOf(HasSubstr("aucune recette"), HasSubstr("Aucune recette")));
        }
    }
}

TEST(ExchangeNumbers, TheLimitIsTheDoublesOwn) {
    // The largest double, the smallest, numbers that round to zero, 308 digits: all read.
    for (const std::string& amount : std::vector<std::string>{
             "1.7976931348623157e308", "-1.7976931348623157e308", "1e-400", "0e99999999999", "0.0000e400",
             std::string(308, '9'), "1" + std::string(307, '0') + ".5"}) {
        SCOPED_TRACE(amount);
        const RecipeFileContent content =
            read_json_ld_recipes(recipe("Pain", R"(,"cuivrelle:baseAmount":)" + amount));
        EXPECT_EQ(content.recipes.size(), 1u);
        EXPECT_TRUE(content.skipped.empty());
    }
    // Just past it: out of range.
    for (const std::string& amount :
         std::vector<std::string>{"1.7976931348623159e308", "1e309", std::string(309, '9'), "0.01e311",
                                  "1e99999999999999999999"}) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(read_json_ld_recipes(
                      graph({recipe("Pain", R"(,"cuivrelle:baseAmount":)" + amount), recipe("Riz")}))
                      .skipped.size(),
                  1u);
    }
    // Digits inside texts are texts.
    const RecipeFileContent text = read_json_ld_recipes(recipe("Pain " + HUGE_INTEGER + "e400"));
    EXPECT_EQ(text.recipes.at(0).title, "Pain " + HUGE_INTEGER + "e400");
}

TEST(ExchangeNumbers, AnErrorAfterAMarkedNumberIsToldAtItsPlaceInTheFile) {
    // The same error at the same place, once after numbers in range and once after numbers out of
    // range, which the reader replaces by longer marks: the same byte is told.
    const auto message = [](const std::string& text) {
        try {
            read_json_ld_recipes(text);
        } catch (const ExchangeError& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    const std::string in_range = message(R"({"a":10000,"b":[-20000] "c":1})");
    EXPECT_THAT(in_range, HasSubstr("n'est pas du JSON lisible (erreur à l'octet "));
    EXPECT_EQ(message(R"({"a":1e400,"b":[-1e400] "c":1})"), in_range);
}

TEST(ExchangeNumbers, OneBadBlockOfAPageHidesNoneOfTheOthers) {
    const std::string page =
        "<html><head>"
        "<script type=\"application/ld+json\">{\"@type\":\"Organization\",\"id\":" +
        HUGE_INTEGER +
        "}</script>"
        "<script type=\"application/ld+json\">" +
        recipe("Soupe à l'oignon", R"(,"recipeYield":1e400)") +
        "</script>"
        "<script type=\"application/ld+json\">" +
        recipe("Quiche lorraine", R"(,"review":{"reviewRating":{"ratingValue":-1e400}})") +
        "</script>"
        "<script type=\"application/ld+json\">{\"@type\":\"Recipe\",\"name\":\"Cassée\","
        "\"recipeIngredient\":42}</script>"
        "<script type=\"application/ld+json\">{ pas du json </script>"
        "<script type=\"application/ld+json\">" +
        recipe("Pâte à crêpes") + "</script></head><body>Recettes</body></html>";
    const RecipeFileContent content = read_html_recipes(page);
    EXPECT_EQ(titles(content), (std::vector<std::string>{"Quiche lorraine", "Pâte à crêpes"}));
    ASSERT_EQ(content.skipped.size(), 2u);
    EXPECT_EQ(content.skipped[0],
              "« Soupe à l'oignon » n'a pas été importée : son champ « recipeYield » contient un "
              "nombre trop grand pour être lu.");
    EXPECT_THAT(content.skipped[1],
                HasSubstr("« Cassée » a un champ « recipeIngredient » d'une forme inattendue"));
    for (const std::string& line : content.skipped) expect_no_library_words(line);
}

}  // namespace
}  // namespace cuivrelle
