// The built-in collection: fixed values, counts, the merge and the filter lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "recipes/collection.h"
#include "recipes/french_order.h"

namespace cuivrelle {
namespace {

// Scans linearly and returns a reference into RECIPES itself, not a copy, which is why
// NamedExamples can compare addresses. Titles are compared byte for byte, so case and accents must
// be written as in the collection. A missing title throws, which fails the calling test with the
// title in the message instead of dereferencing end().
const Recipe& by_title(const std::string& title) {
    auto it = std::find_if(RECIPES.begin(), RECIPES.end(), [&](const Recipe& r) { return r.title == title; });
    if (it == RECIPES.end()) throw std::runtime_error("missing recipe " + title);
    return *it;
}

// Cuts at each '\n' and keeps empty pieces: "" gives one empty line and "a\n" gives "a" and "".
// The result therefore has at least one element, so callers may use front() freely, and a stray
// trailing newline shows up as an empty line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        // On the last line end is npos; end - start is then still larger than what is left, and
        // substr stops at the end of the text. The push must come before the break, or the last
        // line would be lost, and the break before end + 1, which would wrap to 0 and start over.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The separator goes before every part but the first, so an empty list gives "". With ", " it
// turns the lines of an ingredient text into the form of a derived shopping list: "1 a", "2 b",
// "Sel" become "1 a, 2 b, Sel".
std::string join(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    return out;
}

// Pins one whole record by literal values, so that a change in any of these texts, even a space or
// a newline between two ingredients, fails here. The record must also stay at index 0.
TEST(Collection, PainDEpicesIsExactlyTheModelRecord) {
    const Recipe& r = RECIPES.at(0);
    EXPECT_EQ(r.title, "Pain d'épices traditionnel");
    EXPECT_EQ(r.country, "France");
    EXPECT_EQ(r.region, "Alsace / Dijon");
    EXPECT_EQ(r.category, "Pâtisserie");
    EXPECT_EQ(r.type, "Gâteau");
    EXPECT_EQ(r.difficulty, "Facile");
    EXPECT_EQ(r.time, "1 h 15");
    EXPECT_EQ(r.servings, "Pour 8 personnes \u2022 1 moule à cake \u2022 environ 900 g fini");
    EXPECT_EQ(r.yield_type, "personnes");
    EXPECT_EQ(r.base_amount, 8.0);
    EXPECT_EQ(r.target_unit, "personnes");
    // A recipe counted in persons has no pieces, hence 0 although the base amount is 8.
    EXPECT_EQ(r.piece_count, 0);
    EXPECT_EQ(r.keywords, "pain epice miel cannelle noel alsace dijon gateau");
    EXPECT_EQ(r.ingredients,
              "250 g farine\n180 g miel\n100 g sucre roux\n10 cl lait\n1 œuf\n1 sachet levure chimique\n"
              "1 c. à café cannelle\n1 c. à café mélange 4 épices\n1 pincée sel");
    EXPECT_EQ(r.steps,
              "1. Préchauffer le four à 160°C.\n2. Faire tiédir le lait avec le miel sans bouillir.\n"
              "3. Mélanger farine, sucre, levure, sel et épices.\n4. Ajouter l'œuf puis le lait au miel.\n"
              "5. Verser dans un moule beurré.\n6. Cuire 45 à 55 min.\n"
              "7. Laisser reposer 24 h pour un meilleur parfum.");
    EXPECT_EQ(r.tips,
              "Ne chauffe pas trop le miel. Pour une texture plus fondante, emballe le pain d'épices après "
              "refroidissement.");
    EXPECT_EQ(r.shopping, "Farine, miel, sucre roux, lait, œufs, levure, épices.");
    // The id is optional, and a built-in recipe carries none.
    EXPECT_FALSE(r.id.has_value());
}

// The yield table is matched to the collection by position, so both must keep the same order:
// entry i of one describes entry i of the other. The title is compared first to show a shift
// between them.
TEST(Collection, YieldTableGivesTheTwelveFirstRecords) {
    // ASSERT rather than EXPECT: with another size the loop would compare a different set of
    // records, so the test stops here.
    ASSERT_EQ(RENDEMENTS.size(), 12u);
    for (std::size_t i = 0; i < RENDEMENTS.size(); ++i) {
        const Rendement& y = RENDEMENTS[i];
        const Recipe& r = RECIPES.at(i);
        SCOPED_TRACE(r.title);
        EXPECT_EQ(r.title, y.title);
        EXPECT_EQ(r.yield_type, y.yield_type);
        EXPECT_EQ(r.base_amount, y.base_amount);
        EXPECT_EQ(r.target_unit, y.target_unit);
        EXPECT_EQ(r.piece_count, y.piece_count);
        EXPECT_EQ(r.servings, y.servings);
    }
    // The loop compares two tables with each other and would pass if both held the same wrong
    // value; these literals fix a few values independently. Pain de campagne also shows that a
    // recipe measured by weight can still have a piece count.
    EXPECT_EQ(by_title("Pain de campagne").piece_count, 1);
    EXPECT_EQ(by_title("Pain de campagne").yield_type, "poids");
    EXPECT_EQ(by_title("Pizza napolitaine").yield_type, "pieces");
    EXPECT_EQ(by_title("Pizza napolitaine").piece_count, 4);
}

// The collection table: No., title, country, category, base amount, unit, yield type.
struct Row {
    // Counts from 1, so row 14 describes RECIPES[13].
    int no;
    const char* title;
    const char* country;
    const char* category;
    // Compared with base_amount without tolerance, and also the source of the expected piece count
    // for rows after the twelfth.
    double base;
    const char* unit;
    const char* yield;
};

// The included rows initialise Row by position, so the order of its fields must match the order of
// the columns. The array length follows from the rows, which lets the test check their number with
// std::size.
const Row TABLE[] = {
#include "core/collection_table.inc"
};

TEST(Collection, EveryRowOfTheCollectionTable) {
    // Both sizes are fixed before the loop: a missing row would otherwise leave its recipe
    // unchecked without any failure.
    ASSERT_EQ(RECIPES.size(), 116u);
    ASSERT_EQ(std::size(TABLE), 116u);
    for (const Row& row : TABLE) {
        // The row's own number picks the recipe, not its place in the table. A number out of range
        // makes at() throw instead of reading outside the vector.
        const Recipe& r = RECIPES.at(static_cast<std::size_t>(row.no - 1));
        SCOPED_TRACE(std::to_string(row.no) + " " + row.title);
        EXPECT_EQ(r.title, row.title);
        EXPECT_EQ(r.country, row.country);
        EXPECT_EQ(r.category, row.category);
        EXPECT_EQ(r.base_amount, row.base);
        EXPECT_EQ(r.target_unit, row.unit);
        EXPECT_EQ(r.yield_type, row.yield);
        // The first twelve recipes take their piece count from the yield table, checked in the
        // test above; from row 13 on it must follow from the unit.
        if (row.no > 12) {
            // A piece word may stand anywhere in the unit, since find looks for a substring; case
            // and accents count.
            const bool piece = std::any_of(std::begin(PIECE_WORDS), std::end(PIECE_WORDS), [&](auto w) {
                return r.target_unit.find(w) != std::string::npos;
            });
            // The cast drops decimals, so a base of 2.9 in a piece unit means 2 pieces. A unit
            // without a piece word means 0.
            EXPECT_EQ(r.piece_count, piece ? static_cast<std::int64_t>(row.base) : 0);
        }
    }
}

TEST(Collection, CountsOfFamiliesDifficultiesAndYields) {
    // operator[] starts a new key at 0, so a misspelt family or difficulty becomes a key of its
    // own and makes the map comparison fail, instead of going unnoticed.
    std::map<std::string, int> family, difficulty, yield;
    std::set<std::string> titles;
    int with_tips = 0;
    for (const Recipe& r : RECIPES) {
        family[r.category]++;
        difficulty[r.difficulty]++;
        yield[r.yield_type]++;
        titles.insert(r.title);
        with_tips += r.tips.empty() ? 0 : 1;
    }
    // As many distinct titles as recipes means that no title occurs twice, so by_title can have
    // one answer at most.
    EXPECT_EQ(titles.size(), 116u);
    // Each of the three breakdowns adds up to the whole collection: 62 + 32 + 16 + 6 = 116, 50 +
    // 47 + 19 = 116 and 60 + 34 + 22 = 116. A new recipe changes one number in each of them.
    EXPECT_EQ(family, (std::map<std::string, int>{
                          {"Cuisine", 62}, {"Pâtisserie", 32}, {"Technique", 16}, {"Boulangerie", 6}}));
    EXPECT_EQ(difficulty, (std::map<std::string, int>{{"Facile", 50}, {"Moyen", 47}, {"Expert", 19}}));
    EXPECT_EQ(yield, (std::map<std::string, int>{{"personnes", 60}, {"pieces", 34}, {"poids", 22}}));
    // 21 is the 12 first records, the 7 titles with tips alone and the 2 with tips and a shopping
    // list, as named in the next test.
    EXPECT_EQ(with_tips, 21);
    // The whole country text must match, so "Belgique / France" is not among the 70.
    EXPECT_EQ(
        std::count_if(RECIPES.begin(), RECIPES.end(), [](const Recipe& r) { return r.country == "France"; }),
        70);
}

TEST(Collection, TipsAndShoppingOnlyWhereGiven) {
    const std::set<std::string> tips_only{"Poulet basquaise",
                                          "Pâte feuilletée classique",
                                          "Merguez maison",
                                          "Chipolatas maison",
                                          "Nougatine traditionnelle",
                                          "Tagliarini Perugina",
                                          "Pâte fraîche traditionnelle italienne"};
    const std::set<std::string> tips_and_shopping{"Crème pâtissière", "Pâte à choux"};
    for (std::size_t i = 0; i < RECIPES.size(); ++i) {
        const Recipe& r = RECIPES[i];
        SCOPED_TRACE(r.title);
        // The twelve first records and the two named ones have a written shopping list; every
        // other list must be derived from the ingredients.
        const bool given_shopping = i < 12 || tips_and_shopping.count(r.title);
        const bool given_tips = given_shopping || tips_only.count(r.title);
        // Compares two booleans, so the test fails both when expected tips are missing and when a
        // recipe outside the lists has gained some.
        EXPECT_EQ(!r.tips.empty(), given_tips);
        if (given_shopping) {
            // A written list has to differ from the derived one. If the two were equal, nothing
            // would show that the given text was kept.
            EXPECT_NE(r.shopping, join(lines_of(r.ingredients), ", "));
            EXPECT_EQ(r.shopping.back(), '.');
        } else {
            EXPECT_EQ(r.shopping, join(lines_of(r.ingredients), ", "));
        }
    }
}

// Tips are left out of the non-empty check because most recipes have none; they are still searched
// for typographic apostrophes below.
TEST(Collection, TextFormsOfEveryRecipe) {
    for (const Recipe& r : RECIPES) {
        SCOPED_TRACE(r.title);
        for (const std::string* text :
             {&r.region, &r.type, &r.difficulty, &r.time, &r.servings, &r.keywords}) {
            EXPECT_FALSE(text->empty());
        }
        const auto ingredients = lines_of(r.ingredients);
        EXPECT_GE(ingredients.size(), 2u);
        EXPECT_LE(ingredients.size(), 10u);
        for (const auto& line : ingredients) EXPECT_FALSE(line.empty());
        const auto steps = lines_of(r.steps);
        EXPECT_GE(steps.size(), 3u);
        EXPECT_LE(steps.size(), 7u);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            // rfind with position 0 can match at the very start and nowhere else, so this is a
            // prefix test. The second step (k = 1) must open with "2. ", which also catches a
            // skipped or repeated number.
            EXPECT_EQ(steps[k].rfind(std::to_string(k + 1) + ". ", 0), 0u) << steps[k];
            EXPECT_EQ(steps[k].back(), '.') << steps[k];
        }
        // Keywords are plain ASCII in lower case: "épice" has to be written "epice". An accented
        // letter fails because its UTF-8 bytes lie outside these ranges.
        for (char c : r.keywords) {
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ') << r.keywords;
        }
        EXPECT_EQ(r.keywords.find("  "), std::string::npos);
        for (const std::string* text : {&r.title, &r.ingredients, &r.steps, &r.tips, &r.servings}) {
            // The curly apostrophe is refused because searches by bytes, such as those for "d'"
            // and "l'" in the form tests below, find the straight one alone.
            EXPECT_EQ(text->find("\u2019"), std::string::npos);
        }
    }
}

TEST(Collection, NamedExamples) {
    const Recipe& choux = by_title("Pâte à choux");
    // Compares addresses: the title lookup must land on this very element, the second after the
    // twelve first records.
    EXPECT_EQ(&choux, &RECIPES.at(13));
    // EXTRA_RECIPES also holds an entry of this title under "Technique"; finding "Pâtisserie" here
    // shows that the earlier entry won the merge.
    EXPECT_EQ(choux.category, "Pâtisserie");
    EXPECT_EQ(choux.type, "Pâte");
    EXPECT_EQ(choux.servings, "Pour 20 choux ou 12 éclairs");
    EXPECT_EQ(choux.piece_count, 20);

    const Recipe& creme = by_title("Crème brûlée");
    // The servings text is free wording and does not set the yield: six ramekins are still counted
    // as persons, with no pieces.
    EXPECT_EQ(creme.servings, "Pour 6 ramequins");
    EXPECT_EQ(creme.yield_type, "personnes");
    EXPECT_EQ(creme.piece_count, 0);

    const Recipe& boeuf = by_title("Bœuf bourguignon");
    EXPECT_TRUE(boeuf.tips.empty());
    // A derived list, with each line break turned into ", ". The decimal comma of "1,2 kg" has no
    // space after it, so cutting the list at ", " leaves that quantity whole.
    EXPECT_EQ(
        boeuf.shopping,
        "1,2 kg bœuf à braiser, 75 cl vin rouge, 3 carottes, 2 oignons, 200 g lardons, 250 g champignons, "
        "2 c. à soupe farine, Bouquet garni, Sel, poivre");

    const Recipe& poulet = by_title("Poulet basquaise");
    EXPECT_EQ(lines_of(poulet.ingredients).size(), 9u);
    EXPECT_TRUE(poulet.shopping.ends_with("Sel, poivre"));

    const Recipe& quiche = by_title("Quiche lorraine");
    EXPECT_EQ(quiche.yield_type, "pieces");
    EXPECT_EQ(quiche.piece_count, 6);
    // The title has no say in the count: this pizza has 0 pieces, while Pizza napolitaine has 4.
    EXPECT_EQ(by_title("Pizza margherita").piece_count, 0);
    EXPECT_EQ(by_title("Meringue française").piece_count, 30);
    EXPECT_EQ(by_title("Crème pâtissière").yield_type, "poids");
}

// The sizes explain the total: 12 + 57 + 48 is 117, and one dropped duplicate leaves 116.
TEST(Collection, DuplicateInsideExtraListIsDroppedAndFirstWins) {
    ASSERT_EQ(EXTRA_RECIPES.size(), 57u);
    ASSERT_EQ(EXTRA_RECIPES_V14.size(), 48u);
    EXPECT_EQ(EXTRA_RECIPES[34].title, "Pâte à choux");
    EXPECT_EQ(EXTRA_RECIPES[34].category, "Technique");
    EXPECT_EQ(std::count_if(RECIPES.begin(), RECIPES.end(),
                            [](const Recipe& r) { return r.title == "Pâte à choux"; }),
              1);
    // With twelve records ahead, extra entry 34 would have landed at index 46. Ganache chocolat
    // stands there instead, right after Sauce hollandaise, so the list closes up over the dropped
    // entry without changing its order.
    EXPECT_EQ(RECIPES.at(45).title, "Sauce hollandaise");
    EXPECT_EQ(RECIPES.at(46).title, "Ganache chocolat");
}

// Uses small made-up lists so that each way of repeating a title is met once: against the first
// records, inside the extra list, and between the extra list and the last one.
TEST(Collection, MergeKeepsOrderAndDropsKnownTitlesExactly) {
    const FullRecord first[] = {{.title = "Alpha", .servings = ""}};
    // The second "Alpha" repeats a first record and the second "Beta" repeats an entry of this
    // same list, so both go. "alpha" stays, because titles are compared with their case. The
    // "dropped" category marks the entries that must not come through.
    const RecArgs extra[] = {
        {.title = "Beta", .base_amount = 2, .unit = "parts"},
        {.title = "Alpha", .category = "dropped", .base_amount = 1, .unit = "g"},
        {.title = "alpha", .base_amount = 1, .unit = "g"},
        {.title = "Beta", .category = "dropped", .base_amount = 3, .unit = "g"},
    };
    const RecArgs v14[] = {{.title = "Gamma", .base_amount = 1, .unit = "L"},
                           {.title = "Beta", .base_amount = 1, .unit = "g"}};
    // The empty second argument stands for the yield table, which leaves "Alpha" to its default
    // yield of 4 persons. The six entries after it shrink to three: Beta, alpha and Gamma.
    const auto merged = assemble_collection(first, {}, extra, v14);
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0].title, "Alpha");
    EXPECT_EQ(merged[0].servings, "Pour 4 personnes");  // no servings and no yield row
    EXPECT_EQ(merged[0].yield_type, "personnes");
    EXPECT_EQ(merged[0].base_amount, 4.0);
    EXPECT_EQ(merged[1].title, "Beta");
    // An empty category and 2 pieces prove that the first Beta was kept: the second would have
    // brought "dropped", and its 3 g would give no pieces.
    EXPECT_EQ(merged[1].category, "");
    EXPECT_EQ(merged[1].piece_count, 2);
    EXPECT_EQ(merged[2].title, "alpha");
    EXPECT_EQ(merged[3].title, "Gamma");
}

// Yield type and piece count are two separate questions put to the unit. "personne et parts" shows
// it: the person word decides the type, yet the piece word still gives 3 pieces. "Parts" with a
// capital matches nothing and falls back to "poids", as does "pizzas".
TEST(Collection, RecYieldRules) {
    struct Case {
        const char* unit;
        double amount;
        const char* yield;
        std::int64_t pieces;
    } cases[] = {
        {"personnes", 6, "personnes", 0},
        {"parts", 8, "pieces", 8},
        {"pièces", 2.9, "pieces", 2},
        {"pizzas", 4, "poids", 0},
        {"L de crème", 1, "poids", 0},
        {"g de mêlée", 1000, "poids", 0},
        {"personne et parts", 3, "personnes", 3},
        {"Parts", 8, "poids", 0},
        {"éclairs", 12, "pieces", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // Only the unit and amount vary. For "pièces" with 2.9 the piece count is cut to 2 while
        // base_amount keeps 2.9, which is why both are checked.
        const Recipe r = _rec({.title = "X", .base_amount = c.amount, .unit = c.unit, .ingredients = "a\nb"});
        EXPECT_EQ(r.yield_type, c.yield);
        EXPECT_EQ(r.piece_count, c.pieces);
        EXPECT_EQ(r.base_amount, c.amount);
        EXPECT_EQ(r.target_unit, c.unit);
    }
    // With no shopping list given, one is made from the ingredient lines, in their order and
    // including those without a quantity.
    const Recipe derived =
        _rec({.title = "X", .base_amount = 1, .unit = "g", .ingredients = "1 a\n2 b\nSel"});
    EXPECT_EQ(derived.shopping, "1 a, 2 b, Sel");
    // A given list is kept as it stands: deriving it would have produced "1 a" instead of "A.".
    const Recipe given = _rec(
        {.title = "X", .base_amount = 1, .unit = "g", .ingredients = "1 a", .tips = "t", .shopping = "A."});
    EXPECT_EQ(given.shopping, "A.");
    EXPECT_EQ(given.tips, "t");
}

// The catch-all entry stays first, outside the alphabet: "Tous" precedes "Algérie". A combined
// origin such as "Belgique / France" is one entry of its own and is not cut into its countries.
TEST(Collection, CountriesAndCategoriesInFrenchOrder) {
    // "États-Unis" among the E, after "Espagne" and before "France".
    const std::vector<std::string> expected{"Tous",
                                            "Algérie / Maroc / Tunisie",
                                            "Belgique / France",
                                            "Belgique / Maghreb",
                                            "Brésil",
                                            "Chine",
                                            "Espagne",
                                            "États-Unis",
                                            "France",
                                            "Grèce",
                                            "Hongrie",
                                            "Inde",
                                            "Inde / Pakistan",
                                            "Italie",
                                            "Japon",
                                            "Liban",
                                            "Maghreb",
                                            "Maroc",
                                            "Mexique",
                                            "Pérou",
                                            "Royaume-Uni",
                                            "Russie",
                                            "Thaïlande",
                                            "Turquie",
                                            "Ukraine / Russie"};
    EXPECT_EQ(COUNTRIES, expected);
    // The catch-all is feminine here, "Toutes", so the two filter lists do not share one text.
    EXPECT_EQ(CATEGORIES,
              (std::vector<std::string>{"Toutes", "Boulangerie", "Cuisine", "Pâtisserie", "Technique"}));
}

TEST(FrenchOrder, AccentsAndCaseSortAmongTheirLetters) {
    std::vector<std::string> texts{"zeste", "Échalote", "État",   "etat",   "Eau",
                                   "œuf",   "Oignon",   "éclair", "Ukraine"};
    // Sorting by bytes would put the capitals first and the accented words last. Here "œuf" sorts
    // as "oeuf" and so precedes "Oignon", "Échalote" falls between "Eau" and "éclair", and "etat"
    // comes before "État", which differs by accent and case.
    sort_french(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"Eau", "Échalote", "éclair", "etat", "État", "œuf", "Oignon",
                                               "Ukraine", "zeste"}));
    // Texts the collation finds equal still have one order.
    EXPECT_TRUE(french_less("a\u0301", "\u00e1") != french_less("\u00e1", "a\u0301"));
}

// Rules of form that hold over the whole collection. Labelling: a section label ("Sirop : 300 g sucre")
// stands on every line of its section, and the labelled sections come after the plain lines, so that a
// line after a labelled one can never belong to its section unseen. Records whose shopping list is
// derived from their ingredients carry no labels, since the labels would show up in the list.

// "Label : rest" where the label holds no digit; returns the label, or nothing.
std::optional<std::string> section_label(const std::string& line) {
    // The first " : " with its two spaces marks the end of the label, so "Sirop : 300 g sucre"
    // gives "Sirop". A separator at position 0 would mean an empty label and counts as none.
    const std::size_t colon = line.find(" : ");
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    const std::string label = line.substr(0, colon);
    // A digit before the colon means that the text is a quantity and not a heading, so such a line
    // counts as plain.
    if (std::any_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return label;
}

// Works like lines_of for a separator of any length, and also keeps empty pieces. The separator
// must not be empty: find would then match at start each time and the loop would not advance.
std::vector<std::string> split(const std::string& text, const std::string& sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(sep, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + sep.size();
    }
    return parts;
}

TEST(CollectionForm, SectionLabelsOneWayAndNeverInShopping) {
    for (const Recipe& r : RECIPES) {
        SCOPED_TRACE(r.title);
        std::vector<std::string> seen;  // labels in order of their sections
        for (const std::string& line : lines_of(r.ingredients)) {
            const auto label = section_label(line);
            // Plain lines are accepted while no label has been met. After the first label every
            // line must carry one, or it would read as part of the section above it.
            if (!label) {
                EXPECT_TRUE(seen.empty()) << "plain line after a labelled section: " << line;
                continue;
            }
            // A label equal to the last one continues its section. A different one must be new: in
            // the order "Pâte", "Sirop", "Pâte", the third differs from "Sirop" but is already in
            // seen, so the section is reported as split.
            if (seen.empty() || seen.back() != *label) {
                EXPECT_EQ(std::count(seen.begin(), seen.end(), *label), 0) << "section split: " << line;
                seen.push_back(*label);
            }
            // The 3 is the length of " : ", so something must follow the separator; a bare heading
            // line fails.
            EXPECT_GT(line.size(), label->size() + 3) << line;
        }
        for (const std::string& item : split(r.shopping, ", ")) {
            EXPECT_FALSE(section_label(item).has_value()) << "label in the shopping list: " << item;
        }
    }
}

TEST(CollectionForm, OneSmallVolumeUnitAndPlainQuantities) {
    // A quantity in centilitres or millilitres, in the ingredients or the method.
    const std::regex cl(R"((^|[^0-9,])[0-9]+(,[0-9]+)? ?cl\b)");
    // The number may have a decimal comma, and the space before the unit may be missing. The
    // closing \b keeps the unit from matching the beginning of a longer word.
    const std::regex ml(R"((^|[^0-9,])[0-9]+(,[0-9]+)? ?ml\b)");
    // A count of slices, leaves or cloves names what it counts with "de" ("8 tranches de jambon").
    const std::regex count_without_de(R"(^[0-9]+ (tranches?|feuilles?|gousses?) (?!de |d'))");
    struct Spelling {
        const char* wrong;
        const char* right;
    } const spellings[] = {{"gousse vanille", "gousse de vanille"},
                           {"farine 00", "farine type 00"},
                           // Eggs that must not scramble, not raw eggs.
                           {"sans cuire les œufs", "sans laisser les œufs coaguler"}};
    for (const Recipe& r : RECIPES) {
        SCOPED_TRACE(r.title);
        // The newline keeps the last ingredient and the first step from running together into a
        // false match.
        const std::string method = r.ingredients + "\n" + r.steps;
        // Either unit may be used on its own; what fails is finding both in the same recipe.
        EXPECT_FALSE(std::regex_search(method, cl) && std::regex_search(method, ml))
            << "centilitres and millilitres in one recipe";
        for (const std::string& line : lines_of(r.ingredients)) {
            // Takes the text up to the first space. On a line of one word find returns npos and
            // substr gives the whole line. A slash further along the line is not looked at.
            const std::string quantity = line.substr(0, line.find(' '));
            EXPECT_EQ(quantity.find('/'), std::string::npos) << "fraction: " << line;
            EXPECT_FALSE(std::regex_search(line, count_without_de)) << line;
        }
        std::string texts = r.ingredients + "\n" + r.steps + "\n" + r.shopping;
        // Lowers ASCII letters alone and leaves the bytes of accented letters as they are. The
        // wrong spellings must therefore be listed in lower case; "Farine 00" is then caught as
        // "farine 00".
        std::transform(texts.begin(), texts.end(), texts.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        for (const Spelling& s : spellings) {
            EXPECT_EQ(texts.find(s.wrong), std::string::npos) << "write \"" << s.right << "\"";
        }
    }
}

// A line that holds several measured items ("1 c. à café cumin, 1 pincée piment") without a label to
// say what they are for; "Sel, poivre" measures nothing and needs none.
bool grouped_without_label(const std::string& line) {
    // A label already says what the group is for, so the items behind it need no count.
    if (section_label(line)) return false;
    const auto parts = split(line, ", ");
    // Counts the parts that open with a digit. "2,5 kg poissons de roche (rascasse, grondin)" is
    // cut in two, but "grondin)" measures nothing, so the count is 1 and the line is no group.
    return std::count_if(parts.begin(), parts.end(), [](const std::string& part) {
               return !part.empty() && part[0] >= '0' && part[0] <= '9';
           }) >= 2;
}

TEST(CollectionForm, GroupedMeasuredItemsOpenWithTheirLabel) {
    EXPECT_TRUE(grouped_without_label("4 c. à soupe pâte de tamarin, 3 c. à soupe sauce poisson"));
    EXPECT_TRUE(grouped_without_label("1 pincée safran, 5 cl lait chaud pour l'infuser"));
    EXPECT_FALSE(grouped_without_label("Sauce : 4 c. à soupe pâte de tamarin, 3 c. à soupe sauce poisson"));
    EXPECT_FALSE(grouped_without_label("2,5 kg poissons de roche (rascasse, grondin)"));
    EXPECT_FALSE(grouped_without_label("Sel, poivre"));
    // In a record whose shopping list is written out, the labels of the ingredients say where a group goes.
    // In one whose list is derived, where a label would show up among the things to buy, the group ends
    // with what it is for ("... pour la sauce"), a preparation the method names.
    for (const Recipe& r : RECIPES) {
        SCOPED_TRACE(r.title);
        // Whether a list is derived is not stored in the record; it is recognised by rebuilding
        // the list and comparing.
        const bool derived = r.shopping == join(lines_of(r.ingredients), ", ");
        for (const std::string& line : lines_of(r.ingredients)) {
            if (!grouped_without_label(line)) continue;
            EXPECT_TRUE(derived) << "group without its label: " << line;
            // Searches from the end, so that an earlier " pour " in the line does not hide the
            // closing one. It must be found before the next step: npos + 6 would wrap round to a
            // small position and cut the line at the wrong place.
            const std::size_t pour = line.rfind(" pour ");
            ASSERT_NE(pour, std::string::npos) << "group without what it is for: " << line;
            std::string purpose = line.substr(pour + 6);
            // The article is removed because the method may use the word with another one or with
            // none: "pour l'infuser" leaves "infuser", which must then occur in the steps.
            for (const char* article : {"la ", "le ", "les ", "l'"}) {
                if (purpose.starts_with(article)) purpose.erase(0, std::string(article).size());
            }
            EXPECT_NE(r.steps.find(purpose), std::string::npos)
                << "a purpose the method never names: " << line;
        }
    }
}

TEST(CollectionForm, RawFishAndWarmEggSaucesCarryTheirSafetyRule) {
    // Fish served raw: sashimi grade or 7 days in the freezer against parasites, said where the cook
    // reads it before the day (the fish's line, hence the shopping list, and the time), and the thaw
    // planned from the first step or the tips, never met in the middle of the method.
    std::set<std::string> raw_fish;
    for (const Recipe& r : RECIPES) {
        // The keywords decide which recipes are held to the rule, so a raw fish recipe needs
        // "poisson cru" among them to be checked at all.
        if (r.keywords.find("poisson cru") == std::string::npos) continue;
        SCOPED_TRACE(r.title);
        raw_fish.insert(r.title);
        const auto lines = lines_of(r.ingredients);
        // All three phrases must stand on one and the same ingredient line; spread over several
        // lines they would not pass.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("qualité sashimi") != std::string::npos &&
                   line.find("congelé") != std::string::npos &&
                   line.find("7 jours à -18°C") != std::string::npos;
        })) << r.ingredients;
        EXPECT_NE(r.shopping.find("qualité sashimi"), std::string::npos) << r.shopping;
        EXPECT_TRUE(r.time.ends_with(" (+ 7 jours de congélation si besoin)")) << r.time;
        const auto steps = lines_of(r.steps);
        const bool thaw_planned = steps.front().find("la veille au réfrigérateur") != std::string::npos ||
                                  r.tips.find("la veille au réfrigérateur") != std::string::npos;
        EXPECT_TRUE(thaw_planned);
        // Starts at the second step, since the first is where the thaw may be planned. The stem
        // "congel" catches "congeler", "congelé" and "décongeler" alike.
        for (std::size_t k = 1; k < steps.size(); ++k) {
            EXPECT_EQ(steps[k].find("congel"), std::string::npos) << "freezing met late: " << steps[k];
        }
    }
    // Without this comparison the loop would pass even if no recipe had the keyword. Another raw
    // fish recipe has to be added here too.
    EXPECT_EQ(raw_fish, (std::set<std::string>{"Ceviche", "Sushi maki saumon"}));

    // An egg sauce kept warm is kept an hour at most.
    std::set<std::string> kept_warm;
    for (const Recipe& r : RECIPES) {
        for (const std::string& step : lines_of(r.steps)) {
            if (step.find("au bain-marie tiède") == std::string::npos) continue;
            kept_warm.insert(r.title);
            // The limit must be written in the very step that keeps the sauce warm, not elsewhere
            // in the method.
            EXPECT_NE(step.find("1 h au plus"), std::string::npos) << r.title << ": " << step;
        }
    }
    // Fixes which sauces the loop has met, so a reworded "au bain-marie tiède" fails here instead
    // of slipping past the check.
    EXPECT_EQ(kept_warm, (std::set<std::string>{"Sauce hollandaise", "Sauce béarnaise"}));
}

}  // namespace
}  // namespace cuivrelle
