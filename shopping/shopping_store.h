#pragma once
// "Ma liste de courses" as the store keeps it: the recipes of the list, each at the amount wanted,
// and the lines already in the basket. Every user action is one transaction. The merged list is
// never stored: it is made again from the recipes as they stand in the store, so an own recipe
// edited later is shopped as it now reads, and one deleted leaves the list with a word to the cook.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "recipes/recipe_db.h"
#include "shopping/aisles.h"
#include "shopping/shopping_merge.h"

namespace cuivrelle {

// One recipe of the list as stored.
struct ListedRecipe {
    std::int64_t recipe_id = 0;
    std::string title;  // as it was when added or last read
    double wanted = 0;  // in the recipe's yield unit
    bool operator==(const ListedRecipe&) const = default;
};

// What the list shows: its recipes read whole, the merged lines by aisle, the ticks, and the titles
// of the recipes that left it because they were deleted since.
struct ShoppingState {
    ShoppingList list;
    std::vector<AisleGroup> groups;
    std::set<std::string> ticked;   // keys of the lines in the basket, only of lines shown
    std::vector<std::string> gone;  // recipes deleted from the store since the last reading
};

class ShoppingStore {
public:
    explicit ShoppingStore(RecipeDB& store) : store_(store) {}

    // The stored recipes of the list, in the order added.
    std::vector<ListedRecipe> recipes();
    bool contains(std::int64_t recipe_id);

    // How a recipe already in the list is added again.
    enum class Again { ADD, REPLACE };
    // Puts the recipe (it must have a row key) in the list at `wanted` (the recipe's base amount for
    // a value that is not a finite number above 0); one already there gets its amounts added
    // (ADD) or replaced (REPLACE). The lines the recipe brings lose their tick: there is more to buy.
    void add(const Recipe& recipe, double wanted, Again again = Again::ADD);
    // Adds every recipe as add(recipe, wanted, Again::ADD) would, one after the other, in one
    // transaction: the week's menu goes into the list in one step, or not at all.
    void add_all(const std::vector<std::pair<Recipe, double>>& recipes);
    void remove(std::int64_t recipe_id);
    // Empties the list: its recipes and its ticks.
    void clear();
    void set_ticked(const std::string& line_key, bool ticked);

    // The list as it stands: each recipe read again from the store; a recipe whose row is gone is
    // taken out of the list (one transaction) and named in `gone`, and the ticks of lines that no
    // longer exist are dropped.
    ShoppingState load();

private:
    void put(const Recipe& recipe, double wanted, Again again);

    // One recipe's own merged lines at one amount, kept until its text or amount changes: adding a
    // recipe to a long list merges only that recipe anew.
    struct Merged {
        std::string title;
        std::string ingredients;
        double base = 0;
        double wanted = 0;
        std::vector<ShoppingLine> lines;
    };
    const std::vector<ShoppingLine>& lines_of(const Recipe& recipe, double wanted);

    RecipeDB& store_;
    std::unordered_map<std::int64_t, Merged> merged_;
};

}  // namespace cuivrelle
