// The shopping list's text for the shop: headings by aisle, one bullet line per food, ticked lines
// left out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shopping/shopping_text.h"

namespace cuivrelle {
namespace {

// Merges the ingredients of two recipes into one line per food, groups them by aisle and compares
// the printed text byte by byte. The tests share this small list, whose foods overlap on purpose:
// onions, butter, eggs, salt and pepper occur in both recipes. Ticks reach the printer as a set of
// food keys, separate from the groups.
std::vector<AisleGroup> small_list() {
    const std::vector<ShoppingSource> sources = {
        {"Soupe à l'oignon",
         "1 kg oignons\n50 g beurre\n1 L bouillon de bœuf\n150 g gruyère râpé\n"
         "8 tranches de baguette\nSel, poivre"},
        {"Quiche lorraine",
         "250 g pâte brisée\n200 g lardons\n3 œufs\n2 jaunes d'œufs\n20 cl crème liquide\n"
         "1 oignon\n20 g beurre\nSel, poivre, muscade"},
    };
    return group_by_aisle(merge_shopping(sources));
}

// Butter adds up to 50 + 20 = 70 g, and 3 œufs with 2 jaunes d'œufs to 5 œufs. A weight and a
// count cannot be summed, so the onions read 1 kg + 1.
TEST(ShoppingText, AFixedListByAisle) {
    EXPECT_EQ(shopping_text(small_list()),
              "Fruits et légumes\n"
              "• 1 kg + 1 oignon\n"
              "\n"
              "Boucherie et volaille\n"
              "• 200 g lardons\n"
              "\n"
              "Crèmerie et œufs\n"
              "• 70 g beurre\n"
              "• 20 cl crème liquide\n"
              "• 5 œufs\n"
              "• 250 g pâte brisée\n"
              "\n"
              "Fromages\n"
              "• 150 g gruyère râpé\n"
              "\n"
              "Boulangerie\n"
              "• 8 tranches de baguette\n"
              "\n"
              "Épicerie salée\n"
              "• 1 L bouillon de bœuf\n"
              "\n"
              "Épices et condiments\n"
              "• muscade\n"
              "• poivre\n"
              "• sel\n");
}

TEST(ShoppingText, TickedLinesAndEmptiedAislesAreLeftOut) {
    const auto groups = small_list();
    // The meat and cheese aisles lose their single line, so their headings and blank lines must go
    // too.
    const std::string text = shopping_text(
        groups, {food_key("lardons"), food_key("gruyère râpé"), food_key("sel"), food_key("œufs")});
    EXPECT_EQ(text,
              "Fruits et légumes\n"
              "• 1 kg + 1 oignon\n"
              "\n"
              "Crèmerie et œufs\n"
              "• 70 g beurre\n"
              "• 20 cl crème liquide\n"
              "• 250 g pâte brisée\n"
              "\n"
              "Boulangerie\n"
              "• 8 tranches de baguette\n"
              "\n"
              "Épicerie salée\n"
              "• 1 L bouillon de bœuf\n"
              "\n"
              "Épices et condiments\n"
              "• muscade\n"
              "• poivre\n");

    std::set<std::string> everything;
    for (const AisleGroup& group : groups) {
        for (const ShoppingLine& line : group.lines) everything.insert(line.key);
    }
    // With nothing left to buy the text is empty, without a stray heading or newline.
    EXPECT_EQ(shopping_text(groups, everything), "");
    EXPECT_EQ(shopping_text({}), "");
}

TEST(ShoppingText, ALineNotUnderstoodIsCopiedAsWritten) {
    // A range without a food has no aisle of its own and lands under Divers.
    const std::vector<ShoppingSource> sources = {{"R", "2 à 3\n1 citron"}};
    EXPECT_EQ(shopping_text(group_by_aisle(merge_shopping(sources))),
              "Fruits et légumes\n"
              "• 1 citron\n"
              "\n"
              "Divers\n"
              "• 2 à 3\n");
}

}  // namespace
}  // namespace cuivrelle
