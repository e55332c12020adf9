#pragma once
// What a cook has written, for the tests of the backups: own recipes, rows in every table of
// cook_tables() (filled from their declared columns, so that tables added later are covered
// without change), photos, and snapshots of a store and a folder to compare before and after.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "recipes/cook_tables.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"

namespace cuivrelle::testing {

inline Recipe own_recipe(const std::string& title, int n = 1) {
    Recipe r;
    r.title = title;
    r.country = "France";
    r.region = "Bretagne";
    r.category = "Pâtisserie";
    r.type = "Gâteau";
    r.difficulty = "Facile";
    r.time = "45 min";
    r.servings = "Pour " + std::to_string(4 + n) + " parts";
    r.base_amount = 4 + n;
    r.target_unit = "parts";
    r.keywords = "gâteau beurre";
    r.ingredients = std::to_string(100 + n) + " g beurre\n3 œufs\n200 g farine";
    r.steps = "1. Mélanger.\n2. Cuire " + std::to_string(20 + n) + " min.";
    r.tips = "Servir tiède.";
    return r;
}

// Adds own recipes through the program's own write; their keys.
inline std::vector<std::int64_t> add_own_recipes(RecipeDB& db, const std::vector<std::string>& titles) {
    std::vector<std::int64_t> ids;
    int n = 0;
    for (const std::string& title : titles) ids.push_back(insert_own_recipe(db, own_recipe(title, ++n)));
    return ids;
}

// The first value of a "CHECK(column IN ('a','b'))" of a table's definition, or nothing.
inline std::string first_allowed_value(std::string_view definition, const std::string& column) {
    const std::string pattern = column + " IN ('";
    const std::size_t at = definition.find(pattern);
    if (at == std::string_view::npos) return {};
    const std::size_t start = at + pattern.size();
    const std::size_t end = definition.find('\'', start);
    return end == std::string_view::npos ? std::string() : std::string(definition.substr(start, end - start));
}

// Puts `rows` rows in each cook's table, the values made from the declared type of each column; a
// recipe key column names the recipes of `recipe_ids` in turn, and a "title" column beside it keeps
// that recipe's title, as the tables do. Rows that a table's constraints refuse are left out.
inline void fill_cook_tables(const std::filesystem::path& store, const std::vector<std::int64_t>& recipe_ids,
                             int rows = 3) {
    SQLite::Database db(store, SQLite::OPEN_READWRITE);
    for (const CookTable& table : cook_tables()) {
        const std::string name(table.name);
        std::vector<std::pair<std::string, std::string>> columns;  // name, declared type
        SQLite::Statement info(db, "PRAGMA table_info(\"" + name + "\")");
        while (info.executeStep())
            columns.emplace_back(info.getColumn(1).getString(), info.getColumn(2).getString());
        std::string names, marks;
        for (const auto& [column, type] : columns) {
            names += (names.empty() ? "\"" : ",\"") + column + "\"";
            marks += marks.empty() ? "?" : ",?";
        }
        SQLite::Statement insert(
            db, "INSERT OR IGNORE INTO \"" + name + "\"(" + names + ") VALUES(" + marks + ")");
        for (int k = 0; k < rows; ++k) {
            insert.reset();
            int index = 1;
            const std::int64_t named =
                recipe_ids.empty() ? 0 : recipe_ids[static_cast<std::size_t>(k) % recipe_ids.size()];
            std::string named_title = "recette supprimée";
            SQLite::Statement title_of(db, "SELECT title FROM recipes WHERE id=?");
            title_of.bind(1, static_cast<int64_t>(named));
            if (title_of.executeStep()) named_title = title_of.getColumn(0).getString();
            for (const auto& [column, type] : columns) {
                const bool reference =
                    column == "recipe_id" || (column.size() > 10 && column.ends_with("_recipe_id"));
                if (reference && !recipe_ids.empty()) {
                    insert.bind(index, static_cast<int64_t>(named));
                } else if (column == "title" && !recipe_ids.empty()) {
                    insert.bind(index, named_title);
                } else if (type.find("INT") != std::string::npos) {
                    insert.bind(index, static_cast<int64_t>(k + 1));
                } else if (type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
                           type.find("DOUB") != std::string::npos) {
                    insert.bind(index, 1.5 + k);
                } else if (const std::string allowed = first_allowed_value(table.definition, column);
                           !allowed.empty()) {
                    insert.bind(index, allowed);
                } else {
                    insert.bind(index, column + " « " + std::to_string(k) + " » é");
                }
                ++index;
            }
            insert.exec();
        }
    }
}

// Every row of every table of the file, with its stored type, table by table: two stores with
// the same dump hold the same recipes, keys, key counter and cook's rows.
inline std::vector<std::string> store_dump(const std::filesystem::path& store) {
    SQLite::Database db(store, SQLite::OPEN_READWRITE);  // rolls a hot journal back, as the program would
    std::vector<std::string> out;
    std::vector<std::string> tables{"recipes"};
    for (const CookTable& table : cook_tables()) tables.emplace_back(table.name);
    for (const std::string& table : tables) {
        SQLite::Statement exists(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
        exists.bind(1, table);
        if (!exists.executeStep()) {
            out.push_back(table + ": none");
            continue;
        }
        SQLite::Statement columns(db, "SELECT * FROM \"" + table + "\" LIMIT 0");
        std::string select;
        for (int k = 0; k < columns.getColumnCount(); ++k) {
            const std::string c = std::string("\"") + columns.getColumnName(k) + "\"";
            select += (select.empty() ? "" : "||'|'||") + std::string("quote(") + c + ")||typeof(" + c + ")";
        }
        SQLite::Statement rows(db, "SELECT " + select + " FROM \"" + table + "\" ORDER BY rowid");
        while (rows.executeStep()) out.push_back(table + ":" + rows.getColumn(0).getString());
    }
    SQLite::Statement counter(db, "SELECT seq FROM sqlite_sequence WHERE name='recipes'");
    out.push_back(counter.executeStep() ? "seq " + counter.getColumn(0).getString() : "no seq");
    return out;
}

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A small file that the photo lookup takes for a PNG, different for every `seed`.
inline std::string png_bytes(int seed, std::size_t size = 3000) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    for (std::size_t k = 0; bytes.size() < size; ++k) bytes += static_cast<char>((k * 131 + seed * 17) % 251);
    return bytes;
}

// The regular files of a folder (not of its subfolders), by name, with their bytes.
inline std::map<std::string, std::string> folder_files(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file()) files[it->path().filename().string()] = file_bytes(it->path());
    }
    return files;
}

}  // namespace cuivrelle::testing
