// The ranked search over the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "recipes/collection.h"
#include "recipes/recipe_db.h"
#include "support/scoped_env.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

// The ranking over the built-in rows as stored (keys 1 to 116, read by one connection), and over the
// same rows with their keys spread out in their order, read by a pool of 1, 2 and 6 threads: every
// test gives the same results either way.
class Search : public ::testing::TestWithParam<int> {
protected:
    // Runs once for all tests of the suite. RecipeDB takes no path, so each store is built right
    // after the TempAppData it belongs to; swapping the lines would tie a store to the wrong
    // directory.
    static void SetUpTestSuite() {
        appdata_ = new testing::TempAppData();
        stored_ = new RecipeDB();
        spread_appdata_ = new testing::TempAppData();
        spread_ = new RecipeDB();
        // Multiplying keeps the rows in the same order, so ties settled by id come out alike in
        // both stores. The new keys start at 1000, above the old 116, so no row takes a key still
        // in use during the update.
        spread_->statement("UPDATE recipes SET id = id * 1000").exec();
    }
    // Strict reverse of the set-up: each store goes before its directory, and the second directory
    // before the first.
    static void TearDownTestSuite() {
        delete spread_;
        delete spread_appdata_;
        delete stored_;
        delete appdata_;
    }
    // Parameter 0 picks the stored keys and leaves the environment alone; another value is the
    // thread count for the store with spread keys.
    void SetUp() override {
        if (GetParam() == 0) {
            db_ = stored_;
            return;
        }
        threads_value_ = std::to_string(GetParam());
        // The text is held in a member declared before the optional, so it outlives the ScopedEnv
        // that was given its pointer. The setting lasts as long as this fixture, and GoogleTest
        // builds a new one for each test.
        threads_.emplace("CUIVRELLE_SEARCH_THREADS", threads_value_.c_str());
        db_ = spread_;
    }

    // Keeps the order of the rows, which is what the ranking tests compare.
    static std::vector<std::string> titles(const std::vector<Recipe>& rows) {
        std::vector<std::string> out;
        for (const Recipe& r : rows) out.push_back(r.title);
        return out;
    }

    // The stores are shared by all tests and parameters, so a test must only read them; one that
    // inserts rows has to build its own.
    static testing::TempAppData* appdata_;
    static testing::TempAppData* spread_appdata_;
    static RecipeDB* stored_;
    static RecipeDB* spread_;
    // Points at one of the two shared stores and does not own it.
    RecipeDB* db_ = nullptr;
    std::string threads_value_;
    std::optional<testing::ScopedEnv> threads_;
};

testing::TempAppData* Search::appdata_ = nullptr;
testing::TempAppData* Search::spread_appdata_ = nullptr;
RecipeDB* Search::stored_ = nullptr;
RecipeDB* Search::spread_ = nullptr;

INSTANTIATE_TEST_SUITE_P(Keys, Search, ::testing::Values(0, 1, 2, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("AsStored")
                                                    : "SpreadPoolOf" + std::to_string(info.param);
                         });

// An empty optional means that the recipe does not match, while 0 is a match without any score, as
// for a query that folds to nothing. One missing word is enough to refuse: "pain chocolat" finds
// no "chocolat". The figures belong to the first recipe of the collection, so they change if
// another takes its place.
TEST_P(Search, ScoresOnTheModelRecord) {
    const Recipe& pain = RECIPES.front();
    struct Case {
        const char* query;
        std::optional<long> score;
    } cases[] = {
        {"pain d'épices", 8660},
        {"Epice", 3830},
        {"pain pain", 840},
        {"PAIN D\u2019ÉPICES", std::nullopt},  // the typographic apostrophe is not folded
        {"", 0},
        {"'", 0},
        {"pain chocolat", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(search_score(c.query, pain), c.score);
    }
    EXPECT_TRUE(db_->search("PAIN D\u2019ÉPICES").empty());
}

TEST_P(Search, ExactTitlesComeFirst) {
    for (const char* query : {"Pot-au-feu", "pot au feu"}) {
        const auto rows = db_->search(query);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().title, "Pot-au-feu");
        // Case, hyphens and spaces are folded before the comparison, so both spellings count as
        // the full title and must reach the same threshold.
        EXPECT_GE(*search_score(query, rows.front()), 17500);
    }
    EXPECT_EQ(db_->search("creme brulee").front().title, "Crème brûlée");
}

TEST_P(Search, WelcomeExamplesFindTheirRecipeFirst) {
    const std::pair<const char*, const char*> cases[] = {
        {"Poulet basquaise", "Poulet basquaise"},
        {"Crème pâtissière", "Crème pâtissière"},
        {"Pizza napolitaine", "Pizza napolitaine"},
        {"Sauce béarnaise", "Sauce béarnaise"},
        {"Tajine d'agneau", "Tajine d'agneau aux pruneaux"},
        {"Flan pâtissier", "Flan pâtissier"},
    };
    for (const auto& [query, title] : cases) {
        const auto rows = db_->search(query);
        ASSERT_FALSE(rows.empty()) << query;
        EXPECT_EQ(rows.front().title, title) << query;
    }
}

// The ligature is folded to "oe" on both sides, and a word may match inside a longer one, so
// "oeuf" is also found in "boeuf".
TEST_P(Search, OeufFindsTheBoeufTitles) {
    for (const char* query : {"oeuf", "œuf", "Œuf"}) {
        const auto found = titles(db_->search(query));
        for (const char* title : {"Bœuf bourguignon", "Tacos mexicains au bœuf", "Œufs mimosa"}) {
            EXPECT_NE(std::find(found.begin(), found.end(), title), found.end()) << query << " " << title;
        }
    }
}

TEST_P(Search, EmptyQueryWithFiltersOrdersByCountryFamilyTitleAndId) {
    // "Sauce andalouse" comes before "Appareil citron" because the country is compared before the
    // title, and the filter also lets through countries that merely contain "France".
    EXPECT_EQ(titles(db_->search("", "France", "Technique")),
              (std::vector<std::string>{"Sauce andalouse", "Appareil citron", "Béchamel", "Caramel à sec",
                                        "Ganache chocolat", "Mayonnaise maison", "Meringue française",
                                        "Meringue italienne", "Pâte feuilletée classique", "Sauce béarnaise",
                                        "Sauce caramel beurre salé", "Sauce cocktail", "Sauce diable",
                                        "Sauce hollandaise"}));
    EXPECT_EQ(titles(db_->search("", "Tous", "Boulangerie")),
              (std::vector<std::string>{"Baguettes tradition", "Brioche pur beurre", "Pain de campagne",
                                        "Naan au fromage", "Panettone", "Pain russe"}));
    // A query that folds to nothing behaves like the empty query.
    for (const char* blank : {"'", "-", " \t "}) {
        EXPECT_EQ(titles(db_->search(blank, "Tous", "Boulangerie")),
                  titles(db_->search("", "Tous", "Boulangerie")));
    }
}

TEST_P(Search, CountryFilterOnFoldedSubstrings) {
    // "Tous", an empty text and one that folds to nothing switch the filter off and give all 116
    // rows. The other counts are those of the built-in collection and must follow when a recipe is
    // added.
    const std::pair<const char*, std::size_t> cases[] = {
        {"France", 71},    {"Maroc", 3},      {"Inde", 7},   {"Russie", 2}, {"Maghreb", 2}, {"france", 71},
        {"Etats Unis", 2}, {"États-Unis", 2}, {"Tous", 116}, {"", 116},     {"'", 116},     {"Atlantide", 0},
    };
    for (const auto& [country, count] : cases) {
        EXPECT_EQ(db_->search("", country).size(), count) << country;
    }
}

// Unlike the country, the family is compared as written, so "patisserie" without its accent finds
// nothing. Its word for no filter is "Toutes", not "Tous".
TEST_P(Search, FamilyFilterIsExact) {
    EXPECT_EQ(db_->search("", "Tous", "Pâtisserie").size(), 32u);
    EXPECT_EQ(db_->search("", "Tous", "patisserie").size(), 0u);
    EXPECT_EQ(db_->search("", "Tous", "Toutes").size(), 116u);
    EXPECT_EQ(db_->search("", "Tous", "").size(), 116u);
}

TEST_P(Search, TitlesSortByCodePoint) {
    const auto found = titles(db_->search("", "France", "Pâtisserie"));
    const auto at = [&](const char* title) {
        return std::find(found.begin(), found.end(), title) - found.begin();
    };
    // Capitals come before small letters, so the T of "Tatin" precedes the c of "citron". É, Î and
    // Œ lie beyond ASCII and therefore sort after every plain letter.
    EXPECT_LT(at("Tarte Tatin"), at("Tarte citron meringuée"));
    EXPECT_LT(at("Tarte citron meringuée"), at("Éclairs au chocolat"));
    EXPECT_LT(at("Tarte citron meringuée"), at("Île flottante"));
    const auto cuisine = titles(db_->search("", "France", "Cuisine"));
    EXPECT_EQ(cuisine.back(), "Œufs mimosa");
}

TEST_P(Search, WordsMatchInsideLongerWordsAndAcrossTexts) {
    EXPECT_FALSE(db_->search("pains").empty());
    // Different words may be found in different texts: title and ingredients here.
    const auto found = titles(db_->search("bourguignon lardons"));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), "Bœuf bourguignon");
}

TEST_P(Search, ForeignRowsAndBadValuesAreSearched) {
    // This store is local because the rows added below would change the counts the other tests
    // expect from the shared ones.
    testing::TempAppData appdata;
    RecipeDB db;
    // A statement runs one SQL statement only: one each.
    for (const char* sql :
         {"INSERT INTO recipes(title, country, category, keywords) VALUES('Tourte de tante Lucie', 'France',"
          " 'Cuisine', 'tourte lucie')",
          "INSERT INTO recipes(title, country, category) VALUES(NULL, NULL, NULL)",
          "INSERT INTO recipes(title, country) VALUES(CAST(X'4C7563FF' AS TEXT), 'France')"}) {
        db.statement(sql).exec();
    }
    const auto found = db.search("tante lucie");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().title, "Tourte de tante Lucie");
    // The 116 built-in rows plus 3. The row full of NULLs is counted here but not under France,
    // which gains only two: 71 + 2 = 73.
    EXPECT_EQ(db.search("").size(), 119u);
    EXPECT_EQ(db.search("", "France", "Toutes").size(), 73u);
    // The row with ill-formed UTF-8 reads "Luc\uFFFD" and is found like any other.
    const auto luc = titles(db.search("luc", "France"));
    EXPECT_NE(std::find(luc.begin(), luc.end(), "Luc\uFFFD"), luc.end());
}

TEST_P(Search, HostileQueriesGiveAResult) {
    const std::string long_query(100000, 'a');
    EXPECT_TRUE(db_->search(long_query).empty());
    // The checks without a throw promise only that the call returns, whatever it finds: control
    // characters, an emoji, accents with no letter, bytes that are not UTF-8.
    EXPECT_NO_THROW(db_->search(std::string("\x01\x02\x7f\n\t", 5)));
    EXPECT_NO_THROW(db_->search("\U0001F355 pizza"));
    EXPECT_NO_THROW(db_->search("\u0301\u0308"));
    EXPECT_NO_THROW(db_->search("\xff\xfe"));
    // A combining accent with no letter before it is dropped by the folding, so the first result
    // is that of the plain word.
    EXPECT_EQ(db_->search("\u0301pizza").front().title, db_->search("pizza").front().title);
}

}  // namespace
}  // namespace cuivrelle
