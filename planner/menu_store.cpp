/*
 * Keeps the week's menu in the menu_entries table, where each row puts one recipe in one meal of
 * one day at a rank. Changes run inside a write transaction that rolls back when it is destroyed
 * without a commit, so an early return leaves the table as it was. The helpers below open no
 * transaction and count on their caller's. Ranks are rewritten as 0, 1, 2... by reading a meal's
 * keys in order and writing them back. Reading a week first takes out places whose recipe is gone,
 * then joins the rest with their recipes.
 */
#include "planner/menu_store.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace cuivrelle {

namespace {

bool valid_amount(double amount) {
    return std::isfinite(amount) && amount > 0;
}

// The keys of one meal's places in their order, leaving out `without`.
std::vector<std::int64_t> meal_entries(RecipeDB& store, const Slot& slot, std::int64_t without = 0) {
    // The key breaks ties between equal positions, so the order stays the same from one reading to
    // the next.
    SQLite::Statement st =
        store.statement("SELECT id FROM menu_entries WHERE day=? AND meal=? ORDER BY position, id");
    st.bind(1, iso_day(slot.day));
    st.bind(2, std::string(meal_name(slot.meal)));
    std::vector<std::int64_t> ids;
    while (st.executeStep()) {
        const std::int64_t id = st.getColumn(0).getInt64();
        // The default of 0 leaves nothing out, since keys given by SQLite start at 1.
        if (id != without) ids.push_back(id);
    }
    return ids;
}

// Puts the places in that meal, ranked 0, 1, 2... in that order.
void place_in(RecipeDB& store, const Slot& slot, const std::vector<std::int64_t>& ids) {
    SQLite::Statement st = store.statement("UPDATE menu_entries SET day=?, meal=?, position=? WHERE id=?");
    for (std::size_t k = 0; k < ids.size(); ++k) {
        st.bind(1, iso_day(slot.day));
        st.bind(2, std::string(meal_name(slot.meal)));
        st.bind(3, static_cast<std::int64_t>(k));
        st.bind(4, ids[k]);
        st.exec();
        // SQLite refuses new values on a statement that has run until it is reset.
        st.reset();
    }
}

// Where a place stands now; nothing when it is gone (or its day was written by another program).
std::optional<Slot> slot_of(RecipeDB& store, std::int64_t entry) {
    SQLite::Statement st = store.statement("SELECT day, meal FROM menu_entries WHERE id=?");
    st.bind(1, entry);
    if (!st.executeStep()) return std::nullopt;
    const std::optional<Day> day = parse_iso_day(st.getColumn(0).getString());
    const std::optional<Meal> meal = parse_meal(st.getColumn(1).getString());
    if (!day || !meal) return std::nullopt;
    return Slot{*day, *meal};
}

// The moved place is left out of the target before the index is applied, so the index counts the
// other recipes only. In a meal A, B, C, moving A to index 1 gives B, C and then B, A, C, written
// with ranks 0, 1, 2. The caller must hold the transaction, since several rows change.
bool move_within(RecipeDB& store, std::int64_t entry, const Slot& to, std::optional<std::size_t> index) {
    const std::optional<Slot> from = slot_of(store, entry);
    if (!from) return false;
    std::vector<std::int64_t> target = meal_entries(store, to, entry);
    // An index past the end is brought back to the end, which keeps the insertion below within the
    // vector.
    const std::size_t at = index ? std::min(*index, target.size()) : target.size();
    target.insert(target.begin() + static_cast<std::ptrdiff_t>(at), entry);
    place_in(store, to, target);
    // The place already carries its new day and meal here, so the meal it left is read without it
    // and its ranks close up. Within one meal this second pass is not needed.
    if (!(*from == to)) place_in(store, *from, meal_entries(store, *from));
    return true;
}

// SQLite counts the rows matched, so writing the amount a place already has still answers true.
// The amount must have been checked by the caller.
bool write_amount(RecipeDB& store, std::int64_t entry, double amount) {
    SQLite::Statement st = store.statement("UPDATE menu_entries SET amount=? WHERE id=?");
    st.bind(1, amount);
    st.bind(2, entry);
    return st.exec() > 0;
}

// The places with their recipe's current title and unit; places whose recipe is gone are left out
// by the join.
constexpr const char* SELECT_PLACES =
    "SELECT m.id, m.day, m.meal, m.recipe_id, r.title, r.target_unit, m.amount "
    "FROM menu_entries m JOIN recipes r ON r.id = m.recipe_id ";

// Reads the columns by their number in SELECT_PLACES, so both must change together. The statement
// must already stand on a row. A day or meal that does not parse gives nothing.
std::optional<PlannedRecipe> read_place(SQLite::Statement& st) {
    const std::optional<Day> day = parse_iso_day(st.getColumn(1).getString());
    const std::optional<Meal> meal = parse_meal(st.getColumn(2).getString());
    if (!day || !meal) return std::nullopt;
    PlannedRecipe place;
    place.entry = st.getColumn(0).getInt64();
    place.slot = {*day, *meal};
    place.recipe_id = st.getColumn(3).getInt64();
    place.title = st.getColumn(4).getString();
    place.unit = st.getColumn(5).getString();
    place.amount = st.getColumn(6).getDouble();
    return place;
}

}  // namespace

std::vector<PlannedRecipe> WeekMenu::in(const Slot& slot) const {
    std::vector<PlannedRecipe> out;
    for (const PlannedRecipe& place : entries) {
        if (place.slot == slot) out.push_back(place);
    }
    return out;
}

std::int64_t MenuStore::add(const Slot& slot, const Recipe& recipe, double amount,
                            std::optional<std::size_t> index) {
    if (!recipe.id) throw std::invalid_argument("a recipe of the menu needs its row key");
    // The fallback for an unusable amount must be usable itself, hence 1 when the recipe's own
    // base amount is not a finite number above 0.
    const double base = valid_amount(recipe.base_amount) ? recipe.base_amount : 1.0;
    SQLite::Transaction transaction = store_.write_transaction();
    // The new place goes last: an empty meal gives -1 + 1 = 0, and a meal whose highest rank is 2
    // gives 3. ?1 and ?2 are each used twice but bound once.
    SQLite::Statement insert = store_.statement(
        "INSERT INTO menu_entries(day,meal,position,recipe_id,title,amount) VALUES(?1,?2,"
        "(SELECT COALESCE(MAX(position),-1)+1 FROM menu_entries WHERE day=?1 AND meal=?2),?3,?4,?5)");
    insert.bind(1, iso_day(slot.day));
    insert.bind(2, std::string(meal_name(slot.meal)));
    insert.bind(3, *recipe.id);
    insert.bind(4, recipe.title);
    insert.bind(5, valid_amount(amount) ? amount : base);
    insert.exec();
    // Read straight after the insert, before another insert could change it.
    const std::int64_t id = store_.last_insert_id();
    // The place already stands last in its meal, so only a wanted index calls for a move, which
    // then ranks the whole meal again.
    if (index) move_within(store_, id, slot, index);
    transaction.commit();
    return id;
}

bool MenuStore::move(std::int64_t entry, const Slot& to, std::optional<std::size_t> index) {
    SQLite::Transaction transaction = store_.write_transaction();
    if (!move_within(store_, entry, to, index)) return false;
    transaction.commit();
    return true;
}

bool MenuStore::set_amount(std::int64_t entry, double amount) {
    if (!valid_amount(amount)) throw std::invalid_argument("an amount of the menu is a number above 0");
    SQLite::Transaction transaction = store_.write_transaction();
    if (!write_amount(store_, entry, amount)) return false;
    transaction.commit();
    return true;
}

bool MenuStore::update(std::int64_t entry, const Slot& to, double amount) {
    if (!valid_amount(amount)) throw std::invalid_argument("an amount of the menu is a number above 0");
    SQLite::Transaction transaction = store_.write_transaction();
    const std::optional<Slot> from = slot_of(store_, entry);
    if (!from) return false;
    // A place that stays in its meal must skip the move, which without an index would send it to
    // the end.
    if (!(*from == to) && !move_within(store_, entry, to, std::nullopt)) return false;
    // The row was found above in this same transaction, so the answer need not be checked.
    write_amount(store_, entry, amount);
    transaction.commit();
    return true;
}

bool MenuStore::remove(std::int64_t entry) {
    SQLite::Transaction transaction = store_.write_transaction();
    // The meal is read before the deletion, as the row can no longer tell it afterwards. When its
    // day or meal does not parse, the place is still deleted and no ranks are rewritten.
    const std::optional<Slot> from = slot_of(store_, entry);
    SQLite::Statement st = store_.statement("DELETE FROM menu_entries WHERE id=?");
    st.bind(1, entry);
    const bool removed = st.exec() > 0;
    if (from) place_in(store_, *from, meal_entries(store_, *from));
    transaction.commit();
    return removed;
}

std::optional<PlannedRecipe> MenuStore::entry(std::int64_t entry) {
    SQLite::Statement st = store_.statement(std::string(SELECT_PLACES) + "WHERE m.id=?");
    st.bind(1, entry);
    if (!st.executeStep()) return std::nullopt;
    return read_place(st);
}

std::vector<RemovedPlace> MenuStore::drop_gone() {
    constexpr const char* GONE =
        "SELECT m.id, m.title, m.day, m.meal FROM menu_entries m "
        "WHERE NOT EXISTS (SELECT 1 FROM recipes r WHERE r.id = m.recipe_id) ORDER BY m.day, m.meal, "
        "m.position";
    // IS NOT also compares nulls, so a kept title that is null counts as stale. This condition
    // must match that of the UPDATE below: a row found here but left unchanged there would open a
    // write transaction at every reading.
    constexpr const char* STALE_TITLE =
        "SELECT 1 FROM menu_entries m JOIN recipes r ON r.id = m.recipe_id WHERE r.title IS NOT NULL AND "
        "r.title IS NOT m.title "
        "LIMIT 1";
    {
        // Most readings find nothing to do, and write nothing.
        SQLite::Statement gone = store_.statement(GONE);
        SQLite::Statement stale = store_.statement(STALE_TITLE);
        if (!gone.executeStep() && !stale.executeStep()) return {};
    }

    // The places are read again inside the transaction, because the check above ran before it and
    // the table may have changed since.
    SQLite::Transaction transaction = store_.write_transaction();
    std::vector<RemovedPlace> removed;
    // Holds the key of each place to delete, even one whose day or meal does not parse. The
    // deletions wait until the reading loop has ended, so the table does not change under it.
    std::vector<std::int64_t> ids;
    std::vector<Slot> emptied;
    {
        SQLite::Statement gone = store_.statement(GONE);
        while (gone.executeStep()) {
            ids.push_back(gone.getColumn(0).getInt64());
            const std::optional<Day> day = parse_iso_day(gone.getColumn(2).getString());
            const std::optional<Meal> meal = parse_meal(gone.getColumn(3).getString());
            if (!day || !meal) continue;  // a place no week shows goes without a word
            removed.push_back({gone.getColumn(1).getString(), {*day, *meal}});
            emptied.push_back({*day, *meal});
        }
    }
    SQLite::Statement drop = store_.statement("DELETE FROM menu_entries WHERE id=?");
    for (std::int64_t id : ids) {
        drop.bind(1, id);
        drop.exec();
        drop.reset();
    }
    // A meal that lost two places comes twice here; the second pass writes the same ranks again.
    for (const Slot& slot : emptied) place_in(store_, slot, meal_entries(store_, slot));
    // A title kept up to date names the recipe as the cook last saw it, should it be deleted later.
    store_
        .statement(
            "UPDATE menu_entries SET title = (SELECT r.title FROM recipes r WHERE r.id = "
            "menu_entries.recipe_id) "
            "WHERE EXISTS (SELECT 1 FROM recipes r WHERE r.id = menu_entries.recipe_id AND r.title IS NOT "
            "menu_entries.title AND r.title IS NOT NULL)")
        .exec();
    transaction.commit();
    return removed;
}

WeekMenu MenuStore::week(Day day) {
    WeekMenu week;
    week.monday = monday_of(day);
    week.gone = drop_gone();
    // Days compare as text, which follows the calendar because they are written year first with
    // fixed widths. BETWEEN includes both Monday and Sunday, and "midi" sorts before "soir", which
    // puts lunch first.
    SQLite::Statement st = store_.statement(
        std::string(SELECT_PLACES) + "WHERE m.day BETWEEN ? AND ? ORDER BY m.day, m.meal, m.position, m.id");
    st.bind(1, iso_day(week.monday));
    st.bind(2, iso_day(add_days(week.monday, 6)));
    while (st.executeStep()) {
        if (std::optional<PlannedRecipe> place = read_place(st)) week.entries.push_back(std::move(*place));
    }
    return week;
}

// Goes through week(), so this reading can also take out places and update titles. A recipe that
// read_row does not find is skipped.
std::vector<std::pair<Recipe, double>> MenuStore::week_recipes(Day day) {
    std::vector<std::pair<Recipe, double>> out;
    for (const PlannedRecipe& place : week(day).entries) {
        if (std::optional<Recipe> recipe = store_.read_row(place.recipe_id))
            out.emplace_back(*recipe, place.amount);
    }
    return out;
}

}  // namespace cuivrelle
