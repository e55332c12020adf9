// Every recipe of the collection scaled as a cook would ask for it: half, one and a half, twice, three
// times, for one person and for twelve. Each scaled item must read as a cookbook prints it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "recipes/collection.h"
#include "sheets/scale_ingredients.h"
#include "sheets/sheet_text.h"

namespace cuivrelle {
namespace {

struct Scaled {
    const Recipe* recipe;
    double factor;
    std::string label;
};

// The batches asked for: the factors for every recipe, one and twelve for those made for persons.
std::vector<Scaled> batches() {
    std::vector<Scaled> out;
    for (const Recipe& r : RECIPES) {
        for (const double factor : {0.5, 1.5, 2.0, 3.0})
            out.push_back({&r, factor, "x" + std::to_string(factor)});
        if (r.target_unit == "personnes" || r.target_unit == "parts") {
            out.push_back({&r, 1 / r.base_amount, "1 personne"});
            out.push_back({&r, 12 / r.base_amount, "12 personnes"});
        }
    }
    return out;
}

// The items of a text: its lines, and the parts of a line after ", ".
std::vector<std::string> items(const std::string& text) {
    std::vector<std::string> out;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = begin;
        while (end < text.size() && text[end] != '\n' && text.compare(end, 2, ", ") != 0) ++end;
        out.push_back(text.substr(begin, end - begin));
        if (end >= text.size()) break;
        begin = end + (text[end] == '\n' ? 1 : 2);
    }
    return out;
}

double read_number(std::string text) {
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    return std::stod(text);
}

const std::regex NUMBER_THEN(R"((?:^|[^0-9,])([0-9]+(?:,[0-9]+)?) ([^ ,]+))");

TEST(ScalingCollection, EveryScaledItemReadsAsACookWritesIt) {
    const std::regex decimal_egg(
        R"((^|[ :])([0-9]+,[0-9]+|[½¼¾]) (petits? )?(œufs?|oeufs?|jaunes?|blancs?)\b)");
    const std::regex beaten_egg(R"([½¼¾] œuf battu \([0-9]+ g\))");
    const std::regex decimal_bird(
        R"(([0-9]+,[0-9]+|[½¼¾]) (poulets?|dindes?|canards?|pintades?|coquelets?|chapons?|oies?)\b)");
    const std::regex bird_quarters(
        R"([½¼¾] (poulet|canard|pintade|coquelet) (de|d'environ) [0-9,]+ kg \([0-9]+ morceaux?\))");
    const std::regex zero(R"((^|[ :])0 )");
    for (const Scaled& s : batches()) {
        const std::string scaled = scale_ingredients_text(s.recipe->ingredients, s.factor);
        for (const std::string& item : items(scaled)) {
            SCOPED_TRACE(s.recipe->title + " " + s.label + ": " + item);
            const bool beaten = std::regex_search(item, beaten_egg);
            EXPECT_TRUE(beaten || !std::regex_search(item, decimal_egg)) << "an egg in a fraction";
            const bool quarters = std::regex_search(item, bird_quarters);
            EXPECT_TRUE(quarters || !std::regex_search(item, decimal_bird)) << "a bird in a fraction";
            EXPECT_FALSE(std::regex_search(item, zero)) << "nothing";
            // Every amount with its unit: no weight under a gram, no 1 000 g or 100 cl and more.
            for (auto it = std::sregex_iterator(item.begin(), item.end(), NUMBER_THEN);
                 it != std::sregex_iterator(); ++it) {
                const double value = read_number((*it)[1]);
                const std::string unit = (*it)[2];
                EXPECT_GT(value, 0) << "a zero amount";
                if (unit == "g") {
                    // "4 pavés de cabillaud de 150 g" is the size of one piece, as written.
                    EXPECT_GE(value, 1) << "under a pinch";
                    EXPECT_LT(value, 1000) << "kg from 1 000 g";
                }
                if (unit == "cl") {
                    EXPECT_LT(value, 100) << "L from 100 cl";
                    if (value < 10) {
                        EXPECT_EQ(value * 2, std::round(value * 2)) << "cl that reads";
                    }
                }
                if (unit == "ml") {
                    EXPECT_LT(value, 1000) << "L from 1 000 ml";
                }
            }
        }
    }
}

// An item that starts with words and holds a count of its own ("Zeste de 2 citrons") shows it
// scaled; only the gauges of casings ("calibre 20/22") stay.
TEST(ScalingCollection, NoUnscaledNumberIsLeftInsideAnItem) {
    const std::regex inner(R"(^[A-Za-zÀ-ÿ][^:0-9]*? (de|d'un|d'une) ([0-9]+|demi))");
    int checked = 0;
    for (const Recipe& r : RECIPES) {
        const std::vector<std::string> base = items(r.ingredients);
        for (const double factor : {0.5, 2.0, 3.0}) {
            const std::vector<std::string> scaled = items(scale_ingredients_text(r.ingredients, factor));
            ASSERT_EQ(base.size(), scaled.size()) << r.title;
            for (std::size_t i = 0; i < base.size(); ++i) {
                if (!std::regex_search(base[i], inner) || base[i].find("calibre") != std::string::npos)
                    continue;
                SCOPED_TRACE(r.title + " x" + std::to_string(factor) + ": " + base[i]);
                EXPECT_NE(scaled[i], base[i]);
                ++checked;
            }
        }
    }
    // The collection holds such items ("Zeste de 2 citrons", "Jus d'un demi-citron"): the rule was tried.
    EXPECT_GT(checked, 0);
}

// The leading amount of an item, in the unit it is compared in: grams, millilitres, teaspoons, pinches
// or the things counted. None for an item without an amount.
struct LeadingAmount {
    std::string dimension;
    double value = 0;
};

std::optional<LeadingAmount> leading_amount(std::string item) {
    // "Pâte : 250 g farine": the label goes.
    if (const std::size_t colon = item.find(" : "); colon != std::string::npos && colon < 40)
        item = item.substr(colon + 3);
    double value = 0;
    std::size_t end = 0;
    for (const auto& [glyph, v] : {std::pair{"½", 0.5}, std::pair{"¼", 0.25}, std::pair{"¾", 0.75}}) {
        if (item.starts_with(glyph)) {
            value = v;
            end = std::string(glyph).size();
        }
    }
    if (end == 0) {
        while (end < item.size() && ((item[end] >= '0' && item[end] <= '9') || item[end] == ',')) ++end;
        if (end == 0 || item[end - 1] == ',') return std::nullopt;
        value = read_number(item.substr(0, end));
    }
    if (end >= item.size() || item[end] != ' ') return std::nullopt;
    std::string rest = item.substr(end + 1);
    for (const std::string article : {"de ", "d'"}) {
        if (rest.starts_with(article)) rest = rest.substr(article.size());
    }
    const struct {
        const char* unit;
        const char* dimension;
        double scale;
    } units[] = {{"kg ", "g", 1000},
                 {"g ", "g", 1},
                 {"mg ", "g", 0.001},
                 {"L ", "ml", 1000},
                 {"l ", "ml", 1000},
                 {"cl ", "ml", 10},
                 {"dl ", "ml", 100},
                 {"ml ", "ml", 1},
                 {"c. à soupe ", "c. à café", 3},
                 {"c. à café ", "c. à café", 1},
                 {"pincée", "pincée", 1},
                 {"dose", "pincée", 1}};
    for (const auto& u : units) {
        if (rest.starts_with(u.unit)) return LeadingAmount{u.dimension, value * u.scale};
    }
    return LeadingAmount{"compté", value};
}

// At one person, every amount a cook can measure lies between half and twice the exact amount: the
// quarters are there where they are meant, and what cannot be measured says so ("une pointe de").
// A yolk or a white, a pastry bought whole, a whole spice (a clove) and what does not grow with the
// batch are whole by rule; a quarter is the smallest piece of a thing cut.
TEST(ScalingCollection, AtOnePersonNothingIsMoreThanTwiceOrLessThanHalfTheExactAmount) {
    int compared = 0;
    for (const Recipe& r : RECIPES) {
        if (r.target_unit != "personnes" && r.target_unit != "parts") continue;
        const double factor = 1 / r.base_amount;
        const std::vector<std::string> base = items(r.ingredients);
        const std::vector<std::string> scaled = items(scale_ingredients_text(r.ingredients, factor));
        ASSERT_EQ(base.size(), scaled.size()) << r.title;
        for (std::size_t i = 0; i < base.size(); ++i) {
            SCOPED_TRACE(r.title + ": " + base[i] + " -> " + scaled[i]);
            const auto written = leading_amount(base[i]);
            if (!written) continue;
            EXPECT_EQ(scaled[i].find(" 0 "), std::string::npos);
            const bool unmeasurable = scaled[i].find("une pointe") != std::string::npos ||
                                      scaled[i].find("quelques gouttes") != std::string::npos ||
                                      (written->dimension == "g" && written->value * factor < 1);
            const bool whole_by_rule = base[i] == scaled[i] || base[i].find("jaune") != std::string::npos ||
                                       base[i].find("blanc") != std::string::npos ||
                                       base[i].find("pâte") != std::string::npos ||
                                       base[i].find("clou") != std::string::npos;
            if (unmeasurable || whole_by_rule) continue;
            const auto shown = leading_amount(scaled[i]);
            ASSERT_TRUE(shown.has_value());
            // Spoons brought to grams or centilitres, a turkey weighed: another measure, checked above.
            if (shown->dimension != written->dimension) continue;
            const double exact = written->value * factor;
            if (shown->dimension == "compté" && shown->value == 0.25 && exact < 0.25) continue;
            EXPECT_LE(shown->value, 2 * exact + 1e-9) << "more than twice the exact " << exact;
            EXPECT_GE(shown->value, exact / 2 - 1e-9) << "less than half the exact " << exact;
            ++compared;
        }
    }
    EXPECT_GT(compared, 300);
}

// Île flottante's sugar is one line shared by three steps (100 g, 50 g and 100 g): scaled, the shares
// still add up to the line, give or take the gram each share is rounded to.
TEST(ScalingCollection, TheMethodSharesAddUpWithTheirIngredient) {
    const Recipe* ile = nullptr;
    for (const Recipe& r : RECIPES) {
        if (r.title == "Île flottante") ile = &r;
    }
    ASSERT_NE(ile, nullptr);
    const std::regex sugar_line(R"((^|\n)([0-9]+) g sucre\n)");
    const std::regex sugar_share(R"(([0-9]+) g de sucre)");
    for (const double factor : {0.5, 1.5, 2.0, 3.0, 1.0 / 6, 2.0, 1.25}) {
        SCOPED_TRACE(factor);
        std::smatch line;
        const std::string ingredients = scale_ingredients_text(ile->ingredients, factor);
        ASSERT_TRUE(std::regex_search(ingredients, line, sugar_line)) << ingredients;
        const double listed = std::stod(line[2]);
        const std::string steps = scale_method_text(ile->steps, factor);
        double shares = 0;
        int count = 0;
        for (auto it = std::sregex_iterator(steps.begin(), steps.end(), sugar_share);
             it != std::sregex_iterator(); ++it, ++count)
            shares += std::stod((*it)[1]);
        EXPECT_EQ(count, 3);
        EXPECT_NEAR(shares, listed, count) << steps;
        EXPECT_NEAR(listed, 250 * factor, 0.5);
    }
}

// Whole birds, whole eggs: the five recipes a cook tries first, read whole.
TEST(ScalingCollection, TheSheetsOfTheFirstRecipesTried) {
    const auto find = [](const std::string& title) -> const Recipe& {
        for (const Recipe& r : RECIPES) {
            if (r.title == title) return r;
        }
        ADD_FAILURE() << title;
        return RECIPES.front();
    };
    const Recipe& dinde = find("Dinde aux marrons");
    EXPECT_EQ(
        scale_ingredients_text(dinde.ingredients, 1.5),
        "1 dinde de 6 kg\n1,5 kg marrons cuits sous vide\n600 g chair à saucisse\n3 échalotes\n2 œufs\n"
        "3 c. à soupe cognac\n90 g beurre mou\n30 cl vin blanc sec\n30 cl bouillon de volaille\nSel, poivre");
    EXPECT_NE(scale_method_text(dinde.steps, 1.5).find("et 300 g de marrons émiettés"), std::string::npos);

    const Recipe& poulet = find("Poulet basquaise");
    EXPECT_EQ(
        scale_ingredients_text(poulet.ingredients, 0.25),
        "¼ de poulet de 1,5 kg (2 morceaux)\n½ poivron rouge\n½ poivron vert\n1 tomate bien mûre\n½ oignon\n"
        "1 petite gousse d'ail\n¼ c. à café piment d'Espelette\n2,5 c. à café huile d'olive\nSel, poivre");

    const Recipe& bearnaise = find("Sauce béarnaise");
    EXPECT_EQ(
        scale_ingredients_text(bearnaise.ingredients, 1.5),
        "525 g beurre\n8 jaunes d'œufs\n5 échalotes\n15 cl vinaigre de vin blanc\n15 cl vin blanc sec\n"
        "6 c. à soupe estragon haché\n1,5 c. à soupe cerfeuil haché\n1,5 c. à café poivre mignonnette\nSel");

    const Recipe& croissants = find("Croissants au beurre");
    const auto half = quantity_scaling(croissants, "6");
    ASSERT_TRUE(half.has_value());
    const std::string method = method_sheet_text(croissants, half);
    EXPECT_NE(method.find("Méthode pour 6 croissants (recette de base : 12)\n1. "), std::string::npos);
    EXPECT_NE(method.find("5. Découper 6 triangles d'environ 15 cm de base"), std::string::npos);
    EXPECT_NE(recipe_sheet_text(croissants, half).find("\nDorure : 1 œuf\n"), std::string::npos);
}

}  // namespace
}  // namespace cuivrelle
