// TableImage against SQLite itself. Files that SQLite writes, at several page sizes, with reserved
// bytes and with pointer-map pages, are read both ways row by row; a column added after rows were
// written is left to SQLite in the rows written before; and files with bytes changed or cut at random
// are read or refused, never read past (run in the sanitizer build, where a read past the image stops
// the test, and everywhere the values given must lie inside the image).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "recipes/table_image.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;

// A folder of the test's files, removed at the end.
struct TempDir {
    fs::path path = testing::make_temp_dir("cuivrelle-table-image");
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The whole file, read at once (the files of the largest pages weigh megabytes).
std::string file_bytes(const fs::path& file) {
    std::string bytes(static_cast<std::size_t>(fs::file_size(file)), '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return bytes;
}

// A value as it is written to a table and as SQLite reads it back.
struct Cell {
    int type = SQLITE_NULL;  // SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_BLOB
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;  // a text's or a blob's
};

Cell text(std::string bytes) {
    return {SQLITE_TEXT, 0, 0, std::move(bytes)};
}
Cell blob(std::string bytes) {
    return {SQLITE_BLOB, 0, 0, std::move(bytes)};
}

struct StoredRow {
    std::int64_t key;
    std::vector<Cell> cells;
};

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int at, std::int64_t key) { check(sqlite3_bind_int64(stmt_, at, key)); }
    void bind(int at, const Cell& cell) {
        // A zero-length value needs a pointer that is not null, or SQLite binds NULL.
        static const char nothing = 0;
        const char* bytes = cell.bytes.empty() ? &nothing : cell.bytes.data();
        const int size = static_cast<int>(cell.bytes.size());
        switch (cell.type) {
            case SQLITE_NULL:
                check(sqlite3_bind_null(stmt_, at));
                break;
            case SQLITE_INTEGER:
                check(sqlite3_bind_int64(stmt_, at, cell.integer));
                break;
            case SQLITE_FLOAT:
                check(sqlite3_bind_double(stmt_, at, cell.real));
                break;
            case SQLITE_TEXT:
                check(sqlite3_bind_text(stmt_, at, bytes, size, SQLITE_TRANSIENT));
                break;
            default:
                check(sqlite3_bind_blob(stmt_, at, bytes, size, SQLITE_TRANSIENT));
                break;
        }
    }
    // True while there is a row to read.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(stmt_);
        return false;
    }
    Cell cell(int column) const {
        Cell read;
        read.type = sqlite3_column_type(stmt_, column);
        if (read.type == SQLITE_INTEGER) read.integer = sqlite3_column_int64(stmt_, column);
        if (read.type == SQLITE_FLOAT) read.real = sqlite3_column_double(stmt_, column);
        if (read.type == SQLITE_TEXT || read.type == SQLITE_BLOB) {
            const void* bytes = sqlite3_column_blob(stmt_, column);
            const int size = sqlite3_column_bytes(stmt_, column);
            if (size > 0) read.bytes.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
        }
        return read;
    }
    int columns() const { return sqlite3_column_count(stmt_); }

private:
    void check(int rc) const {
        if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Db {
public:
    explicit Db(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    sqlite3* handle() const { return db_; }
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + message);
        }
    }
    // The rows into `sql` (an INSERT whose first parameter is the key), in one transaction.
    void insert(const std::string& sql, const std::vector<StoredRow>& rows) {
        exec("BEGIN");
        Statement statement(db_, sql);
        for (const StoredRow& row : rows) {
            statement.bind(1, row.key);
            for (std::size_t k = 0; k < row.cells.size(); ++k)
                statement.bind(static_cast<int>(k) + 2, row.cells[k]);
            statement.step();
        }
        exec("COMMIT");
    }

private:
    sqlite3* db_ = nullptr;
};

// The rows of table t as SQLite reads them, in key order.
std::vector<StoredRow> stored_rows(const fs::path& file) {
    Db db(file);
    Statement select(db.handle(), "SELECT rowid, * FROM t ORDER BY rowid");
    std::vector<StoredRow> rows;
    while (select.step()) {
        StoredRow row{select.cell(0).integer, {}};
        for (int k = 1; k < select.columns(); ++k) row.cells.push_back(select.cell(k));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::uint32_t root_of(const fs::path& file, const std::string& name) {
    Db db(file);
    Statement select(db.handle(), "SELECT rootpage FROM sqlite_master WHERE name='" + name + "'");
    if (!select.step()) throw std::runtime_error("no " + name + " in the file");
    return static_cast<std::uint32_t>(select.cell(0).integer);
}

const unsigned char* bytes_of(const std::string& image) {
    return reinterpret_cast<const unsigned char*>(image.data());
}

// The numbers of the file's format, big-endian.
std::uint32_t get16(const std::string& image, std::size_t at) {
    return static_cast<std::uint32_t>(bytes_of(image)[at]) << 8 | bytes_of(image)[at + 1];
}
std::uint32_t get32(const std::string& image, std::size_t at) {
    return get16(image, at) << 16 | get16(image, at + 2);
}
void put16(std::string& image, std::size_t at, std::uint32_t value) {
    image[at] = static_cast<char>(value >> 8);
    image[at + 1] = static_cast<char>(value);
}
void put32(std::string& image, std::size_t at, std::uint32_t value) {
    put16(image, at, value >> 16);
    put16(image, at + 2, value & 0xFFFF);
}

// Where a page begins in the file, and where its b-tree header begins (after the file's header on page 1).
std::size_t page_start(std::uint32_t page, std::size_t page_size) {
    return (page - 1) * page_size;
}
std::size_t header_of(std::uint32_t page, std::size_t page_size) {
    return page_start(page, page_size) + (page == 1 ? 100 : 0);
}
std::size_t page_size_of(const std::string& image) {
    const std::size_t size = get16(image, 16);
    return size == 1 ? 65536 : size;
}

// The pages of a table's b-tree in a well-formed file, found from the root down.
struct TablePages {
    std::vector<std::uint32_t> interior;
    std::vector<std::uint32_t> leaves;  // in key order
    std::size_t depth = 1;              // the levels of pages, the leaves' one included
};

void walk(const std::string& image, std::uint32_t page, std::size_t level, TablePages& pages) {
    const std::size_t page_size = page_size_of(image);
    const std::size_t h = header_of(page, page_size);
    pages.depth = std::max(pages.depth, level);
    if (image[h] == 0x0D) {
        pages.leaves.push_back(page);
        return;
    }
    ASSERT_EQ(image[h], 0x05) << "page " << page;
    pages.interior.push_back(page);
    const std::size_t cells = get16(image, h + 3);
    for (std::size_t k = 0; k < cells; ++k)
        walk(image, get32(image, page_start(page, page_size) + get16(image, h + 12 + 2 * k)), level + 1,
             pages);
    walk(image, get32(image, h + 8), level + 1, pages);
}

TablePages table_pages(const std::string& image, std::uint32_t root) {
    TablePages pages;
    walk(image, root, 1, pages);
    return pages;
}

// A row as TableImage gives it: its values, or left to SQLite.
struct ImageRow {
    std::int64_t key;
    bool left;
    std::vector<std::optional<std::string>> values;
};

std::vector<ImageRow> read_image(const std::string& image, std::uint32_t root,
                                 const std::vector<int>& columns) {
    const TableImage table(bytes_of(image), image.size(), root, columns);
    std::vector<ImageRow> rows;
    std::vector<ImageValue> values;
    for (std::uint32_t leaf : table.leaves()) {
        table.read_leaf(
            leaf, values,
            [&](std::int64_t key, const std::vector<ImageValue>& given) {
                EXPECT_EQ(given.size(), columns.size());
                ImageRow row{key, false, {}};
                for (const ImageValue& value : given) {
                    EXPECT_TRUE(!value.null || value.bytes.empty());
                    row.values.push_back(value.null ? std::nullopt : std::optional<std::string>(value.bytes));
                }
                rows.push_back(std::move(row));
            },
            [&](std::int64_t key) {
                rows.push_back({key, true, {}});
            });
    }
    return rows;
}

// Builds the table and reads every leaf; throws what TableImage throws.
void read_everything(const std::string& image, std::uint32_t root, const std::vector<int>& columns) {
    // Exactly as long as the image: a read past it is one past a block of the heap.
    const std::unique_ptr<unsigned char[]> bytes(new unsigned char[image.size()]);
    if (!image.empty()) std::memcpy(bytes.get(), image.data(), image.size());
    const TableImage table(bytes.get(), image.size(), root, columns);
    std::vector<ImageValue> values;
    for (std::uint32_t leaf : table.leaves())
        table.read_leaf(
            leaf, values, [](std::int64_t, const std::vector<ImageValue>&) {}, [](std::int64_t) {});
}

std::string describe(const Cell& cell) {
    switch (cell.type) {
        case SQLITE_NULL:
            return "NULL";
        case SQLITE_INTEGER:
            return "integer " + std::to_string(cell.integer);
        case SQLITE_FLOAT:
            return "real " + std::to_string(cell.real);
        case SQLITE_TEXT:
            return "text of " + std::to_string(cell.bytes.size()) + " bytes";
        default:
            return "blob of " + std::to_string(cell.bytes.size()) + " bytes";
    }
}

// Random values: texts that are French, empty or ill-formed UTF-8 (with NUL bytes), blobs, numbers,
// and texts long enough to continue on overflow pages.
class Values {
public:
    explicit Values(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t operator()() { return rng_(); }

    // A value that lies on the page whatever its size: a short text or blob, or NULL.
    Cell plain() {
        switch (rng_() % 6) {
            case 0:
                return {};
            case 1:
                return text("");
            case 2:
                return text(french(1 + rng_() % 4));
            case 3:
                return text(ill_formed());
            case 4:
                return blob(bytes(rng_() % 30));
            default:
                return blob("");
        }
    }
    Cell number() {
        static constexpr std::int64_t SOME[] = {0,
                                                1,
                                                -1,
                                                127,
                                                128,
                                                -32768,
                                                8388607,
                                                2147483648LL,
                                                std::numeric_limits<std::int64_t>::min(),
                                                std::numeric_limits<std::int64_t>::max()};
        if (rng_() % 3 == 0) return {SQLITE_FLOAT, 0, static_cast<double>(rng_() % 100000) / 7.0, {}};
        const std::int64_t integer =
            rng_() % 2 ? SOME[rng_() % std::size(SOME)] : static_cast<std::int64_t>(rng_());
        return {SQLITE_INTEGER, integer, 0, {}};
    }
    Cell long_text(std::size_t least, std::size_t most) {
        // Words and ill-formed bytes over and over, a few of them changed here and there.
        const std::string piece = french(20) + ill_formed() + " ";
        const std::size_t size = least + rng_() % (most - least);
        std::string out;
        while (out.size() < size) out += piece;
        out.resize(size);
        for (std::size_t k = 0; k < size / 100; ++k) out[rng_() % size] = static_cast<char>(rng_());
        return rng_() % 4 ? text(out) : blob(out);
    }
    // Any value, weighted towards the plain ones.
    Cell any() {
        const std::uint64_t pick = rng_() % 1000;
        if (pick < 300) return number();
        if (pick < 350) return long_text(2000, 9000);
        if (pick < 353) return long_text(70000, 90000);  // beyond even the largest page
        return plain();
    }
    std::string bytes(std::size_t size) {
        std::string out(size, '\0');
        for (char& c : out) c = static_cast<char>(rng_());
        return out;
    }
    std::string french(std::size_t words) {
        static const char* const WORDS[] = {"crème",  "brûlée", "œuf", "farine", "Noël",
                                            "gâteau", "à",      "thé", "pâte",   "feuilletée",
                                            "sel",    "poivre", "Ça",  "déjà"};
        std::string out;
        for (std::size_t k = 0; k < words; ++k)
            out += (k ? " " : "") + std::string(WORDS[rng_() % std::size(WORDS)]);
        return out;
    }
    std::string ill_formed() {
        static const char* const PIECES[] = {
            "\xC3", "\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\xC0\xAF", "\xED\xA0\x80", "\xFF\xFE", "é", "a"};
        std::string out;
        for (std::uint64_t k = 1 + rng_() % 5; k > 0; --k) out += PIECES[rng_() % std::size(PIECES)];
        if (rng_() % 3 == 0) out.insert(out.begin() + static_cast<long>(rng_() % out.size()), '\0');
        return out;
    }

private:
    std::mt19937_64 rng_;
};

constexpr int COLUMNS = 5;

std::vector<StoredRow> random_rows(Values& values, const std::vector<std::int64_t>& keys) {
    std::vector<StoredRow> rows;
    for (std::int64_t key : keys) {
        StoredRow row{key, {}};
        // Half of the rows hold only values that lie plainly on the page.
        const bool plain = values() % 2 == 0;
        for (int k = 0; k < COLUMNS; ++k) row.cells.push_back(plain ? values.plain() : values.any());
        rows.push_back(std::move(row));
    }
    return rows;
}

struct FileCase {
    int page_size;
    int reserved;  // bytes at the end of each page that the pages' content does not use
    bool auto_vacuum;
    std::size_t least_depth;
};

// What a row of SQLite must become.
enum class Expect { Given, Left, Either };

Expect expectation(const StoredRow& row, const std::vector<int>& columns, std::size_t usable) {
    const std::size_t most_local = usable - 35;
    std::size_t payload = 1;  // at most: the record's header size
    for (const Cell& cell : row.cells) payload += 3 + std::max<std::size_t>(cell.bytes.size(), 8);
    bool long_value = false;
    for (int column : columns) {
        const Cell& cell = row.cells[static_cast<std::size_t>(column)];
        if (cell.type == SQLITE_INTEGER || cell.type == SQLITE_FLOAT) return Expect::Left;
        long_value = long_value || cell.bytes.size() > most_local;
    }
    if (long_value) return Expect::Left;  // a value that cannot lie whole on the page
    // The record lies whole on its page: its values are read from there.
    if (payload <= most_local) return Expect::Given;
    return Expect::Either;  // continued on overflow pages: the values read must still be SQLite's
}

TEST(TableImage, EveryRowGivesTheValuesSqliteReads) {
    const FileCase cases[] = {
        {512, 0, false, 3},
        {1024, 0, false, 3},
        {4096, 0, false, 2},
        {65536, 0, false, 2},
        {512, 32, false, 3},  // the least usable part of a page that SQLite allows: 480
                              // bytes
        {1024, 8, true, 3},   // pointer-map pages among the table's, and pages moved on deletion
    };
    const std::vector<std::vector<int>> column_sets = {{0, 1, 2, 3, 4}, {3}, {4, 1}, {2, 0, 3}, {}};
    for (const FileCase& c : cases) {
        SCOPED_TRACE("page size " + std::to_string(c.page_size) + ", reserved " + std::to_string(c.reserved) +
                     (c.auto_vacuum ? ", auto-vacuum" : ""));
        TempDir dir;
        const fs::path file = dir.path / "t.sqlite";
        Values values(static_cast<std::uint64_t>(c.page_size + c.reserved));

        // Keys negative and positive, sparse and in runs, down to the least and up to the greatest.
        std::set<std::int64_t> unique = {std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max(), -1, 0, 1};
        while (unique.size() < 1500) unique.insert(static_cast<std::int64_t>(values() % 20000) - 10000);
        while (unique.size() < 2200) unique.insert(static_cast<std::int64_t>(values()));
        for (std::int64_t key = 100000; unique.size() < 3000; ++key) unique.insert(key);
        std::vector<std::int64_t> keys(unique.begin(), unique.end());
        std::vector<std::int64_t> shuffled = keys;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937_64(values()));
        {
            Db db(file);
            db.exec("PRAGMA page_size=" + std::to_string(c.page_size));
            if (c.reserved) {
                int reserved = c.reserved;
                ASSERT_EQ(sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_RESERVE_BYTES, &reserved),
                          SQLITE_OK);
            }
            if (c.auto_vacuum) db.exec("PRAGMA auto_vacuum=FULL");
            db.exec("CREATE TABLE t(a, b, c, d, e)");  // no type: each value is kept as it is written
            db.insert("INSERT INTO t(rowid, a, b, c, d, e) VALUES (?, ?, ?, ?, ?, ?)",
                      random_rows(values, shuffled));
            // Rows deleted in the middle, a whole run of them and one in three of another.
            db.exec("DELETE FROM t WHERE rowid BETWEEN " + std::to_string(keys[1200]) + " AND " +
                    std::to_string(keys[1700]));
            db.exec("DELETE FROM t WHERE rowid % 3 = 0 AND rowid BETWEEN " + std::to_string(keys[200]) +
                    " AND " + std::to_string(keys[800]));
            // And rows written after, onto the pages freed.
            std::vector<std::int64_t> later;
            for (std::int64_t key = -20000; later.size() < 300;
                 key -= 1 + static_cast<std::int64_t>(values() % 5))
                later.push_back(key);
            db.insert("INSERT INTO t(rowid, a, b, c, d, e) VALUES (?, ?, ?, ?, ?, ?)",
                      random_rows(values, later));
        }
        const std::vector<StoredRow> stored = stored_rows(file);
        const std::uint32_t root = root_of(file, "t");
        const std::string image = file_bytes(file);
        ASSERT_EQ(page_size_of(image), static_cast<std::size_t>(c.page_size));
        ASSERT_EQ(static_cast<unsigned char>(image[20]), c.reserved);
        const std::size_t usable = static_cast<std::size_t>(c.page_size - c.reserved);
        const TablePages pages = table_pages(image, root);
        ASSERT_GE(pages.depth, c.least_depth);
        EXPECT_EQ(TableImage(bytes_of(image), image.size(), root, {0}).leaves(), pages.leaves);

        std::vector<std::int64_t> stored_keys;
        for (const StoredRow& row : stored) stored_keys.push_back(row.key);
        for (const std::vector<int>& columns : column_sets) {
            SCOPED_TRACE("columns " + ::testing::PrintToString(columns));
            const std::vector<ImageRow> read = read_image(image, root, columns);
            std::vector<std::int64_t> read_keys;
            for (const ImageRow& row : read) read_keys.push_back(row.key);
            // Each row once, in key order across the leaves in order.
            ASSERT_EQ(read_keys, stored_keys);

            std::size_t given = 0, left = 0, must_leave = 0;
            for (std::size_t r = 0; r < read.size(); ++r) {
                const StoredRow& row = stored[r];
                const Expect expect = expectation(row, columns, usable);
                must_leave += expect == Expect::Left;
                if (read[r].left) {
                    ++left;
                    EXPECT_NE(expect, Expect::Given)
                        << "row " << row.key << " left with its values on the page";
                    continue;
                }
                ++given;
                EXPECT_NE(expect, Expect::Left)
                    << "row " << row.key << " given a value that SQLite must read";
                for (std::size_t k = 0; k < columns.size(); ++k) {
                    const Cell& cell = row.cells[static_cast<std::size_t>(columns[k])];
                    const std::optional<std::string>& value = read[r].values[k];
                    if (cell.type == SQLITE_NULL) {
                        EXPECT_FALSE(value) << "row " << row.key << ", column " << columns[k];
                    } else {
                        EXPECT_EQ(value, std::optional<std::string>(cell.bytes))
                            << "row " << row.key << ", column " << columns[k] << ": " << describe(cell);
                    }
                }
            }
            EXPECT_GT(given, stored.size() / 3);
            EXPECT_GE(left, must_leave);
            if (columns.empty()) {
                EXPECT_EQ(left, 0u);
            }
            if (columns.size() == static_cast<std::size_t>(COLUMNS)) {
                EXPECT_GT(must_leave, stored.size() / 3);
            }
        }
    }
}

TEST(TableImage, ColumnAddedLaterIsLeftInTheRowsWrittenBefore) {
    TempDir dir;
    const fs::path file = dir.path / "t.sqlite";
    Values values(7);
    std::set<std::int64_t> before;  // the rows whose record has no third column
    {
        Db db(file);
        db.exec("PRAGMA page_size=1024");
        db.exec("CREATE TABLE t(a, b)");
        std::vector<StoredRow> rows;
        for (std::int64_t key = 1; key <= 400; ++key) {
            rows.push_back({key, {values.plain(), values.plain()}});
            before.insert(key);
        }
        db.insert("INSERT INTO t(rowid, a, b) VALUES (?, ?, ?)", rows);
        db.exec("ALTER TABLE t ADD COLUMN c TEXT DEFAULT 'x'");
        // A row written again is written whole, the new column with it.
        db.exec("UPDATE t SET b = 'changé' WHERE rowid % 10 = 0");
        for (std::int64_t key = 10; key <= 400; key += 10) before.erase(key);
        rows.clear();
        for (std::int64_t key = 401; key <= 800; ++key) {
            Cell c = values.plain();
            if (c.type == SQLITE_BLOB) c.type = SQLITE_TEXT;  // a blob would keep its type in a TEXT column
            rows.push_back({key, {values.plain(), values.plain(), c}});
        }
        db.insert("INSERT INTO t(rowid, a, b, c) VALUES (?, ?, ?, ?)", rows);
        // Rows written without the new column take its default into their record.
        rows.clear();
        for (std::int64_t key = 801; key <= 900; ++key)
            rows.push_back({key, {values.plain(), values.plain()}});
        db.insert("INSERT INTO t(rowid, a, b) VALUES (?, ?, ?)", rows);
    }
    const std::vector<StoredRow> stored = stored_rows(file);
    const std::string image = file_bytes(file);
    const std::uint32_t root = root_of(file, "t");
    ASSERT_GT(table_pages(image, root).leaves.size(), 10u);

    const struct {
        std::vector<int> columns;
        bool old_rows_left;
    } cases[] = {{{2}, true}, {{0, 1}, false}, {{1, 0, 2}, true}, {{0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("columns " + ::testing::PrintToString(c.columns));
        const std::vector<ImageRow> read = read_image(image, root, c.columns);
        ASSERT_EQ(read.size(), stored.size());
        for (std::size_t r = 0; r < read.size(); ++r) {
            const StoredRow& row = stored[r];
            ASSERT_EQ(read[r].key, row.key);
            EXPECT_EQ(read[r].left, c.old_rows_left && before.count(row.key) > 0) << "row " << row.key;
            if (read[r].left) continue;
            for (std::size_t k = 0; k < c.columns.size(); ++k) {
                const Cell& cell = row.cells[static_cast<std::size_t>(c.columns[k])];
                EXPECT_EQ(read[r].values[k],
                          cell.type == SQLITE_NULL ? std::nullopt : std::optional<std::string>(cell.bytes))
                    << "row " << row.key << ", column " << c.columns[k];
            }
        }
    }
}

TEST(TableImage, ValueWhereTheRecordLeavesItsPageIsGivenOnlyWhole) {
    // A short text followed by a blob that continues on overflow pages: over the sizes of both, the
    // text ends before, at and after the end of the part of the record kept on the page.
    TempDir dir;
    const fs::path file = dir.path / "t.sqlite";
    Values values(13);
    {
        Db db(file);
        db.exec("PRAGMA page_size=512");
        db.exec("CREATE TABLE t(a, b)");
        std::vector<StoredRow> rows;
        for (std::int64_t key = 1; key <= 4000; ++key) {
            std::string a = values.bytes(1 + values() % 80);
            for (char& c : a) c = static_cast<char>(c | 0x01);  // no NUL: unlike an overflow page's number
            rows.push_back({key, {text(a), blob(values.bytes(400 + values() % 1200))}});
        }
        db.insert("INSERT INTO t(rowid, a, b) VALUES (?, ?, ?)", rows);
    }
    const std::vector<StoredRow> stored = stored_rows(file);
    const std::vector<ImageRow> read = read_image(file_bytes(file), root_of(file, "t"), {0});
    ASSERT_EQ(read.size(), stored.size());
    // The file's format keeps at least this much of a record on its page, and at most that much.
    const std::size_t usable = 512, least_local = (usable - 12) * 32 / 255 - 23, most_local = usable - 35;
    std::size_t left = 0;
    for (std::size_t r = 0; r < read.size(); ++r) {
        ASSERT_EQ(read[r].key, stored[r].key);
        const std::string& a = stored[r].cells[0].bytes;
        const std::size_t end = 5 + a.size();  // at most: the record's header, then the text
        if (read[r].left) {
            ++left;
            EXPECT_GT(end, least_local) << "row " << stored[r].key << " left with its text on the page";
        } else {
            EXPECT_LE(a.size(), most_local);
            EXPECT_EQ(read[r].values[0], a)
                << "row " << stored[r].key << ", a text of " << a.size() << " bytes";
        }
    }
    EXPECT_GT(left, 100u);
    EXPECT_LT(left, stored.size() - 100);
}

TEST(TableImage, ReservedSerialTypeIsLeftToSqlite) {
    TempDir dir;
    const fs::path file = dir.path / "t.sqlite";
    {
        Db db(file);
        db.exec("CREATE TABLE t(a, b)");
        db.exec("INSERT INTO t(rowid, a, b) VALUES (1, NULL, 'un'), (2, NULL, 'deux'), (3, NULL, 'trois')");
    }
    std::string image = file_bytes(file);
    const std::uint32_t root = root_of(file, "t");
    const std::size_t h = header_of(root, page_size_of(image));
    ASSERT_EQ(image[h], 0x0D);
    // The record of the cell at the given place: its payload's size, its key, its header's size, then
    // the type of column a (NULL, 0), each one byte in a row this short.
    const auto type_of_a = [&](std::size_t k) -> char& {
        return image[page_start(root, page_size_of(image)) + get16(image, h + 8 + 2 * k) + 3];
    };
    for (std::size_t k = 0; k < 3; ++k) ASSERT_EQ(type_of_a(k), 0);
    type_of_a(0) = 10;
    type_of_a(1) = 11;
    for (const std::vector<int>& columns : {std::vector<int>{1}, std::vector<int>{0, 1}}) {
        const std::vector<ImageRow> read = read_image(image, root, columns);
        ASSERT_EQ(read.size(), 3u);
        for (const ImageRow& row : read) {
            // The cells lie in key order on the page: those of the keys 1 and 2 were changed.
            EXPECT_EQ(row.left, row.key != 3) << "row " << row.key;
        }
        EXPECT_EQ(read[2].values.back(), "trois");
    }
}

// A small file whose table t has an interior level under its root, texts on overflow pages, numbers,
// NULLs and freed cells; and an index t_a beside it.
struct SmallFile {
    std::string image;
    std::uint32_t root = 0;
    std::uint32_t index_root = 0;
    TablePages pages;
};

SmallFile small_file(const fs::path& file) {
    Values values(11);
    {
        Db db(file);
        db.exec("PRAGMA page_size=512");
        db.exec("CREATE TABLE t(a, b, c)");
        db.exec("CREATE INDEX t_a ON t(a)");
        std::vector<StoredRow> rows;
        for (std::int64_t key = 1; key <= 700; ++key) {
            Cell c = values() % 10 == 0 ? values.long_text(600, 3000) : values.plain();
            rows.push_back(
                {key * 7 - 1000, {values.plain(), values() % 3 ? values.plain() : values.number(), c}});
        }
        db.insert("INSERT INTO t(rowid, a, b, c) VALUES (?, ?, ?, ?)", rows);
        db.exec("DELETE FROM t WHERE rowid % 11 = 0");
    }
    SmallFile small{file_bytes(file), root_of(file, "t"), root_of(file, "t_a"), {}};
    small.pages = table_pages(small.image, small.root);
    return small;
}

// Changes to a well-formed file: anywhere, and pointedly where the walk and the reading of rows look.
class Damage {
public:
    Damage(const SmallFile& file, std::uint64_t seed)
        : file_(file),
          page_size_(page_size_of(file.image)),
          pages_(file.image.size() / page_size_),
          rng_(seed) {}

    void change(std::string& image) {
        switch (rng_() % 10) {
            case 0:
                image[rng_() % image.size()] = static_cast<char>(rng_());
                break;
            case 1: {  // a run of bytes
                const std::size_t at = rng_() % image.size();
                const std::size_t end = std::min(image.size(), at + 1 + rng_() % 64);
                const std::uint64_t fill = rng_() % 3;
                for (std::size_t i = at; i < end; ++i)
                    image[i] = static_cast<char>(fill == 0 ? 0xFF : fill == 1 ? 0 : rng_());
                break;
            }
            case 2: {  // a page's type
                static constexpr unsigned char TYPES[] = {0x00, 0x02, 0x05, 0x0A, 0x0D, 0xFF};
                const std::uint64_t pick = rng_() % (std::size(TYPES) + 1);
                image[header_of(any_page(), page_size_)] =
                    static_cast<char>(pick < std::size(TYPES) ? TYPES[pick] : rng_());
                break;
            }
            case 3: {  // a page's count of cells
                const std::uint32_t page = any_page();
                const std::size_t h = header_of(page, page_size_);
                const std::size_t room = (page_size_ - (h - page_start(page, page_size_)) - 8) / 2;
                const std::uint32_t counts[] = {0,
                                                1,
                                                get16(image, h + 3) + 1,
                                                0xFFFF,
                                                static_cast<std::uint32_t>(room),
                                                static_cast<std::uint32_t>(room - 1),
                                                static_cast<std::uint32_t>(room - 2),
                                                static_cast<std::uint32_t>(rng_() & 0xFFFF)};
                put16(image, h + 3, counts[rng_() % std::size(counts)]);
                break;
            }
            case 4: {  // a cell's place on its page
                const std::uint32_t page = any_page();
                const std::size_t h = header_of(page, page_size_);
                const std::size_t cells = std::max<std::size_t>(get16(file_.image, h + 3), 1);
                const std::size_t pointer = h + (file_.image[h] == 0x05 ? 12 : 8) + 2 * (rng_() % cells);
                const std::uint32_t places[] = {0,
                                                1,
                                                static_cast<std::uint32_t>(page_size_ - 1),
                                                static_cast<std::uint32_t>(page_size_ - 2),
                                                static_cast<std::uint32_t>(page_size_ - 3),
                                                static_cast<std::uint32_t>(page_size_ - 4),
                                                static_cast<std::uint32_t>(page_size_),
                                                0xFFFF,
                                                static_cast<std::uint32_t>(h - page_start(page, page_size_)),
                                                static_cast<std::uint32_t>(rng_() & 0xFFFF),
                                                static_cast<std::uint32_t>(rng_() % page_size_)};
                put16(image, pointer, places[rng_() % std::size(places)]);
                break;
            }
            case 5: {  // an interior page's right-most child
                const std::uint32_t page = interior_page();
                put32(image, header_of(page, page_size_) + 8, some_page(page));
                break;
            }
            case 6: {  // the child of an interior page's cell
                const std::uint32_t page = interior_page();
                put32(image, cell_of(page), some_page(page));
                break;
            }
            case 7: {  // the varints of a leaf's cell: its payload's size and its key
                const std::size_t at = cell_of(leaf_page()) + rng_() % 10;
                for (std::uint64_t n = 1 + rng_() % 9; n > 0 && at + n <= image.size(); --n)
                    image[at + n - 1] = static_cast<char>(rng_() % 2 ? 0xFF : rng_() % 2 ? 0x80 : rng_());
                break;
            }
            case 8: {  // the record's header: its size and its columns' types
                std::size_t at = cell_of(leaf_page());
                for (int varint = 0; varint < 2; ++varint)
                    while (file_.image[at++] & 0x80) {
                    }
                at += rng_() % 6;
                static constexpr unsigned char TYPES[] = {0x00, 0x01, 0x07, 0x09, 0x0A,
                                                          0x0B, 0x0C, 0x0D, 0x7F, 0xFF};
                if (at < image.size()) image[at] = static_cast<char>(TYPES[rng_() % std::size(TYPES)]);
                break;
            }
            default: {  // the file's header: its page size, its reserved bytes, its encoding
                const std::uint64_t field = rng_() % 3;
                if (field == 0) {
                    static constexpr std::uint32_t SIZES[] = {0, 1, 256, 511, 513, 768, 1024, 0x8000, 0xFFFF};
                    put16(image, 16, SIZES[rng_() % std::size(SIZES)]);
                } else if (field == 1) {
                    image[20] = static_cast<char>(rng_() % 2 ? rng_() % 40 : rng_());
                } else {
                    put32(image, 56, static_cast<std::uint32_t>(rng_() % 4));
                }
                break;
            }
        }
    }

    // A length to cut the file at: anywhere, inside its header, or about a page's end.
    std::size_t cut(std::size_t size) {
        switch (rng_() % 3) {
            case 0:
                return rng_() % size;
            case 1:
                return rng_() % 120;
            default: {
                const std::size_t end = (1 + rng_() % pages_) * page_size_;
                return std::min(size, end + rng_() % 5 - 2);
            }
        }
    }

    std::uint64_t operator()() { return rng_(); }

private:
    std::uint32_t any_page() { return rng_() % 2 ? interior_page() : leaf_page(); }
    std::uint32_t interior_page() { return file_.pages.interior[rng_() % file_.pages.interior.size()]; }
    std::uint32_t leaf_page() { return file_.pages.leaves[rng_() % file_.pages.leaves.size()]; }
    // Where one of the page's cells lies in the file, as the well-formed file has it.
    std::size_t cell_of(std::uint32_t page) {
        const std::size_t h = header_of(page, page_size_);
        const std::size_t cells = std::max<std::size_t>(get16(file_.image, h + 3), 1);
        const std::size_t pointers = h + (file_.image[h] == 0x05 ? 12 : 8);
        return page_start(page, page_size_) + get16(file_.image, pointers + 2 * (rng_() % cells));
    }
    // A page for a child pointer of `page`: none, past the end, the root, the page itself, another.
    std::uint32_t some_page(std::uint32_t page) {
        const std::uint32_t count = static_cast<std::uint32_t>(pages_);
        const std::uint32_t pages[] = {0,
                                       1,
                                       count,
                                       count + 1,
                                       0xFFFFFFFF,
                                       file_.root,
                                       page,
                                       leaf_page(),
                                       interior_page(),
                                       file_.index_root,
                                       static_cast<std::uint32_t>(rng_())};
        return pages[rng_() % std::size(pages)];
    }

    const SmallFile& file_;
    std::size_t page_size_;
    std::size_t pages_;
    std::mt19937_64 rng_;
};

TEST(TableImage, ChangedBytesAreReadOrRefusedNeverReadPast) {
    TempDir dir;
    const SmallFile file = small_file(dir.path / "t.sqlite");
    ASSERT_GE(file.pages.depth, 3u);
    ASSERT_GT(file.pages.leaves.size(), 50u);
    const std::vector<std::vector<int>> column_sets = {{0, 1, 2}, {2}, {1, 0}, {2, 5}};
    Damage damage(file, 2024);
    std::size_t read = 0, refused = 0, rows = 0;
    std::uint64_t sum = 0;  // of the bytes given, all read, so that a read past the image is seen
    for (int n = 0; n < 5000; ++n) {
        std::string changed = file.image;
        if (n > 0) {
            for (std::uint64_t k = 1 + damage() % 3; k > 0; --k) damage.change(changed);
        }
        const std::size_t size = n > 0 && damage() % 4 == 0 ? damage.cut(changed.size()) : changed.size();
        // Exactly as long as the image: a read past it is one past a block of the heap.
        const std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
        if (size > 0) std::memcpy(bytes.get(), changed.data(), size);
        const auto start = reinterpret_cast<std::uintptr_t>(bytes.get());
        const std::vector<int>& columns = column_sets[static_cast<std::size_t>(n) % column_sets.size()];
        try {
            const TableImage table(bytes.get(), size, file.root, columns);
            // The part of a page that its content may use, as the file's header, changed or not, has it.
            const std::size_t page_size =
                (bytes[16] << 8 | bytes[17]) == 1 ? 65536 : (bytes[16] << 8 | bytes[17]);
            const std::size_t usable = page_size - bytes[20];
            std::vector<ImageValue> values;
            for (std::uint32_t leaf : table.leaves()) {
                const std::uintptr_t page = start + (leaf - 1) * page_size;
                table.read_leaf(
                    leaf, values,
                    [&](std::int64_t, const std::vector<ImageValue>& given) {
                        ++rows;
                        for (const ImageValue& value : given) {
                            const auto at = reinterpret_cast<std::uintptr_t>(value.bytes.data());
                            // In place on its leaf page, and so inside the image.
                            if (!value.bytes.empty() &&
                                (at < page || at + value.bytes.size() > page + usable))
                                ADD_FAILURE() << "case " << n << ": a value outside its page";
                            for (char c : value.bytes) sum += static_cast<unsigned char>(c);
                        }
                    },
                    [](std::int64_t) {});
            }
            ++read;
        } catch (const TableImageError&) {
            ++refused;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "case " << n << ": " << e.what();
        }
        if (n == 0) {
            ASSERT_EQ(read, 1u) << "the file as SQLite wrote it";
        }
    }
    // Both ways taken often: the changes are neither all harmless nor all caught at the first page.
    EXPECT_GT(read, 500u);
    EXPECT_GT(refused, 500u);
    EXPECT_GT(rows, 10000u);
    EXPECT_GT(sum, 0u);
}

TEST(TableImage, RefusesWhatIsNotATableOfTheFile) {
    TempDir dir;
    const SmallFile file = small_file(dir.path / "t.sqlite");
    const std::size_t page_size = page_size_of(file.image);
    const std::uint32_t pages = static_cast<std::uint32_t>(file.image.size() / page_size);
    const std::size_t root = header_of(file.root, page_size);
    ASSERT_EQ(file.image[root], 0x05);
    // An interior page under the root, and the place of the root's first cell.
    const std::uint32_t child = get32(file.image, root + 8);
    const std::size_t first_cell = page_start(file.root, page_size) + get16(file.image, root + 12);
    ASSERT_EQ(file.image[header_of(child, page_size)], 0x05);
    EXPECT_NO_THROW(read_everything(file.image, file.root, {0, 1, 2}));
    // A column asked for twice would leave one of its two places unwritten.
    EXPECT_THROW(read_everything(file.image, file.root, {1, 1}), TableImageError);

    struct Case {
        const char* what;
        std::string image;
        std::uint32_t root;
    };
    std::vector<Case> cases = {
        {"root page 0", file.image, 0},
        {"root page past the end", file.image, pages + 1},
        {"root page far past the end", file.image, 0xFFFFFFFF},
        {"an index's root", file.image, file.index_root},
        {"a file shorter than its header", file.image.substr(0, 99), file.root},
        {"a file cut before its root", file.image.substr(0, page_start(file.root, page_size)), file.root},
    };
    const auto changed = [&](const char* what, auto&& change) {
        std::string image = file.image;
        change(image);
        cases.push_back({what, std::move(image), file.root});
    };
    changed("the root's right-most child is the root",
            [&](std::string& i) { put32(i, root + 8, file.root); });
    changed("the root's first child is the root", [&](std::string& i) { put32(i, first_cell, file.root); });
    changed("a child's right-most child is its parent",
            [&](std::string& i) { put32(i, header_of(child, page_size) + 8, file.root); });
    changed("a child's right-most child is itself",
            [&](std::string& i) { put32(i, header_of(child, page_size) + 8, child); });
    changed("a page size that is not a power of two", [](std::string& i) { put16(i, 16, 768); });
    changed("a page size below the least", [](std::string& i) { put16(i, 16, 256); });
    changed("pages that keep more than 32 of their 512 bytes", [](std::string& i) { i[20] = 33; });
    changed("a leaf with more cells than it has room for",
            [&](std::string& i) { put16(i, header_of(file.pages.leaves[3], page_size) + 3, 0xFFFF); });
    changed("a leaf's cell at its page's end", [&](std::string& i) {
        const std::size_t h = header_of(file.pages.leaves[5], page_size);
        put16(i, h + 8, static_cast<std::uint32_t>(page_size - 1));
        i[page_start(file.pages.leaves[5], page_size) + page_size - 1] = 0x05;  // a payload size, then no key
    });
    // A page made the last of the file and the table's root, then changed (given where it begins):
    // what lies past its end is past the image.
    const auto at_the_end = [&](const char* what, std::uint32_t page, auto&& change) {
        std::string image = file.image.substr(0, page * page_size);
        change(image, page_start(page, page_size));
        cases.push_back({what, std::move(image), page});
    };
    const std::uint32_t leaf = file.pages.leaves[7];
    at_the_end("a leaf with one cell more than it has room for", leaf, [&](std::string& i, std::size_t at) {
        // Every cell at 0x0102, whose bytes 01 02 01 02... read as a row left to SQLite: only the
        // count of cells keeps the reading of the pointers on the page.
        put16(i, at + 3, static_cast<std::uint32_t>((page_size - 8) / 2 + 1));
        for (std::size_t k = at + 8; k < at + page_size; k += 2) put16(i, k, 0x0102);
    });
    at_the_end("a leaf's cell that claims more than its page holds", leaf,
               [&](std::string& i, std::size_t at) {
                   put16(i, at + 3, 1);
                   put16(i, at + 8, static_cast<std::uint32_t>(page_size - 3));
                   // A payload of 127 bytes, key 1, a record header of 4 bytes: all past the page but the
                   // first.
                   i[at + page_size - 3] = 0x7F;
                   i[at + page_size - 2] = 0x01;
                   i[at + page_size - 1] = 0x04;
               });
    const std::uint32_t last_interior =
        *std::max_element(file.pages.interior.begin(), file.pages.interior.end());
    ASSERT_LT(file.pages.leaves[0], last_interior);
    at_the_end("an interior page with one cell more than it has room for", last_interior,
               [&](std::string& i, std::size_t at) {
                   // Every cell at 0x0102, whose child there is a leaf: the walk goes on to the last.
                   put16(i, at + 3, static_cast<std::uint32_t>((page_size - 12) / 2 + 1));
                   for (std::size_t k = at + 12; k < at + page_size; k += 2) put16(i, k, 0x0102);
                   put32(i, at + 0x0102, file.pages.leaves[0]);
               });
    changed("a chain of interior pages whose right-most children all go back to the root",
            [&](std::string& i) {
                // The root and leaves rewritten, each with one cell whose child is the next: 31 levels, each
                // going back to the root again, which a walk that did not count its pages would take 2^31
                // steps to go through.
                std::vector<std::uint32_t> chain = {file.root};
                chain.insert(chain.end(), file.pages.leaves.begin() + 10, file.pages.leaves.begin() + 40);
                for (std::size_t k = 0; k < chain.size(); ++k) {
                    const std::size_t h = page_start(chain[k], page_size);
                    std::fill(i.begin() + static_cast<long>(h), i.begin() + static_cast<long>(h + 16), '\0');
                    i[h] = 0x05;
                    put16(i, h + 3, 1);
                    put32(i, h + 8, file.root);
                    put16(i, h + 12, 100);
                    put32(i, h + 100, k + 1 < chain.size() ? chain[k + 1] : file.pages.leaves[0]);
                    i[h + 104] = 0x01;  // the cell's key
                }
            });
    for (const char* encoding : {"UTF-16le", "UTF-16be"}) {
        const fs::path path = dir.path / (std::string(encoding) + ".sqlite");
        {
            Db db(path);
            db.exec(std::string("PRAGMA encoding='") + encoding + "'");
            db.exec("CREATE TABLE t(a, b)");
            db.exec("INSERT INTO t VALUES ('crème', 'brûlée'), ('thé', NULL)");
        }
        cases.push_back({encoding, file_bytes(path), root_of(path, "t")});
    }

    for (const Case& c : cases) {
        EXPECT_THROW(read_everything(c.image, c.root, {0, 1, 2}), TableImageError) << c.what;
    }
}

}  // namespace
}  // namespace cuivrelle
