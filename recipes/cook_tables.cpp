#include "recipes/cook_tables.h"

#include <SQLiteCpp/Transaction.h>

#include <array>
#include <string>

namespace cuivrelle {

namespace {

constexpr std::array<CookTable, 5> TABLES = {{
    // The recipes of "Ma liste de courses", each at the amount wanted, in the order added.
    {"shopping_recipes",
     "CREATE TABLE IF NOT EXISTS shopping_recipes(\n"
     "    recipe_id INTEGER PRIMARY KEY,\n"
     "    title TEXT NOT NULL,\n"
     "    wanted REAL NOT NULL,\n"
     "    position INTEGER NOT NULL\n"
     ")"},
    // The lines of the list already in the basket, by the key of their food.
    {"shopping_ticks",
     "CREATE TABLE IF NOT EXISTS shopping_ticks(\n"
     "    line_key TEXT PRIMARY KEY\n"
     ")"},
    // "Menu de la semaine": the recipes placed in each meal (day as "2026-12-28", "midi" or "soir"),
    // ranked from 0 within the meal, each at its amount in the recipe's unit.
    {"menu_entries",
     "CREATE TABLE IF NOT EXISTS menu_entries(\n"
     "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
     "    day TEXT NOT NULL,\n"
     "    meal TEXT NOT NULL CHECK(meal IN ('midi','soir')),\n"
     "    position INTEGER NOT NULL,\n"
     "    recipe_id INTEGER NOT NULL,\n"
     "    title TEXT NOT NULL,\n"
     "    amount REAL NOT NULL\n"
     ")"},
    // "Mon carnet": a recipe's favourite mark, its rating (0 for none, else 1 to 5) and the cook's
    // notes exactly as typed; a row only for a recipe that has one of them.
    {"notebook_recipes",
     "CREATE TABLE IF NOT EXISTS notebook_recipes(\n"
     "    recipe_id INTEGER PRIMARY KEY,\n"
     "    title TEXT NOT NULL,\n"
     "    favourite INTEGER NOT NULL DEFAULT 0,\n"
     "    rating INTEGER NOT NULL DEFAULT 0 CHECK(rating BETWEEN 0 AND 5),\n"
     "    notes TEXT NOT NULL DEFAULT ''\n"
     ")"},
    // The days a recipe was cooked (as "2026-12-21"), each with the cook's note of that day.
    {"notebook_journal",
     "CREATE TABLE IF NOT EXISTS notebook_journal(\n"
     "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
     "    recipe_id INTEGER NOT NULL,\n"
     "    title TEXT NOT NULL,\n"
     "    day TEXT NOT NULL,\n"
     "    note TEXT NOT NULL DEFAULT ''\n"
     ")"},
}};

}  // namespace

std::span<const CookTable> cook_tables() {
    return TABLES;
}

void create_cook_tables(SQLite::Database& conn) {
    SQLite::Transaction creation(conn, SQLite::TransactionBehavior::IMMEDIATE);
    for (const CookTable& table : TABLES) conn.exec(std::string(table.definition));
    creation.commit();
}

}  // namespace cuivrelle
