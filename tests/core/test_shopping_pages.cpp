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

// The columns of the pages in reading order, the list's head left out.
std::vector<std::vector<std::string>> columns_of(const std::vector<LaidOutPage>& pages) {
    std::vector<std::vector<std::string>> out;
    for (const LaidOutPage& page : pages) {
        const std::vector<std::string> lines = texts(page);
        out.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(page.second_from), lines.end());
        if (!page.second.empty()) {
            out.emplace_back();
            for (const std::u32string& line : page.second) out.back().push_back(encode_utf8(line));
        }
    }
    return out;
}

TEST(ShoppingPages, AislesAreKeptWholeInTwoColumnsAndHeadingsNeverEndAColumn) {
    // Aisles of 15 lines (two of the foods may share one): 16 rows each with its heading, never
    // split, since each fits a column.
    const ShoppingState state = state_of(foods("navet", 15) + foods("saucisse", 15) + foods("saumon", 15) +
                                         foods("yaourt", 15) + foods("comté", 15) + foods("biscotte", 15));
    const std::vector<LaidOutPage> pages = shopping_pages(state);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].second_from, 3u);  // under the title, the recipes and a blank line
    EXPECT_FALSE(pages[0].second.empty());
    std::size_t headings = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(encode_utf8(pages[p].foot), "Page " + std::to_string(p + 1) + " / 2");
        EXPECT_LE(pages[p].lines.size(), LINES_PER_PAGE);
        EXPECT_LE(pages[p].second_from + pages[p].second.size(), LINES_PER_PAGE);
    }
    for (const std::vector<std::string>& column : columns_of(pages)) {
        if (column.empty()) continue;
        EXPECT_FALSE(is_heading(column.back())) << column.back();
        EXPECT_FALSE(column.front().empty());
        for (std::size_t k = 0; k < column.size(); ++k) {
            EXPECT_LE(decode_utf8(column[k]).size(), COLUMN_LENGTH);
            if (!is_heading(column[k])) continue;
            ++headings;
            ASSERT_GE(column.size(), k + 16) << column[k] << " split";
            for (std::size_t j = k + 1; j <= k + 15; ++j)
                EXPECT_TRUE(column[j].starts_with("• ")) << column[j];
        }
    }
    EXPECT_EQ(headings, state.groups.size());
    EXPECT_GE(headings, 5u);
}

TEST(ShoppingPages, BlankLinesGoWhenThatMakesTheListFitOnePage) {
    // Columns of 39 rows on the first page: 19 + 20 rows fill the first without the blank line
    // between them, and the 39 of the third aisle the second.
    const std::string list = foods("navet", 18) + foods("saucisse", 19) + foods("yaourt", 38);
    const std::vector<LaidOutPage> pages = shopping_pages(state_of(list));
    ASSERT_EQ(pages.size(), 1u);
    for (const std::vector<std::string>& column : columns_of(pages)) {
        for (const std::string& line : column) EXPECT_FALSE(line.empty());
    }
    // With room to spare, the blank lines stay.
    const std::vector<LaidOutPage> spaced = shopping_pages(state_of(foods("navet", 3) + foods("yaourt", 3)));
    ASSERT_EQ(spaced.size(), 1u);
    EXPECT_EQ(texts(spaced[0]).at(7), "");
}

TEST(ShoppingPages, AnAisleLongerThanAColumnGoesOnUnderItsHeading) {
    const std::vector<LaidOutPage> pages = shopping_pages(state_of(foods("navet", 100)));
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<std::vector<std::string>> columns = columns_of(pages);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].front(), "FRUITS ET LÉGUMES");
    EXPECT_EQ(columns[1].front(), "FRUITS ET LÉGUMES (SUITE)");
    EXPECT_EQ(columns[2].front(), "FRUITS ET LÉGUMES (SUITE)");
    EXPECT_EQ(columns[0].size(), LINES_PER_PAGE - 3);
    EXPECT_EQ(columns[1].size(), LINES_PER_PAGE - 3);
    std::size_t items = 0;
    for (const std::vector<std::string>& column : columns) {
        for (const std::string& line : column) items += line.starts_with("• ");
    }
    EXPECT_EQ(items, 100u);
}

TEST(ShoppingPages, LongLinesAreCutBetweenWordsAndAnEmptyListSaysSo) {
    const std::string long_food =
        "haricots verts extra fins du jardin de la grand-mère cueillis le matin même "
        "avant la rosée et lavés deux fois";
    const std::vector<LaidOutPage> pages = shopping_pages(state_of("500 g " + long_food));
    const std::vector<std::string> lines = texts(pages[0]);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_TRUE(is_heading(lines[3])) << lines[3];
    EXPECT_TRUE(lines[4].starts_with("• 500 g haricots verts"));
    // Nothing lost at the cuts: the pieces are the line, one space between them.
    std::string joined = lines[4].substr(std::string("• ").size());
    for (std::size_t k = 5; k < lines.size(); ++k) {
        EXPECT_TRUE(lines[k].starts_with("  ")) << lines[k];
        EXPECT_NE(lines[k][2], ' ');
        EXPECT_NE(lines[k].back(), ' ');
        EXPECT_LE(decode_utf8(lines[k]).size(), COLUMN_LENGTH);
        joined += " " + lines[k].substr(2);
    }
    EXPECT_EQ(joined, "500 g " + long_food);

    EXPECT_EQ(texts(shopping_pages(ShoppingState{})[0]),
              (std::vector<std::string>{"MA LISTE DE COURSES", "", "La liste est vide."}));
    EXPECT_EQ(texts(shopping_pages(state_of("2 oignons", {"2 oignons"}))[0]).back(),
              "Tout est dans le panier.");
}

}  // namespace
}  // namespace cuivrelle
