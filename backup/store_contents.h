#pragma once
// Everything of the cook's that a store holds, read in one go: the own recipes, the key and title
// of every recipe row (the cook's tables refer to recipes by key), the recipes' key counter, and the
// rows of every table of cook_tables(), whatever the tables are. An archive of everything carries
// this, and a restore writes it back; the rows travel as JSON, value for value.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "recipes/recipe.h"

namespace cuivrelle {

// One stored value as SQLite types it: NULL, integer, real, text, or blob (the bytes in a Blob).
struct Blob {
    std::string bytes;
    bool operator==(const Blob&) const = default;
};
using Cell = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

struct TableRows {
    std::vector<std::string> columns;
    std::vector<std::vector<Cell>> rows;
    bool operator==(const TableRows&) const = default;
};

struct RecipeKey {
    std::int64_t id = 0;
    std::string title;
    bool operator==(const RecipeKey&) const = default;
};

struct StoreContents {
    std::vector<Recipe> own_recipes;          // with their keys, in key order
    std::vector<RecipeKey> keys;              // every recipe row, built-in ones included, in key order
    std::int64_t sequence = 0;                // the highest recipe key the store ever gave
    std::map<std::string, TableRows> tables;  // by name; a table the store lacks is absent

    bool operator==(const StoreContents&) const = default;
};

// Reads a store (or a copy of one) in one read transaction; throws std::exception.
StoreContents read_store_contents(const std::filesystem::path& file);

// The rows as JSON: {"columns": [...], "rows": [[...], ...]}, an integer as a JSON integer, a real
// as a JSON number with a fraction or exponent, NULL as null, a text as a string, and a blob or a
// text that is not valid UTF-8 as {"blob": base64} or {"text": base64}.
nlohmann::json table_to_json(const TableRows& table);
// Throws std::invalid_argument for JSON of another shape.
TableRows table_from_json(const nlohmann::json& json);

// Whether a column of a cook's table holds a recipe key: "recipe_id", or a name ending in "_recipe_id".
bool is_recipe_reference(const std::string& column);

}  // namespace cuivrelle
