// "Mon carnet" in the store: favourite, rating, notes kept as typed and the journal of days
// cooked, for a built-in recipe and an own one; through a restart, the synchronisation of the
// built-in collection, an edit, a copy into "mes recettes", a delete and its undo, an export and
// its re-import; the favourites filter and the two orders of the results; the French dates.
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backup/restore.h"
#include "exchange/schema_recipe.h"
#include "notebook/notebook_exchange.h"
#include "notebook/notebook_search.h"
#include "notebook/notebook_store.h"
#include "notebook/notebook_texts.h"
#include "planner/menu_store.h"
#include "recipes/cook_tables.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

using testing::TempAppData;

// std::chrono::year, month and day have explicit constructors, so plain numbers must be wrapped
// here. The tests can then write a date as ymd(2026, 12, 21).
Day ymd(int y, unsigned m, unsigned d) {
    return Day(std::chrono::year(y), std::chrono::month(m), std::chrono::day(d));
}

// The title goes in as a bound parameter, so accents and quotes in it need no escaping. Only the
// first matching row is read. A title that is absent throws at once, so a test stops at the lookup
// instead of going on with an empty recipe.
Recipe stored(RecipeDB& db, const std::string& title) {
    SQLite::Statement st = db.statement(std::string(SELECT_ALL_ROWS) + " WHERE title=?");
    st.bind(1, title);
    if (!st.executeStep()) throw std::runtime_error("no recipe " + title);
    return RecipeDB::row_to_dict(st);
}

// The recipe carries no key of its own. Tests that need one insert it and read it back with
// recipe_by_id, because the notebook calls work from the id.
Recipe grandmas_tart() {
    Recipe mine;
    mine.title = "Tarte de Mamie";
    mine.country = "France";
    mine.category = "Pâtisserie";
    mine.base_amount = 8;
    mine.target_unit = "parts";
    mine.ingredients = "1 pâte brisée\n6 pommes\n80 g de sucre";
    mine.steps = "1. Cuire.";
    return mine;
}

// Notes as a cook types them: blank lines, spaces at the ends, a tab, a CR, an emoji.
const std::string TYPED_NOTES = "  Moins de sucre : 60 g.\n\n\tFour à 180 °C\r\nAdorée 😋  ";

// The journal without its keys, to compare notebooks that were written anew.
Notebook without_keys(Notebook notebook) {
    // The notebook is taken by value, so zeroing the keys leaves the caller's copy intact and it
    // can still be compared with its keys elsewhere.
    for (CookedDay& d : notebook.journal) d.entry = 0;
    return notebook;
}

// Google Test builds a new fixture object for each TEST_F, so the recipes and notebooks one test
// writes through db are not carried to the next through these members.
class NotebookTest : public ::testing::Test {
protected:
    // Must stay declared before db. Members are built in order and destroyed in reverse, so the
    // temporary folder is in place before the database opens and outlives its closing.
    TempAppData appdata;
    std::unique_ptr<RecipeDB> db = std::make_unique<RecipeDB>();

    // A store is built on the current *db at each call. One kept across restart() would have been
    // made from a RecipeDB that no longer exists, so tests that restart go through this function
    // afterwards.
    NotebookStore notebooks() { return NotebookStore(*db); }
    void restart() {
        // The old database is destroyed before the new one is built. Assigning make_unique
        // directly would construct the new one first, with both open at once, which is not a
        // restart.
        db.reset();
        db = std::make_unique<RecipeDB>();
    }

    // The whole notebook of a recipe, written through the store's calls one by one.
    Notebook fill(const Recipe& recipe) {
        // The days are added as 1 November, 21 December, 5 December, so neither the order of
        // writing nor its reverse is the order by date. A journal sorted by insertion would
        // therefore show up in the tests. The recipe must have an id, since it is dereferenced at
        // the end.
        NotebookStore store = notebooks();
        store.set_favourite(recipe, true);
        store.set_rating(recipe, 4);
        store.set_notes(recipe, TYPED_NOTES);
        store.add_cooked(recipe, ymd(2026, 11, 1), "pour les voisins");
        store.add_cooked(recipe, ymd(2026, 12, 21), "");
        store.add_cooked(recipe, ymd(2026, 12, 5), "trop sucrée");
        return store.read(*recipe.id);
    }
};

TEST_F(NotebookTest, BuiltInAndOwnRecipesKeepEverythingAsWritten) {
    const Recipe tart = stored(*db, "Tarte Tatin");
    const Recipe mine = *recipe_by_id(*db, insert_own_recipe(*db, grandmas_tart()));
    for (const Recipe& recipe : {tart, mine}) {
        SCOPED_TRACE(recipe.title);
        // An untouched recipe reads as an empty notebook rather than as an error, so callers need
        // no check for existence first.
        EXPECT_TRUE(notebooks().read(*recipe.id).empty());
        const Notebook filled = fill(recipe);
        EXPECT_TRUE(filled.favourite);
        EXPECT_EQ(filled.rating, 4);
        EXPECT_EQ(filled.notes, TYPED_NOTES);  // byte for byte
        ASSERT_EQ(filled.journal.size(), 3u);
        EXPECT_EQ(filled.journal[0].day, ymd(2026, 12, 21));  // newest first, whatever the order written
        EXPECT_EQ(filled.journal[1].note, "trop sucrée");
        EXPECT_EQ(filled.journal[2].day, ymd(2026, 11, 1));
        // The latest date is the second one written, so this holds only if the last day cooked is
        // found by date and not by the order of the calls.
        EXPECT_EQ(filled.last_cooked(), ymd(2026, 12, 21));

        // Changed and taken back, line by line.
        EXPECT_TRUE(notebooks().change_cooked(filled.journal[1].entry, ymd(2026, 12, 6), "parfaite"));
        EXPECT_TRUE(notebooks().remove_cooked(filled.journal[0].entry));
        // Removing the same entry twice is harmless: the second call finds no row and reports it
        // with false instead of throwing.
        EXPECT_FALSE(notebooks().remove_cooked(filled.journal[0].entry));
        // A rating of 0 is the way to take a rating back, so it has to be accepted although it
        // stands for no stars.
        notebooks().set_rating(recipe, 0);
        notebooks().set_favourite(recipe, false);
        const Notebook now = notebooks().read(*recipe.id);
        EXPECT_EQ(now.rating, 0);
        EXPECT_FALSE(now.favourite);
        // Clearing the rating and the favourite leaves the notes as they were: each setter changes
        // its own value and must not rewrite the others.
        EXPECT_EQ(now.notes, TYPED_NOTES);
        // Of the three days, 21 December was removed and 5 December moved to the 6th with a new
        // note. That leaves 6 December, now the newest, and then 1 November.
        ASSERT_EQ(now.journal.size(), 2u);
        EXPECT_EQ(now.journal[0].day, ymd(2026, 12, 6));
        EXPECT_EQ(now.journal[0].note, "parfaite");
    }
    // One recipe's notebook is not the other's.
    notebooks().set_notes(tart, "rien");
    EXPECT_EQ(notebooks().read(*mine.id).notes, TYPED_NOTES);

    // 6 and -1 lie just outside the accepted range. Both must throw rather than be clamped, or a
    // wrong value would be stored silently.
    EXPECT_THROW(notebooks().set_rating(tart, 6), std::invalid_argument);
    EXPECT_THROW(notebooks().set_rating(tart, -1), std::invalid_argument);
    Recipe keyless = tart;
    // Without a key there is no row to attach a notebook to, so the store refuses the recipe even
    // though its title matches a stored one.
    keyless.id.reset();
    EXPECT_THROW(notebooks().set_favourite(keyless, true), std::invalid_argument);
}

TEST_F(NotebookTest, SurvivesRestartSynchronisationAndEdit) {
    const Recipe tart = stored(*db, "Tarte Tatin");
    const std::int64_t own = insert_own_recipe(*db, grandmas_tart());
    const Notebook tart_notebook = fill(tart);
    const Notebook own_notebook = fill(*recipe_by_id(*db, own));

    // Another program spoils the built-in row; the next start puts it back by its key.
    db->statement("UPDATE recipes SET ingredients='rien', steps='' WHERE title='Tarte Tatin'").exec();
    restart();
    // The repaired row must keep its old id. Notebooks are found by that key, so a row deleted and
    // inserted again under a new one would lose its notebook although the recipe looked right.
    EXPECT_EQ(stored(*db, "Tarte Tatin").id, tart.id);
    EXPECT_EQ(stored(*db, "Tarte Tatin").ingredients, tart.ingredients);
    EXPECT_EQ(notebooks().read(*tart.id), tart_notebook);
    EXPECT_EQ(notebooks().read(own), own_notebook);

    // The own recipe edited, under another title: the notebook follows its row.
    Recipe edited = *recipe_by_id(*db, own);
    edited.title = "Tarte aux pommes de Mamie";
    edited.ingredients = "1 pâte brisée\n6 pommes\n60 g de sucre";
    // The edit goes by the id carried in edited, not by the title, which has just changed. The
    // comparison after the restart includes the journal's keys, so the entries must be the same
    // rows and not rewritten ones.
    update_own_recipe(*db, edited);
    restart();
    EXPECT_EQ(notebooks().read(own), own_notebook);
    EXPECT_EQ(notebooks().read(*tart.id), tart_notebook);
}

TEST_F(NotebookTest, ACopyIntoMyRecipesStartsWithTheOriginalsNotebook) {
    const Recipe tart = stored(*db, "Tarte Tatin");
    const Notebook original = fill(tart);
    Recipe copy = tart;
    // The key is cleared so that the insert gives the copy a row of its own. The source is then
    // named by key and the destination by the saved recipe, whose id exists only after the insert.
    copy.id.reset();
    copy.title = copy_title(*db, tart.title);
    ASSERT_EQ(copy.title, "Tarte Tatin (ma version)");
    const Recipe saved = *recipe_by_id(*db, insert_own_recipe(*db, copy));
    notebooks().copy(*tart.id, saved);
    // The copied days are new journal rows with new keys, so the two notebooks can be equal only
    // once the keys are set aside.
    EXPECT_EQ(without_keys(notebooks().read(*saved.id)), without_keys(original));

    // From then on they are two notebooks; a second copy call changes nothing.
    notebooks().set_notes(saved, "ma version : 50 g de sucre");
    notebooks().add_cooked(saved, ymd(2026, 12, 24), "");
    notebooks().copy(*tart.id, saved);
    EXPECT_EQ(notebooks().read(*tart.id), original);
    EXPECT_EQ(notebooks().read(*saved.id).notes, "ma version : 50 g de sucre");
    // Three copied days plus the one just added make 4. A second copy that appended its days again
    // would give 7, and one that started afresh would give 3.
    EXPECT_EQ(notebooks().read(*saved.id).journal.size(), 4u);

    restart();
    EXPECT_EQ(notebooks().read(*tart.id), original);
    EXPECT_EQ(notebooks().read(*saved.id).last_cooked(), ymd(2026, 12, 24));
}

TEST_F(NotebookTest, ADeletedRecipesNotebookIsForgottenOrComesBackWithTheUndo) {
    const Recipe kept = *recipe_by_id(*db, insert_own_recipe(*db, grandmas_tart()));
    Recipe other = grandmas_tart();
    other.title = "Clafoutis de Mamie";
    const Recipe forgotten = *recipe_by_id(*db, insert_own_recipe(*db, other));
    const Notebook notebook = fill(kept);
    fill(forgotten);
    MenuStore menu(*db);
    menu.add({ymd(2026, 12, 21), Meal::MIDI}, kept, 8);
    menu.add({ymd(2026, 12, 22), Meal::SOIR}, kept, 4);
    EXPECT_EQ(menu_places_count(*db, *kept.id), 2u);
    EXPECT_EQ(menu_places_count(*db, *forgotten.id), 0u);

    delete_own_recipe(*db, *forgotten.id);
    notebooks().forget(*forgotten.id);
    // Notes that were still waiting to be written bring nothing back.
    notebooks().set_notes(forgotten, "tapé juste avant");
    // The refusal is reported as 0 in place of an entry key, and no exception is thrown, so a late
    // write after a delete does not disturb the caller.
    EXPECT_EQ(notebooks().add_cooked(forgotten, ymd(2026, 12, 21), ""), 0);
    EXPECT_TRUE(notebooks().read(*forgotten.id).empty());
    EXPECT_EQ(notebooks().marks().count(*forgotten.id), 0u);

    // Kept: the undo puts the row back under its key, and the notebook is there again.
    delete_own_recipe(*db, *kept.id);
    const std::int64_t back = put_back_deleted_recipe(*db, kept);
    EXPECT_EQ(back, *kept.id);
    // Compared with its keys, so the journal rows must have stayed in place through the delete.
    // Only forget() clears them; delete_own_recipe alone leaves them for the undo.
    EXPECT_EQ(notebooks().read(back), notebook);
}

TEST_F(NotebookTest, ExportAndReimportBringTheNotebookBack) {
    const Recipe tart = stored(*db, "Tarte Tatin");
    const Recipe mine = *recipe_by_id(*db, insert_own_recipe(*db, grandmas_tart()));
    Recipe plain = grandmas_tart();
    plain.title = "Clafoutis de Mamie";
    const Recipe without = *recipe_by_id(*db, insert_own_recipe(*db, plain));
    const Notebook mine_notebook = fill(mine);
    // The built-in recipe gets a rating and nothing else, so the round trip also covers a notebook
    // that is only partly filled.
    notebooks().set_rating(tart, 5);
    const Notebook tart_notebook = notebooks().read(*tart.id);

    for (const std::vector<Recipe>& chosen :
         {std::vector<Recipe>{mine}, std::vector<Recipe>{tart, mine, without}}) {
        SCOPED_TRACE(chosen.size());
        NotebookStore store = notebooks();
        const std::string text = recipes_with_notebooks_json_ld(chosen, store);
        // The recipes read back exactly as they would without their notebooks.
        EXPECT_EQ(recipes_from_json_ld(text), recipes_from_json_ld(recipes_to_json_ld(chosen)));
        EXPECT_NE(text.find("\"cuivrelle:notebook\""), std::string::npos);

        const std::filesystem::path file = appdata.root() / "export.json";
        testing::write_file(file, text);
        const RecipeFileContent content = read_recipe_file(file);
        const ImportOutcome outcome = insert_imported_recipes(*db, content.recipes);
        ASSERT_EQ(outcome.stored.size(), chosen.size());
        // The count is of notebooks attached, not of recipes imported. The first round has one
        // recipe with a notebook; the second has three recipes, but the third has no notebook,
        // hence 2.
        EXPECT_EQ(attach_imported_notebooks(store, notebooks_in_file(file), content.recipes, outcome),
                  chosen.size() == 1 ? 1u : 2u);
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            // Every title is taken, so each comes back renamed "(importée)", with its own notebook.
            const Recipe& imported = outcome.stored[k];
            EXPECT_NE(imported.title, chosen[k].title);
            // The ids tell which original stands at position k, which relies on outcome.stored
            // keeping the order of chosen. The recipe without a notebook falls through to an empty
            // one, so it must not receive its neighbour's.
            const Notebook expected = chosen[k].id == tart.id   ? tart_notebook
                                      : chosen[k].id == mine.id ? mine_notebook
                                                                : Notebook{};
            EXPECT_EQ(without_keys(notebooks().read(*imported.id)), without_keys(expected)) << imported.title;
        }
    }
    // The originals are untouched, and a restart keeps the imported ones.
    EXPECT_EQ(notebooks().read(*mine.id), mine_notebook);
    restart();
    EXPECT_EQ(without_keys(notebooks().read(*stored(*db, "Tarte de Mamie (importée)").id)),
              without_keys(mine_notebook));
}

TEST_F(NotebookTest, AFilesNotebookThatIsNotAsWrittenIsLeftOutNotTheImport) {
    const std::string json = R"({"@context": "https://schema.org", "@graph": [
      {"@type": "Recipe", "name": "Soupe", "recipeIngredient": ["1 poireau"],
       "cuivrelle:notebook": {"favourite": "oui", "rating": 9, "notes": 12,
                              "cooked": [{"date": "2026-02-30"}, {"date": "2026-03-01", "note": 4}, "hier"]}},
      {"@type": "Recipe", "name": "Gratin", "recipeIngredient": ["1 kg de pommes de terre"],
       "https://orvaleine.fr/cuivrelle/ns#notebook": {"favourite": true, "notes": "Bien gratiné"}},
      {"@type": "Recipe", "name": "Purée", "cuivrelle:notebook": []}]})";
    const std::vector<FileNotebook> found = notebooks_in_json_ld(json);
    // Three recipes carry the key, but the last holds an array instead of an object and yields no
    // entry. The first is still returned although nearly every value in it is refused, because
    // values are judged one by one.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "Soupe");
    EXPECT_FALSE(found[0].notebook.favourite);
    EXPECT_EQ(found[0].notebook.rating, 0);
    EXPECT_TRUE(found[0].notebook.notes.empty());
    ASSERT_EQ(found[0].notebook.journal.size(), 1u);  // the one valid day, its odd note left out
    EXPECT_EQ(found[0].notebook.journal[0].day, ymd(2026, 3, 1));
    // This notebook is filed under the full namespace name instead of the short prefix, and both
    // spellings must be read.
    EXPECT_EQ(found[1].name, "Gratin");
    EXPECT_TRUE(found[1].notebook.favourite);
    EXPECT_EQ(found[1].notebook.notes, "Bien gratiné");
    // Text that is not JSON gives an empty list and no exception, even when it contains the word
    // notebook.
    EXPECT_TRUE(notebooks_in_json_ld("pas du JSON, notebook").empty());
}

TEST(NotebookResults, TheFilterAndTheTwoOrders) {
    // The score falls as the id rises (row 1 has 99, row 5 has 95), so score order is simply 1, 2,
    // 3, 4, 5 and a change of order is easy to see in the expected lists.
    const auto row = [](std::int64_t id) {
        return ResultRow{id, "r" + std::to_string(id), "", "", 100 - id};
    };
    const std::vector<ResultRow> scored = {row(1), row(2), row(3),
                                           row(4), row(5), {std::nullopt, "sans clé", "", "", 0}};
    std::unordered_map<std::int64_t, NotebookMark> marks;
    // Row 1 has no mark at all, row 3 has a mark without a day, and row 4 has a mark with rating
    // 0. Absent and empty marks must sort alike, so under RATING rows 1 and 4 tie and stay in
    // score order.
    marks[2] = {true, 3, ymd(2026, 12, 1)};
    marks[3] = {false, 5, std::nullopt};
    marks[4] = {true, 0, ymd(2026, 12, 20)};
    marks[5] = {true, 3, ymd(2025, 12, 31)};
    const auto ids = [](const std::vector<ResultRow>& rows) {
        std::vector<std::int64_t> out;
        // The row without a key cannot have a mark. It is shown as 0 here, which none of the other
        // rows uses.
        for (const ResultRow& r : rows) out.push_back(r.id.value_or(0));
        return out;
    };
    struct Case {
        NotebookFilter filter;
        std::vector<std::int64_t> expected;
    };
    // For LAST_COOKED, row 4 (20 December 2026) precedes row 2 (1 December 2026) and row 5 (31
    // December 2025). Comparing month and day without the year would put row 5 first.
    const Case cases[] = {
        {{false, ResultOrder::SCORE}, {1, 2, 3, 4, 5, 0}},        // the search's order untouched
        {{true, ResultOrder::SCORE}, {2, 4, 5}},                  // favourites, in score order
        {{false, ResultOrder::LAST_COOKED}, {4, 2, 5, 1, 3, 0}},  // never cooked last, in score order
        {{false, ResultOrder::RATING}, {3, 2, 5, 1, 4, 0}},       // ties (2, 5) keep the score order
        {{true, ResultOrder::RATING}, {2, 5, 4}},
        {{true, ResultOrder::LAST_COOKED}, {4, 2, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ids(arrange_results(scored, marks, c.filter)), c.expected)
            << c.filter.favourites_only << " " << static_cast<int>(c.filter.order);
    }
    EXPECT_EQ(result_order_names().size(), 3u);
}

TEST_F(NotebookTest, TheStoresMarksAreWhatTheSearchOrdersBy) {
    const Recipe tart = stored(*db, "Tarte Tatin");
    const Recipe stew = stored(*db, "Bœuf bourguignon");
    const Recipe crepes = stored(*db, "Crêpes sucrées");
    notebooks().set_favourite(tart, true);
    notebooks().add_cooked(tart, ymd(2026, 10, 1), "");
    notebooks().set_rating(stew, 2);
    notebooks().add_cooked(stew, ymd(2026, 12, 1), "");
    // Added after 1 December but dated earlier, so the mark must hold the latest date and not the
    // latest addition.
    notebooks().add_cooked(stew, ymd(2026, 11, 1), "");
    notebooks().set_rating(crepes, 5);

    std::vector<ResultRow> rows;
    // The scores are all 0, so the sequence of this list stands in for the search's order and
    // differs from both expected orders below.
    for (const Recipe& r : {tart, stew, crepes}) rows.push_back({r.id, r.title, r.country, r.category, 0});
    const auto titles = [](const std::vector<ResultRow>& rs) {
        std::vector<std::string> out;
        for (const ResultRow& r : rs) out.push_back(r.title);
        return out;
    };
    // The marks are read after a restart, so they come from what was stored and not from anything
    // the earlier stores held in memory.
    restart();
    const auto marks = notebooks().marks();
    EXPECT_EQ(titles(arrange_results(rows, marks, {true, ResultOrder::SCORE})),
              std::vector<std::string>{"Tarte Tatin"});
    EXPECT_EQ(titles(arrange_results(rows, marks, {false, ResultOrder::LAST_COOKED})),
              (std::vector<std::string>{"Bœuf bourguignon", "Tarte Tatin", "Crêpes sucrées"}));
    EXPECT_EQ(titles(arrange_results(rows, marks, {false, ResultOrder::RATING})),
              (std::vector<std::string>{"Crêpes sucrées", "Bœuf bourguignon", "Tarte Tatin"}));
}

TEST_F(NotebookTest, TheTablesAreTheCooksAndTheSynchronisationLeavesThemAlone) {
    std::vector<std::string> names;
    for (const CookTable& table : cook_tables()) names.emplace_back(table.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "notebook_recipes"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "notebook_journal"), names.end());
    // Rows of a key no recipe has (a recipe deleted, its notebook kept) stay through a start.
    db->statement(
          "INSERT INTO notebook_recipes(recipe_id,title,favourite,rating,notes) "
          "VALUES(987654,'Perdue',1,2,'x')")
        .exec();
    restart();
    // Reading goes by the key alone and needs no matching recipe, which is what lets a kept
    // notebook wait for its recipe to be put back.
    EXPECT_EQ(notebooks().read(987654).notes, "x");
}

TEST(NotebookTexts, FrenchDatesAndLines) {
    // The current day is passed in rather than taken from the clock, so the expected wording stays
    // the same whenever the test runs.
    const Day today = ymd(2026, 12, 21);
    EXPECT_EQ(cooked_day_text(today, today), "lundi 21 décembre (aujourd'hui)");
    EXPECT_EQ(cooked_day_text(ymd(2026, 12, 20), today), "dimanche 20 décembre (hier)");
    EXPECT_EQ(cooked_day_text(ymd(2026, 12, 1), today), "mardi 1er décembre");
    // The year is written only when it differs from today's; the dates of 2026 above leave it out.
    EXPECT_EQ(cooked_day_text(ymd(2025, 12, 24), today), "mercredi 24 décembre 2025");
    EXPECT_EQ(rating_stars(3), "★★★☆☆");

    Notebook notebook;
    EXPECT_EQ(rating_line(notebook), "Pas encore notée");
    EXPECT_EQ(last_cooked_line(notebook, today), "Jamais cuisinée");
    notebook.favourite = true;
    notebook.rating = 4;
    notebook.journal = {{1, ymd(2026, 12, 19), "pour Noël"}, {2, ymd(2026, 3, 2), ""}};
    EXPECT_EQ(rating_line(notebook), "★ Favori · Note : ★★★★☆ 4/5");
    EXPECT_EQ(last_cooked_line(notebook, today),
              "Dernière fois : samedi 19 décembre, « pour Noël » · cuisinée 2 fois");
    EXPECT_EQ(journal_line(notebook.journal[0], today), "samedi 19 décembre — pour Noël");
    // With an empty note the dash goes too, so the line does not end in a dangling separator.
    EXPECT_EQ(journal_line(notebook.journal[1], today), "lundi 2 mars");

    // An empty notebook gives an empty question even with three places on the menu: it is the
    // notebook, not the menu, that calls for the question.
    EXPECT_EQ(delete_question_text("Tarte", Notebook{}, 3), "");
    const std::string question = delete_question_text("Tarte", notebook, 2);
    EXPECT_NE(question.find("Son carnet : favorite, notée 4/5 et cuisinée 2 fois."), std::string::npos)
        << question;
    EXPECT_NE(question.find("2 fois au menu"), std::string::npos);
    EXPECT_NE(question.find("« Garder le carnet »"), std::string::npos);
}

}  // namespace
}  // namespace cuivrelle
