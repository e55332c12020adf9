// The shop's aisles: every food of the collection placed, the unknown in "Divers", the aisles in the
// shop's order and the lines of an aisle in French alphabetical order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recipes/collection.h"
#include "shopping/aisles.h"

namespace cuivrelle {
namespace {

// Foods that fall into Divers are gathered rather than failed one by one, so a single run names
// all of them with their recipes. The second half repeats the check after merging, because a
// merged line is placed from what the merge gives it and not from the item the first loop saw.
TEST(ShoppingAisles, EveryFoodOfTheCollectionHasItsAisle) {
    std::vector<std::string> unplaced;
    for (const Recipe& recipe : RECIPES) {
        for (const IngredientItem& item : parse_ingredient_text(recipe.ingredients)) {
            if (aisle_of(item.food) == Aisle::DIVERS) unplaced.push_back(recipe.title + ": " + item.food);
        }
    }
    // One string with a line per food, so the failure message reads as a list under the count.
    std::string listed;
    for (const std::string& food : unplaced) listed += "\n  " + food;
    EXPECT_TRUE(unplaced.empty()) << unplaced.size() << " foods in Divers:" << listed;

    // The merged list of the whole collection has no line in Divers either.
    std::vector<ShoppingSource> sources;
    for (const Recipe& recipe : RECIPES) sources.push_back({recipe.title, recipe.ingredients});
    // Reading lines.front() relies on group_by_aisle giving no group without lines, which the
    // order test below also expects.
    for (const AisleGroup& group : group_by_aisle(merge_shopping(sources))) {
        EXPECT_NE(group.aisle, Aisle::DIVERS) << group.lines.front().text();
    }
}

TEST(ShoppingAisles, PlacesFoodsByTheirLongestEntry) {
    struct Case {
        const char* food;
        Aisle aisle;
    };
    // Several cases come in pairs that share their first words and differ by the next one:
    // "gingembre frais" is a vegetable and "gingembre moulu" a spice, "tomates" is fresh and
    // "tomates concassées" is tinned. A lookup that stopped at the shorter match would put both of
    // a pair in the same aisle. The last two cases, an unknown food and an empty one, fall back to
    // Divers.
    const Case cases[] = {
        {"oignons", Aisle::FRUITS_LEGUMES},
        {"Échalotes", Aisle::FRUITS_LEGUMES},
        {"gingembre frais", Aisle::FRUITS_LEGUMES},
        {"gingembre moulu", Aisle::EPICES},
        {"piment rouge frais", Aisle::FRUITS_LEGUMES},
        {"piment rouge séché", Aisle::EPICES},
        {"lait entier", Aisle::CREMERIE},
        {"lait en poudre écrémé", Aisle::EPICERIE_SUCREE},
        {"farine de blé T80", Aisle::EPICERIE_SUCREE},
        {"œufs", Aisle::CREMERIE},
        {"oeufs", Aisle::CREMERIE},
        {"tomates", Aisle::FRUITS_LEGUMES},
        {"tomates concassées", Aisle::CONSERVES},
        {"pois chiches secs", Aisle::EPICERIE_SALEE},
        {"pois chiches cuits", Aisle::CONSERVES},
        {"filets de bar qualité sashimi", Aisle::POISSONNERIE},
        {"épaule d'agneau", Aisle::BOUCHERIE},
        {"gruyère râpé", Aisle::FROMAGES},
        {"baguette", Aisle::BOULANGERIE},
        {"vin blanc sec", Aisle::BOISSONS},
        {"sel fin", Aisle::EPICES},
        {"gros sel", Aisle::EPICES},
        {"kumquats confits", Aisle::DIVERS},
        {"", Aisle::DIVERS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.food);
        EXPECT_EQ(aisle_of(c.food), c.aisle);
    }
}

TEST(ShoppingAisles, AislesHaveTheShopsNamesInItsOrder) {
    // The position in this list is the numeric value of the aisle, since the loop casts the index
    // to Aisle. An aisle added or moved in the enum must be added or moved here too: Divers stands
    // at index 12, after the twelve others.
    const std::vector<std::string> expected = {
        "Fruits et légumes", "Boucherie et volaille", "Poissonnerie",    "Crèmerie et œufs", "Fromages",
        "Boulangerie",       "Épicerie salée",        "Épicerie sucrée", "Conserves",        "Surgelés",
        "Boissons",          "Épices et condiments",  "Divers"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(aisle_name(static_cast<Aisle>(i)), expected[i]);
    EXPECT_EQ(aisle_name(Aisle::DIVERS), "Divers");

    // Lines met in any order come out aisle by aisle in the shop's order, empty aisles left out.
    const std::vector<ShoppingSource> sources = {
        {"R",
         "1 kumquat\nSel\n1 L eau gazeuse\n200 g beurre\n1 baguette\n100 g gruyère râpé\n2 carottes\n300 g "
         "riz rond\n"
         "200 g thon à l'huile\n100 g sucre\n500 g moules\n1 poulet"}};
    // The source has twelve lines in mixed order, one for each aisle except the frozen one, so
    // twelve groups are expected out of thirteen names.
    std::vector<Aisle> order;
    for (const AisleGroup& group : group_by_aisle(merge_shopping(sources))) {
        // A food placed in another line's aisle would make a group of two and stop the test here,
        // before the order is compared.
        ASSERT_EQ(group.lines.size(), 1u);
        order.push_back(group.aisle);
    }
    EXPECT_EQ(order, (std::vector<Aisle>{Aisle::FRUITS_LEGUMES, Aisle::BOUCHERIE, Aisle::POISSONNERIE,
                                         Aisle::CREMERIE, Aisle::FROMAGES, Aisle::BOULANGERIE,
                                         Aisle::EPICERIE_SALEE, Aisle::EPICERIE_SUCREE, Aisle::CONSERVES,
                                         Aisle::BOISSONS, Aisle::EPICES, Aisle::DIVERS}));
}

// A line with only its key and food set and no amounts, which is enough for placing and sorting by
// food. Tests that need a full text add the amounts afterwards.
ShoppingLine line_of(const std::string& food) {
    ShoppingLine line;
    line.key = food_key(food);
    line.food = food;
    return line;
}

// Keeps the group's own order, so comparing the result with a list checks the sorting as well as
// the content.
std::vector<std::string> foods_of(const AisleGroup& group) {
    std::vector<std::string> foods;
    for (const ShoppingLine& line : group.lines) foods.push_back(line.food);
    return foods;
}

// Accents and capitals must not decide the order of different words: "Échalote" comes before
// "endive" because c precedes n in second place, and "Carotte" before "cébette" because a precedes
// e.
TEST(ShoppingAisles, LinesOfAnAisleFollowTheFrenchCollation) {
    // Byte order would put "Échalote" after "tomate" and "œuf" after "yaourt".
    const auto vegetables =
        group_by_aisle({line_of("tomate"), line_of("Échalote"), line_of("fenouil"), line_of("ail"),
                        line_of("endive"), line_of("Carotte"), line_of("céleri-rave"), line_of("cébette")});
    ASSERT_EQ(vegetables.size(), 2u);  // céleri-rave is not in the table
    EXPECT_EQ(foods_of(vegetables[0]), (std::vector<std::string>{"ail", "Carotte", "cébette", "Échalote",
                                                                 "endive", "fenouil", "tomate"}));
    EXPECT_EQ(vegetables[1].aisle, Aisle::DIVERS);

    // The ligature sorts as its two letters: "œuf" reads as "oeuf", so it comes just before "oeuf
    // frais bio", which begins the same and is longer, and both come before "pâte brisée".
    const auto dairy =
        group_by_aisle({line_of("yaourt nature"), line_of("œuf"), line_of("lait"), line_of("beurre"),
                        line_of("pâte brisée"), line_of("oeuf frais bio"), line_of("crème liquide")});
    ASSERT_EQ(dairy.size(), 1u);
    EXPECT_EQ(foods_of(dairy[0]),
              (std::vector<std::string>{"beurre", "crème liquide", "lait", "œuf", "oeuf frais bio",
                                        "pâte brisée", "yaourt nature"}));
}

// Both lines have the same food, so the written text breaks the tie. It is compared as characters
// and not as amounts: "10 g sel" precedes "2 pincées sel" because 1 comes before 2. The lines are
// passed in the opposite order, so keeping the input order would fail.
TEST(ShoppingAisles, OneFoodInSeveralLinesSortsByText) {
    ShoppingLine a = line_of("sel");
    a.amounts = {{"pincée", UnitKind::Measure, 2, 2}};
    ShoppingLine b = line_of("sel");
    b.amounts = {{"g", UnitKind::Mass, 10, 10}};
    const auto groups = group_by_aisle({a, b});
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].lines.size(), 2u);
    EXPECT_EQ(groups[0].lines[0].text(), "10 g sel");
    EXPECT_EQ(groups[0].lines[1].text(), "2 pincées sel");
}

}  // namespace
}  // namespace cuivrelle
