#pragma once
// The recipe store: one SQLite file in the user's data folder, created, migrated and brought into
// line with the built-in collection every time it is opened. After that it only serves reads.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "recipes/recipe.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

// A failure of the store, with the database path and the cause (SQLite's or the file system's).
// what() is the French message (store_error_message), one line.
class StoreError : public std::runtime_error {
public:
    StoreError(const std::filesystem::path& db_path, const std::string& cause);
    // `step`, when not empty, names what failed before the cause ("le dossier ... ne peut pas être créé").
    StoreError(const std::filesystem::path& db_path, const std::string& cause, StoreCause kind,
               std::string_view step = {});
    const std::filesystem::path& db_path() const { return db_path_; }
    const std::string& cause() const { return cause_; }
    StoreCause kind() const { return kind_; }

private:
    std::filesystem::path db_path_;
    std::string cause_;
    StoreCause kind_ = StoreCause::Other;
};

// The store's file in the data folder.
inline constexpr const char* STORE_FILE_NAME = "recettes.sqlite";

// How long the store waits for another program's lock before it gives up with StoreCause::Locked
// ("la base est utilisée par un autre programme (réessaie dans un instant)"): a write of another
// copy takes far less, and a longer wait would only freeze the window (or the start) meanwhile.
inline constexpr int STORE_BUSY_TIMEOUT_MS = 1000;

// How much of the store's file its connections read through a map of it rather than through SQLite's
// page buffers (the rest, if any, is read as usual): far more than a table of 100,000 recipes.
inline constexpr long long STORE_MAP_BYTES = 1LL << 30;

// APPDATA (else the home folder), then Orvaleine/Cuivrelle; created with its parents.
std::filesystem::path appdata_dir();

// The folder appdata_dir() would give, without creating anything.
std::filesystem::path appdata_dir_path();

// One result of the search as the results list needs it: the texts of its line, what the ranking
// sorted it by, and the key by which the whole record is read when the line is shown.
struct ResultRow {
    std::optional<std::int64_t> id;
    std::string title;
    std::string country;
    std::string category;
    long score = 0;

    bool operator==(const ResultRow&) const = default;
};

// The statements and extra connections that the search keeps from one search to the next.
struct SearchConnections;
struct EndSearchConnections {
    void operator()(SearchConnections* connections) const;
};

class RecipeDB {
public:
    // Opens the store and runs init_db; throws StoreError.
    RecipeDB();
    RecipeDB(const RecipeDB&) = delete;
    RecipeDB& operator=(const RecipeDB&) = delete;

    // Every stored row that passes the filters and holds every word of the query, best first.
    std::vector<Recipe> search(std::string_view query = "", std::string_view country = "Tous",
                               std::string_view category = "Toutes");

    // The same search, with each result as a light row; only the kept rows are copied out.
    std::vector<ResultRow> search_rows(std::string_view query = "", std::string_view country = "Tous",
                                       std::string_view category = "Toutes");

    // The same search written over `rows`: the strings of the rows it held keep their room, so that a
    // search as large as the one before allocates nothing for its rows. It throws as search_rows does,
    // and then leaves `rows` empty.
    void search_rows_into(std::vector<ResultRow>& rows, std::string_view query, std::string_view country,
                          std::string_view category);

    // The whole stored row of that key, or nothing when no row has it (any longer).
    std::optional<Recipe> read_row(std::int64_t id);

    // One result row of the 18 columns, in record order, as a Recipe. NULL reads as the field's
    // default, ill-formed UTF-8 as U+FFFD, and values of another type as SQLite converts them.
    static Recipe row_to_dict(SQLite::Statement& row);

    // The store's file.
    const std::filesystem::path& path() const { return db_path_; }

    // A statement on the store's connection: the own-recipe writes, and tests that change the file
    // as another program would.
    SQLite::Statement statement(const std::string& sql) { return SQLite::Statement(conn_, sql); }

    // A write transaction that takes the file's write lock at once (BEGIN IMMEDIATE), so that a
    // read-then-write of one user action never meets another writer halfway; rolled back unless
    // committed.
    SQLite::Transaction write_transaction() {
        return SQLite::Transaction(conn_, SQLite::TransactionBehavior::IMMEDIATE);
    }

    // The errno behind the last failure on the store's connection (0 when none is known), for the
    // French words of a failed write (failure_text).
    int last_error_number();

    // The key of the row that the last INSERT on the store's connection wrote.
    std::int64_t last_insert_id() const { return conn_.getLastInsertRowid(); }

private:
    void init_db();

    std::filesystem::path db_path_;
    SQLite::Database conn_;
    // Made at the first search; declared after `conn_`, so that it ends first.
    std::unique_ptr<SearchConnections, EndSearchConnections> search_connections_;
};

// The score that the search gives a row for a query, or nothing when the row lacks a query word.
std::optional<long> search_score(std::string_view query, const Recipe& recipe);

// The names of the columns of the recipes table, ASCII lower-cased: SQLite compares column names
// without regard to ASCII case (Yield_Type is yield_type).
std::set<std::string> recipe_columns(SQLite::Database& conn);

// Binds the 16 fields from country to shopping of a row, starting at parameter `first`.
void bind_recipe_fields(SQLite::Statement& st, const Recipe& r, int first);

// The SELECT that reads whole rows in record order, whatever the physical column order.
inline constexpr const char* SELECT_ALL_ROWS =
    "SELECT id,title,country,region,category,type,difficulty,time,servings,yield_type,base_amount,"
    "target_unit,piece_count,keywords,ingredients,steps,tips,shopping FROM recipes";

}  // namespace cuivrelle
