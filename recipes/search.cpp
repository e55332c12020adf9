// The ranked search: every row is read, filtered, folded, scored and sorted in memory on each call.
// The texts are folded straight from SQLite's buffers; only the rows that stay are copied out.
#include <sqlite3.h>

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "recipes/recipe_db.h"
#include "recipes/search_fold.h"
#include "recipes/utf8.h"

namespace cuivrelle {

namespace {

std::vector<std::string> split_words(const std::string& folded) {
    // The fold leaves single spaces between words and none at the ends.
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < folded.size()) {
        std::size_t end = folded.find(' ', start);
        if (end == std::string::npos) end = folded.size();
        if (end > start) words.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The folded query, its words and the filters of one search.
struct Query {
    Query(std::string_view query, std::string_view country, std::string_view category)
        : folded(norm(query)),
          words(split_words(folded)),
          by_country(!country.empty() && country != "Tous"),
          folded_country(by_country ? norm(country) : std::string()),
          by_category(!category.empty() && category != "Toutes"),
          category(category) {}

    std::string folded;
    std::vector<std::string> words;
    bool by_country;
    std::string folded_country;
    bool by_category;
    std::string_view category;
};

// The score of three folded texts, or nothing when a query word is missing from all three.
std::optional<long> score_texts(const Query& q, const std::string& title, const std::string& keywords,
                                const std::string& body) {
    for (const std::string& w : q.words) {
        if (!has(title, w) && !has(keywords, w) && !has(body, w)) return std::nullopt;
    }
    long score = 0;
    if (!q.folded.empty()) {
        if (title == q.folded) score += 10000;
        if (title.starts_with(q.folded)) score += 5000;
        if (has(title, q.folded)) score += 2500;
        if (has(keywords, q.folded)) score += 900;
        for (const std::string& w : q.words) {
            if (has(title, w)) score += 300;
            if (has(keywords, w)) score += 120;
            if (has(body, w)) score += 10;
        }
    }
    return score;
}

// The body text before folding: country, region, family, type and ingredients, one space apart.
template <typename Text>
void join_body(std::string& body, const Text& country, const Text& region, const Text& category,
               const Text& type, const Text& ingredients) {
    body.clear();
    body.append(country);
    body += ' ';
    body.append(region);
    body += ' ';
    body.append(category);
    body += ' ';
    body.append(type);
    body += ' ';
    body.append(ingredients);
}

// A prepared statement of the raw API, whose column texts are read in place.
class RawStatement {
public:
    RawStatement(SQLite::Database& db, const char* sql) : db_(db.getHandle()) {
        const int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr);
        if (rc != SQLITE_OK) throw SQLite::Exception(db_, rc);
    }
    ~RawStatement() { sqlite3_finalize(stmt_); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw SQLite::Exception(db_, rc);
    }
    // The column as text, as SQLite converts it; NULL gives the empty text.
    std::string_view text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        if (bytes == nullptr) return {};
        return {bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
    }
    bool is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    void bind(int parameter, std::int64_t value) {
        const int rc = sqlite3_bind_int64(stmt_, parameter, value);
        if (rc != SQLITE_OK) throw SQLite::Exception(db_, rc);
    }
    void reset() { sqlite3_reset(stmt_); }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when it goes out of scope, however that happens: its read ends there.
struct ResetWhenDone {
    RawStatement& statement;
    ~ResetWhenDone() { statement.reset(); }
};

// The text as the record holds it: ill-formed UTF-8 replaced, else the bytes in place.
std::string_view clean(std::string_view raw, std::string& buffer) {
    if (is_valid_utf8(raw)) return raw;
    buffer = sanitize_utf8(raw);
    return buffer;
}

constexpr const char* SELECT_SEARCHED_COLUMNS =
    "SELECT id,title,country,region,category,type,keywords,ingredients FROM recipes";
// The same columns of one range of row keys, read straight from the table in key order.
constexpr const char* SELECT_SEARCHED_RANGE =
    "SELECT id,title,country,region,category,type,keywords,ingredients FROM recipes WHERE rowid BETWEEN ?1 "
    "AND ?2";
enum SearchedColumn { ID, TITLE, COUNTRY, REGION, CATEGORY, TYPE, KEYWORDS, INGREDIENTS };

}  // namespace

std::optional<long> search_score(std::string_view query, const Recipe& r) {
    const Query q(query, "Tous", "Toutes");
    if (q.words.empty()) return 0;
    std::string body;
    join_body(body, r.country, r.region, r.category, r.type, r.ingredients);
    return score_texts(q, norm(r.title), norm(r.keywords), norm(body));
}

namespace {

// The folds of one row, in buffers that keep their room from row to row.
struct FoldBuffers {
    std::string title, keywords, body;
};

// Folds the row's three texts and scores them; the body is passed joined but not folded.
std::optional<long> fold_and_score(const Query& q, std::string_view title, std::string_view keywords,
                                   std::string_view body, FoldBuffers& folds) {
    norm_into(title, folds.title);
    norm_into(keywords, folds.keywords);
    norm_into(body, folds.body);
    return score_texts(q, folds.title, folds.keywords, folds.body);
}

// The order of the results: higher score first, then country, family and title by code point (the
// byte order of UTF-8, which std::string compares by), then the id, which decides what the whole
// row would.
bool ranks_before(const ResultRow& a, const ResultRow& b) {
    if (a.score != b.score) return a.score > b.score;
    if (const int c = a.country.compare(b.country)) return c < 0;
    if (const int c = a.category.compare(b.category)) return c < 0;
    if (const int c = a.title.compare(b.title)) return c < 0;
    return a.id < b.id;
}

// The first 8 bytes of a text, big-endian, zero-padded: two unequal starts order their texts as the
// whole texts would; equal ones leave it to them.
std::uint64_t text_start(const std::string& text) {
    std::uint64_t start = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        start = (start << 8) | (k < text.size() ? static_cast<unsigned char>(text[k]) : 0u);
    }
    return start;
}

// The rows in the order of ranks_before.
std::vector<ResultRow> ranked(std::vector<ResultRow> kept) {
    // Countries and families are few: each gets its rank in code-point order once, so that the
    // sort compares two numbers where it would compare two texts. Sorting positions moves no
    // strings; the rows move once, into their places.
    struct Key {
        long score;
        std::uint32_t country;
        std::uint32_t category;
        std::uint64_t title_start;  // text_start of the title
        const std::string* title;
        std::uint32_t row;
    };
    const auto ranks = [&](auto field) {
        std::vector<std::string_view> distinct;
        std::unordered_map<std::string_view, std::uint32_t> first_seen;
        std::vector<std::uint32_t> of_row(kept.size());
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const std::string_view text = kept[k].*field;
            const auto [it, added] =
                first_seen.try_emplace(text, static_cast<std::uint32_t>(distinct.size()));
            if (added) distinct.push_back(text);
            of_row[k] = it->second;
        }
        std::vector<std::uint32_t> by_text(distinct.size());
        for (std::uint32_t k = 0; k < by_text.size(); ++k) by_text[k] = k;
        std::sort(by_text.begin(), by_text.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return distinct[a] < distinct[b]; });
        std::vector<std::uint32_t> rank(distinct.size());
        for (std::uint32_t r = 0; r < by_text.size(); ++r) rank[by_text[r]] = r;
        for (std::uint32_t& value : of_row) value = rank[value];
        return of_row;
    };
    const std::vector<std::uint32_t> country_rank = ranks(&ResultRow::country);
    const std::vector<std::uint32_t> category_rank = ranks(&ResultRow::category);
    std::vector<Key> order(kept.size());
    for (std::uint32_t k = 0; k < order.size(); ++k) {
        order[k] = {
            kept[k].score, country_rank[k], category_rank[k], text_start(kept[k].title), &kept[k].title, k};
    }
    std::sort(order.begin(), order.end(), [&](const Key& a, const Key& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.country != b.country) return a.country < b.country;
        if (a.category != b.category) return a.category < b.category;
        if (a.title_start != b.title_start) return a.title_start < b.title_start;
        if (const int c = a.title->compare(*b.title)) return c < 0;
        return kept[a.row].id < kept[b.row].id;
    });
    std::vector<ResultRow> in_order;
    in_order.reserve(kept.size());
    for (const Key& key : order) in_order.push_back(std::move(kept[key.row]));
    return in_order;
}

// Every row that `select` gives, filtered, folded and scored straight from SQLite's buffers; the
// rows kept are added to `kept`. The statement is reset at the end, whatever happens, which ends
// its read.
void scan_into(RawStatement& select, const Query& q, std::vector<ResultRow>& kept) {
    const ResetWhenDone reset_when_done{select};

    std::string title_buffer, country_buffer, category_buffer, folded_country, body;
    FoldBuffers folds;
    while (select.step()) {
        const std::string_view row_country = clean(select.text(COUNTRY), country_buffer);
        if (q.by_country) {
            norm_into(row_country, folded_country);
            if (folded_country.find(q.folded_country) == std::string::npos) continue;
        }
        const std::string_view row_category = clean(select.text(CATEGORY), category_buffer);
        if (q.by_category && row_category != q.category) continue;

        long score = 0;
        const std::string_view row_title = clean(select.text(TITLE), title_buffer);
        if (!q.words.empty()) {
            // norm reads ill-formed UTF-8 as U+FFFD, as the record would hold it. Each piece of the
            // body is joined raw: an ill-formed end of one piece cannot reach into the next one past
            // the space, so the joined text folds as the cleaned pieces would.
            join_body(body, row_country, select.text(REGION), row_category, select.text(TYPE),
                      select.text(INGREDIENTS));
            const std::optional<long> s = fold_and_score(q, row_title, select.text(KEYWORDS), body, folds);
            if (!s) continue;
            score = *s;
        }
        ResultRow& row = kept.emplace_back();
        if (!select.is_null(ID)) row.id = select.integer(ID);
        row.title.assign(row_title);
        row.country.assign(row_country);
        row.category.assign(row_category);
        row.score = score;
    }
}

// Ranked runs merged into one; each row moves once.
std::vector<ResultRow> merged(std::vector<std::vector<ResultRow>>& runs) {
    // What ranks_before looks at first, as numbers: many comparisons end there, and the others
    // are left to it whole.
    struct Head {
        long score;
        std::uint64_t country;
    };
    const auto head_of = [](const ResultRow& row) { return Head{row.score, text_start(row.country)}; };
    const auto before = [](const Head& a, const ResultRow& row_a, const Head& b, const ResultRow& row_b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.country != b.country) return a.country < b.country;
        return ranks_before(row_a, row_b);
    };
    std::size_t total = 0;
    for (const std::vector<ResultRow>& run : runs) total += run.size();
    std::vector<ResultRow> out;
    out.reserve(total);
    std::vector<std::size_t> next(runs.size(), 0);
    std::vector<Head> heads(runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (!runs[k].empty()) heads[k] = head_of(runs[k].front());
    }
    for (;;) {
        // The runs are few: the best of their first rows is found by looking at each.
        std::size_t best = runs.size();
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (next[k] == runs[k].size()) continue;
            if (best == runs.size() ||
                before(heads[k], runs[k][next[k]], heads[best], runs[best][next[best]])) {
                best = k;
            }
        }
        if (best == runs.size()) break;
        out.push_back(std::move(runs[best][next[best]++]));
        if (next[best] < runs[best].size()) heads[best] = head_of(runs[best][next[best]]);
    }
    return out;
}

// A table whose row keys span up to this many values is read by one connection; a larger one is
// cut into ranges of keys, read and folded by several connections at once, each on its own thread.
constexpr std::int64_t READ_BY_ONE = 1024;
constexpr std::int64_t LEAST_PER_PART = 512;
constexpr std::size_t RANGES_PER_WORKER = 4;

// The connections that read a large table at once: one for each processor, six at most.
std::size_t part_count() {
    if (const char* wanted = std::getenv("CUIVRELLE_SEARCH_THREADS")) {
        const int n = std::atoi(wanted);
        if (n >= 1 && n <= 64) return static_cast<std::size_t>(n);
    }
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 6);
}

// Each bound in a query of its own, which SQLite answers from the ends of the table.
constexpr const char* SELECT_KEY_SPAN =
    "SELECT (SELECT min(rowid) FROM recipes), (SELECT max(rowid) FROM recipes)";

// A reader keeps the pages of its own share of the table: the store's connection keeps up to 64 MiB,
// the readers that much between them.
SQLite::Database open_reader(const std::filesystem::path& path) {
    SQLite::Database conn(path.string(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX, 5000);
    conn.exec("PRAGMA cache_size=-" + std::to_string(65536 / part_count()));
    return conn;
}

}  // namespace

// The search's prepared statements, kept from search to search, and the extra connections that read
// the ranges of a large table.
struct SearchConnections {
    // A connection of its own for one range, used by one thread at a time.
    struct Reader {
        explicit Reader(const std::filesystem::path& path)
            : conn(open_reader(path)), range(conn, SELECT_SEARCHED_RANGE) {}
        SQLite::Database conn;
        RawStatement range;
    };

    explicit SearchConnections(SQLite::Database& conn) : whole(conn, SELECT_SEARCHED_COLUMNS) {
        // Ranges of keys need the true row key: a table with a column that takes its name cannot
        // be cut, and neither can one without it.
        try {
            const std::set<std::string> columns = recipe_columns(conn);
            for (const char* key_name : {"rowid", "_rowid_", "oid"}) {
                if (columns.count(key_name) != 0) return;
            }
            range = std::make_unique<RawStatement>(conn, SELECT_SEARCHED_RANGE);
            span = std::make_unique<RawStatement>(conn, SELECT_KEY_SPAN);
        } catch (const SQLite::Exception&) {
            range.reset();
            span.reset();
        }
    }

    // The readers for `parts` ranges but the first, opened when first needed; false when one
    // cannot be opened, and then the search reads alone from then on.
    bool open_readers(const std::filesystem::path& path, std::size_t parts) {
        if (!span || no_readers) return false;
        try {
            while (readers.size() + 1 < parts) readers.push_back(std::make_unique<Reader>(path));
            return true;
        } catch (const std::exception&) {
            readers.clear();
            no_readers = true;
            return false;
        }
    }

    RawStatement whole;                   // the whole table, for the store's connection alone
    std::unique_ptr<RawStatement> range;  // one range, for the store's connection among the readers
    std::unique_ptr<RawStatement> span;   // the smallest and largest key; none when the table cannot be cut
    std::vector<std::unique_ptr<Reader>> readers;
    bool no_readers = false;  // one could not be opened: the store's connection reads alone from then on
};

void EndSearchConnections::operator()(SearchConnections* connections) const {
    delete connections;
}

namespace {

// The ranked rows of the whole table, read by `workers` connections at once: the first is `first`,
// the others are the readers, each on a thread of its own. The keys from `low` to `high` are cut
// into ranges, a few for each connection, next to each other. Each connection reads its own, which
// its page buffer keeps from search to search, then takes the ranges that others have not begun,
// so that a connection slowed down by the system does not hold up the search.
std::vector<ResultRow> search_in_parts(const Query& q, RawStatement& first, SearchConnections& connections,
                                       std::int64_t low, std::int64_t high, std::size_t workers) {
    // Ranges of equal width; the first starts at the smallest key there can be and the last ends
    // at the largest, so that a row written since the span was read is still found.
    const std::size_t count = workers * RANGES_PER_WORKER;
    const std::uint64_t width =
        (static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low)) / count + 1;
    const auto range_start = [&](std::size_t k) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + width * k);
    };
    // The next range of each connection's own ones, taken by whoever gets there first.
    std::vector<std::atomic<std::size_t>> taken(workers);
    std::vector<std::vector<ResultRow>> runs(workers);
    std::vector<std::exception_ptr> failures(workers);
    const auto work = [&](std::size_t worker, RawStatement& select) {
        try {
            std::vector<ResultRow>& kept = runs[worker];
            // Room for every row that its own ranges can hold, up to a bound that sparse keys
            // would otherwise make huge; rows taken from other ranges grow it as needed.
            kept.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(width, 1u << 12)) *
                         RANGES_PER_WORKER);
            for (std::size_t step = 0; step < workers; ++step) {
                const std::size_t owner = (worker + step) % workers;
                for (std::size_t n; (n = taken[owner].fetch_add(1)) < RANGES_PER_WORKER;) {
                    const std::size_t k = owner * RANGES_PER_WORKER + n;
                    select.bind(1, k == 0 ? std::numeric_limits<std::int64_t>::min() : range_start(k));
                    select.bind(2, k + 1 == count ? std::numeric_limits<std::int64_t>::max()
                                                  : range_start(k + 1) - 1);
                    scan_into(select, q, kept);
                }
            }
            kept = ranked(std::move(kept));
        } catch (...) {
            failures[worker] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t k = 1; k < workers; ++k) {
            threads.emplace_back([&, k] { work(k, connections.readers[k - 1]->range); });
        }
        work(0, first);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    return merged(runs);
}

}  // namespace

std::vector<ResultRow> RecipeDB::search_rows(std::string_view query, std::string_view country,
                                             std::string_view category) {
    const Query q(query, country, category);
    if (!search_connections_) search_connections_.reset(new SearchConnections(conn_));
    SearchConnections& connections = *search_connections_;

    // Inside a transaction of its own the store's connection sees what it has not committed yet,
    // which no other connection does: then it reads alone.
    std::size_t parts = 1;
    std::int64_t low = 0, high = 0;
    // The read that gives the span stays open to the end of the search: the store's connection then
    // reads its rows within it, without taking the file's lock a second time.
    std::optional<ResetWhenDone> span_read;
    if (connections.span && sqlite3_get_autocommit(conn_.getHandle()) != 0) {
        RawStatement& span = *connections.span;
        span_read.emplace(span);
        if (span.step() && !span.is_null(0)) {
            low = span.integer(0);
            high = span.integer(1);
        }
        // The span of keys, in unsigned arithmetic: it can exceed what a signed number holds.
        const std::uint64_t keys = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
        if (keys >= static_cast<std::uint64_t>(READ_BY_ONE)) {
            parts = std::min<std::uint64_t>(part_count(), keys / LEAST_PER_PART);
        }
    }
    if (parts > 1 && connections.open_readers(db_path_, parts)) {
        try {
            return search_in_parts(q, *connections.range, connections, low, high, parts);
        } catch (const std::exception&) {
            // A reader that failed (a lock held too long elsewhere, a file it cannot read): the
            // store's own connection reads the whole table, and its failure is the search's.
        }
    }
    std::vector<ResultRow> kept;
    scan_into(connections.whole, q, kept);
    return ranked(std::move(kept));
}

std::vector<Recipe> RecipeDB::search(std::string_view query, std::string_view country,
                                     std::string_view category) {
    std::vector<Recipe> rows;
    for (const ResultRow& found : search_rows(query, country, category)) {
        if (!found.id) continue;
        if (std::optional<Recipe> whole = read_row(*found.id)) rows.push_back(std::move(*whole));
    }
    return rows;
}

std::optional<Recipe> RecipeDB::read_row(std::int64_t id) {
    SQLite::Statement select(conn_, std::string(SELECT_ALL_ROWS) + " WHERE id=?");
    select.bind(1, id);
    if (!select.executeStep()) return std::nullopt;
    return row_to_dict(select);
}

}  // namespace cuivrelle
