// The ranked search: every row is read, filtered, folded, scored and sorted in memory on each call.
// The texts are folded straight from SQLite's buffers; only the rows that stay are copied out.
#include <sqlite3.h>

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <optional>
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

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The text as the record holds it: ill-formed UTF-8 replaced, else the bytes in place.
std::string_view clean(std::string_view raw, std::string& buffer) {
    if (is_valid_utf8(raw)) return raw;
    buffer = sanitize_utf8(raw);
    return buffer;
}

constexpr const char* SELECT_SEARCHED_COLUMNS =
    "SELECT id,title,country,region,category,type,keywords,ingredients FROM recipes";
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

// Rows of a large table, copied out of SQLite's buffers to be folded on a helper thread while the
// reading goes on: the texts one after the other in one buffer, each row with its places in it.
struct Chunk {
    struct Row {
        std::optional<std::int64_t> id;
        std::uint32_t title, country, category, keywords, body, end;
    };
    std::string texts;
    std::vector<Row> rows;

    // The body is written joined, as join_body would give it, straight from its pieces.
    void add(std::optional<std::int64_t> id, std::string_view title, std::string_view country,
             std::string_view region, std::string_view category, std::string_view type, std::string_view keywords,
             std::string_view ingredients) {
        Row row{id, 0, 0, 0, 0, 0, 0};
        const auto put = [&](std::string_view text) {
            const auto at = static_cast<std::uint32_t>(texts.size());
            texts.append(text);
            return at;
        };
        row.title = put(title);
        row.country = put(country);
        row.category = put(category);
        row.keywords = put(keywords);
        row.body = put(country);
        for (const std::string_view piece : {region, category, type, ingredients}) {
            texts += ' ';
            texts.append(piece);
        }
        row.end = static_cast<std::uint32_t>(texts.size());
        rows.push_back(row);
    }
};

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

std::vector<ResultRow> ranked(std::vector<ResultRow> kept);

std::vector<ResultRow> fold_chunk(const Query& q, const Chunk& chunk) {
    std::vector<ResultRow> kept;
    FoldBuffers folds;
    const std::string_view texts = chunk.texts;
    for (const Chunk::Row& r : chunk.rows) {
        const std::optional<long> score =
            fold_and_score(q, texts.substr(r.title, r.country - r.title), texts.substr(r.keywords, r.body - r.keywords),
                           texts.substr(r.body, r.end - r.body), folds);
        if (!score) continue;
        ResultRow row;
        row.id = r.id;
        row.title.assign(texts.substr(r.title, r.country - r.title));
        row.country.assign(texts.substr(r.country, r.category - r.country));
        row.category.assign(texts.substr(r.category, r.keywords - r.category));
        row.score = *score;
        kept.push_back(std::move(row));
    }
    return ranked(std::move(kept));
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
        std::uint64_t title_start;  // the first 8 bytes of the title, big-endian, zero-padded
        const std::string* title;
        std::uint32_t row;
    };
    const auto title_start = [](const std::string& title) {
        std::uint64_t start = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            start = (start << 8) | (k < title.size() ? static_cast<unsigned char>(title[k]) : 0u);
        }
        return start;
    };
    const auto ranks = [&](auto field) {
        std::vector<std::string_view> distinct;
        std::unordered_map<std::string_view, std::uint32_t> first_seen;
        std::vector<std::uint32_t> of_row(kept.size());
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const std::string_view text = kept[k].*field;
            const auto [it, added] = first_seen.try_emplace(text, static_cast<std::uint32_t>(distinct.size()));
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
        order[k] = {kept[k].score, country_rank[k], category_rank[k], title_start(kept[k].title), &kept[k].title, k};
    }
    // Higher score first, then country, family and title by code point (the byte order of UTF-8,
    // which std::string compares by), then the id, which decides what the whole row would.
    std::sort(order.begin(), order.end(), [&](const Key& a, const Key& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.country != b.country) return a.country < b.country;
        if (a.category != b.category) return a.category < b.category;
        // Unequal starts order the titles as the whole texts would; equal ones leave it to them.
        if (a.title_start != b.title_start) return a.title_start < b.title_start;
        if (const int c = a.title->compare(*b.title)) return c < 0;
        return kept[a.row].id < kept[b.row].id;
    });
    std::vector<ResultRow> in_order;
    in_order.reserve(kept.size());
    for (const Key& key : order) in_order.push_back(std::move(kept[key.row]));
    return in_order;
}

// A table up to this many rows past the filters is folded on the calling thread alone, straight
// from SQLite's buffers; beyond it, rows go in chunks to helper threads while the reading goes on.
constexpr std::size_t FOLDED_IN_PLACE = 512;
constexpr std::size_t CHUNK_ROWS = 512;

// One helper for each processor but the reading one, three at most: more would only wait for the
// reading.
std::size_t helper_count() {
    const unsigned processors = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(processors > 1 ? processors - 1 : 1, 1, 3);
}

// The helpers of one search: each takes the next chunk waiting, folds and ranks it. A helper is
// started for each chunk handed over until there are as many as helper_count(); the reading waits
// while too many chunks wait, so that the copies stay few.
class Helpers {
public:
    explicit Helpers(const Query& q) : q_(q), most_(helper_count()) {}
    ~Helpers() { stop(); }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

    void hand_over(Chunk&& chunk) {
        {
            std::unique_lock lock(mutex_);
            room_.wait(lock, [&] { return waiting_.size() < 2 * most_; });
            waiting_.push_back(std::move(chunk));
        }
        work_.notify_one();
        if (threads_.size() < most_) threads_.emplace_back([this] { run(); });
    }

    // Waits for every chunk handed over; their rows, each chunk's ranked.
    std::vector<std::vector<ResultRow>> finish() {
        stop();
        if (failure_) std::rethrow_exception(failure_);
        return std::move(done_);
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return !waiting_.empty() || closed_; });
            if (waiting_.empty()) return;
            Chunk chunk = std::move(waiting_.back());
            waiting_.pop_back();
            lock.unlock();
            room_.notify_one();
            std::vector<ResultRow> rows;
            std::exception_ptr failure;
            try {
                rows = fold_chunk(q_, chunk);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure && !failure_) failure_ = failure;
            if (!rows.empty()) done_.push_back(std::move(rows));
        }
    }
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

    const Query& q_;
    const std::size_t most_;
    std::mutex mutex_;
    std::condition_variable work_, room_;
    std::vector<Chunk> waiting_;
    std::vector<std::vector<ResultRow>> done_;
    std::exception_ptr failure_;  // the first failure of a helper, thrown by finish()
    bool closed_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

std::vector<ResultRow> RecipeDB::search_rows(std::string_view query, std::string_view country,
                                             std::string_view category) {
    const Query q(query, country, category);
    RawStatement select(conn, SELECT_SEARCHED_COLUMNS);

    std::vector<ResultRow> kept;  // the rows folded here
    // Declared after the query they read, so that they end before it even when a read fails.
    Helpers helpers(q);
    Chunk chunk;
    std::size_t passed = 0;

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

        const std::string_view row_title = clean(select.text(TITLE), title_buffer);
        const std::optional<std::int64_t> id =
            select.is_null(ID) ? std::nullopt : std::optional<std::int64_t>(select.integer(ID));
        long score = 0;
        if (!q.words.empty()) {
            // norm reads ill-formed UTF-8 as U+FFFD, as the record would hold it. Each piece of the
            // body is joined raw: an ill-formed end of one piece cannot reach into the next one past
            // the space, so the joined text folds as the cleaned pieces would.
            if (++passed > FOLDED_IN_PLACE) {
                chunk.add(id, row_title, row_country, select.text(REGION), row_category, select.text(TYPE),
                          select.text(KEYWORDS), select.text(INGREDIENTS));
                if (chunk.rows.size() == CHUNK_ROWS) {
                    // The next chunk gets the room of this one at once, instead of growing into it.
                    const std::size_t room = chunk.texts.size();
                    helpers.hand_over(std::move(chunk));
                    chunk = Chunk();
                    chunk.texts.reserve(room + room / 4);
                    chunk.rows.reserve(CHUNK_ROWS);
                }
                continue;
            }
            join_body(body, row_country, select.text(REGION), row_category, select.text(TYPE),
                      select.text(INGREDIENTS));
            const std::optional<long> s = fold_and_score(q, row_title, select.text(KEYWORDS), body, folds);
            if (!s) continue;
            score = *s;
        }
        ResultRow row;
        row.id = id;
        row.title.assign(row_title);
        row.country.assign(row_country);
        row.category.assign(row_category);
        row.score = score;
        kept.push_back(std::move(row));
    }
    std::vector<ResultRow> last = fold_chunk(q, chunk);
    std::vector<std::vector<ResultRow>> runs = helpers.finish();  // the rows of each chunk, ranked
    runs.push_back(std::move(last));

    // Each helper ranked its own rows; the runs are merged two by two.
    runs.push_back(ranked(std::move(kept)));
    while (runs.size() > 1) {
        std::vector<std::vector<ResultRow>> merged;
        for (std::size_t k = 0; k + 1 < runs.size(); k += 2) {
            std::vector<ResultRow> both;
            both.reserve(runs[k].size() + runs[k + 1].size());
            std::merge(std::make_move_iterator(runs[k].begin()), std::make_move_iterator(runs[k].end()),
                       std::make_move_iterator(runs[k + 1].begin()), std::make_move_iterator(runs[k + 1].end()),
                       std::back_inserter(both), ranks_before);
            merged.push_back(std::move(both));
        }
        if (runs.size() % 2 == 1) merged.push_back(std::move(runs.back()));
        runs = std::move(merged);
    }
    return std::move(runs.front());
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
    SQLite::Statement select(conn, std::string(SELECT_ALL_ROWS) + " WHERE id=?");
    select.bind(1, id);
    if (!select.executeStep()) return std::nullopt;
    return row_to_dict(select);
}

}  // namespace cuivrelle
