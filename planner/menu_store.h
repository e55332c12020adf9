#pragma once
// "Menu de la semaine" as the store keeps it: recipes placed in the meals of the days (lunch and
// dinner), several to a meal in the order the cook set, each at its own amount. The menu has its
// own table beside the recipes (menu_entries, see recipes/cook_tables.cpp), which the
// synchronisation of the built-in collection never writes; a place refers to its recipe by the
// recipe's row key, which neither the synchronisation nor an edit of an own recipe changes, and
// keeps the title last read, to name the recipe once its row is gone. Every change is one
// transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "planner/week_dates.h"
#include "recipes/recipe_db.h"

namespace cuivrelle {

// One recipe in one meal of the menu.
struct PlannedRecipe {
    std::int64_t entry = 0;  // the key of this place in the menu, not the recipe's
    Slot slot;
    std::int64_t recipe_id = 0;
    std::string title;  // the recipe's title as it reads now
    std::string unit;   // the recipe's target unit ("personnes", "croissants")
    double amount = 0;  // in that unit
    bool operator==(const PlannedRecipe&) const = default;
};

// A place taken out of the menu because its recipe was deleted, as the cook is told about it.
struct RemovedPlace {
    std::string title;
    Slot slot;
    bool operator==(const RemovedPlace&) const = default;
};

// The seven days of one week as the menu shows them.
struct WeekMenu {
    Day monday;
    // By day, lunch before dinner, then in the order of the meal.
    std::vector<PlannedRecipe> entries;
    // The places of deleted recipes taken out while reading (in any week), for a word to the cook.
    std::vector<RemovedPlace> gone;

    // The recipes of one meal, in their order.
    std::vector<PlannedRecipe> in(const Slot& slot) const;
};

class MenuStore {
public:
    explicit MenuStore(RecipeDB& store) : store_(store) {}

    // Puts the recipe (it must have a row key, else std::invalid_argument) in the meal, before the
    // recipe at `index` (last without one, or past the end), at `amount` in its target unit; an
    // amount that is not a finite number above 0 takes the recipe's base amount. The same recipe
    // may stand in several meals, or twice in one. Returns the key of the new place.
    std::int64_t add(const Slot& slot, const Recipe& recipe, double amount,
                     std::optional<std::size_t> index = std::nullopt);

    // Moves a place to another meal (or within its own), before the recipe at `index` of that meal
    // as it stands without the moved one, or last when there is no index or it is past the end.
    // False when the place no longer exists.
    bool move(std::int64_t entry, const Slot& to, std::optional<std::size_t> index = std::nullopt);

    // A new amount for a place; false when it no longer exists. An amount that is not a finite
    // number above 0 is refused with std::invalid_argument.
    bool set_amount(std::int64_t entry, double amount);

    // Both at once, as the change dialog saves them: the place goes last in `to` when it changes
    // meal, keeps its rank when it stays.
    bool update(std::int64_t entry, const Slot& to, double amount);

    // False when it was not there.
    bool remove(std::int64_t entry);

    // One place, as the week shows it; nothing when it or its recipe is gone.
    std::optional<PlannedRecipe> entry(std::int64_t entry);

    // The week that holds `day`, after the places of deleted recipes were taken out (see drop_gone).
    WeekMenu week(Day day);

    // Takes out every place whose recipe row is gone, and brings the titles kept by the others up to
    // date; one transaction, and none when nothing is to change. Returns what was taken out, in
    // the menu's order.
    std::vector<RemovedPlace> drop_gone();

    // The recipes of the week that holds `day`, each read whole from the store, at its amount, in
    // the week's order; a recipe in several meals comes once for each.
    std::vector<std::pair<Recipe, double>> week_recipes(Day day);

private:
    RecipeDB& store_;
};

}  // namespace cuivrelle
