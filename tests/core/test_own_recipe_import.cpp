// The import's writes: titles renamed without trying every number, in time that does not grow with
// earlier imports, a cancel that leaves nothing, titles that can be seen, and a report of a few
// lines however many recipes it names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <ctime>
#include <string>
#include <vector>

#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

using ::testing::HasSubstr;
using testing::TempAppData;

// Counts every row, built-in recipes included, so the tests compare it with an earlier count or
// add the built-in rows themselves.
long row_count(RecipeDB& db) {
    SQLite::Statement count = db.statement("SELECT COUNT(*) FROM recipes");
    // COUNT(*) yields exactly one row even for an empty table, so the step is taken without
    // testing its result.
    count.executeStep();
    return static_cast<long>(count.getColumn(0).getInt64());
}

// A title, a family and a positive amount get a recipe past the checks; a test then changes only
// what it is about.
Recipe sample(const std::string& title) {
    Recipe r;
    r.title = title;
    r.category = "Cuisine";
    r.base_amount = 4;
    r.ingredients = "2 poireaux";
    return r;
}

std::vector<std::string> titles(const ImportOutcome& outcome) {
    std::vector<std::string> out;
    for (const Recipe& r : outcome.stored) out.push_back(r.title);
    return out;
}

// The store holds numbers up to 7 for "Tarte", so the clashes get 8 and then 9, and the free
// numbers 2 to 6 are not filled. The third title was free in the store but the first rename of
// this batch has just taken it, so it gets a suffix of its own. "Soupe" is free the first time;
// the second follows the stored 3 and gets 4.
TEST(ImportTitles, ARenamedTitleTakesTheNumberAfterTheHighestItHas) {
    TempAppData appdata;
    RecipeDB db;
    for (const char* title :
         {"Tarte", "Tarte (importée)", "Tarte (importée 7)", "Tarte (importée 02)", "Soupe (importée 3)"}) {
        insert_own_recipe(db, sample(title));
    }
    const ImportOutcome outcome =
        insert_imported_recipes(db, {sample("Tarte"), sample("Tarte"), sample("Tarte (importée 8)"),
                                     sample("Soupe"), sample("Soupe"), sample("Tarte (importée 02)")});
    EXPECT_EQ(
        titles(outcome),
        (std::vector<std::string>{"Tarte (importée 8)", "Tarte (importée 9)", "Tarte (importée 8) (importée)",
                                  "Soupe", "Soupe (importée 4)", "Tarte (importée 02) (importée)"}));
    // Five of the six: the first "Soupe" kept its title. Each pair holds the title asked for, then
    // the one given.
    EXPECT_EQ(outcome.renamed.size(), 5u);
    EXPECT_EQ(outcome.renamed[0], (std::pair<std::string, std::string>{"Tarte", "Tarte (importée 8)"}));
}

// The bare suffix counts as number 1, so the next one is 2 and from there the number equals the
// position in the batch. Titles given earlier in the same import must therefore be counted along
// with the stored ones.
TEST(ImportTitles, OneTitleRepeatedGetsEveryNumberOnce) {
    TempAppData appdata;
    RecipeDB db;
    const std::vector<Recipe> same(1000, sample("Soupe"));
    const ImportOutcome outcome = insert_imported_recipes(db, same);
    ASSERT_EQ(outcome.stored.size(), 1000u);
    EXPECT_EQ(outcome.stored[0].title, "Soupe");
    EXPECT_EQ(outcome.stored[1].title, "Soupe (importée)");
    EXPECT_EQ(outcome.stored[2].title, "Soupe (importée 2)");
    EXPECT_EQ(outcome.stored[999].title, "Soupe (importée 999)");
}

// The processor time of this thread: what the import costs, whatever else the machine runs.
double thread_seconds() {
    timespec now{};
    // This clock stands still while the thread waits, so a slow disk or a busy machine adds
    // little. Readings can be subtracted only when both come from the same thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A loose guard against the import growing with what earlier imports left (each new title used to
// be compared with every " (importée N)" title: the eighteenth import took 195 times the first):
// the twentieth import of the same file takes a few times the first at most, although it reads the
// titles of a store 165 times larger once. Its speed is measured in benchmarks/bench_exchange.cpp.
// The sanitizers slow the reading of each stored title (its folded key) far more than the inserts.
#if defined(__SANITIZE_ADDRESS__)
constexpr double TIMES_THE_FIRST = 10;
constexpr double AND_SECONDS = 1.0;
#else
constexpr double TIMES_THE_FIRST = 5;
// Added to the multiple so that a very short first import does not make the limit a matter of
// noise: with a first time of 0.05 s, the last may take 5 * 0.05 + 0.2 = 0.45 s.
constexpr double AND_SECONDS = 0.2;
#endif

TEST(ImportTitles, ImportingTheSameFileAgainStaysAsFastAsTheFirstTime) {
    TempAppData appdata;
    RecipeDB db;
    std::vector<Recipe> file;
    for (int i = 0; i < 1000; ++i) file.push_back(sample("Recette " + std::to_string(i)));
    std::vector<double> seconds;
    for (int round = 0; round < 20; ++round) {
        const double start = thread_seconds();
        const ImportOutcome outcome = insert_imported_recipes(db, file);
        // The outcome is still alive here, so freeing its thousand recipes is not part of the
        // time.
        seconds.push_back(thread_seconds() - start);
        ASSERT_EQ(outcome.stored.size(), 1000u);
        // Round 0 meets no clash. From round 1 on all 1000 titles are taken: round 1 gives the
        // bare suffix, round 2 gives "(importée 2)" and round 19 gives "(importée 19)".
        if (round > 0) {
            ASSERT_EQ(outcome.renamed.size(), 1000u);
            EXPECT_EQ(outcome.stored[0].title, round == 1
                                                   ? std::string("Recette 0 (importée)")
                                                   : "Recette 0 (importée " + std::to_string(round) + ")");
        }
    }
    EXPECT_LT(seconds.back(), TIMES_THE_FIRST * seconds.front() + AND_SECONDS)
        << "first " << seconds.front() << " s, last " << seconds.back() << " s";
    // 116 built-in rows and twenty imports of 1000. The last import thus met 19116 titles, about
    // 165 times the 116 that the first one met.
    EXPECT_EQ(row_count(db), 116 + 20 * 1000);
}

TEST(ImportProgressAndCancel, TheProgressIsToldAndACancelLeavesNothing) {
    TempAppData appdata;
    RecipeDB db;
    std::vector<Recipe> file;
    for (int i = 0; i < 1000; ++i) file.push_back(sample("Plat " + std::to_string(i)));

    std::vector<std::size_t> told;
    // The callback returns true to go on and false to cancel.
    const ImportOutcome whole = insert_imported_recipes(db, file, [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 1000u);
        told.push_back(done);
        return true;
    });
    EXPECT_FALSE(whole.cancelled);
    // One call before the first recipe, one after each 256 and one at the end; 1000 is no multiple
    // of 256, so the last step is shorter.
    EXPECT_EQ(told, (std::vector<std::size_t>{0, 256, 512, 768, 1000}));
    const long before = row_count(db);

    // The first call, one in the middle and the last. With 512 the calls for 0 and 256 return true
    // and the one for 512 cancels. With 1000 the refusal comes when all recipes are done, and must
    // still undo them.
    for (const std::size_t cancel_at : {std::size_t{0}, std::size_t{512}, std::size_t{1000}}) {
        SCOPED_TRACE(cancel_at);
        const ImportOutcome cancelled = insert_imported_recipes(
            db, file, [&](std::size_t done, std::size_t) { return done < cancel_at; });
        EXPECT_TRUE(cancelled.cancelled);
        // The outcome is emptied too, so that a caller does not report recipes which are no longer
        // in the store.
        EXPECT_TRUE(cancelled.stored.empty());
        EXPECT_TRUE(cancelled.renamed.empty());
        EXPECT_EQ(row_count(db), before);
    }
    // The store takes the next write as usual.
    EXPECT_EQ(insert_imported_recipes(db, {sample("Après")}).stored.size(), 1u);
}

TEST(VisibleTitles, ATitleNeedsACharacterThatCanBeSeen) {
    // One visible character is enough whatever surrounds it: zero-width marks, a no-break space, a
    // joiner between two emoji. A combining accent standing alone counts as visible.
    for (const char* title : {"a", "Tarte", "🍰", "\u200BTarte\u200D", "\u00A0x", "́", "😀\u200D😀"}) {
        EXPECT_TRUE(has_visible_character(title)) << title;
    }
    // Being non-empty does not help: spaces of several kinds, zero-width characters, a soft
    // hyphen, direction marks, control characters and a variation selector show nothing by
    // themselves.
    for (const char* title : {"", " ", "\u200B", "\u200B\u200C\u200D\u2060", "\uFEFF", "\u00AD",
                              "\u2028\u3000", "\u202E\u2066", "\x01\x1B", "\u200E\uFE0F"}) {
        EXPECT_FALSE(has_visible_character(title)) << title;
    }

    TempAppData appdata;
    RecipeDB db;
    const long before = row_count(db);
    const std::string invisible = "\u200B\u200C\u200D\u2060";
    try {
        insert_own_recipe(db, sample(invisible));
        // Reached only if nothing was thrown; without this line a missing refusal would pass
        // unnoticed.
        ADD_FAILURE() << "saved";
    } catch (const OwnRecipeError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Donne un titre à la recette : celui-ci n'a aucun caractère visible.");
    }
    try {
        // The good recipe stands first, so the count below also shows that it was not kept when
        // the second was refused.
        insert_imported_recipes(db, {sample("Bonne"), sample(invisible)});
        ADD_FAILURE() << "imported";
    } catch (const OwnRecipeError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Une recette sans titre ne peut pas être importée"));
    }
    EXPECT_EQ(row_count(db), before);
}

TEST(VisibleTitles, ControlCharactersLeaveTheStoredTexts) {
    TempAppData appdata;
    RecipeDB db;
    const char title[] = "Tarte\0\x07 \x1B[1mTatin\x7F\u0085";
    // The length is given because the title contains a zero byte, at which a plain conversion
    // would stop after "Tarte"; the - 1 leaves out the terminator of the literal.
    Recipe r = sample(std::string(title, sizeof title - 1));
    r.region = "Val\x1B de Loire";
    r.ingredients = "2 poireaux\x07\n1 pomme\tde terre";
    const std::int64_t id = insert_own_recipe(db, r);
    const Recipe stored = *recipe_by_id(db, id);
    EXPECT_EQ(stored.title, "Tarte [1mTatin");
    EXPECT_EQ(stored.region, "Val de Loire");
    // The newline is kept since it separates the ingredients, and the tab becomes a space so that
    // the words around it do not merge.
    EXPECT_EQ(stored.ingredients, "2 poireaux\n1 pomme de terre");

    const ImportOutcome imported = insert_imported_recipes(db, {sample("Soupe\x1B\x07 du jour")});
    EXPECT_EQ(imported.stored.at(0).title, "Soupe du jour");
}

TEST(ImportReport, NamesAFewTitlesAndCountsTheRest) {
    // Built by hand: the report is made from the outcome and the skipped messages alone, without a
    // store.
    ImportOutcome outcome;
    for (int i = 0; i < 1000; ++i) {
        outcome.stored.push_back(sample("R" + std::to_string(i) + " (importée)"));
        outcome.renamed.emplace_back("R" + std::to_string(i), "R" + std::to_string(i) + " (importée)");
    }
    std::vector<std::string> skipped;
    for (int i = 0; i < 7; ++i)
        skipped.push_back("« S" + std::to_string(i) + " » n'a pas été importée : raison.");
    const std::string report = import_report_text(outcome, skipped);
    // Both lists name five entries and count the rest: 1000 - 5 = 995 renamed and 7 - 5 = 2
    // skipped. The skipped part stands apart after an empty line.
    EXPECT_EQ(report,
              "1000 recettes importées.\n"
              "« R0 » existait déjà : elle s'appelle « R0 (importée) ».\n"
              "« R1 » existait déjà : elle s'appelle « R1 (importée) ».\n"
              "« R2 » existait déjà : elle s'appelle « R2 (importée) ».\n"
              "« R3 » existait déjà : elle s'appelle « R3 (importée) ».\n"
              "« R4 » existait déjà : elle s'appelle « R4 (importée) ».\n"
              "… et 995 autres recettes dont le titre existait déjà, renommées de même.\n"
              "\n"
              "7 recettes du fichier n'ont pas été importées :\n"
              "« S0 » n'a pas été importée : raison.\n"
              "« S1 » n'a pas été importée : raison.\n"
              "« S2 » n'a pas été importée : raison.\n"
              "« S3 » n'a pas été importée : raison.\n"
              "« S4 » n'a pas été importée : raison.\n"
              "… et 2 autres.");

    ImportOutcome one;
    one.stored.push_back(sample("Soupe"));
    // A single recipe is named instead of counted, and with nothing skipped there is neither a
    // second part nor a final newline.
    EXPECT_EQ(import_report_text(one, {}), "1 recette importée : « Soupe ».");
    one.renamed.emplace_back("Soupe", "Soupe (importée)");
    // With one entry in each list the headings turn singular and no line counts the others.
    EXPECT_EQ(
        import_report_text(one, {skipped[0]}),
        "1 recette importée : « Soupe ».\n« Soupe » existait déjà : elle s'appelle « Soupe (importée) ».\n\n"
        "1 recette du fichier n'a pas été importée :\n« S0 » n'a pas été importée : raison.");
}

}  // namespace
}  // namespace cuivrelle
