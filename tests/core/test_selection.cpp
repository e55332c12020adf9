// What the window shows: the welcome rule, the search text as it is searched, when the wanted
// quantity starts again from the recipe's amount, the scaling the sheets follow, and what the
// picture card is drawn from.
#include <gtest/gtest.h>

#include <string>

#include "sheets/selection.h"

namespace cuivrelle {
namespace {

Recipe recipe(std::int64_t id, const std::string& title, double base, const std::string& unit = "personnes") {
    Recipe r;
    r.id = id;
    r.title = title;
    r.country = "France";
    r.category = "Cuisine";
    r.base_amount = base;
    r.target_unit = unit;
    r.yield_type = unit;
    return r;
}

TEST(WelcomeRule, OnlyAnEmptyQueryWithEveryCountryAndEveryFamilyWelcomes) {
    struct Case {
        const char* query;
        const char* country;
        const char* category;
        bool welcome;
    };
    for (const Case& c : {Case{"", "Tous", "Toutes", true}, Case{"a", "Tous", "Toutes", false},
                          Case{"", "Maroc", "Toutes", false}, Case{"", "Tous", "Pâtisserie", false},
                          // The feminine and masculine "all" belong each to its own filter.
                          Case{"", "Toutes", "Tous", false}, Case{"", "tous", "toutes", false}}) {
        SCOPED_TRACE(std::string(c.query) + "|" + c.country + "|" + c.category);
        EXPECT_EQ(is_welcome_search(c.query, c.country, c.category), c.welcome);
    }
}

TEST(SearchText, UnicodeWhiteSpaceLeavesBothEndsAndNothingElse) {
    struct Case {
        const char* name;
        std::string typed;
        std::string searched;
    };
    const Case cases[] = {
        {"plain", "tajine", "tajine"},
        {"ascii spaces and tabs", " \t tajine \n\r", "tajine"},
        {"inner spaces stay", "  pain d'épices  ", "pain d'épices"},
        {"no-break space", "\u00A0tajine\u00A0", "tajine"},
        {"narrow no-break and ideographic", "\u202F\u3000tajine\u3000\u202F", "tajine"},
        {"ogham, mongolian vowel separator", "\u1680\u180Etajine\u180E\u1680", "tajine"},
        {"line and paragraph separators, next line", "\u2028\u0085tajine\u2029", "tajine"},
        {"em space and medium mathematical space", "\u2003\u205Ftajine\u2003", "tajine"},
        {"only white space", " \u00A0\u3000 ", ""},
        {"empty", "", ""},
        // Not white space: kept at the ends.
        {"zero-width space", "\u200Btajine\u200B", "\u200Btajine\u200B"},
        {"accented end", "crème brûlée ", "crème brûlée"},
        {"emoji end", " \U0001F37D", "\U0001F37D"},
        {"ill-formed bytes stay", " \xFFtajine\xC3 ", "\xFFtajine\xC3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trim_unicode_space(c.typed), c.searched);
    }
}

TEST(SelectionQuantity, AnotherRecipeStartsFromItsAmountTheSameOneKeepsTheCooksQuantity) {
    Selection selection;
    EXPECT_FALSE(selection.current().has_value());

    // The first recipe: the field starts from its own amount.
    EXPECT_EQ(selection.choose(recipe(1, "Quiche lorraine", 6)), std::optional<std::string>("6"));
    selection.set_quantity("8");
    ASSERT_TRUE(selection.scaling().has_value());
    EXPECT_DOUBLE_EQ(selection.scaling()->factor, 8.0 / 6.0);

    // The same recipe read again (a key in the quantity field, the recalculation button): the
    // cook's 8 stays.
    EXPECT_EQ(selection.choose(recipe(1, "Quiche lorraine", 6)), std::nullopt);
    EXPECT_EQ(selection.quantity_text(), "8");

    // Another recipe: its own amount, with a decimal comma; a base of 0 starts from 1.
    EXPECT_EQ(selection.choose(recipe(2, "Brioche", 1.5, "kg")), std::optional<std::string>("1,5"));
    EXPECT_EQ(selection.choose(recipe(3, "Sel fin", 0)), std::optional<std::string>("1"));

    // After the welcome (no recipe), even the same recipe starts again from its amount.
    selection.choose(recipe(1, "Quiche lorraine", 6));
    selection.set_quantity("12");
    selection.clear();
    EXPECT_FALSE(selection.current().has_value());
    EXPECT_FALSE(selection.scaling().has_value());
    EXPECT_EQ(selection.choose(recipe(1, "Quiche lorraine", 6)), std::optional<std::string>("6"));
}

TEST(SelectionQuantity, OnlyAPositiveAmountOtherThanTheBaseScales) {
    Selection selection;
    selection.set_quantity("8");
    EXPECT_FALSE(selection.scaling().has_value()) << "no recipe, no scaling";
    selection.choose(recipe(1, "Quiche lorraine", 6));
    for (const char* text : {"6", "", "abc", "0", "-3", "6,0"}) {
        SCOPED_TRACE(text);
        selection.set_quantity(text);
        EXPECT_FALSE(selection.scaling().has_value());
        EXPECT_EQ(selection.quantity_text(), text);
    }
    selection.set_quantity("3");
    ASSERT_TRUE(selection.scaling().has_value());
    EXPECT_DOUBLE_EQ(selection.scaling()->wanted, 3);
    EXPECT_DOUBLE_EQ(selection.scaling()->base, 6);
    EXPECT_DOUBLE_EQ(selection.scaling()->factor, 0.5);
}

TEST(SelectionCard, TheCardShowsTheRecipeAtTheAmountOfItsSheetsOrNoRecipe) {
    Selection selection;
    CardInput none = selection.card_input();
    EXPECT_FALSE(none.has_recipe);
    EXPECT_EQ(none.title, "");
    EXPECT_EQ(card_title(none), "Recette");

    Recipe tatin = recipe(7, "Tarte Tatin", 8, "parts");
    tatin.country = "France";
    tatin.category = "Pâtisserie";
    selection.choose(tatin);
    selection.set_quantity("12 ");
    const CardInput in = selection.card_input();
    EXPECT_TRUE(in.has_recipe);
    EXPECT_EQ(in.title, "Tarte Tatin");
    EXPECT_EQ(in.country, "France");
    EXPECT_EQ(in.category, "Pâtisserie");
    EXPECT_EQ(in.target_unit, "parts");
    EXPECT_EQ(in.quantity_text, "12");
    EXPECT_EQ(in.canvas_width, 0);
    EXPECT_FALSE(in.photo_loaded);

    // The amount the sheets are shown at, written as the card writes numbers; a text that is not
    // understood (or nothing) leaves the sheets, and so the card, at the recipe's own amount.
    const std::pair<const char*, const char*> cases[] = {
        {"12 personnes", "12"}, {"12 parts", "12"}, {"1 ½", "1,5"}, {"0,50", "0,5"},
        {"douze", "8"},         {"", "8"},          {"-3", "8"},    {"12 12", "8"},
    };
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        selection.set_quantity(typed);
        EXPECT_EQ(selection.card_input().quantity_text, shown);
    }

    selection.clear();
    EXPECT_FALSE(selection.card_input().has_recipe);
    EXPECT_EQ(selection.card_input().quantity_text, "") << "no recipe: the card shows no quantity";
}

}  // namespace
}  // namespace cuivrelle
