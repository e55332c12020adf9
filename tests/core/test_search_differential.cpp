// The search against a plain scan written straight from its rules: every row read whole, folded
// with ICU's whole-string operations, filtered, scored and sorted by the full key. Over a few
// thousand generated rows with NULLs, numbers, ill-formed UTF-8 and shared titles, for every kind
// of query and filter.
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "core/reference_fold.h"
#include "recipes/collection.h"
#include "recipes/recipe_db.h"
#include "support/scoped_env.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

using testing::reference_fold;

// One row with its texts folded ahead, since the 3,360 searches below (4 connection settings, 20
// queries, 7 countries, 6 categories) would otherwise fold each row again. The row itself stays
// unfolded, because the category filter and the sort compare raw text.
struct Folded {
    Recipe row;
    std::string title, keywords, body, country;
};

// Points into the vector of folded rows, so it holds only while that vector is neither resized nor
// destroyed.
struct Ranked {
    long score;
    const Recipe* row;
};

// Splits at spaces and drops empty pieces: "pot au feu" gives three words, an empty text none.
// Repeated words are kept and so score twice.
std::vector<std::string> words_of(const std::string& folded) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= folded.size()) {
        // With no space left, find gives npos and min brings it back to the size. In "ab c" the
        // ends are 2 and 4, then start becomes 5, past the size, and the loop stops.
        const std::size_t end = std::min(folded.find(' ', start), folded.size());
        if (end > start) words.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// An empty part is found in any text, which the country filter and the scoring below both have to
// reckon with.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Ties references, not copies, so the recipe must outlive the result. The id comes first and
// settles the order between two different rows.
auto whole(const Recipe& r) {
    return std::tie(r.id, r.title, r.country, r.region, r.category, r.type, r.difficulty, r.time, r.servings,
                    r.yield_type, r.base_amount, r.target_unit, r.piece_count, r.keywords, r.ingredients,
                    r.steps, r.tips, r.shopping);
}

// The search as its rules say it, on rows folded once for the whole test.
std::vector<Ranked> reference_search(const std::vector<Folded>& rows, const std::string& query,
                                     const std::string& country, const std::string& category) {
    const std::string q = reference_fold(query);
    const std::vector<std::string> words = words_of(q);
    const std::string folded_country = reference_fold(country);
    std::vector<Ranked> out;
    for (const Folded& f : rows) {
        // A folded substring test: "France" also keeps "Belgique / France", and "Etats Unis" keeps
        // "États-Unis". A country such as "'" is not empty but folds to nothing, so it lets every
        // row through.
        if (!country.empty() && country != "Tous" && !has(f.country, folded_country)) continue;
        // Compared raw and whole, unlike the country: "patisserie" does not select "Pâtisserie".
        if (!category.empty() && category != "Toutes" && f.row.category != category) continue;
        bool all = true;
        // Each word must occur somewhere, but not all in the same text: "france pain" may find one
        // in the body and the other in the title. Without words the row stays in.
        for (const std::string& w : words)
            all = all && (has(f.title, w) || has(f.keywords, w) || has(f.body, w));
        if (!all) continue;
        long score = 0;
        // An empty query is a prefix and a part of every text, so without this test each row would
        // gain at least 5000 + 2500 + 900.
        if (!q.empty()) {
            // The bonuses add up. For the query "pain", a row titled "Pain" gets 10000 + 5000 +
            // 2500 here and 300 for its word, 17800 before keywords and body count.
            if (f.title == q) score += 10000;
            if (f.title.starts_with(q)) score += 5000;
            if (has(f.title, q)) score += 2500;
            if (has(f.keywords, q)) score += 900;
            for (const std::string& w : words) {
                if (has(f.title, w)) score += 300;
                if (has(f.keywords, w)) score += 120;
                if (has(f.body, w)) score += 10;
            }
        }
        out.push_back({score, &f.row});
    }
    // Negating the score puts the highest first; country, category and title then compare as raw
    // bytes. std::sort does not keep the order of equal elements, so the whole record breaks the
    // last ties and leaves one possible order.
    std::sort(out.begin(), out.end(), [](const Ranked& a, const Ranked& b) {
        return std::make_tuple(-a.score, std::cref(a.row->country), std::cref(a.row->category),
                               std::cref(a.row->title)) < std::make_tuple(-b.score, std::cref(b.row->country),
                                                                          std::cref(b.row->category),
                                                                          std::cref(b.row->title)) ||
               (std::make_tuple(-a.score, std::cref(a.row->country), std::cref(a.row->category),
                                std::cref(a.row->title)) ==
                    std::make_tuple(-b.score, std::cref(b.row->country), std::cref(b.row->category),
                                    std::cref(b.row->title)) &&
                whole(*a.row) < whole(*b.row));
    });
    return out;
}

// Texts the generated rows are made of: the collection's own, odd ones, and ill-formed bytes.
std::vector<std::string> text_pool() {
    // Two of the texts are split after a hex escape because the next letter is a hex digit and
    // would be read as part of it.
    std::vector<std::string> pool = {
        "",
        " ",
        "Crème brûlée",
        "PAIN",
        "pain d'épices",
        "Pot-au-feu",
        "Œufs",
        "bœuf",
        "ΟΔΟΣ Σ",
        "France",
        "Belgique / France",
        "États-Unis",
        "Pâtisserie",
        "patisserie",
        "Cuisine",
        "pa\xC3in",           // a lead byte without its continuation
        "\xFF\xFEpoulet",     // bytes that never start a sequence
        "cr\xC3",             // cut at the end
        "\xA9t\xC3\xA9",      // a continuation byte alone at the start
        "\xED\xA0\x80sucre",  // an encoded surrogate
        "e\xCC\x81pice",      // decomposed accent
        "l\xE2\x80\x99"
        "eau",
        "a\xC2\xA0"
        "b",
        "tarte\ncitron\tmeringuée",
        "123",
        "\xEF\xBF\xBD",
    };
    for (std::size_t k = 0; k < RECIPES.size(); k += 7) {
        const Recipe& r = RECIPES[k];
        for (const std::string* text : {&r.title, &r.country, &r.category, &r.keywords, &r.type, &r.region}) {
            pool.push_back(*text);
        }
        // Counts bytes, not characters, so the cut may fall inside an accented letter and add one
        // more ill-formed text.
        pool.push_back(r.ingredients.substr(0, 120));
    }
    return pool;
}

// The store and the folded rows are built once and shared by the tests, which only read them; a
// test that changed either would upset the others.
class SearchDifferential : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        appdata_ = new testing::TempAppData;
        db_ = new RecipeDB;
        const std::vector<std::string> pool = text_pool();
        // A fixed seed gives the same sequence of numbers on every run.
        std::mt19937 random(4711);
        const auto pick = [&] { return pool[random() % pool.size()]; };
        // A single transaction spares a commit for each of the 3,000 rows.
        db_->statement("BEGIN").exec();
        SQLite::Statement insert = db_->statement(
            "INSERT INTO recipes(title,country,region,category,type,difficulty,time,"
            "servings,yield_type,base_amount,target_unit,piece_count,keywords,ingredients,"
            "steps,tips,shopping) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int n = 0; n < 3000; ++n) {
            // A statement that has run must be reset before it is bound again. Reset keeps the old
            // bindings, but the loop binds all 17 columns anew.
            insert.reset();
            for (int column = 1; column <= 17; ++column) {
                const unsigned kind = random() % 12;
                if (kind == 0) {
                    insert.bind(column);  // NULL
                } else if (kind == 1) {
                    insert.bind(column, static_cast<int>(random() % 50));  // a number where a text is
                } else if (kind == 2 && column != 10 && column != 12) {
                    // Several texts in one column, ill-formed ends meeting the next piece.
                    insert.bind(column, pick() + pick());
                } else if (column == 10) {
                    // 0 to 4 in steps of a half, which a double holds exactly.
                    insert.bind(column, static_cast<double>(random() % 9) / 2);
                } else if (column == 12) {
                    insert.bind(column, static_cast<int>(random() % 6));
                } else {
                    insert.bind(column, pick());
                }
            }
            insert.exec();
        }
        db_->statement("COMMIT").exec();

        rows_ = new std::vector<Folded>;
        SQLite::Statement all = db_->statement(SELECT_ALL_ROWS);
        while (all.executeStep()) {
            Folded f;
            // Read back through the store's own conversion, so the reference starts from the
            // values a Recipe really holds for NULLs and numbers.
            f.row = RecipeDB::row_to_dict(all);
            f.title = reference_fold(f.row.title);
            f.keywords = reference_fold(f.row.keywords);
            // The spaces keep a query word from matching across the end of one column and the
            // start of the next.
            f.body = reference_fold(f.row.country + " " + f.row.region + " " + f.row.category + " " +
                                    f.row.type + " " + f.row.ingredients);
            f.country = reference_fold(f.row.country);
            rows_->push_back(std::move(f));
        }
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: the store closes before its temporary data folder goes.
        delete rows_;
        delete db_;
        delete appdata_;
    }

    static testing::TempAppData* appdata_;
    static RecipeDB* db_;
    static std::vector<Folded>* rows_;
};

testing::TempAppData* SearchDifferential::appdata_ = nullptr;
RecipeDB* SearchDifferential::db_ = nullptr;
std::vector<Folded>* SearchDifferential::rows_ = nullptr;

TEST_F(SearchDifferential, EveryQueryAndFilterGivesTheReferenceOrderScoresAndRecords) {
    // A new store already holds the built-in collection, to which the generated rows are added.
    ASSERT_EQ(rows_->size(), 3000 + RECIPES.size());
    // "'" and " - " fold to nothing and must behave like the empty query, while "l’eau" keeps its
    // typographic apostrophe and stays one word.
    const std::vector<std::string> queries = {
        "",
        "p",
        "a",
        "pain",
        "creme brulee",
        "poulet",
        "PAIN D'ÉPICES",
        "œuf",
        "pot au feu",
        "'",
        " - ",
        "e",
        "\xEF\xBF\xBD",
        "cr\xC3",
        "123",
        "σ",
        "tarte citron",
        "l’eau",
        "france pain",
        "zzzz",
    };
    const std::vector<std::string> countries = {"Tous", "", "France", "Etats Unis", "Maroc", "'", "\xC3"};
    const std::vector<std::string> categories = {"Toutes", "", "Pâtisserie", "patisserie", "Cuisine", "123"};
    std::size_t compared = 0;
    // The table read by the store's connection alone, then by a pool of 2, 3 and 6 threads.
    for (const char* connections : {"1", "2", "3", "6"}) {
        const testing::ScopedEnv readers("CUIVRELLE_SEARCH_THREADS", connections);
        for (const std::string& query : queries) {
            for (const std::string& country : countries) {
                for (const std::string& category : categories) {
                    SCOPED_TRACE("query '" + query + "', country '" + country + "', family '" + category +
                                 "', " + connections + " connection(s)");
                    const std::vector<Ranked> expected = reference_search(*rows_, query, country, category);
                    const std::vector<ResultRow> found = db_->search_rows(query, country, category);
                    // Stops the test on a difference in size, so that expected[k] below stays
                    // within bounds.
                    ASSERT_EQ(found.size(), expected.size());
                    for (std::size_t k = 0; k < found.size(); ++k) {
                        const Recipe& r = *expected[k].row;
                        ASSERT_EQ(found[k],
                                  (ResultRow{r.id, r.title, r.country, r.category, expected[k].score}))
                            << "result " << k;
                    }
                    compared += found.size();
                }
            }
        }
    }
    // Guards against a comparison of mostly empty lists: the bound asks for about 60 results per
    // search on average.
    EXPECT_GT(compared, 200000u);  // the cases reach far into the table

    // The whole records, for a few searches.
    for (const std::string& query : {std::string("pain"), std::string(""), std::string("e")}) {
        const std::vector<Ranked> expected = reference_search(*rows_, query, "France", "Toutes");
        const std::vector<Recipe> found = db_->search(query, "France", "Toutes");
        ASSERT_EQ(found.size(), expected.size());
        for (std::size_t k = 0; k < found.size(); ++k)
            ASSERT_EQ(found[k], *expected[k].row) << query << " " << k;
    }
}

TEST_F(SearchDifferential, ReadingARowByItsKey) {
    for (const Folded& f : *rows_) {
        // A sample by key, one in 97, is enough to cover built-in and generated rows alike.
        if (*f.row.id % 97 != 0) continue;
        EXPECT_EQ(db_->read_row(*f.row.id), f.row);
    }
    // Keys that no row has, below the first and far beyond the last, give an empty optional.
    EXPECT_EQ(db_->read_row(0), std::nullopt);
    EXPECT_EQ(db_->read_row(1000000), std::nullopt);
}

}  // namespace
}  // namespace cuivrelle
