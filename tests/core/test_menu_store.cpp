// The week's menu in the store: placing, moving, changing and removing recipes, several to a meal,
// weeks across a year's end, a restart, the synchronisation of the built-in collection, own recipes
// edited and deleted, and the week's shopping list against the same recipes added one by one.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "planner/menu_store.h"
#include "planner/week_sheet.h"
#include "recipes/cook_tables.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "shopping/shopping_store.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

using testing::TempAppData;

Day ymd(int y, unsigned m, unsigned d) {
    return Day(std::chrono::year(y), std::chrono::month(m), std::chrono::day(d));
}

const Day MONDAY = ymd(2026, 12, 28);  // the week of the year's end: to Sunday 3 January 2027

Recipe stored(RecipeDB& db, const std::string& title) {
    SQLite::Statement st = db.statement(std::string(SELECT_ALL_ROWS) + " WHERE title=?");
    st.bind(1, title);
    if (!st.executeStep()) throw std::runtime_error("no recipe " + title);
    return RecipeDB::row_to_dict(st);
}

// The titles and amounts of one meal, in their order: "Tarte Tatin — 6 parts".
std::vector<std::string> meal(const WeekMenu& week, Day day, Meal m) {
    std::vector<std::string> lines;
    for (const PlannedRecipe& place : week.in({day, m})) lines.push_back(planned_line(place));
    return lines;
}

using Lines = std::vector<std::string>;

// Every stored place, whole, to see that something left the table alone.
std::vector<std::string> menu_table(RecipeDB& db) {
    SQLite::Statement st = db.statement(
        "SELECT id||'|'||day||'|'||meal||'|'||position||'|'||recipe_id||'|'||title||'|'||amount FROM "
        "menu_entries "
        "ORDER BY id");
    std::vector<std::string> rows;
    while (st.executeStep()) rows.push_back(st.getColumn(0).getString());
    return rows;
}

class MenuStoreTest : public ::testing::Test {
protected:
    TempAppData appdata;
    std::unique_ptr<RecipeDB> db = std::make_unique<RecipeDB>();
    std::unique_ptr<MenuStore> menu = std::make_unique<MenuStore>(*db);

    Recipe recipe(const std::string& title) { return stored(*db, title); }

    void restart() {
        menu.reset();
        db.reset();
        db = std::make_unique<RecipeDB>();
        menu = std::make_unique<MenuStore>(*db);
    }
};

TEST_F(MenuStoreTest, SeveralRecipesInOneMealInTheOrderPlaced) {
    const Slot lunch{MONDAY, Meal::MIDI};
    menu->add(lunch, recipe("Salade niçoise"), 4);
    menu->add(lunch, recipe("Bœuf bourguignon"), 6);
    menu->add(lunch, recipe("Tarte Tatin"), 1);
    menu->add({MONDAY, Meal::SOIR}, recipe("Soupe à l'oignon gratinée"), 2.5);
    // The same recipe again elsewhere in the week, and at another amount.
    menu->add({add_days(MONDAY, 6), Meal::SOIR}, recipe("Tarte Tatin"), 8);

    const WeekMenu week = menu->week(MONDAY);
    EXPECT_EQ(week.monday, MONDAY);
    EXPECT_TRUE(week.gone.empty());
    EXPECT_EQ(
        meal(week, MONDAY, Meal::MIDI),
        (Lines{"Salade niçoise — 4 personnes", "Bœuf bourguignon — 6 personnes", "Tarte Tatin — 1 part"}));
    EXPECT_EQ(meal(week, MONDAY, Meal::SOIR), (Lines{"Soupe à l'oignon gratinée — 2,5 personnes"}));
    EXPECT_EQ(meal(week, add_days(MONDAY, 6), Meal::SOIR), (Lines{"Tarte Tatin — 8 parts"}));
    EXPECT_TRUE(meal(week, add_days(MONDAY, 6), Meal::MIDI).empty());
    // The week's order: by day, lunch before dinner.
    ASSERT_EQ(week.entries.size(), 5u);
    EXPECT_EQ(week.entries[3].slot, (Slot{MONDAY, Meal::SOIR}));
    EXPECT_EQ(week.entries[4].recipe_id, recipe("Tarte Tatin").id);
    // A place is found by its own key, not the recipe's.
    const std::optional<PlannedRecipe> last = menu->entry(week.entries[4].entry);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(*last, week.entries[4]);
}

TEST_F(MenuStoreTest, AmountsThatAreNoAmount) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Recipe croissants = recipe("Croissants au beurre");
    ASSERT_GT(croissants.base_amount, 0);
    // Placed at no amount, a recipe is planned at its own.
    for (double amount : {0.0, -3.0, nan, inf}) {
        const std::int64_t place = menu->add({MONDAY, Meal::MIDI}, croissants, amount);
        EXPECT_EQ(menu->entry(place)->amount, croissants.base_amount) << amount;
    }
    // A change to no amount is refused and changes nothing.
    const std::int64_t place = menu->add({MONDAY, Meal::SOIR}, croissants, 12);
    for (double amount : {0.0, -1.0, nan, inf}) {
        EXPECT_THROW(menu->set_amount(place, amount), std::invalid_argument) << amount;
        EXPECT_THROW(menu->update(place, {MONDAY, Meal::MIDI}, amount), std::invalid_argument) << amount;
    }
    EXPECT_EQ(menu->entry(place)->amount, 12);
    EXPECT_EQ(menu->entry(place)->slot, (Slot{MONDAY, Meal::SOIR}));
    EXPECT_TRUE(menu->set_amount(place, 18));
    EXPECT_EQ(menu->entry(place)->amount, 18);
    EXPECT_EQ(planned_line(*menu->entry(place)), "Croissants au beurre — 18 croissants");
    // A recipe that the store never wrote cannot be placed.
    Recipe unsaved = croissants;
    unsaved.id.reset();
    EXPECT_THROW(menu->add({MONDAY, Meal::MIDI}, unsaved, 4), std::invalid_argument);
}

TEST_F(MenuStoreTest, MovesBetweenMealsAndWithinOne) {
    const Slot tuesday_lunch{add_days(MONDAY, 1), Meal::MIDI};
    const Slot friday_dinner{add_days(MONDAY, 4), Meal::SOIR};
    const std::int64_t salad = menu->add(tuesday_lunch, recipe("Salade niçoise"), 4);
    const std::int64_t stew = menu->add(tuesday_lunch, recipe("Pot-au-feu"), 6);
    const std::int64_t tart = menu->add(tuesday_lunch, recipe("Tarte Tatin"), 6);
    const std::int64_t soup = menu->add(friday_dinner, recipe("Soupe à l'oignon gratinée"), 4);

    // Before the first recipe of another meal, keeping its amount.
    EXPECT_TRUE(menu->move(stew, friday_dinner, 0));
    WeekMenu week = menu->week(MONDAY);
    EXPECT_EQ(meal(week, friday_dinner.day, Meal::SOIR),
              (Lines{"Pot-au-feu — 6 personnes", "Soupe à l'oignon gratinée — 4 personnes"}));
    EXPECT_EQ(meal(week, tuesday_lunch.day, Meal::MIDI),
              (Lines{"Salade niçoise — 4 personnes", "Tarte Tatin — 6 parts"}));

    // Within one meal: the dessert first, then last again (an index past the end is the end).
    EXPECT_TRUE(menu->move(tart, tuesday_lunch, 0));
    EXPECT_EQ(meal(menu->week(MONDAY), tuesday_lunch.day, Meal::MIDI),
              (Lines{"Tarte Tatin — 6 parts", "Salade niçoise — 4 personnes"}));
    EXPECT_TRUE(menu->move(tart, tuesday_lunch, 99));
    EXPECT_EQ(meal(menu->week(MONDAY), tuesday_lunch.day, Meal::MIDI),
              (Lines{"Salade niçoise — 4 personnes", "Tarte Tatin — 6 parts"}));

    // Into another week: it leaves this one.
    EXPECT_TRUE(menu->move(salad, {ymd(2027, 1, 5), Meal::SOIR}));
    week = menu->week(MONDAY);
    EXPECT_EQ(meal(week, tuesday_lunch.day, Meal::MIDI), (Lines{"Tarte Tatin — 6 parts"}));
    EXPECT_EQ(meal(menu->week(ymd(2027, 1, 5)), ymd(2027, 1, 5), Meal::SOIR),
              (Lines{"Salade niçoise — 4 personnes"}));

    // The change dialog's step: another meal and another amount at once; the rank kept in place.
    EXPECT_TRUE(menu->update(soup, tuesday_lunch, 2));
    EXPECT_EQ(meal(menu->week(MONDAY), tuesday_lunch.day, Meal::MIDI),
              (Lines{"Tarte Tatin — 6 parts", "Soupe à l'oignon gratinée — 2 personnes"}));
    EXPECT_TRUE(menu->update(tart, tuesday_lunch, 3));
    EXPECT_EQ(meal(menu->week(MONDAY), tuesday_lunch.day, Meal::MIDI),
              (Lines{"Tarte Tatin — 3 parts", "Soupe à l'oignon gratinée — 2 personnes"}));

    // A place that is no longer there.
    ASSERT_TRUE(menu->remove(soup));
    EXPECT_FALSE(menu->remove(soup));
    EXPECT_FALSE(menu->move(soup, friday_dinner));
    EXPECT_FALSE(menu->set_amount(soup, 3));
    EXPECT_FALSE(menu->update(soup, friday_dinner, 3));
    EXPECT_FALSE(menu->entry(soup).has_value());
    EXPECT_EQ(meal(menu->week(MONDAY), tuesday_lunch.day, Meal::MIDI), (Lines{"Tarte Tatin — 3 parts"}));
}

TEST_F(MenuStoreTest, RanksStayInOrderAfterRemovalsAndMoves) {
    // Removing and moving out leave no hole: a move "before the second" lands second.
    const Slot lunch{MONDAY, Meal::MIDI};
    std::vector<std::int64_t> places;
    for (const char* title : {"Salade niçoise", "Pot-au-feu", "Aligot", "Tarte Tatin"}) {
        places.push_back(menu->add(lunch, recipe(title), 4));
    }
    ASSERT_TRUE(menu->remove(places[0]));
    ASSERT_TRUE(menu->move(places[1], {MONDAY, Meal::SOIR}));
    const std::int64_t soup = menu->add({MONDAY, Meal::SOIR}, recipe("Soupe à l'oignon gratinée"), 4);
    ASSERT_TRUE(menu->move(soup, lunch, 1));
    EXPECT_EQ(
        meal(menu->week(MONDAY), MONDAY, Meal::MIDI),
        (Lines{"Aligot — 4 personnes", "Soupe à l'oignon gratinée — 4 personnes", "Tarte Tatin — 4 parts"}));
    // A recipe dropped before the first one of a meal.
    menu->add(lunch, recipe("Crêpes sucrées"), 10, 0);
    EXPECT_EQ(meal(menu->week(MONDAY), MONDAY, Meal::MIDI),
              (Lines{"Crêpes sucrées — 10 crêpes", "Aligot — 4 personnes",
                     "Soupe à l'oignon gratinée — 4 personnes", "Tarte Tatin — 4 parts"}));
    SQLite::Statement ranks = db->statement(
        "SELECT group_concat(position) FROM "
        "(SELECT position FROM menu_entries WHERE meal='midi' ORDER BY position)");
    ranks.executeStep();
    EXPECT_EQ(ranks.getColumn(0).getString(), "0,1,2,3");
}

TEST_F(MenuStoreTest, WeeksAcrossTheYearsEnd) {
    const Recipe aligot = recipe("Aligot");
    menu->add({ymd(2026, 12, 27), Meal::SOIR}, aligot, 1);  // the Sunday before
    menu->add({ymd(2026, 12, 28), Meal::MIDI}, aligot, 2);  // Monday
    menu->add({ymd(2026, 12, 31), Meal::SOIR}, aligot, 3);  // New Year's Eve
    menu->add({ymd(2027, 1, 1), Meal::MIDI}, aligot, 4);    // New Year's Day
    menu->add({ymd(2027, 1, 3), Meal::SOIR}, aligot, 5);    // Sunday
    menu->add({ymd(2027, 1, 4), Meal::MIDI}, aligot, 6);    // the Monday after

    const auto amounts = [](const WeekMenu& week) {
        std::vector<double> out;
        for (const PlannedRecipe& place : week.entries) out.push_back(place.amount);
        return out;
    };
    // Any day of the week gives the same week.
    for (const Day day : {ymd(2026, 12, 28), ymd(2027, 1, 1), ymd(2027, 1, 3)}) {
        const WeekMenu week = menu->week(day);
        EXPECT_EQ(week.monday, MONDAY);
        EXPECT_EQ(amounts(week), (std::vector<double>{2, 3, 4, 5})) << iso_day(day);
    }
    EXPECT_EQ(amounts(menu->week(add_days(MONDAY, -7))), (std::vector<double>{1}));
    EXPECT_EQ(amounts(menu->week(add_days(MONDAY, 7))), (std::vector<double>{6}));

    const WeekSheet sheet = week_sheet(menu->week(MONDAY));
    EXPECT_EQ(sheet.week, "Semaine du 28 décembre 2026 au 3 janvier 2027");
    EXPECT_EQ(sheet.days[3].day, "jeudi 31 décembre");
    EXPECT_EQ(sheet.days[3].meals[1], (Lines{"Aligot — 3 personnes"}));
    EXPECT_EQ(sheet.days[4].day, "vendredi 1er janvier");
    EXPECT_EQ(sheet.days[4].name, "vendredi");
    EXPECT_EQ(sheet.days[4].date, "1er janvier");
    EXPECT_EQ(sheet.days[4].meals[0], (Lines{"Aligot — 4 personnes"}));
    EXPECT_TRUE(sheet.days[4].meals[1].empty());
}

TEST_F(MenuStoreTest, SurvivesARestartAndTheSynchronisation) {
    const Recipe tart = recipe("Tarte Tatin");
    const Recipe stew = recipe("Bœuf bourguignon");
    menu->add({MONDAY, Meal::MIDI}, tart, 6);
    menu->add({MONDAY, Meal::MIDI}, stew, 4);
    menu->add({ymd(2027, 1, 2), Meal::SOIR}, tart, 3);
    const std::vector<std::string> before = menu_table(*db);
    const WeekMenu planned = menu->week(MONDAY);

    // Another program changes the built-in rows; the next start puts them back by their keys.
    db->statement("UPDATE recipes SET ingredients='rien', target_unit='assiettes' WHERE title='Tarte Tatin'")
        .exec();
    db->statement("UPDATE recipes SET base_amount=99 WHERE title='Bœuf bourguignon'").exec();
    restart();
    EXPECT_EQ(menu_table(*db), before);
    const WeekMenu again = menu->week(MONDAY);
    EXPECT_EQ(again.entries, planned.entries);
    EXPECT_TRUE(again.gone.empty());
    EXPECT_EQ(recipe("Tarte Tatin").id, tart.id);
    EXPECT_EQ(recipe("Tarte Tatin").ingredients, tart.ingredients);

    // A second start with nothing to synchronise, and the week's recipes read whole.
    restart();
    EXPECT_EQ(menu_table(*db), before);
    const auto recipes = menu->week_recipes(MONDAY);
    ASSERT_EQ(recipes.size(), 3u);
    EXPECT_EQ(recipes[0].first, tart);
    EXPECT_EQ(recipes[0].second, 6);
    EXPECT_EQ(recipes[1].first, stew);
    EXPECT_EQ(recipes[2].first, tart);
    EXPECT_EQ(recipes[2].second, 3);
}

TEST_F(MenuStoreTest, OwnRecipesEditedAndDeleted) {
    Recipe mine;
    mine.title = "Tarte de Mamie";
    mine.country = "France";
    mine.category = "Pâtisserie";
    mine.base_amount = 8;
    mine.target_unit = "parts";
    mine.ingredients = "1 pâte brisée\n6 pommes";
    mine.steps = "1. Cuire.";
    const std::int64_t id = insert_own_recipe(*db, mine);
    const Slot sunday{ymd(2027, 1, 3), Meal::MIDI};
    const std::int64_t place = menu->add(sunday, *recipe_by_id(*db, id), 10);
    menu->add({ymd(2027, 1, 6), Meal::SOIR}, *recipe_by_id(*db, id), 4);  // the week after
    menu->add(sunday, recipe("Aligot"), 6);

    // Edited: the menu follows the row, under its new title and unit.
    Recipe edited = *recipe_by_id(*db, id);
    edited.title = "Tarte aux pommes de Mamie";
    edited.target_unit = "personnes";
    update_own_recipe(*db, edited);
    restart();
    EXPECT_EQ(meal(menu->week(MONDAY), sunday.day, Meal::MIDI),
              (Lines{"Tarte aux pommes de Mamie — 10 personnes", "Aligot — 6 personnes"}));
    EXPECT_EQ(menu->entry(place)->recipe_id, id);

    // Deleted: its places leave every week, named by the title they last read, once.
    delete_own_recipe(*db, id);
    const WeekMenu week = menu->week(MONDAY);
    EXPECT_EQ(week.gone,
              (std::vector<RemovedPlace>{{"Tarte aux pommes de Mamie", sunday},
                                         {"Tarte aux pommes de Mamie", {ymd(2027, 1, 6), Meal::SOIR}}}));
    EXPECT_EQ(meal(week, sunday.day, Meal::MIDI), (Lines{"Aligot — 6 personnes"}));
    EXPECT_TRUE(menu->week(add_days(MONDAY, 7)).entries.empty());
    EXPECT_TRUE(menu->drop_gone().empty());
    EXPECT_EQ(menu_table(*db).size(), 1u);
    // A new recipe never takes the deleted one's key, so nothing comes back to the menu.
    const std::int64_t later = insert_own_recipe(*db, mine);
    EXPECT_GT(later, id);
    EXPECT_EQ(menu->week(MONDAY).entries.size(), 1u);
}

// The merged list as the list window shows it: each aisle's lines with their recipes.
std::vector<std::string> shown_list(ShoppingStore& shopping) {
    std::vector<std::string> out;
    for (const AisleGroup& group : shopping.load().groups) {
        for (const ShoppingLine& line : group.lines) {
            std::string text = std::to_string(static_cast<int>(group.aisle)) + " | " + line.text() + " |";
            for (const std::string& title : line.recipes) text += " " + title;
            out.push_back(text);
        }
    }
    return out;
}

TEST_F(MenuStoreTest, TheWeeksShoppingIsTheRecipesAddedOneByOne) {
    const Slot lunch{MONDAY, Meal::MIDI};
    menu->add(lunch, recipe("Quiche lorraine"), 6);
    menu->add(lunch, recipe("Crème brûlée"), 6);
    menu->add({add_days(MONDAY, 2), Meal::SOIR}, recipe("Gratin dauphinois"), 4);
    menu->add({add_days(MONDAY, 3), Meal::SOIR}, recipe("Quiche lorraine"), 2);  // again, smaller
    menu->add({add_days(MONDAY, 6), Meal::MIDI}, recipe("Crêpes sucrées"), 8);
    menu->add({add_days(MONDAY, 7), Meal::MIDI}, recipe("Cassoulet"), 8);  // next week: not shopped

    ShoppingStore shopping(*db);
    shopping.add(recipe("Tarte Tatin"), 6);  // already in the list: kept, merged with the week's
    const auto week = menu->week_recipes(MONDAY);
    ASSERT_EQ(week.size(), 5u);
    shopping.add_all(week);
    const std::vector<std::string> at_once = shown_list(shopping);
    const std::vector<ListedRecipe> listed = shopping.recipes();

    shopping.clear();
    shopping.add(recipe("Tarte Tatin"), 6);
    shopping.add(recipe("Quiche lorraine"), 6);
    shopping.add(recipe("Crème brûlée"), 6);
    shopping.add(recipe("Gratin dauphinois"), 4);
    shopping.add(recipe("Quiche lorraine"), 2);
    shopping.add(recipe("Crêpes sucrées"), 8);
    EXPECT_EQ(shown_list(shopping), at_once);
    EXPECT_EQ(shopping.recipes(), listed);
    // The quiche twice in the week is one recipe of the list at 8.
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[1].title, "Quiche lorraine");
    EXPECT_EQ(listed[1].wanted, 8);
    EXPECT_FALSE(at_once.empty());
    for (const std::string& line : at_once) EXPECT_EQ(line.find("Cassoulet"), std::string::npos) << line;
}

TEST_F(MenuStoreTest, TheMenuTableIsOneOfTheCooksTables) {
    bool listed = false;
    for (const CookTable& table : cook_tables()) listed = listed || table.name == "menu_entries";
    EXPECT_TRUE(listed);
    // A meal that is not one is refused by the table itself.
    EXPECT_THROW(db->statement("INSERT INTO menu_entries(day,meal,position,recipe_id,title,amount) "
                               "VALUES('2026-12-28','goûter',0,1,'x',1)")
                     .exec(),
                 SQLite::Exception);
}

}  // namespace
}  // namespace cuivrelle
