/*
 * Reads the cook's part of a SQLite store into memory, and turns table rows into JSON and back.
 * read_store_contents opens the file read-only and, within one transaction, gathers recipes, keys
 * and the key counter, then each present table of cook_tables() through read_table and read_cell.
 * table_to_json and table_from_json carry those rows cell by cell through cell_to_json and
 * cell_from_json; these two mirror each other, so a form added to one needs its counterpart in the
 * other. Malformed input ends in std::invalid_argument, not in a partly filled table.
 */
#include "backup/store_contents.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cmath>
#include <stdexcept>

#include "recipes/cook_tables.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "recipes/utf8.h"

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

constexpr char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes make 24 bits, cut into four groups of six. A lone last byte gives two digits and
// "==", two last bytes give three digits and "=": "Man" becomes "TWFu", "M" becomes "TQ==". Empty
// input gives an empty string.
std::string to_base64(const std::string& bytes) {
    std::string out;
    // The group count is rounded up: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Plain char may be signed; without the casts a byte of 0x80 or more would be
        // sign-extended and spoil the bits of its neighbours.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += BASE64[(v >> 18) & 63];
        out += BASE64[(v >> 12) & 63];
        out += BASE64[(v >> 6) & 63];
        out += BASE64[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += BASE64[(v >> 18) & 63];
        out += BASE64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? BASE64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Gathers six bits per character and puts out a byte as soon as eight are waiting. In "TQ==", T
// (19) and Q (16) give the byte 77, "M"; the two "=" count as zeros and bring two more bytes,
// which the final resize takes off again.
std::string from_base64(const std::string& text) {
    // Whole groups only. Text with padding thus has at least four characters and yields at least
    // three bytes, so the subtraction in the final resize cannot wrap.
    if (text.size() % 4 != 0) throw std::invalid_argument("base64");
    std::string out;
    unsigned v = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        int value;
        if (c >= 'A' && c <= 'Z') {
            value = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            value = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            value = c - '0' + 52;
        } else if (c == '+') {
            value = 62;
        } else if (c == '/') {
            value = 63;
        } else if (c == '=' && i + 2 >= text.size()) {
            ++padding;
            value = 0;
        } else {
            throw std::invalid_argument("base64");
        }
        // Once padding has begun, only "=" may follow: "TQ=A" is refused.
        if (padding > 0 && c != '=') throw std::invalid_argument("base64");
        // Bits already put out are shifted off the top of v; it is unsigned, so this overflow is
        // well defined.
        v = (v << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xFF);
        }
    }
    out.resize(out.size() - padding);
    return out;
}

// Goes by the type SQLite stored for this value, which may differ from the column's declared type.
// Text is taken by pointer and length, so that a NUL byte inside it does not cut it short.
Cell read_cell(const SQLite::Column& column) {
    if (column.isNull()) return std::monostate{};
    if (column.isInteger()) return static_cast<std::int64_t>(column.getInt64());
    if (column.isFloat()) return column.getDouble();
    const std::string bytes(static_cast<const char*>(column.getBlob()),
                            static_cast<std::size_t>(column.getBytes()));
    if (column.isText()) return bytes;
    return Blob{bytes};
}

nlohmann::json cell_to_json(const Cell& cell) {
    if (std::holds_alternative<std::monostate>(cell)) return nullptr;
    if (const auto* i = std::get_if<std::int64_t>(&cell)) return *i;
    if (const auto* d = std::get_if<double>(&cell)) {
        // JSON has no infinities: SQLite's own text for them, in an object.
        if (!std::isfinite(*d)) return {{"real", *d > 0 ? "Inf" : (*d < 0 ? "-Inf" : "NaN")}};
        return *d;
    }
    if (const auto* s = std::get_if<std::string>(&cell)) {
        if (is_valid_utf8(*s)) return *s;
        return {{"text", to_base64(*s)}};
    }
    return {{"blob", to_base64(std::get<Blob>(cell).bytes)}};
}

// The integer test comes before the real one, so 3 comes back as an integer and 3.0 as a real. An
// object must have exactly one member, whose name says whether the decoded bytes become a blob or
// a text again.
Cell cell_from_json(const nlohmann::json& value) {
    if (value.is_null()) return std::monostate{};
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) return value.get<double>();
    if (value.is_string()) return value.get<std::string>();
    if (value.is_object() && value.size() == 1) {
        if (value.contains("blob") && value["blob"].is_string()) return Blob{from_base64(value["blob"])};
        if (value.contains("text") && value["text"].is_string()) return from_base64(value["text"]);
        if (value.contains("real") && value["real"].is_string()) {
            const std::string text = value["real"];
            if (text == "Inf") return HUGE_VAL;
            if (text == "-Inf") return -HUGE_VAL;
        }
    }
    throw std::invalid_argument("valeur inattendue");
}

// count(*) yields one row even when nothing matches, so the result of executeStep needs no test. A
// view of that name does not count.
bool has_table(SQLite::Database& db, const std::string& name) {
    SQLite::Statement find(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?");
    find.bind(1, name);
    find.executeStep();
    return find.getColumn(0).getInt64() > 0;
}

TableRows read_table(SQLite::Database& db, const std::string& name) {
    // SQL cannot bind a table name as a parameter, so it goes into the text in quotes; the caller
    // takes it from cook_tables().
    const std::string quoted = "\"" + name + "\"";
    std::unique_ptr<SQLite::Statement> select;
    try {
        // In the order the rows were written, which a restore keeps by writing them in that order.
        select = std::make_unique<SQLite::Statement>(db, "SELECT * FROM " + quoted + " ORDER BY rowid");
    } catch (const SQLite::Exception&) {
        // Any other cause of the first failure makes this second attempt throw too, and that
        // exception reaches the caller.
        select = std::make_unique<SQLite::Statement>(db, "SELECT * FROM " + quoted);  // a WITHOUT ROWID table
    }
    TableRows table;
    for (int k = 0; k < select->getColumnCount(); ++k) table.columns.emplace_back(select->getColumnName(k));
    while (select->executeStep()) {
        std::vector<Cell> row;
        row.reserve(table.columns.size());
        for (int k = 0; k < select->getColumnCount(); ++k) row.push_back(read_cell(select->getColumn(k)));
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace

// "recipe_id" and "base_recipe_id" match; "_recipe_id" alone and "myrecipe_id" do not. The size
// test also keeps the subtraction from wrapping on short names.
bool is_recipe_reference(const std::string& column) {
    constexpr std::string_view NAME = "recipe_id";
    constexpr std::string_view ENDING = "_recipe_id";
    return column == NAME || (column.size() > ENDING.size() &&
                              column.compare(column.size() - ENDING.size(), ENDING.size(), ENDING) == 0);
}

StoreContents read_store_contents(const fs::path& file) {
    SQLite::Database db(file, SQLite::OPEN_READONLY, 2000);
    // Keeps all the reads below on one state of the store: without it, another program could write
    // between the recipes and the tables that refer to them.
    db.exec("BEGIN");
    StoreContents contents;
    {
        // The block ends both statements before the COMMIT, so that no read is still open then.
        SQLite::Statement rows(db, std::string(SELECT_ALL_ROWS) + " ORDER BY id");
        while (rows.executeStep()) {
            Recipe r = RecipeDB::row_to_dict(rows);
            if (!r.id) continue;
            const SQLite::Column title = rows.getColumn(1);
            contents.keys.push_back({*r.id, r.title});
            // A title that is not stored as text counts as the cook's own, whatever it converts
            // to. The move comes last because the key entry above still needs r.title.
            if (!title.isText() || !is_builtin_title(r.title)) contents.own_recipes.push_back(std::move(r));
        }
        SQLite::Statement counter(db, "SELECT seq FROM sqlite_sequence WHERE name='recipes'");
        if (counter.executeStep()) contents.sequence = counter.getColumn(0).getInt64();
        // The counter may be missing or lag behind the rows: with a counter of 40 and a row of key
        // 42, the sequence becomes 42.
        for (const RecipeKey& key : contents.keys) contents.sequence = std::max(contents.sequence, key.id);
    }
    for (const CookTable& table : cook_tables()) {
        const std::string name(table.name);
        // An absent table gets no entry, whereas an empty one gets its columns and no rows.
        if (has_table(db, name)) contents.tables[name] = read_table(db, name);
    }
    db.exec("COMMIT");
    return contents;
}

nlohmann::json table_to_json(const TableRows& table) {
    // Made an array explicitly, so that a table without rows gives [] and not null, which
    // table_from_json would refuse.
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : table.rows) {
        nlohmann::json cells = nlohmann::json::array();
        for (const Cell& cell : row) cells.push_back(cell_to_json(cell));
        rows.push_back(std::move(cells));
    }
    return {{"columns", table.columns}, {"rows", std::move(rows)}};
}

TableRows table_from_json(const nlohmann::json& json) {
    // The contains tests must come first: operator[] on a const JSON object requires the key to
    // exist.
    if (!json.is_object() || !json.contains("columns") || !json["columns"].is_array() ||
        !json.contains("rows") || !json["rows"].is_array()) {
        throw std::invalid_argument("table");
    }
    TableRows table;
    for (const auto& column : json["columns"]) {
        if (!column.is_string()) throw std::invalid_argument("colonne");
        table.columns.push_back(column.get<std::string>());
    }
    for (const auto& row : json["rows"]) {
        // Each row must be as wide as the column list, because a cell is tied to its column by
        // position alone.
        if (!row.is_array() || row.size() != table.columns.size()) throw std::invalid_argument("ligne");
        std::vector<Cell> cells;
        cells.reserve(row.size());
        for (const auto& value : row) cells.push_back(cell_from_json(value));
        table.rows.push_back(std::move(cells));
    }
    return table;
}

}  // namespace cuivrelle
