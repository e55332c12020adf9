// A large table is read by several connections at once, each a range of row keys. Whatever the keys
// and however many connections read, the search gives what one connection reading the whole table
// gives, and it sees every change the store's own connection has made.
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "recipes/collection.h"
#include "recipes/recipe_db.h"
#include "support/scoped_env.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

// How many connections read a large table, for the life of the object.
class SearchThreads {
public:
    explicit SearchThreads(int n)
        : value_(std::to_string(n)), env_("CUIVRELLE_SEARCH_THREADS", value_.c_str()) {}

private:
    std::string value_;
    testing::ScopedEnv env_;
};

std::int64_t row_count(RecipeDB& db) {
    SQLite::Statement count = db.statement("SELECT COUNT(*) FROM recipes");
    count.executeStep();
    return count.getColumn(0).getInt64();
}

// Copies of the built-in rows with numbered titles, the n-th with the key `key(n)`.
template <typename Key>
void add_copies(RecipeDB& db, int copies, Key key) {
    db.statement("BEGIN").exec();
    SQLite::Statement insert = db.statement(
        "INSERT INTO recipes(id,title,country,region,category,type,keywords,ingredients)"
        " SELECT ?, title || ' ' || ?, country, region, category, type, keywords, ingredients"
        " FROM recipes WHERE title = ?");
    for (int n = 0; n < copies; ++n) {
        insert.reset();
        insert.bind(1, static_cast<std::int64_t>(key(n)));
        insert.bind(2, n);
        insert.bind(3, RECIPES[static_cast<std::size_t>(n) % RECIPES.size()].title);
        insert.exec();
    }
    db.statement("COMMIT").exec();
}

// The store's file made beforehand with a recipes table of its own, which the store then opens.
void make_recipes_table(const testing::TempAppData& appdata, const char* create) {
    std::filesystem::create_directories(appdata.data_dir());
    SQLite::Database old(appdata.db_file().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    old.exec(create);
}

const std::vector<std::string> QUERIES = {"", "p", "pain", "creme brulee", "poulet", "zzzz"};

// The results of every query with one connection, then with several: the same rows in the same order,
// and each row of the table once for the empty query.
void expect_same_with_any_number_of_readers(RecipeDB& db) {
    const std::int64_t rows = row_count(db);
    for (const std::string& query : QUERIES) {
        SCOPED_TRACE("query '" + query + "'");
        std::vector<ResultRow> alone;
        {
            const SearchThreads one(1);
            alone = db.search_rows(query);
        }
        if (query.empty()) {
            ASSERT_EQ(static_cast<std::int64_t>(alone.size()), rows);
            std::set<std::optional<std::int64_t>> ids;
            for (const ResultRow& row : alone) ids.insert(row.id);
            EXPECT_EQ(static_cast<std::int64_t>(ids.size()), rows);
        }
        for (const int readers : {2, 3, 6}) {
            const SearchThreads several(readers);
            EXPECT_EQ(db.search_rows(query), alone) << readers << " connections";
            EXPECT_EQ(db.search_rows(query, "France", "Pâtisserie"),
                      [&] {
                          const SearchThreads one(1);
                          return db.search_rows(query, "France", "Pâtisserie");
                      }())
                << readers << " connections, with filters";
        }
    }
}

TEST(SearchInParts, KeysDenseSparseOrAtTheEndsOfTheirRangeGiveTheResultsOfOneConnection) {
    struct Shape {
        const char* name;
        std::int64_t (*key)(int n);
    };
    const Shape shapes[] = {
        {"keys one after the other", [](int n) -> std::int64_t { return 1000 + n; }},
        {"keys far apart",
         [](int n) -> std::int64_t { return 1000 + static_cast<std::int64_t>(n) * 7919 * 7919; }},
        // The smallest and largest keys there are: the span of keys does not fit a signed number.
        {"keys at both ends",
         [](int n) -> std::int64_t {
             return n % 2 == 0 ? std::numeric_limits<std::int64_t>::min() + n
                               : std::numeric_limits<std::int64_t>::max() - n;
         }},
        {"negative keys", [](int n) -> std::int64_t { return -5000 + n; }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const testing::TempAppData appdata;
        RecipeDB db;
        add_copies(db, 2500, shape.key);
        expect_same_with_any_number_of_readers(db);
    }
}

TEST(SearchInParts, ATableWithAColumnNamedAfterTheRowKeyIsReadWhole) {
    const testing::TempAppData appdata;
    make_recipes_table(
        appdata,
        "CREATE TABLE recipes(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, country TEXT, region "
        "TEXT,"
        " category TEXT, type TEXT, difficulty TEXT, time TEXT, servings TEXT, yield_type TEXT,"
        " base_amount REAL, target_unit TEXT, piece_count INTEGER, keywords TEXT, ingredients TEXT,"
        " steps TEXT, tips TEXT, shopping TEXT, RowId INTEGER)");
    RecipeDB db;
    add_copies(db, 2500, [](int n) { return 1000 + n; });
    // Values of that column that would leave most rows out of any range of keys.
    db.statement("UPDATE recipes SET RowId = CASE WHEN id % 3 = 0 THEN NULL ELSE -id END").exec();
    const SearchThreads several(4);
    EXPECT_EQ(static_cast<std::int64_t>(db.search_rows("").size()), row_count(db));
    expect_same_with_any_number_of_readers(db);
}

TEST(SearchInParts, WhenNoOtherConnectionCanOpenTheStoreItsOwnReadsAlone) {
    const testing::TempAppData appdata;
    RecipeDB db;
    add_copies(db, 3000, [](int n) { return 1000 + n; });
    std::vector<ResultRow> alone;
    {
        const SearchThreads one(1);
        alone = db.search_rows("pain");
    }
    // The file moved away after the store opened it: its connection still reads it, no new one can.
    const std::filesystem::path moved = appdata.data_dir() / "ailleurs.sqlite";
    std::filesystem::rename(appdata.db_file(), moved);
    std::vector<ResultRow> found, again;
    {
        const SearchThreads several(4);
        found = db.search_rows("pain");
        again = db.search_rows("pain");
    }
    std::filesystem::rename(moved, appdata.db_file());
    EXPECT_EQ(found, alone);
    EXPECT_EQ(again, alone);
}

TEST(SearchInParts, ChangesOfTheStoresConnectionAreFoundByTheNextSearch) {
    const testing::TempAppData appdata;
    RecipeDB db;
    add_copies(db, 3000, [](int n) { return 1000 + n; });
    const SearchThreads several(4);
    const auto titles_found = [&](const std::string& query) {
        std::vector<std::string> titles;
        for (const ResultRow& row : db.search_rows(query)) titles.push_back(row.title);
        std::sort(titles.begin(), titles.end());
        return titles;
    };
    ASSERT_TRUE(titles_found("kouglof").empty());  // the first search fills every page buffer

    db.statement("UPDATE recipes SET title = 'Kouglof alsacien' WHERE id = 2500").exec();
    EXPECT_EQ(titles_found("kouglof"), std::vector<std::string>{"Kouglof alsacien"});

    db.statement("INSERT INTO recipes(id, title) VALUES(9000000, 'Kouglof aux raisins')").exec();
    EXPECT_EQ(titles_found("kouglof"), (std::vector<std::string>{"Kouglof alsacien", "Kouglof aux raisins"}));

    db.statement("DELETE FROM recipes WHERE id = 2500").exec();
    EXPECT_EQ(titles_found("kouglof"), std::vector<std::string>{"Kouglof aux raisins"});

    // What the store's connection has not committed yet, only it can see: it reads alone.
    db.statement("BEGIN").exec();
    db.statement("UPDATE recipes SET title = 'Kouglof de Noël' WHERE id = 9000000").exec();
    EXPECT_EQ(titles_found("kouglof"), std::vector<std::string>{"Kouglof de Noël"});
    db.statement("ROLLBACK").exec();
    EXPECT_EQ(titles_found("kouglof"), std::vector<std::string>{"Kouglof aux raisins"});
}

// Another program (another connection) changes the table between two searches: the next search of
// the pool, whose threads and page buffers were kept from the first, finds the table as it is now.
TEST(SearchInParts, ChangesOfAnotherProgramBetweenTwoSearchesAreFoundByThePool) {
    for (const int threads : {1, 2, 6}) {
        SCOPED_TRACE(std::to_string(threads) + " thread(s)");
        const testing::TempAppData appdata;
        RecipeDB db;
        add_copies(db, 6000, [](int n) { return 1000 + n; });
        const SearchThreads pool(threads);
        const auto titles_found = [&](const std::string& query) {
            std::vector<std::string> titles;
            for (const ResultRow& row : db.search_rows(query)) titles.push_back(row.title);
            std::sort(titles.begin(), titles.end());
            return titles;
        };
        ASSERT_TRUE(titles_found("kouglof").empty());  // the first search fills every page buffer
        const std::vector<ResultRow> before = db.search_rows("pain");

        SQLite::Database other(appdata.db_file().string(), SQLite::OPEN_READWRITE);
        // Rows at both ends and in the middle of the keys, each in another range.
        other.exec("UPDATE recipes SET title = 'Kouglof alsacien' WHERE id IN (1001, 4000, 6999)");
        EXPECT_EQ(titles_found("kouglof"), std::vector<std::string>(3, "Kouglof alsacien"));

        other.exec("INSERT INTO recipes(id, title) VALUES(9000000, 'Kouglof aux raisins')");
        other.exec("INSERT INTO recipes(id, title) VALUES(-9000000, 'Kouglof aux noix')");
        EXPECT_EQ(titles_found("kouglof"),
                  (std::vector<std::string>{"Kouglof alsacien", "Kouglof alsacien", "Kouglof alsacien",
                                            "Kouglof aux noix", "Kouglof aux raisins"}));

        other.exec("DELETE FROM recipes WHERE title LIKE 'Kouglof%'");
        EXPECT_TRUE(titles_found("kouglof").empty());

        // A change of many rows across every range: the results are those of one connection reading
        // the whole table as it is now.
        other.exec("UPDATE recipes SET keywords = keywords || ' pain' WHERE id % 7 = 0");
        const std::vector<ResultRow> after = db.search_rows("pain");
        EXPECT_NE(after, before);
        {
            const SearchThreads one(1);
            EXPECT_EQ(after, db.search_rows("pain"));
        }
        SQLite::Statement count(other, "SELECT COUNT(*) FROM recipes WHERE id % 7 = 0");
        count.executeStep();
        EXPECT_GE(static_cast<std::int64_t>(after.size()), count.getColumn(0).getInt64());
    }
}

// Rows whose texts do not all lie plainly in their record, read by SQLite: a text continued on
// overflow pages, a blob, NULLs, and rows written before a searched column was added, which give
// that column's default. They are found as one connection reading the whole table finds them.
TEST(SearchInParts, RowsWhoseTextsSqliteMustFetchAreFoundLikeTheOthers) {
    const testing::TempAppData appdata;
    {
        std::filesystem::create_directories(appdata.data_dir());
        SQLite::Database old(appdata.db_file().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        old.exec(
            "CREATE TABLE recipes(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, country TEXT, region "
            "TEXT,"
            " category TEXT, type TEXT, difficulty TEXT, time TEXT, servings TEXT, yield_type TEXT,"
            " base_amount REAL, target_unit TEXT, piece_count INTEGER, ingredients TEXT, steps TEXT, tips "
            "TEXT,"
            " shopping TEXT)");
        old.exec("BEGIN");
        SQLite::Statement insert(
            old,
            "INSERT INTO recipes(title, country, category, ingredients) VALUES(?, 'France', "
            "'Pâtisserie', '250 g farine')");
        for (int n = 0; n < 2000; ++n) {
            insert.reset();
            insert.bind(1, "Brioche " + std::to_string(n));
            insert.exec();
        }
        old.exec("COMMIT");
        old.exec("ALTER TABLE recipes ADD COLUMN keywords TEXT DEFAULT 'kouglof du dimanche'");
    }
    RecipeDB db;
    add_copies(db, 2000, [](int n) { return 100000 + n; });
    db.statement(
          "UPDATE recipes SET ingredients = ingredients || ' ' || replace(hex(zeroblob(6000)), '0', 'x') || "
          "' kouglof' WHERE id % 97 = 0")
        .exec();
    db.statement("UPDATE recipes SET title = CAST('Kouglof en moule ' || id AS BLOB) WHERE id % 89 = 0")
        .exec();
    db.statement("UPDATE recipes SET keywords = NULL, country = NULL WHERE id % 13 = 0").exec();
    std::vector<ResultRow> alone;
    {
        const SearchThreads one(1);
        alone = db.search_rows("kouglof");
    }
    // A row written before the column came, with its default; a long text; a blob title.
    std::set<std::int64_t> found;
    for (const ResultRow& row : alone) found.insert(row.id.value_or(0));
    for (const std::int64_t id : {std::int64_t{1}, std::int64_t{97 * 1050}, std::int64_t{89 * 1130}})
        EXPECT_EQ(found.count(id), 1u) << id;
    EXPECT_GT(alone.size(), 1800u);
    for (const int readers : {2, 6}) {
        const SearchThreads several(readers);
        EXPECT_EQ(db.search_rows("kouglof"), alone) << readers << " connections";
    }
    expect_same_with_any_number_of_readers(db);
}

// A table whose id is not known to be its row key (no AUTOINCREMENT says so) is read by SQLite
// connections over the file in memory: the same results, and another program's changes seen.
TEST(SearchInParts, ATableWhoseKeyIsNotKnownToBeItsIdIsReadBySqlite) {
    const testing::TempAppData appdata;
    make_recipes_table(
        appdata,
        "CREATE TABLE recipes(id INTEGER PRIMARY KEY, title TEXT, country TEXT, region TEXT, category "
        "TEXT,"
        " type TEXT, difficulty TEXT, time TEXT, servings TEXT, yield_type TEXT, base_amount REAL,"
        " target_unit TEXT, piece_count INTEGER, keywords TEXT, ingredients TEXT, steps TEXT, tips TEXT,"
        " shopping TEXT)");
    RecipeDB db;
    add_copies(db, 3000, [](int n) { return 1000 + n; });
    expect_same_with_any_number_of_readers(db);
    const SearchThreads several(6);
    ASSERT_TRUE(db.search_rows("kouglof").empty());
    SQLite::Database other(appdata.db_file().string(), SQLite::OPEN_READWRITE);
    other.exec("UPDATE recipes SET title = 'Kouglof alsacien' WHERE id IN (1001, 2500, 3999)");
    EXPECT_EQ(db.search_rows("kouglof").size(), 3u);
}

// The rows written into a vector of earlier results are those of a search into an empty one, whether
// it held more rows than the search finds or fewer.
TEST(SearchInParts, ASearchWrittenOverEarlierResultsGivesTheSameRows) {
    const testing::TempAppData appdata;
    RecipeDB db;
    add_copies(db, 3000, [](int n) { return 1000 + n; });
    const SearchThreads several(4);
    std::vector<ResultRow> rows;
    for (const char* query : {"", "pain", "p", "zzzz", "creme brulee", ""}) {
        SCOPED_TRACE(query);
        db.search_rows_into(rows, query, "Tous", "Toutes");
        EXPECT_EQ(rows, db.search_rows(query));
    }
}

// Bytes of the store's file that this process holds in memory through maps of it.
std::int64_t mapped_bytes_of(const std::filesystem::path& file) {
    const std::string name = std::filesystem::canonical(file).string();
    std::ifstream smaps("/proc/self/smaps");
    std::int64_t bytes = 0;
    bool in_file = false;
    for (std::string line; std::getline(smaps, line);) {
        // A map's heading: "start-end perms offset dev inode path"; its figures follow it.
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') < line.find(' ')) {
            in_file =
                line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0;
        } else if (in_file && line.starts_with("Rss:")) {
            bytes += std::stoll(line.substr(4)) * 1024;
        }
    }
    return bytes;
}

// A map of the file is each connection's own, and the ranges a reader takes change from search to
// search: readers that mapped the file for themselves would leave the process holding the table once
// for each of them. Whatever the searches, the process holds the file once at most.
TEST(SearchInParts, TheProcessHoldsTheTableOnceWhateverTheReaders) {
    const testing::TempAppData appdata;
    RecipeDB db;
    add_copies(db, 6000, [](int n) { return 1000 + n; });
    const auto file_size = static_cast<std::int64_t>(std::filesystem::file_size(db.path()));
    const SearchThreads several(6);
    // The start's checks read all of the file through the store's map.
    SQLite::Statement all = db.statement("SELECT * FROM recipes");
    while (all.executeStep()) {
    }
    all.reset();
    ASSERT_GE(mapped_bytes_of(db.path()), file_size / 2);
    for (const char* query : {"p", "e", "a", "pain", "p", "e", "a", "p"}) {
        SCOPED_TRACE(query);
        ASSERT_FALSE(db.search_rows(query).empty());
        EXPECT_LE(mapped_bytes_of(db.path()), file_size + 4096);
    }
}

// A store in write-ahead mode keeps its latest changes in its log, not in the file: a search in
// parts finds them all the same, and what another connection writes later too.
TEST(SearchInParts, AStoreInWriteAheadModeIsSearchedAsItIsNow) {
    const testing::TempAppData appdata;
    RecipeDB db;
    add_copies(db, 6000, [](int n) { return 1000 + n; });
    {
        SQLite::Statement wal = db.statement("PRAGMA journal_mode=WAL");
        ASSERT_TRUE(wal.executeStep());
        ASSERT_EQ(wal.getColumn(0).getString(), "wal");
    }
    const SearchThreads several(6);
    SQLite::Database other(appdata.db_file().string(), SQLite::OPEN_READWRITE);
    other.exec("PRAGMA wal_autocheckpoint=0");
    other.exec("UPDATE recipes SET title = 'Kouglof alsacien' WHERE id IN (1001, 4000, 6999)");
    std::vector<std::string> titles;
    for (const ResultRow& row : db.search_rows("kouglof")) titles.push_back(row.title);
    EXPECT_EQ(titles, std::vector<std::string>(3, "Kouglof alsacien"));
    expect_same_with_any_number_of_readers(db);
}

}  // namespace
}  // namespace cuivrelle
