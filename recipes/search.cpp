// The ranked search: every row is read, filtered, folded, scored and sorted in memory on each call.
// The texts are folded where they lie, in the pages of the file or in SQLite's buffers; only the rows
// that stay are copied out.
#include <sqlite3.h>

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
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
#include "recipes/search_pool.h"
#include "recipes/table_image.h"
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

// The first 8 bytes of a text, big-endian, zero-padded: two unequal starts order their texts as the
// whole texts would; equal ones leave it to them.
std::uint64_t text_start(std::string_view text) {
    std::uint64_t start = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        start = (start << 8) | (k < text.size() ? static_cast<unsigned char>(text[k]) : 0u);
    }
    return start;
}

// A text of a kept row: where it lies in its reader's buffer of texts.
struct TextAt {
    std::uint32_t at = 0;
    std::uint32_t size = 0;
};

// One kept row as a reader holds it: its key and score, its title in the reader's buffer, and what
// its ranking compares first, as numbers. Its country and family are their places among those of the
// reader's kept rows: as first met while the rows are read, then in code-point order once ranked.
struct KeptRow {
    long score = 0;
    std::int64_t id = 0;
    bool has_id = false;
    TextAt title;
    std::uint32_t country_rank = 0;
    std::uint32_t category_rank = 0;
    std::uint64_t title_start = 0;  // text_start of the title
};

// The hash of a country or a family, which the ranking looks up for every kept row: short texts, a
// word at a time and mixed after each, without the library's general hash of any length.
struct ShortTextHash {
    std::size_t operator()(std::string_view text) const noexcept {
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
        std::size_t at = 0;
        for (; at + 8 <= text.size(); at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, 8);
            h = (h ^ word) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 29;
        }
        if (at < text.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, text.size() - at);
            h = (h ^ word) * 0xC4CEB9FE1A85EC53ull;
        }
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};

// The distinct texts of one column of the kept rows (their countries, or their families), each kept
// once, in the order first met. A row is given its text's place as it is kept, while its record is
// still at hand: rows that share a country share a copy of it.
class DistinctTexts {
public:
    std::uint32_t place_of(std::string_view text) {
        if (const auto found = places_.find(text); found != places_.end()) return found->second;
        // Each copy is a string of its own, kept from search to search: a later copy never moves it.
        if (used_ == copies_.size()) copies_.emplace_back();
        copies_[used_].assign(text);
        const std::string_view kept = copies_[used_++];
        const auto place = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back(kept);
        places_.emplace(kept, place);
        return place;
    }
    const std::vector<std::string_view>& texts() const { return texts_; }
    void clear() {
        places_.clear();
        texts_.clear();
        used_ = 0;
    }

private:
    std::unordered_map<std::string_view, std::uint32_t, ShortTextHash> places_;
    std::vector<std::string_view> texts_;
    std::deque<std::string> copies_;
    std::size_t used_ = 0;
};

}  // namespace

// What one connection's share of a search keeps from search to search: the buffers that its rows are
// read, folded and ranked in. Once they have grown to a search's size, the next one allocates
// nothing for its rows.
struct SearchWorker {
    std::string texts;          // the titles of the kept rows, one after the other
    std::vector<KeptRow> kept;  // the rows kept, in ranked order once ranked
    FoldBuffers folds;
    std::string title_buffer, country_buffer, category_buffer, folded_country, body;
    // The countries and families of the kept rows, and what ranks them.
    DistinctTexts seen_countries, seen_categories;
    std::vector<std::uint32_t> by_text, rank_of;
    // The distinct countries and families of the kept rows in code-point order (a row's rank is its
    // place here), and each one's place among those of every worker of the search.
    std::vector<std::string_view> countries, categories;
    std::vector<std::uint32_t> shared_country, shared_category;
    // The values of a row read from the table's pages, and the keys of the rows left to SQLite.
    std::vector<ImageValue> image_values;
    std::vector<std::int64_t> left_keys;
    std::exception_ptr failure;

    std::string_view text(TextAt t) const { return {texts.data() + t.at, t.size}; }

    TextAt keep_text(std::string_view text) {
        const TextAt t{static_cast<std::uint32_t>(texts.size()), static_cast<std::uint32_t>(text.size())};
        texts.append(text);
        return t;
    }

    void clear() {
        texts.clear();
        seen_countries.clear();
        seen_categories.clear();
        kept.clear();
        left_keys.clear();
        failure = nullptr;
    }
};

namespace {

// One row, filtered, folded and scored straight from where its texts lie; kept in the worker's rows
// if it stays. `Row` gives the texts of the searched columns and the key.
template <typename Row>
void consider_row(const Row& row, const Query& q, SearchWorker& w) {
    const std::string_view row_country = clean(row.text(COUNTRY), w.country_buffer);
    if (q.by_country) {
        norm_into(row_country, w.folded_country);
        if (w.folded_country.find(q.folded_country) == std::string::npos) return;
    }
    const std::string_view row_category = clean(row.text(CATEGORY), w.category_buffer);
    if (q.by_category && row_category != q.category) return;

    long score = 0;
    const std::string_view row_title = clean(row.text(TITLE), w.title_buffer);
    if (!q.words.empty()) {
        // norm reads ill-formed UTF-8 as U+FFFD, as the record would hold it. Each piece of the
        // body is joined raw: an ill-formed end of one piece cannot reach into the next one past
        // the space, so the joined text folds as the cleaned pieces would.
        join_body(w.body, row_country, row.text(REGION), row_category, row.text(TYPE), row.text(INGREDIENTS));
        const std::optional<long> s = fold_and_score(q, row_title, row.text(KEYWORDS), w.body, w.folds);
        if (!s) return;
        score = *s;
    }
    KeptRow& kept = w.kept.emplace_back();
    if (!row.is_null(ID)) {
        kept.has_id = true;
        kept.id = row.integer(ID);
    }
    kept.title = w.keep_text(row_title);
    kept.country_rank = w.seen_countries.place_of(row_country);
    kept.category_rank = w.seen_categories.place_of(row_category);
    kept.score = score;
}

// Every row that `select` gives, through consider_row straight from SQLite's buffers. The statement
// is reset at the end, whatever happens, which ends its read.
void scan_into(RawStatement& select, const Query& q, SearchWorker& w) {
    const ResetWhenDone reset_when_done{select};
    while (select.step()) consider_row(select, q, w);
}

// A row read from the table's pages: the searched texts but the key, in their order, and the key,
// which is the id (the id column is the table's row key).
struct ImageRow {
    const std::vector<ImageValue>& values;
    std::int64_t key;
    std::string_view text(int column) const { return values[static_cast<std::size_t>(column - TITLE)].bytes; }
    bool is_null(int) const { return false; }
    std::int64_t integer(int) const { return key; }
};

// The order of the results: higher score first, then country, family and title by code point (the
// byte order of UTF-8, which string_view compares by), then the id, which decides what the whole row
// would. A row without an id comes before the others of its title. The ranking and the merge compare
// the first keys as numbers; this is the order of two rows whose score, country and family are the
// same.
bool ties_before(const SearchWorker& wa, const KeptRow& a, const SearchWorker& wb, const KeptRow& b) {
    if (a.title_start != b.title_start) return a.title_start < b.title_start;
    if (const int c = wa.text(a.title).compare(wb.text(b.title))) return c < 0;
    if (a.has_id != b.has_id) return !a.has_id;
    return a.id < b.id;
}

// Each row's place in `seen` (held at `rank`) turned into the rank of its text among them, in
// code-point order; those texts in that order in `sorted`.
void rank_texts(SearchWorker& w, const DistinctTexts& seen, std::uint32_t KeptRow::*rank,
                std::vector<std::string_view>& sorted) {
    const std::vector<std::string_view>& texts = seen.texts();
    w.by_text.resize(texts.size());
    for (std::uint32_t k = 0; k < w.by_text.size(); ++k) w.by_text[k] = k;
    std::sort(w.by_text.begin(), w.by_text.end(),
              [&](std::uint32_t a, std::uint32_t b) { return texts[a] < texts[b]; });
    w.rank_of.resize(texts.size());
    sorted.resize(texts.size());
    for (std::uint32_t r = 0; r < w.by_text.size(); ++r) {
        w.rank_of[w.by_text[r]] = r;
        sorted[r] = texts[w.by_text[r]];
    }
    for (KeptRow& row : w.kept) row.*rank = w.rank_of[row.*rank];
}

// The worker's rows in the order of the results. Countries and families are few: each gets its rank
// in code-point order once, so that the sort compares two numbers where it would compare two texts.
void rank(SearchWorker& w) {
    rank_texts(w, w.seen_countries, &KeptRow::country_rank, w.countries);
    rank_texts(w, w.seen_categories, &KeptRow::category_rank, w.categories);
    for (KeptRow& row : w.kept) row.title_start = text_start(w.text(row.title));
    std::sort(w.kept.begin(), w.kept.end(), [&](const KeptRow& a, const KeptRow& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.country_rank != b.country_rank) return a.country_rank < b.country_rank;
        if (a.category_rank != b.category_rank) return a.category_rank < b.category_rank;
        return ties_before(w, a, w, b);
    });
}

// The result line of a kept row, written over what `out` held: its strings keep their room.
void write_row(ResultRow& out, const SearchWorker& w, const KeptRow& row) {
    if (row.has_id) {
        out.id = row.id;
    } else {
        out.id.reset();
    }
    out.title.assign(w.text(row.title));
    out.country.assign(w.countries[row.country_rank]);
    out.category.assign(w.categories[row.category_rank]);
    out.score = row.score;
}

// Each worker's texts of `field` (each in code-point order) given their places among the texts of
// every worker, in `shared`: a number that orders the rows of two workers as their texts would.
void share_ranks(std::vector<std::unique_ptr<SearchWorker>>& workers, std::size_t count,
                 std::vector<std::string_view> SearchWorker::*field,
                 std::vector<std::uint32_t> SearchWorker::*shared, std::vector<std::string_view>& all) {
    all.clear();
    for (std::size_t k = 0; k < count; ++k) {
        const auto& texts = (*workers[k]).*field;
        all.insert(all.end(), texts.begin(), texts.end());
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (std::size_t k = 0; k < count; ++k) {
        SearchWorker& w = *workers[k];
        const auto& texts = w.*field;
        auto& places = w.*shared;
        places.resize(texts.size());
        for (std::size_t r = 0; r < texts.size(); ++r) {
            places[r] =
                static_cast<std::uint32_t>(std::lower_bound(all.begin(), all.end(), texts[r]) - all.begin());
        }
    }
}

// The merge of the readers' rows is cut into this many parts for each thread.
constexpr std::size_t MERGE_PARTS_PER_THREAD = 4;

// The ranked rows of the first `count` workers merged into `out`. The result is cut into parts at
// rows of the longest run, each part holding the rows of every run that rank before its cut and not
// before the previous one; the parts are merged and written by the threads of `pool`, comparing
// numbers where the texts they stand for would compare the same.
void merge_into(std::vector<std::unique_ptr<SearchWorker>>& workers, std::size_t count,
                std::vector<ResultRow>& out, SearchPool* pool, std::vector<std::size_t>& cuts,
                std::vector<std::string_view>& all) {
    std::size_t total = 0;
    for (std::size_t k = 0; k < count; ++k) total += workers[k]->kept.size();
    out.resize(total);
    if (count == 1) {
        const SearchWorker& w = *workers[0];
        for (std::size_t k = 0; k < total; ++k) write_row(out[k], w, w.kept[k]);
        return;
    }
    if (total == 0) return;  // no run has a row to cut at
    share_ranks(workers, count, &SearchWorker::countries, &SearchWorker::shared_country, all);
    share_ranks(workers, count, &SearchWorker::categories, &SearchWorker::shared_category, all);
    // The order of the results across workers, the countries and families by their shared places.
    const auto before = [&](std::size_t wa, const KeptRow& a, std::size_t wb, const KeptRow& b) {
        if (a.score != b.score) return a.score > b.score;
        const SearchWorker& ra = *workers[wa];
        const SearchWorker& rb = *workers[wb];
        const std::uint32_t country_a = ra.shared_country[a.country_rank];
        const std::uint32_t country_b = rb.shared_country[b.country_rank];
        if (country_a != country_b) return country_a < country_b;
        const std::uint32_t category_a = ra.shared_category[a.category_rank];
        const std::uint32_t category_b = rb.shared_category[b.category_rank];
        if (category_a != category_b) return category_a < category_b;
        return ties_before(ra, a, rb, b);
    };
    // A few parts for each thread, taken by whoever is free: a thread that the system holds up holds
    // up one small part, not a share. cuts[p * count + k]: where part p begins in run k; part `parts`
    // is the end of every run.
    const std::size_t parts = count * MERGE_PARTS_PER_THREAD;
    std::size_t longest = 0;
    for (std::size_t k = 1; k < count; ++k) {
        if (workers[k]->kept.size() > workers[longest]->kept.size()) longest = k;
    }
    const std::vector<KeptRow>& pivots = workers[longest]->kept;
    cuts.assign((parts + 1) * count, 0);
    for (std::size_t k = 0; k < count; ++k) cuts[parts * count + k] = workers[k]->kept.size();
    for (std::size_t p = 1; p < parts; ++p) {
        const KeptRow& pivot = pivots[pivots.size() * p / parts];
        for (std::size_t k = 0; k < count; ++k) {
            const std::vector<KeptRow>& run = workers[k]->kept;
            const auto at = std::partition_point(
                run.begin(), run.end(), [&](const KeptRow& row) { return before(k, row, longest, pivot); });
            cuts[p * count + k] = static_cast<std::size_t>(at - run.begin());
        }
    }
    const std::function<void(std::size_t)> merge_part = [&](std::size_t p) {
        constexpr std::size_t MOST_RUNS = 64;
        std::size_t next[MOST_RUNS];
        std::size_t end[MOST_RUNS];
        std::size_t written = 0;
        for (std::size_t k = 0; k < count; ++k) {
            next[k] = cuts[p * count + k];
            end[k] = cuts[(p + 1) * count + k];
            written += next[k];
        }
        // A tournament of the runs' first rows: tree[1] is the run whose row comes first, each node
        // the better of its two children, the runs the leaves (NONE once a run is spent). Taking a row
        // replays only its run's path: a few comparisons per row, not one per run. On equal rows the
        // left child, the run of lower rank, wins, as the order of a single merge has it.
        constexpr std::size_t NONE = MOST_RUNS;
        std::size_t leaves = 1;
        while (leaves < count) leaves *= 2;
        std::size_t tree[2 * MOST_RUNS];
        const auto better = [&](std::size_t a, std::size_t b) {
            if (a == NONE) return b;
            if (b == NONE) return a;
            return before(b, workers[b]->kept[next[b]], a, workers[a]->kept[next[a]]) ? b : a;
        };
        for (std::size_t k = 0; k < leaves; ++k) tree[leaves + k] = k < count && next[k] != end[k] ? k : NONE;
        for (std::size_t node = leaves - 1; node >= 1; --node)
            tree[node] = better(tree[2 * node], tree[2 * node + 1]);
        for (std::size_t best; (best = tree[1]) != NONE;) {
            const SearchWorker& w = *workers[best];
            write_row(out[written++], w, w.kept[next[best]++]);
            if (next[best] == end[best]) tree[leaves + best] = NONE;
            for (std::size_t node = (leaves + best) / 2; node >= 1; node /= 2)
                tree[node] = better(tree[2 * node], tree[2 * node + 1]);
        }
    };
    std::atomic<std::size_t> next_part{0};
    const std::function<void(std::size_t)> merge_parts = [&](std::size_t) {
        for (std::size_t p; (p = next_part.fetch_add(1)) < parts;) merge_part(p);
    };
    if (pool != nullptr) {
        std::vector<char> ran;
        pool->run_shared(count, merge_parts, ran);
    } else {
        merge_parts(0);
    }
}

// A table whose row keys span up to this many values is read by one connection; a larger one is
// cut into ranges of keys, read and folded by several connections at once, each on its own thread.
constexpr std::int64_t READ_BY_ONE = 1024;
constexpr std::int64_t LEAST_PER_PART = 512;
constexpr std::size_t RANGES_PER_WORKER = 4;
// Read from the table's pages, each connection's share is taken in this many pieces.
constexpr std::size_t LEAF_CHUNKS_PER_WORKER = 16;
constexpr std::size_t MOST_PARTS = 64;
// The search of a large table scales with the processors up to a dozen and more (a one-letter
// search of 50,000 rows: 129 ms on one, 27 on six, 16 on twelve); past sixteen, the connections
// and their threads would cost more than they bring to a keystroke.
constexpr std::size_t MOST_THREADS = 16;

// The connections that read a large table at once: one for each processor the process may run on,
// sixteen at most; CUIVRELLE_SEARCH_THREADS sets another number.
std::size_t part_count() {
    if (const char* wanted = std::getenv("CUIVRELLE_SEARCH_THREADS")) {
        const int n = std::atoi(wanted);
        if (n >= 1 && n <= static_cast<int>(MOST_PARTS)) return static_cast<std::size_t>(n);
    }
    return std::clamp<std::size_t>(usable_processors(), 1, MOST_THREADS);
}

// Each bound in a query of its own, which SQLite answers from the ends of the table.
constexpr const char* SELECT_KEY_SPAN =
    "SELECT (SELECT min(rowid) FROM recipes), (SELECT max(rowid) FROM recipes)";

// Where the store's file cannot be read from its connection's map (a file in write-ahead mode, or
// one larger than the map), a reader opens the file and reads its ranges through the system's cache
// of it, with a small buffer of its own (READER_CACHE_KIB): the pages are the system's one copy, not
// a copy in each connection. A map of
// the file, as the store's connection reads it, would be each reader's own, and as the ranges a reader
// takes change from search to search the process would come to hold the table once for each reader
// (827 MiB at 100,000 rows after sixty searches with fifteen readers); making each map anew after a
// search costs more than the reads it saves. The store's connection reads its own ranges through its
// map and takes none of the others', so its map holds a share of the table besides what its other
// reads touch.
constexpr int READER_CACHE_KIB = 256;
SQLite::Database open_reader(const std::filesystem::path& path) {
    SQLite::Database conn(path.string(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX, 5000);
    conn.exec("PRAGMA mmap_size=0");
    conn.exec("PRAGMA cache_size=-" + std::to_string(READER_CACHE_KIB));
    return conn;
}

// The store's file in memory, as the store's connection maps it; none when it cannot be had whole.
struct StoreImage {
    unsigned char* data = nullptr;
    sqlite3_int64 size = 0;
};

// The store's file as its connection maps it, held for the length of one read of that connection.
// While the read lasts, the file holds the state that the read sees and no other program can write
// to it: a writer needs the file to itself, which the read's shared lock denies it, and a journal
// left by a writer that stopped midway has been played back before the read began. So the readers
// read that state from the map itself, and the process holds the file in one map, whatever number
// of readers reads it and whichever ranges each one takes. A file in write-ahead mode keeps part of
// its state in its log, which no map of the file shows: then there is no image.
class MappedStore {
public:
    explicit MappedStore(sqlite3* db) {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
            file == nullptr || file->pMethods == nullptr || file->pMethods->iVersion < 3 ||
            file->pMethods->xFetch == nullptr)
            return;
        sqlite3_int64 size = 0;
        if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 100 ||
            size > std::numeric_limits<int>::max())
            return;
        void* data = nullptr;
        if (file->pMethods->xFetch(file, 0, static_cast<int>(size), &data) != SQLITE_OK || data == nullptr)
            return;
        file_ = file;
        image_ = {static_cast<unsigned char*>(data), size};
        // The header's format numbers: 1 for a file with a rollback journal, 2 for write-ahead mode.
        if (image_.data[18] != 1 || image_.data[19] != 1) release();
    }
    ~MappedStore() { release(); }
    MappedStore(const MappedStore&) = delete;
    MappedStore& operator=(const MappedStore&) = delete;

    const StoreImage& image() const { return image_; }

private:
    void release() {
        if (image_.data != nullptr) file_->pMethods->xUnfetch(file_, 0, image_.data);
        image_ = {};
    }
    sqlite3_file* file_ = nullptr;
    StoreImage image_;
};

// Where the table's rows lie in the file: the root of its b-tree, and the place of each searched column
// but the id in its records, in their order.
struct TableLayout {
    std::uint32_t root = 0;
    std::vector<int> columns;
};

constexpr const char* SELECT_TABLE_ROOT =
    "SELECT rootpage FROM sqlite_master WHERE type='table' AND name='recipes'";
constexpr const char* SELECT_TABLE_COLUMNS =
    "SELECT cid, lower(name), hidden FROM pragma_table_xinfo('recipes')";

// The table's layout, as the store's connection sees it within its read; none when its rows cannot
// be read from its pages: the id is not the row key (only an id declared AUTOINCREMENT is known to be
// it), or a column is generated or hidden, which makes a record's columns other than the table's.
std::optional<TableLayout> table_layout(SQLite::Database& conn, RawStatement& root, RawStatement& columns) {
    const char* declared = nullptr;
    const char* collation = nullptr;
    int not_null = 0, primary_key = 0, autoincrement = 0;
    if (sqlite3_table_column_metadata(conn.getHandle(), "main", "recipes", "id", &declared, &collation,
                                      &not_null, &primary_key, &autoincrement) != SQLITE_OK ||
        primary_key == 0 || autoincrement == 0)
        return std::nullopt;
    TableLayout layout;
    {
        const ResetWhenDone done{root};
        if (!root.step()) return std::nullopt;
        const std::int64_t page = root.integer(0);
        if (page <= 0 || page > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        layout.root = static_cast<std::uint32_t>(page);
    }
    static constexpr const char* NAMES[] = {"title", "country",  "region",     "category",
                                            "type",  "keywords", "ingredients"};
    layout.columns.assign(std::size(NAMES), -1);
    const ResetWhenDone done{columns};
    while (columns.step()) {
        if (columns.integer(2) != 0) return std::nullopt;
        for (std::size_t k = 0; k < std::size(NAMES); ++k) {
            if (columns.text(1) == NAMES[k]) layout.columns[k] = static_cast<int>(columns.integer(0));
        }
    }
    if (std::find(layout.columns.begin(), layout.columns.end(), -1) != layout.columns.end())
        return std::nullopt;
    return layout;
}

}  // namespace

// The search's prepared statements, kept from search to search, the extra connections that read
// the ranges of a large table, the buffers of each and the threads that run them.
struct SearchConnections {
    // A connection of its own for one range, used by one thread at a time.
    struct Reader {
        explicit Reader(const std::filesystem::path& path)
            : conn(open_reader(path)), range(conn, SELECT_SEARCHED_RANGE) {}
        SQLite::Database conn;
        RawStatement range;
    };

    explicit SearchConnections(SQLite::Database& conn) : whole(conn, SELECT_SEARCHED_COLUMNS) {
        workers.push_back(std::make_unique<SearchWorker>());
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
        try {
            root = std::make_unique<RawStatement>(conn, SELECT_TABLE_ROOT);
            columns = std::make_unique<RawStatement>(conn, SELECT_TABLE_COLUMNS);
        } catch (const SQLite::Exception&) {
            root.reset();
            columns.reset();
        }
    }

    // The readers for `parts` ranges but the first, opened when first needed, and a worker for each;
    // false when one cannot be opened, and then the store's connection reads alone from then on.
    bool open_readers(const std::filesystem::path& path, std::size_t parts) {
        if (!span || no_readers) return false;
        try {
            while (readers.size() + 1 < parts) readers.push_back(std::make_unique<Reader>(path));
            add_workers(parts);
            return true;
        } catch (const std::exception&) {
            readers.clear();
            no_readers = true;
            return false;
        }
    }

    // A connection that reads one range from an image of the store's file: the store's connection's
    // own map of it, which the readers share. Its statement is prepared at its first read.
    struct ImageReader {
        ImageReader() : conn(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX) {
            // Pages are read in place from the image, not copied into a buffer of the connection.
            conn.exec("PRAGMA mmap_size=" + std::to_string(STORE_MAP_BYTES));
        }
        // The connection's database becomes the image; a statement prepared for the previous one
        // prepares itself anew for this one.
        RawStatement& read(unsigned char* image, sqlite3_int64 size) {
            const int rc =
                sqlite3_deserialize(conn.getHandle(), "main", image, size, size, SQLITE_DESERIALIZE_READONLY);
            if (rc != SQLITE_OK) throw SQLite::Exception(conn.getHandle(), rc);
            if (!range) range = std::make_unique<RawStatement>(conn, SELECT_SEARCHED_RANGE);
            return *range;
        }
        SQLite::Database conn;
        std::unique_ptr<RawStatement> range;
    };

    // The image readers for `parts` ranges but the first, and a worker for each.
    void open_image_readers(std::size_t parts) {
        while (image_readers.size() + 1 < parts) image_readers.push_back(std::make_unique<ImageReader>());
        add_workers(parts);
    }

    // A worker for each of `parts` connections.
    void add_workers(std::size_t parts) {
        while (workers.size() < parts) workers.push_back(std::make_unique<SearchWorker>());
    }

    RawStatement whole;                   // the whole table, for the store's connection alone
    std::unique_ptr<RawStatement> range;  // one range, for the store's connection among the readers
    std::unique_ptr<RawStatement> span;   // the smallest and largest key; none when the table cannot be cut
    std::unique_ptr<RawStatement> root, columns;  // for the table's layout in the file
    std::vector<std::unique_ptr<Reader>> readers;
    std::vector<std::unique_ptr<ImageReader>> image_readers;
    bool no_readers = false;  // one could not be opened: the store's connection reads alone from then on
    std::vector<std::unique_ptr<SearchWorker>> workers;  // the store's connection's, then each reader's
    // The merge's cuts and its list of every worker's countries or families, kept from search to search.
    std::vector<std::size_t> cuts;
    std::vector<std::string_view> all_texts;
    std::vector<char> ran;  // which workers took part in the last read
    // Last, so that its threads end before the connections and buffers they use.
    SearchPool pool;
};

void EndSearchConnections::operator()(SearchConnections* connections) const {
    delete connections;
}

namespace {

// The ranked rows of the whole table, read by `parts` connections at once: the first is `first`, the
// store's connection on the calling thread, within the read that gave the span; the others are the
// readers, each on a thread of the pool. The keys from `low` to `high` are cut
// into ranges, a few for each connection, next to each other. Each connection reads its own, then
// takes the ranges that others have not begun, so that a connection slowed down by the system does
// not hold up the search.
void search_in_parts(const Query& q, RawStatement& first, SearchConnections& connections, std::int64_t low,
                     std::int64_t high, std::size_t parts, std::vector<ResultRow>& out,
                     const StoreImage& image, const TableImage* table) {
    // Ranges of equal width; the first starts at the smallest key there can be and the last ends
    // at the largest, so that a row written since the span was read is still found.
    const std::size_t count = parts * RANGES_PER_WORKER;
    const std::uint64_t width =
        (static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low)) / count + 1;
    const auto range_start = [&](std::size_t k) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + width * k);
    };
    // The next range of each connection's own ones, taken by whoever gets there first.
    std::atomic<std::size_t> taken[MOST_PARTS];
    for (std::size_t k = 0; k < parts; ++k) taken[k].store(0, std::memory_order_relaxed);
    // With the table's pages at hand, the leaves are taken a few at a time by whoever gets there first.
    const std::size_t leaves = table != nullptr ? table->leaves().size() : 0;
    const std::size_t chunks = std::min(leaves, parts * LEAF_CHUNKS_PER_WORKER);
    std::atomic<std::size_t> next_chunk{0};
    const std::function<void(std::size_t)> work = [&](std::size_t worker) {
        SearchWorker& w = *connections.workers[worker];
        w.clear();
        if (table != nullptr) {
            try {
                for (std::size_t n; (n = next_chunk.fetch_add(1)) < chunks;) {
                    for (std::size_t k = leaves * n / chunks; k < leaves * (n + 1) / chunks; ++k) {
                        table->read_leaf(
                            table->leaves()[k], w.image_values,
                            [&](std::int64_t key, const std::vector<ImageValue>& values) {
                                consider_row(ImageRow{values, key}, q, w);
                            },
                            [&](std::int64_t key) { w.left_keys.push_back(key); });
                    }
                }
                // The rows left to SQLite, each read by its key from the same state of the file.
                if (!w.left_keys.empty()) {
                    RawStatement& by_key =
                        worker == 0 ? first
                                    : connections.image_readers[worker - 1]->read(image.data, image.size);
                    for (const std::int64_t key : w.left_keys) {
                        by_key.bind(1, key);
                        by_key.bind(2, key);
                        scan_into(by_key, q, w);
                    }
                }
                rank(w);
            } catch (...) {
                w.failure = std::current_exception();
            }
            return;
        }
        try {
            RawStatement& select = worker == 0 ? first
                                   : image.data
                                       ? connections.image_readers[worker - 1]->read(image.data, image.size)
                                       : connections.readers[worker - 1]->range;
            // Without the image, the store's connection reads only its own ranges: every range it
            // took from another would stay in its map of the file besides the readers' reads.
            const std::size_t owners = worker == 0 && !image.data ? 1 : parts;
            for (std::size_t step = 0; step < owners; ++step) {
                const std::size_t owner = (worker + step) % parts;
                for (std::size_t n; (n = taken[owner].fetch_add(1)) < RANGES_PER_WORKER;) {
                    const std::size_t k = owner * RANGES_PER_WORKER + n;
                    select.bind(1, k == 0 ? std::numeric_limits<std::int64_t>::min() : range_start(k));
                    select.bind(2, k + 1 == count ? std::numeric_limits<std::int64_t>::max()
                                                  : range_start(k + 1) - 1);
                    scan_into(select, q, w);
                }
            }
            rank(w);
        } catch (...) {
            w.failure = std::current_exception();
        }
    };
    if (image.data != nullptr) {
        // The store's connection takes ranges or pieces until none is left: a thread that has not
        // begun by then is not waited for, and its worker has no rows.
        connections.pool.run_shared(parts, work, connections.ran);
        for (std::size_t k = 0; k < parts; ++k) {
            if (connections.ran[k]) continue;
            connections.workers[k]->clear();
            rank(*connections.workers[k]);
        }
    } else {
        connections.pool.run(parts, work);
    }
    for (std::size_t k = 0; k < parts; ++k) {
        if (connections.workers[k]->failure) std::rethrow_exception(connections.workers[k]->failure);
    }
    merge_into(connections.workers, parts, out, &connections.pool, connections.cuts, connections.all_texts);
}

}  // namespace

void RecipeDB::search_rows_into(std::vector<ResultRow>& rows, std::string_view query,
                                std::string_view country, std::string_view category) {
    const Query q(query, country, category);
    if (!search_connections_) search_connections_.reset(new SearchConnections(conn_));
    SearchConnections& connections = *search_connections_;

    // Inside a transaction of its own the store's connection sees what it has not committed yet,
    // which no other connection does: then it reads alone.
    std::size_t parts = 1;
    std::int64_t low = 0, high = 0;
    // The read that gives the span stays open to the end of the search. While it lasts no other
    // program can commit a change, so every reader sees the state it saw.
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
    // Released before the read ends: the map is the store's connection's to change after it.
    std::optional<MappedStore> mapped;
    if (parts > 1) {
        mapped.emplace(conn_.getHandle());
        if (mapped->image().data) connections.open_image_readers(parts);
        // With the store's file at hand, the table's rows are read from its pages.
        std::optional<TableImage> table;
        if (mapped->image().data && connections.root) {
            try {
                if (std::optional<TableLayout> layout =
                        table_layout(conn_, *connections.root, *connections.columns)) {
                    table.emplace(mapped->image().data, static_cast<std::size_t>(mapped->image().size),
                                  layout->root, std::move(layout->columns));
                }
            } catch (const std::exception&) {
                table.reset();  // pages that this reader does not know: SQLite reads them
            }
        }
        if (mapped->image().data || connections.open_readers(db_path_, parts)) {
            try {
                search_in_parts(q, *connections.range, connections, low, high, parts, rows, mapped->image(),
                                table ? &*table : nullptr);
                return;
            } catch (const std::exception&) {
                // A reader that failed (a lock held too long elsewhere, a file it cannot read): the
                // store's own connection reads the whole table, and its failure is the search's.
            }
        }
    }
    SearchWorker& w = *connections.workers[0];
    w.clear();
    try {
        scan_into(connections.whole, q, w);
    } catch (...) {
        rows.clear();
        throw;
    }
    rank(w);
    merge_into(connections.workers, 1, rows, nullptr, connections.cuts, connections.all_texts);
}

std::vector<ResultRow> RecipeDB::search_rows(std::string_view query, std::string_view country,
                                             std::string_view category) {
    std::vector<ResultRow> rows;
    search_rows_into(rows, query, country, category);
    return rows;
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
