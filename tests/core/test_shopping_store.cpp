// "Ma liste de courses" in the store: what each action writes, what a restart and the
// synchronisation of the built-in collection leave, and own recipes changed or deleted meanwhile.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recipes/collection.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "shopping/shopping_store.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

Recipe stored(RecipeDB& db, const std::string& title) {
    for (const Recipe& r : db.search(title)) {
        if (r.title == title) return r;
    }
    ADD_FAILURE() << "no stored recipe " << title;
    return {};
}

std::vector<std::string> line_texts(const ShoppingState& state) {
    std::vector<std::string> out;
    for (const AisleGroup& group : state.groups) {
        for (const ShoppingLine& line : group.lines) out.push_back(line.text());
    }
    return out;
}

bool has_line(const ShoppingState& state, const std::string& text) {
    const std::vector<std::string> lines = line_texts(state);
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

std::string key_of(const ShoppingState& state, const std::string& text) {
    for (const AisleGroup& group : state.groups) {
        for (const ShoppingLine& line : group.lines) {
            if (line.text() == text) return line.key;
        }
    }
    ADD_FAILURE() << "no line " << text;
    return {};
}

Recipe own(const std::string& title, const std::string& ingredients) {
    Recipe r;
    r.title = title;
    r.country = "France";
    r.category = "Cuisine";
    r.base_amount = 4;
    r.ingredients = ingredients;
    r.steps = "Cuire.";
    return r;
}

TEST(ShoppingStore, AddingAgainAddsOrReplacesAndTheListSurvivesARestart) {
    testing::TempAppData appdata;
    {
        RecipeDB db;
        ShoppingStore list(db);
        const Recipe quiche = stored(db, "Quiche lorraine");
        const Recipe flan = stored(db, "Flan pâtissier");
        list.add(quiche, 12);
        list.add(flan, 0);  // not an amount: the recipe's own
        EXPECT_TRUE(list.contains(*quiche.id));
        std::vector<ListedRecipe> listed = list.recipes();
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed[0], (ListedRecipe{*quiche.id, "Quiche lorraine", 12}));
        EXPECT_EQ(listed[1].wanted, flan.base_amount);

        list.add(quiche, 6, ShoppingStore::Again::ADD);
        EXPECT_EQ(list.recipes()[0].wanted, 18);
        list.add(quiche, 6, ShoppingStore::Again::REPLACE);
        EXPECT_EQ(list.recipes()[0].wanted, 6);
        EXPECT_EQ(list.recipes().size(), 2u);  // the order added is kept
        EXPECT_EQ(list.recipes()[0].title, "Quiche lorraine");

        list.add(quiche, 12, ShoppingStore::Again::REPLACE);
        const ShoppingState state = list.load();
        list.set_ticked(key_of(state, "400 g lardons fumés"), true);
    }
    // A new opening runs the migration and the synchronisation again: the list is as it was left.
    RecipeDB db;
    ShoppingStore list(db);
    const ShoppingState state = list.load();
    EXPECT_TRUE(state.gone.empty());
    ASSERT_EQ(state.list.entries().size(), 2u);
    EXPECT_EQ(state.list.entries()[0].wanted, 12);
    EXPECT_EQ(state.ticked.size(), 1u);
}

TEST(ShoppingStore, TicksFollowTheLinesAndAnAddedRecipeUnticksWhatItBrings) {
    testing::TempAppData appdata;
    RecipeDB db;
    ShoppingStore list(db);
    list.add(stored(db, "Quiche lorraine"), 12);
    ShoppingState state = list.load();
    const std::string eggs = key_of(state, "6 œufs");
    const std::string bacon = key_of(state, "400 g lardons fumés");
    list.set_ticked(eggs, true);
    list.set_ticked(bacon, true);
    list.set_ticked(bacon, true);  // twice is once
    EXPECT_EQ(list.load().ticked, (std::set<std::string>{eggs, bacon}));

    // The flan needs eggs too: they are no longer all in the basket. The bacon stays ticked.
    list.add(stored(db, "Flan pâtissier"), 0);
    state = list.load();
    EXPECT_EQ(state.ticked, (std::set<std::string>{bacon}));
    EXPECT_FALSE(has_line(state, "6 œufs"));

    list.set_ticked(bacon, false);
    EXPECT_TRUE(list.load().ticked.empty());

    list.set_ticked(bacon, true);
    list.remove(*stored(db, "Quiche lorraine").id);
    state = list.load();
    ASSERT_EQ(state.list.entries().size(), 1u);
    EXPECT_EQ(state.list.entries()[0].recipe.title, "Flan pâtissier");
    // The bacon left with the quiche, and its tick with it: it does not come back ticked.
    EXPECT_TRUE(state.ticked.empty());
    list.add(stored(db, "Quiche lorraine"), 12);
    EXPECT_TRUE(list.load().ticked.empty());

    list.clear();
    state = list.load();
    EXPECT_TRUE(state.list.entries().empty());
    EXPECT_TRUE(state.groups.empty());
}

TEST(ShoppingStore, AnOwnRecipeEditedIsShoppedAsItNowReadsAndOneDeletedLeavesWithItsName) {
    testing::TempAppData appdata;
    RecipeDB db;
    ShoppingStore list(db);
    Recipe tart = own("Tarte de Mamie", "200 g farine\n3 pommes");
    tart.id = insert_own_recipe(db, tart);
    Recipe soup = own("Soupe du jardin", "2 poireaux\n1 oignon");
    soup.id = insert_own_recipe(db, soup);
    list.add(tart, 8);
    list.add(soup, 4);
    EXPECT_TRUE(has_line(list.load(), "400 g farine"));

    tart.ingredients = "250 g farine\n4 poires";
    update_own_recipe(db, tart);
    ShoppingState state = list.load();
    EXPECT_TRUE(has_line(state, "500 g farine"));
    EXPECT_TRUE(has_line(state, "8 poires"));
    EXPECT_FALSE(has_line(state, "6 pommes"));

    delete_own_recipe(db, *soup.id);
    state = list.load();
    EXPECT_EQ(state.gone, (std::vector<std::string>{"Soupe du jardin"}));
    EXPECT_FALSE(has_line(state, "2 poireaux"));
    // Said once: the recipe is out of the stored list.
    EXPECT_TRUE(list.load().gone.empty());
    EXPECT_EQ(list.recipes().size(), 1u);
}

TEST(ShoppingStore, TheSynchronisationLeavesTheListAlone) {
    testing::TempAppData appdata;
    std::int64_t quiche_id = 0;
    {
        RecipeDB db;
        ShoppingStore list(db);
        const Recipe quiche = stored(db, "Quiche lorraine");
        quiche_id = *quiche.id;
        list.add(quiche, 12);
        // Another program spoils the built-in row; the next opening restores it, in place.
        db.statement("UPDATE recipes SET ingredients='1 chou' WHERE id=" + std::to_string(quiche_id)).exec();
    }
    RecipeDB db;
    ShoppingStore list(db);
    const ShoppingState state = list.load();
    ASSERT_EQ(list.recipes().size(), 1u);
    EXPECT_EQ(list.recipes()[0].recipe_id, quiche_id);
    EXPECT_TRUE(has_line(state, "6 œufs"));
    EXPECT_FALSE(has_line(state, "1 chou"));
}

}  // namespace
}  // namespace cuivrelle
