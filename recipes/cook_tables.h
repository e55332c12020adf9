#pragma once
// The tables of what the cook writes beside the recipes: the shopping list, and the later plans and
// notes. The store creates them when it opens (CREATE TABLE IF NOT EXISTS, in one transaction);
// the synchronisation of the built-in collection only ever writes the recipes table, so nothing
// here is touched by it. A table refers to a recipe by its row key (recipes.id, AUTOINCREMENT, so a
// key is never given twice) and keeps the title it had, to name it once it is gone.

#include <SQLiteCpp/Database.h>

#include <span>
#include <string_view>

namespace cuivrelle {

struct CookTable {
    std::string_view name;
    std::string_view definition;  // the CREATE TABLE IF NOT EXISTS statement
};

// Every table of the cook's own data, in the order they are created; a backup or an archive of
// everything takes these and the cook's own recipes.
std::span<const CookTable> cook_tables();

// Creates the tables that are missing, in one transaction; the store calls it when it opens.
void create_cook_tables(SQLite::Database& conn);

}  // namespace cuivrelle
