#include "recipes/recipe_db.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <SQLiteCpp/Exception.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "recipes/collection.h"
#include "recipes/cook_tables.h"
#include "recipes/utf8.h"

namespace cuivrelle {

namespace {

constexpr const char* CREATE_TABLE =
    "CREATE TABLE IF NOT EXISTS recipes(\n"
    "            id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "            title TEXT, country TEXT, region TEXT, category TEXT, type TEXT,\n"
    "            difficulty TEXT, time TEXT, servings TEXT, yield_type TEXT, base_amount REAL, target_unit "
    "TEXT, piece_count INTEGER, keywords TEXT,\n"
    "            ingredients TEXT, steps TEXT, tips TEXT, shopping TEXT\n"
    "        )";

constexpr const char* INSERT_RECIPE =
    "INSERT INTO recipes(title,country,region,category,type,difficulty,time,servings,yield_type,base_amount,"
    "target_unit,piece_count,keywords,ingredients,steps,tips,shopping)\n"
    "                VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

constexpr const char* UPDATE_RECIPE_BY_ID =
    "UPDATE recipes SET country=?, region=?, category=?, type=?, difficulty=?, time=?, servings=?, "
    "yield_type=?, base_amount=?, target_unit=?, piece_count=?, keywords=?, ingredients=?, steps=?, "
    "tips=?, shopping=? WHERE id=?";

constexpr const char* CREATE_TITLE_INDEX = "CREATE INDEX IF NOT EXISTS recipes_title ON recipes(title)";

struct LaterColumn {
    const char* name;
    const char* definition;
};
constexpr LaterColumn LATER_COLUMNS[] = {
    {"yield_type", "TEXT DEFAULT 'personnes'"},
    {"base_amount", "REAL DEFAULT 4"},
    {"target_unit", "TEXT DEFAULT 'personnes'"},
    {"piece_count", "INTEGER DEFAULT 0"},
};

// BEGIN IMMEDIATE takes the write lock at once, so that a second copy of the program waits for it
// (up to the busy timeout) instead of reading a state that the first copy is about to change.
// Rolls back when left by an exception: a step takes effect whole or not at all.
class ImmediateTransaction {
public:
    explicit ImmediateTransaction(SQLite::Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }
    ~ImmediateTransaction() {
        if (!done_) {
            try {
                db_.exec("ROLLBACK");
            } catch (...) {
            }
        }
    }
    ImmediateTransaction(const ImmediateTransaction&) = delete;
    ImmediateTransaction& operator=(const ImmediateTransaction&) = delete;
    void commit() {
        db_.exec("COMMIT");
        done_ = true;
    }

private:
    SQLite::Database& db_;
    bool done_ = false;
};

bool same_text(const SQLite::Column& column, const std::string& value) {
    return column.isText() && static_cast<std::size_t>(column.getBytes()) == value.size() &&
           (value.empty() || std::memcmp(column.getBlob(), value.data(), value.size()) == 0);
}

// Whether the row of the whole-row SELECT holds the recipe's 16 fields from country to shopping,
// with the types that writing them would store.
bool holds_fields(SQLite::Statement& row, const Recipe& r) {
    const std::string* texts_before[] = {&r.country,    &r.region, &r.category, &r.type,
                                         &r.difficulty, &r.time,   &r.servings, &r.yield_type};
    for (int k = 0; k < 8; ++k) {
        if (!same_text(row.getColumn(2 + k), *texts_before[k])) return false;
    }
    const SQLite::Column amount = row.getColumn(10);
    if (!amount.isFloat() || !(amount.getDouble() == r.base_amount)) return false;
    if (!same_text(row.getColumn(11), r.target_unit)) return false;
    const SQLite::Column pieces = row.getColumn(12);
    if (!pieces.isInteger() || pieces.getInt64() != r.piece_count) return false;
    const std::string* texts_after[] = {&r.keywords, &r.ingredients, &r.steps, &r.tips, &r.shopping};
    for (int k = 0; k < 5; ++k) {
        if (!same_text(row.getColumn(13 + k), *texts_after[k])) return false;
    }
    return true;
}

void insert_recipe(SQLite::Statement& insert, const Recipe& r) {
    insert.reset();
    insert.bind(1, r.title);
    bind_recipe_fields(insert, r, 2);
    insert.exec();
}

std::string read_text(SQLite::Statement& row, int index, const char* fallback) {
    const SQLite::Column column = row.getColumn(index);
    if (column.isNull()) return fallback;
    const char* text = column.getText(nullptr);  // converts a number to its text, as SQLite does
    if (text == nullptr) return fallback;
    return sanitize_utf8(std::string_view(text, static_cast<std::size_t>(column.getBytes())));
}

}  // namespace

void bind_recipe_fields(SQLite::Statement& st, const Recipe& r, int first) {
    int i = first;
    st.bind(i++, r.country);
    st.bind(i++, r.region);
    st.bind(i++, r.category);
    st.bind(i++, r.type);
    st.bind(i++, r.difficulty);
    st.bind(i++, r.time);
    st.bind(i++, r.servings);
    st.bind(i++, r.yield_type);
    st.bind(i++, r.base_amount);
    st.bind(i++, r.target_unit);
    st.bind(i++, static_cast<int64_t>(r.piece_count));
    st.bind(i++, r.keywords);
    st.bind(i++, r.ingredients);
    st.bind(i++, r.steps);
    st.bind(i++, r.tips);
    st.bind(i++, r.shopping);
}

StoreError::StoreError(const std::filesystem::path& db_path, const std::string& cause)
    : StoreError(db_path, cause, StoreCause::Other) {}

StoreError::StoreError(const std::filesystem::path& db_path, const std::string& cause, StoreCause kind,
                       std::string_view step)
    : std::runtime_error(store_error_message(db_path, step, kind, cause)),
      db_path_(db_path),
      cause_(cause),
      kind_(kind) {}

std::filesystem::path appdata_dir_path() {
    std::filesystem::path base;
    const char* appdata = std::getenv("APPDATA");
    if (appdata != nullptr && *appdata != '\0') {
        base = appdata;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            // No home folder in the environment: the one of the password database.
            const passwd* user = getpwuid(getuid());
            home = user != nullptr ? user->pw_dir : nullptr;
        }
        base = (home != nullptr && *home != '\0') ? std::filesystem::path(home) : std::filesystem::path(".");
    }
    return base / COMPANY / APP_NAME;
}

std::filesystem::path appdata_dir() {
    std::filesystem::path dir = appdata_dir_path();
    std::filesystem::create_directories(dir);
    return dir;
}

namespace {

std::filesystem::path open_db_path() {
    const std::filesystem::path file = appdata_dir_path() / STORE_FILE_NAME;
    try {
        return appdata_dir() / STORE_FILE_NAME;
    } catch (const std::filesystem::filesystem_error& e) {
        throw StoreError(file, e.code().message(), cause_of_system_error(e.code().value()),
                         "le dossier de données ne peut pas être créé");
    }
}

// Why a file could not be opened for writing: the file's rights when it exists, else its folder's
// (SQLite's own errno is that of its last, read-only attempt), else what a second attempt reports.
int open_error_number(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    if (::access(path.c_str(), F_OK) == 0) {
        if (::access(path.c_str(), R_OK | W_OK) != 0) return errno;
    } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return errno;
    }
    sqlite3* probe = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &probe, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const int error_number = result != SQLITE_OK && probe != nullptr ? sqlite3_system_errno(probe) : 0;
    sqlite3_close(probe);
    return error_number;
}

}  // namespace

// The errno behind the last failure of a statement: SQLite's record of it, else that of the last
// failed read or write of the database file (a write past a file-size limit leaves it only there).
int last_error_number(SQLite::Database& conn) {
    int error_number = sqlite3_system_errno(conn.getHandle());
    if (error_number == 0) {
        int file_error = 0;
        if (sqlite3_file_control(conn.getHandle(), "main", SQLITE_FCNTL_LAST_ERRNO, &file_error) ==
            SQLITE_OK) {
            error_number = file_error;
        }
    }
    return error_number;
}

namespace {

SQLite::Database open_connection(const std::filesystem::path& path) {
    try {
        // One connection, used by the event thread only: SQLite's per-call locking would only cost time.
        return SQLite::Database(path.string(),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX,
                                STORE_BUSY_TIMEOUT_MS);
    } catch (const SQLite::Exception& e) {
        throw StoreError(path, e.what(),
                         cause_of_sqlite_error(e.getExtendedErrorCode(), open_error_number(path)));
    }
}

}  // namespace

RecipeDB::RecipeDB() : db_path_(open_db_path()), conn_(open_connection(db_path_)) {
    try {
        // Room in SQLite's page buffer for the pages a write changes (64 MiB at most). Reads go
        // through a map of the file (up to STORE_MAP_BYTES of it): the pages are the system's one
        // copy of the file rather than a copy in the buffer, and the search's threads read a large
        // table from this same map; a search walks a table of any size without a system call per
        // page. A change by another connection is seen at once: the map is the file itself.
        conn_.exec("PRAGMA cache_size=-65536");
        conn_.exec("PRAGMA mmap_size=" + std::to_string(STORE_MAP_BYTES));
        init_db();
    } catch (const SQLite::Exception& e) {
        throw StoreError(db_path_, e.what(),
                         cause_of_sqlite_error(e.getExtendedErrorCode(), last_error_number()));
    }
}

std::set<std::string> recipe_columns(SQLite::Database& conn_) {
    std::set<std::string> columns;
    SQLite::Statement info(conn_, "PRAGMA table_info(recipes)");
    while (info.executeStep()) {
        std::string name = info.getColumn(1).getString();
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        columns.insert(name);
    }
    return columns;
}

int RecipeDB::last_error_number() {
    return cuivrelle::last_error_number(conn_);
}

void RecipeDB::init_db() {
    conn_.exec(CREATE_TABLE);
    // Titles are looked up on every save, copy and import: without an index each lookup reads the
    // whole table.
    conn_.exec(CREATE_TITLE_INDEX);

    {
        ImmediateTransaction migration(conn_);
        const std::set<std::string> columns = recipe_columns(conn_);
        for (const LaterColumn& column : LATER_COLUMNS) {
            if (!columns.count(column.name)) {
                conn_.exec(std::string("ALTER TABLE recipes ADD COLUMN ") + column.name + " " +
                           column.definition);
            }
        }
        migration.commit();
    }
    create_cook_tables(conn_);

    SQLite::Statement insert(conn_, INSERT_RECIPE);
    {
        // The count and the seeding form one transaction, so two copies started together on an
        // empty table cannot both seed it.
        ImmediateTransaction seeding(conn_);
        SQLite::Statement count(conn_, "SELECT COUNT(*) FROM recipes");
        count.executeStep();
        if (count.getColumn(0).getInt64() == 0) {
            for (const Recipe& r : RECIPES) insert_recipe(insert, r);
        }
        seeding.commit();
    }

    {
        // Every built-in title wins over the table: its rows get the built-in values, and a title
        // that no row holds is inserted. The rows of each built-in title are found through the
        // index of titles, so that a start reads those rows only, however large the table; only
        // the rows that differ are written, which leaves the same table as writing every one of
        // them.
        ImmediateTransaction sync(conn_);
        std::unordered_map<std::string_view, std::size_t> builtin;  // title -> its last recipe
        for (std::size_t k = 0; k < RECIPES.size(); ++k) builtin[RECIPES[k].title] = k;
        std::vector<bool> present(RECIPES.size(), false);
        std::vector<std::pair<std::int64_t, std::size_t>> stale;  // row id, recipe

        // title=? matches text only, byte for byte, as the values are written.
        SQLite::Statement of_title(conn_, std::string(SELECT_ALL_ROWS) + " WHERE title=?");
        for (std::size_t k = 0; k < RECIPES.size(); ++k) {
            if (builtin[RECIPES[k].title] != k) continue;  // each title once, for its last recipe
            of_title.reset();
            of_title.bind(1, RECIPES[k].title);
            while (of_title.executeStep()) {
                present[k] = true;
                if (!holds_fields(of_title, RECIPES[k]))
                    stale.emplace_back(of_title.getColumn(0).getInt64(), k);
            }
        }
        of_title.reset();

        SQLite::Statement update(conn_, UPDATE_RECIPE_BY_ID);
        for (const auto& [id, k] : stale) {
            update.reset();
            bind_recipe_fields(update, RECIPES[k], 1);
            update.bind(17, id);
            update.exec();
        }
        // A title twice in the collection ends with the values of its last recipe, inserted where
        // its first one stands, as inserting the first and updating it with the later ones would.
        for (std::size_t k = 0; k < RECIPES.size(); ++k) {
            const std::size_t last = builtin[RECIPES[k].title];
            if (present[last]) continue;
            insert_recipe(insert, RECIPES[last]);
            present[last] = true;
        }
        sync.commit();
    }
}

Recipe RecipeDB::row_to_dict(SQLite::Statement& row) {
    Recipe r;
    if (!row.getColumn(0).isNull()) r.id = row.getColumn(0).getInt64();
    r.title = read_text(row, 1, "");
    r.country = read_text(row, 2, "");
    r.region = read_text(row, 3, "");
    r.category = read_text(row, 4, "");
    r.type = read_text(row, 5, "");
    r.difficulty = read_text(row, 6, "");
    r.time = read_text(row, 7, "");
    r.servings = read_text(row, 8, "");
    r.yield_type = read_text(row, 9, "personnes");
    const SQLite::Column amount = row.getColumn(10);
    r.base_amount = amount.isNull() ? 4.0 : amount.getDouble();
    r.target_unit = read_text(row, 11, "personnes");
    const SQLite::Column pieces = row.getColumn(12);
    r.piece_count = pieces.isNull() ? 0 : pieces.getInt64();
    r.keywords = read_text(row, 13, "");
    r.ingredients = read_text(row, 14, "");
    r.steps = read_text(row, 15, "");
    r.tips = read_text(row, 16, "");
    r.shopping = read_text(row, 17, "");
    return r;
}

}  // namespace cuivrelle
