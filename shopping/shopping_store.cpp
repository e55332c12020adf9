/*
 * Keeps the chosen recipes and the ticked line keys in two tables, shopping_recipes and
 * shopping_ticks, and rebuilds the list from them on demand. Writes go through a transaction that
 * must be committed; if an exception leaves the function first, the transaction's destructor rolls
 * it back. Adding goes through put, which also unticks what the recipe brings. Reading goes
 * through load, which merges each recipe alone, combines the results by aisle, and then removes
 * rows that no longer match anything. Both share lines_of and its cache in merged_, keyed by
 * recipe id.
 */
#include "shopping/shopping_store.h"

#include <cmath>
#include <vector>

namespace cuivrelle {

std::vector<ListedRecipe> ShoppingStore::recipes() {
    std::vector<ListedRecipe> out;
    SQLite::Statement st =
        store_.statement("SELECT recipe_id,title,wanted FROM shopping_recipes ORDER BY position");
    while (st.executeStep()) {
        out.push_back({st.getColumn(0).getInt64(), st.getColumn(1).getString(), st.getColumn(2).getDouble()});
    }
    return out;
}

bool ShoppingStore::contains(std::int64_t recipe_id) {
    SQLite::Statement st = store_.statement("SELECT 1 FROM shopping_recipes WHERE recipe_id=?");
    st.bind(1, recipe_id);
    return st.executeStep();
}

void ShoppingStore::add(const Recipe& recipe, double wanted, Again again) {
    if (!recipe.id) return;
    SQLite::Transaction transaction = store_.write_transaction();
    put(recipe, wanted, again);
    transaction.commit();
}

// Calls put directly and not add, so that the whole batch shares one transaction; recipes without
// an id are skipped by put.
void ShoppingStore::add_all(const std::vector<std::pair<Recipe, double>>& recipes) {
    SQLite::Transaction transaction = store_.write_transaction();
    for (const auto& [recipe, wanted] : recipes) put(recipe, wanted, Again::ADD);
    transaction.commit();
}

// The reference points into merged_ and stays valid when other recipes are cached, but its content
// is replaced by the next call for the same id with another text or amount.
const std::vector<ShoppingLine>& ShoppingStore::lines_of(const Recipe& recipe, double wanted) {
    Merged& merged = merged_[recipe.id.value_or(0)];
    // The test for empty lines keeps a freshly created entry from passing as a match; a recipe
    // that yields no line is therefore merged again at each call.
    const bool same = merged.title == recipe.title && merged.ingredients == recipe.ingredients &&
                      merged.base == recipe.base_amount && merged.wanted == wanted && !merged.lines.empty();
    if (!same) {
        ShoppingList alone;
        alone.set_recipe(recipe, wanted);
        merged = {recipe.title, recipe.ingredients, recipe.base_amount, wanted, alone.lines()};
    }
    return merged.lines;
}

// The writes of one add, inside the caller's transaction.
void ShoppingStore::put(const Recipe& recipe, double wanted, Again again) {
    // Checked here as well as in add, because add_all comes straight to this function.
    if (!recipe.id) return;
    const double amount = std::isfinite(wanted) && wanted > 0 ? wanted : recipe.base_amount;
    {
        SQLite::Statement existing =
            store_.statement("SELECT wanted FROM shopping_recipes WHERE recipe_id=?");
        existing.bind(1, *recipe.id);
        if (existing.executeStep()) {
            // With 4 stored and 2 wanted, ADD stores 6 and REPLACE stores 2. The old amount must
            // be read before the reset, which gives up the row.
            const double total = again == Again::ADD ? existing.getColumn(0).getDouble() + amount : amount;
            existing.reset();
            SQLite::Statement update =
                store_.statement("UPDATE shopping_recipes SET wanted=?, title=? WHERE recipe_id=?");
            update.bind(1, total);
            update.bind(2, recipe.title);
            update.bind(3, *recipe.id);
            update.exec();
        } else {
            existing.reset();
            // A new recipe goes after the highest position, or at 1 in an empty table. Removals
            // may leave gaps, which do no harm since positions only serve to sort.
            SQLite::Statement insert = store_.statement(
                "INSERT INTO shopping_recipes(recipe_id,title,wanted,position) "
                "VALUES(?,?,?,(SELECT COALESCE(MAX(position),0)+1 FROM shopping_recipes))");
            insert.bind(1, *recipe.id);
            insert.bind(2, recipe.title);
            insert.bind(3, amount);
            insert.exec();
        }
    }
    // What the recipe brings is not in the basket yet.
    SQLite::Statement untick = store_.statement("DELETE FROM shopping_ticks WHERE line_key=?");
    // Only the keys are used here, so the lines are merged at the amount just given and not at the
    // new total.
    for (const ShoppingLine& line : lines_of(recipe, amount)) {
        untick.bind(1, line.key);
        untick.exec();
        // SQLite refuses to bind a statement that has been stepped and not reset.
        untick.reset();
    }
}

// Ticks are left alone, since another recipe may share the line; the next load drops those that
// match no line.
void ShoppingStore::remove(std::int64_t recipe_id) {
    SQLite::Transaction transaction = store_.write_transaction();
    SQLite::Statement st = store_.statement("DELETE FROM shopping_recipes WHERE recipe_id=?");
    st.bind(1, recipe_id);
    st.exec();
    transaction.commit();
}

void ShoppingStore::clear() {
    SQLite::Transaction transaction = store_.write_transaction();
    store_.statement("DELETE FROM shopping_recipes").exec();
    store_.statement("DELETE FROM shopping_ticks").exec();
    transaction.commit();
}

void ShoppingStore::set_ticked(const std::string& line_key, bool ticked) {
    SQLite::Transaction transaction = store_.write_transaction();
    // Ticking uses OR IGNORE so that a key conflicting with one already stored is passed over and
    // not raised as an error.
    SQLite::Statement st =
        store_.statement(ticked ? "INSERT OR IGNORE INTO shopping_ticks(line_key) VALUES(?)"
                                : "DELETE FROM shopping_ticks WHERE line_key=?");
    st.bind(1, line_key);
    st.exec();
    transaction.commit();
}

ShoppingState ShoppingStore::load() {
    ShoppingState state;
    // Ids are gathered during the reading and deleted afterwards, once the SELECT over the same
    // table is closed.
    std::vector<std::int64_t> gone_ids;
    std::vector<std::vector<ShoppingLine>> each;
    {
        // The recipes' whole rows in record order, then the list's own columns; no row for a
        // recipe deleted since.
        SQLite::Statement rows = store_.statement(
            "SELECT r.id,r.title,r.country,r.region,r.category,r.type,r.difficulty,r.time,r.servings,"
            "r.yield_type,r.base_amount,r.target_unit,r.piece_count,r.keywords,r.ingredients,r.steps,r.tips,"
            "r.shopping,s.recipe_id,s.title,s.wanted FROM shopping_recipes s LEFT JOIN recipes r "
            "ON r.id=s.recipe_id ORDER BY s.position");
        while (rows.executeStep()) {
            // The LEFT JOIN gives a null r.id when the recipe's row is gone; its id and title then
            // come from the list's own columns, 18 and 19.
            if (rows.getColumn(0).isNull()) {
                gone_ids.push_back(rows.getColumn(18).getInt64());
                state.gone.push_back(rows.getColumn(19).getString());
                continue;
            }
            const Recipe recipe = RecipeDB::row_to_dict(rows);
            state.list.set_recipe(recipe, rows.getColumn(20).getDouble());
            each.push_back(lines_of(recipe, state.list.entries().back().wanted));
        }
    }
    state.groups = group_by_aisle(combine_shopping(each));

    // Ticks can be judged only after the merge, because a key counts as live when some recipe
    // still brings its line.
    std::set<std::string> keys;
    for (const AisleGroup& group : state.groups) {
        for (const ShoppingLine& line : group.lines) keys.insert(line.key);
    }
    std::vector<std::string> stale;
    {
        SQLite::Statement ticks = store_.statement("SELECT line_key FROM shopping_ticks");
        while (ticks.executeStep()) {
            std::string key = ticks.getColumn(0).getString();
            if (keys.count(key)) {
                state.ticked.insert(std::move(key));
            } else {
                stale.push_back(std::move(key));
            }
        }
    }
    // A write transaction is opened only when there is something to remove, so an ordinary load
    // just reads. As the rows of deleted recipes go here, each is named in `gone` by one load and
    // not by the next.
    if (!gone_ids.empty() || !stale.empty()) {
        SQLite::Transaction transaction = store_.write_transaction();
        SQLite::Statement drop = store_.statement("DELETE FROM shopping_recipes WHERE recipe_id=?");
        for (std::int64_t id : gone_ids) {
            drop.bind(1, id);
            drop.exec();
            drop.reset();
        }
        SQLite::Statement untick = store_.statement("DELETE FROM shopping_ticks WHERE line_key=?");
        for (const std::string& key : stale) {
            untick.bind(1, key);
            untick.exec();
            untick.reset();
        }
        transaction.commit();
    }
    return state;
}

}  // namespace cuivrelle
