// The cook's recipes and their lists: a shopping list made from the ingredients follows them at
// every save while a written one is kept, keywords of several words survive the store and an
// exchange file, titles clash whatever their case, composition and spaces, and the country filter
// holds the cook's countries.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/schema_recipe.h"
#include "recipes/collection.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

using testing::TempAppData;

Recipe soup(const std::string& title = "Soupe de Mamie") {
    Recipe r;
    r.title = title;
    r.category = "Cuisine";
    r.base_amount = 4;
    r.ingredients = "3 poireaux\n2 pommes de terre";
    r.steps = "1. Cuire.\n2. Mixer.";
    return r;
}

// The form hands back what it shows; a caller that edits the stored row does the same.
Recipe with_ingredients(Recipe r, const std::string& ingredients) {
    r.ingredients = ingredients;
    return r;
}

TEST(OwnShoppingLists, AMadeListFollowsTheIngredientsAndAWrittenOneIsKept) {
    TempAppData appdata;
    RecipeDB db;
    const std::int64_t made = insert_own_recipe(db, soup());
    Recipe written_soup = soup("Soupe écrite");
    written_soup.shopping = "Poireaux\nPommes de terre\n  Crème  ";
    const std::int64_t written = insert_own_recipe(db, written_soup);

    Recipe stored = *recipe_by_id(db, made);
    EXPECT_EQ(stored.shopping, "3 poireaux, 2 pommes de terre");
    EXPECT_TRUE(shopping_is_made(stored));
    // The stored list comes back with new ingredients, as from a form that showed it: made anew.
    update_own_recipe(db, with_ingredients(stored, "4 poireaux\n2 pommes de terre\n1 oignon"));
    stored = *recipe_by_id(db, made);
    EXPECT_EQ(stored.shopping, "4 poireaux, 2 pommes de terre, 1 oignon");
    // And an empty one, as the form gives for a made list, is made again too.
    Recipe emptied = with_ingredients(stored, "5 poireaux");
    emptied.shopping.clear();
    update_own_recipe(db, emptied);
    EXPECT_EQ(recipe_by_id(db, made)->shopping, "5 poireaux");

    // A written list keeps its lines, trimmed, through changes of the ingredients.
    Recipe kept = *recipe_by_id(db, written);
    EXPECT_EQ(kept.shopping, "Poireaux\nPommes de terre\nCrème");
    EXPECT_FALSE(shopping_is_made(kept));
    update_own_recipe(db, with_ingredients(kept, "6 poireaux"));
    kept = *recipe_by_id(db, written);
    EXPECT_EQ(kept.ingredients, "6 poireaux");
    EXPECT_EQ(kept.shopping, "Poireaux\nPommes de terre\nCrème");

    // A list written anew replaces a made one, and is kept from then on.
    Recipe now_written = *recipe_by_id(db, made);
    now_written.shopping = "Poireaux bio";
    update_own_recipe(db, now_written);
    update_own_recipe(db, with_ingredients(*recipe_by_id(db, made), "7 poireaux"));
    EXPECT_EQ(recipe_by_id(db, made)->shopping, "Poireaux bio");
}

TEST(OwnKeywords, AKeywordOfSeveralWordsStaysOneInTheStoreAndTheExchange) {
    struct Case {
        const char* typed;
        const char* stored;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"Pommes de terre, gratin", "pommes de terre, gratin", {"pommes de terre", "gratin"}},
        {"pommes  de terre\nGratin;  dimanche ,",
         "pommes de terre, gratin, dimanche",
         {"pommes de terre", "gratin", "dimanche"}},
        {"pommes de terre", "pommes de terre", {"pommes de terre"}},
        {" , ;\n", "", {}},
    };
    for (const Case& c : cases) {
        Recipe r = soup();
        r.keywords = c.typed;
        const Recipe tidy = normalized_own_recipe(r);
        EXPECT_EQ(tidy.keywords, c.stored) << c.typed;
        EXPECT_EQ(keyword_list(tidy), c.listed) << c.typed;
    }
    // The built-in records hold single words separated by spaces.
    const Recipe& builtin = RECIPES.front();
    ASSERT_EQ(builtin.keywords, "pain epice miel cannelle noel alsace dijon gateau");
    EXPECT_EQ(keyword_list(builtin).size(), 8u);

    TempAppData appdata;
    RecipeDB db;
    Recipe r = soup("Gratin de Mamie");
    r.keywords = "pommes de terre, gratin";
    const std::int64_t id = insert_own_recipe(db, r);
    const Recipe stored = *recipe_by_id(db, id);
    const std::string file = recipes_to_json_ld({stored});
    EXPECT_EQ(nlohmann::json::parse(file)["keywords"], "pommes de terre, gratin");
    delete_own_recipe(db, id);
    const ImportOutcome back = insert_imported_recipes(db, recipes_from_json_ld(file));
    ASSERT_EQ(back.stored.size(), 1u);
    const Recipe imported = *recipe_by_id(db, *back.stored[0].id);
    EXPECT_EQ(imported.keywords, "pommes de terre, gratin");
    EXPECT_EQ(keyword_list(imported), (std::vector<std::string>{"pommes de terre", "gratin"}));
    // Found by the whole keyword.
    const std::vector<Recipe> found = db.search("pommes de terre gratin");
    EXPECT_TRUE(
        std::any_of(found.begin(), found.end(), [&](const Recipe& f) { return f.id == imported.id; }));
}

TEST(OwnTitles, TitlesClashWhateverTheirCaseCompositionAndSpaces) {
    EXPECT_EQ(title_key("Tarte Tatin"), title_key("tarte tatin"));
    EXPECT_EQ(title_key("Tarte Tatin"), title_key("  TARTE \t tatin "));
    EXPECT_EQ(title_key("Crème brûlée"), title_key("Cre\xCC\x80me bru\xCC\x82le\xCC\x81"
                                                   "e"));
    EXPECT_NE(title_key("Crème brûlée"), title_key("Creme brulee"));  // accents still count

    TempAppData appdata;
    RecipeDB db;
    const std::int64_t mine = insert_own_recipe(db, soup("Velouté d'hiver"));
    const struct {
        const char* typed;
        std::optional<std::string> clash;
    } cases[] = {
        {"tarte tatin", "Tarte Tatin"},         {" TARTE TATIN ", "Tarte Tatin"},
        {"velouté d'hiver", "Velouté d'hiver"}, {"Veloute\xCC\x81 d'hiver", "Velouté d'hiver"},
        {"Veloute d'hiver", std::nullopt},      {"Tarte Tatin aux poires", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(clashing_title(db, c.typed), c.clash) << c.typed;
    EXPECT_EQ(clashing_title(db, "VELOUTÉ D'HIVER", mine), std::nullopt) << "its own title";

    const RecipeProblem problem = check_own_recipe_fields(db, soup("velouté D'HIVER"));
    EXPECT_EQ(problem.field, RecipeField::title);
    EXPECT_EQ(problem.message,
              "Une autre recette s'appelle déjà « Velouté d'hiver » : choisis un autre titre.");
    try {
        insert_own_recipe(db, soup("tarte tatin"));
        ADD_FAILURE() << "a built-in title in another case was saved";
    } catch (const OwnRecipeError& e) {
        EXPECT_EQ(e.field(), RecipeField::title);
        EXPECT_EQ(std::string(e.what()).rfind("« Tarte Tatin » est le titre d'une recette du livre", 0), 0u)
            << e.what();
    }
    Recipe no_amount = soup("Autre soupe");
    no_amount.base_amount = 0;
    EXPECT_EQ(check_own_recipe_fields(db, no_amount).field, RecipeField::base_amount);
    Recipe no_family = soup("Autre soupe");
    no_family.category = "Dessert";
    EXPECT_EQ(check_own_recipe_fields(db, no_family).field, RecipeField::category);

    // An import gives such a title another name, as it does for an exact one.
    const ImportOutcome outcome = insert_imported_recipes(db, {soup("TARTE TATIN"), soup("velouté d'hiver")});
    ASSERT_EQ(outcome.stored.size(), 2u);
    EXPECT_EQ(outcome.stored[0].title, "TARTE TATIN (importée)");
    EXPECT_EQ(outcome.stored[1].title, "velouté d'hiver (importée)");
    EXPECT_EQ(copy_title(db, "velouté d'hiver (importée)"), "velouté d'hiver (importée) (ma version)");
}

TEST(OwnCountries, TheCountryFilterHoldsTheCooksCountries) {
    TempAppData appdata;
    RecipeDB db;
    const std::vector<std::string> builtin = filter_countries(db);
    EXPECT_EQ(builtin, COUNTRIES);
    ASSERT_EQ(std::count(builtin.begin(), builtin.end(), "Belgique"), 0);

    Recipe r = soup("Carbonnade de Mamie");
    r.country = "Belgique";
    insert_own_recipe(db, r);
    const std::vector<std::string> with_mine = filter_countries(db);
    EXPECT_EQ(with_mine.front(), "Tous");
    EXPECT_EQ(std::count(with_mine.begin(), with_mine.end(), "Belgique"), 1);
    EXPECT_EQ(with_mine.size(), builtin.size() + 1);
    // In the filter's order: the built-in countries keep theirs around it.
    std::vector<std::string> without = with_mine;
    without.erase(std::find(without.begin(), without.end(), "Belgique"));
    EXPECT_EQ(without, builtin);
}

}  // namespace
}  // namespace cuivrelle
