// "Ma liste de courses" on paper: the pages the PDF and the printing draw.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recipes/utf8.h"
#include "shopping/shopping_pages.h"

namespace cuivrelle {
namespace {

// A list of one recipe whose ingredient lines are `ingredients`, ticks by line text.
ShoppingState state_of(const std::string& ingredients, const std::vector<std::string>& ticked_texts = {}) {
    Recipe r;
    r.title = "Gratin";
    r.base_amount = 4;
    r.target_unit = "personnes";
    r.ingredients = ingredients;
    ShoppingState state;
    state.list.set_recipe(r, 4);
    state.groups = group_by_aisle(state.list.lines());
    for (const AisleGroup& group : state.groups) {
        for (const ShoppingLine& line : group.lines) {
            for (const std::string& text : ticked_texts) {
                if (line.text() == text) state.ticked.insert(line.key);
            }
        }
    }
    return state;
}

std::vector<std::string> texts(const LaidOutPage& page) {
    std::vector<std::string> out;
    for (const std::u32string& line : page.lines) out.push_back(encode_utf8(line));
    return out;
}

bool is_heading(const std::string& line) {
    return !line.empty() && !line.starts_with("• ") && !line.starts_with("  ") &&
           line != "MA LISTE DE COURSES" && !line.starts_with("Pour : ");
}

// n distinct foods of one aisle ("navet 1", "navet 2"... are fruits et légumes).
std::string foods(const std::string& food, int n) {
    std::string out;
    for (int k = 1; k <= n; ++k) out += "1 " + food + " " + std::to_string(k) + "\n";
    return out;
}

TEST(ShoppingPages, ASmallListIsOnePageOfAislesInCapitals) {
    const ShoppingState state = state_of(
        "1 kg pommes de terre\n2 oignons\n20 cl crème liquide\n100 g gruyère râpé\nSel, poivre\n3 œufs",
        {"100 g gruyère râpé"});
    const std::vector<LaidOutPage> pages = shopping_pages(state);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].foot.empty());
    EXPECT_EQ(texts(pages[0]), (std::vector<std::string>{
                                   "MA LISTE DE COURSES",
                                   "Pour : Gratin (4 personnes)",
                                   "",
                                   "FRUITS ET LÉGUMES",
                                   "• 2 oignons",
                                   "• 1 kg pommes de terre",
                                   "",
                                   "CRÈMERIE ET ŒUFS",
                                   "• 20 cl crème liquide",
                                   "• 3 œufs",
                                   "",
                                   "ÉPICES ET CONDIMENTS",
                                   "• poivre",
                                   "• sel",
                               }));  // the ticked cheese is bought, and its aisle with it
}

TEST(ShoppingPages, AislesAreKeptWholeAndHeadingsNeverEndAPage) {
    // Four aisles of 15 lines: 16 lines each with its heading, never split since each fits a page.
    const ShoppingState state =
        state_of(foods("navet", 15) + foods("saucisse", 15) + foods("yaourt", 15) + foods("biscotte", 15));
    const std::vector<LaidOutPage> pages = shopping_pages(state);
    ASSERT_GE(pages.size(), 2u);
    std::size_t headings = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::vector<std::string> lines = texts(pages[p]);
        EXPECT_LE(lines.size(), LINES_PER_PAGE);
        EXPECT_EQ(encode_utf8(pages[p].foot),
                  "Page " + std::to_string(p + 1) + " / " + std::to_string(pages.size()));
        EXPECT_FALSE(is_heading(lines.back())) << "page " << p + 1 << " ends with " << lines.back();
        EXPECT_FALSE(lines.front().empty());
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (!is_heading(lines[k])) continue;
            ++headings;
            // The heading's 15 lines follow it on the same page.
            ASSERT_GE(lines.size(), k + 16) << lines[k] << " split on page " << p + 1;
            for (std::size_t j = k + 1; j <= k + 15; ++j) EXPECT_TRUE(lines[j].starts_with("• ")) << lines[j];
        }
    }
    EXPECT_EQ(headings, 4u);
}

TEST(ShoppingPages, BlankLinesGoWhenThatMakesTheListFitOnePage) {
    // 2 head lines + 8 aisles of 4 lines: 42 lines without the blank lines, 50 with them.
    const std::string list = foods("navet", 4) + foods("saucisse", 4) + foods("saumon", 4) +
                             foods("yaourt", 4) + foods("comté", 4) + foods("baguette", 4) + foods("riz", 4) +
                             foods("chocolat", 4);
    const std::vector<LaidOutPage> pages = shopping_pages(state_of(list));
    ASSERT_EQ(pages.size(), 1u);
    for (const std::string& line : texts(pages[0])) EXPECT_FALSE(line.empty());
}

TEST(ShoppingPages, AnAisleLongerThanAPageGoesOnUnderItsHeading) {
    const std::vector<LaidOutPage> pages = shopping_pages(state_of(foods("navet", 60)));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(texts(pages[1]).front(), "FRUITS ET LÉGUMES (SUITE)");
    std::size_t items = 0;
    for (const LaidOutPage& page : pages) {
        for (const std::string& line : texts(page)) items += line.starts_with("• ");
    }
    EXPECT_EQ(items, 60u);
}

TEST(ShoppingPages, LongLinesAreCutBetweenWordsAndAnEmptyListSaysSo) {
    const std::string long_food =
        "haricots verts extra fins du jardin de la grand-mère cueillis le matin même "
        "avant la rosée et lavés deux fois";
    const std::vector<LaidOutPage> pages = shopping_pages(state_of("500 g " + long_food));
    const std::vector<std::string> lines = texts(pages[0]);
    ASSERT_GE(lines.size(), 5u);
    const std::string first = lines[4];
    const std::string second = lines[5];
    EXPECT_TRUE(first.starts_with("• 500 g haricots verts"));
    EXPECT_TRUE(second.starts_with("  ")) << second;
    EXPECT_NE(first.back(), ' ');
    // Nothing lost at the cut: the two pieces are the line, one space between them.
    EXPECT_EQ(first.substr(std::string("• ").size()) + " " + second.substr(2), "500 g " + long_food);

    EXPECT_EQ(texts(shopping_pages(ShoppingState{})[0]),
              (std::vector<std::string>{"MA LISTE DE COURSES", "", "La liste est vide."}));
    EXPECT_EQ(texts(shopping_pages(state_of("2 oignons", {"2 oignons"}))[0]).back(),
              "Tout est dans le panier.");
}

}  // namespace
}  // namespace cuivrelle
