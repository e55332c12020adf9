// The writes that carry a notebook along with recipes are whole: a copy into "mes recettes" with
// the original's notebook, the delete of an own recipe with its notebook ("Tout supprimer"), an
// import of recipes with the notebooks of their file. When the notebook's part fails, the store is
// left exactly as it was; otherwise each recipe gets the notebook of the recipe it came from.
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/import_files.h"
#include "exchange/import_plan.h"
#include "notebook/notebook_exchange.h"
#include "notebook/notebook_store.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

using testing::TempAppData;

Day ymd(int y, unsigned m, unsigned d) {
    return Day(std::chrono::year(y), std::chrono::month(m), std::chrono::day(d));
}

Recipe stored(RecipeDB& db, const std::string& title) {
    SQLite::Statement st = db.statement(std::string(SELECT_ALL_ROWS) + " WHERE title=?");
    st.bind(1, title);
    if (!st.executeStep()) throw std::runtime_error("no recipe " + title);
    return RecipeDB::row_to_dict(st);
}

Recipe own(const std::string& title) {
    Recipe r;
    r.title = title;
    r.country = "France";
    r.category = "Pâtisserie";
    r.base_amount = 8;
    r.target_unit = "parts";
    r.ingredients = "1 pâte brisée\n6 pommes";
    r.steps = "1. Cuire.";
    return r;
}

// Every row of the recipes and of the notebook, column by column, to compare the store before and after.
std::vector<std::string> store_rows(RecipeDB& db) {
    std::vector<std::string> rows;
    for (const char* sql :
         {"SELECT * FROM recipes ORDER BY id", "SELECT * FROM notebook_recipes ORDER BY recipe_id",
          "SELECT * FROM notebook_journal ORDER BY id"}) {
        SQLite::Statement st = db.statement(sql);
        while (st.executeStep()) {
            std::string row = sql;
            for (int c = 0; c < st.getColumnCount(); ++c) {
                row += st.getColumn(c).isNull() ? std::string("|NULL") : "|" + st.getColumn(c).getString();
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

void fail_on(RecipeDB& db, const std::string& event) {
    db.statement("CREATE TRIGGER notebook_fails BEFORE " + event +
                 " BEGIN SELECT RAISE(ABORT, 'le carnet est en panne'); END")
        .exec();
}

class NotebookTransactions : public ::testing::Test {
protected:
    TempAppData appdata;
    std::unique_ptr<RecipeDB> db = std::make_unique<RecipeDB>();

    Notebook fill(const Recipe& recipe, int rating, const std::string& notes) {
        NotebookStore store(*db);
        store.set_favourite(recipe, true);
        store.set_rating(recipe, rating);
        store.set_notes(recipe, notes);
        store.add_cooked(recipe, ymd(2026, 11, 1), "pour les voisins");
        store.add_cooked(recipe, ymd(2026, 12, 21), "");
        return store.read(*recipe.id);
    }

    // The plan of an import of that text, every clash kept beside the stored recipe.
    ImportPlan plan_of(const std::filesystem::path& file) {
        ImportBatch batch = read_import(file);
        const ImportReview review = review_import(*db, batch);
        return plan_import(*db, std::move(batch), review, SameTitle::keep_both);
    }
};

Notebook without_keys(Notebook notebook) {
    for (CookedDay& d : notebook.journal) d.entry = 0;
    return notebook;
}

TEST_F(NotebookTransactions, ACopyIsSavedWithTheOriginalsNotebook) {
    const Recipe tart = stored(*db, "Tarte Tatin");
    const Notebook original = fill(tart, 4, "Moins de sucre.");
    Recipe copy = tart;
    copy.id.reset();
    copy.title = copy_title(*db, tart.title);

    const std::int64_t key = insert_copy_with_notebook(*db, copy, *tart.id);
    NotebookStore notebooks(*db);
    EXPECT_EQ(recipe_by_id(*db, key)->title, "Tarte Tatin (ma version)");
    EXPECT_EQ(without_keys(notebooks.read(key)), without_keys(original));
    EXPECT_EQ(notebooks.read(*tart.id), original);

    // A copy of a recipe without a notebook is saved as any new recipe.
    const Recipe plain = stored(*db, "Poulet basquaise");
    Recipe plain_copy = plain;
    plain_copy.title = copy_title(*db, plain.title);
    EXPECT_TRUE(notebooks.read(insert_copy_with_notebook(*db, plain_copy, *plain.id)).empty());
}

TEST_F(NotebookTransactions, ForgettingTheNotebookDeletesTheRowWithIt) {
    const Recipe mine = *recipe_by_id(*db, insert_own_recipe(*db, own("Tarte de Mamie")));
    const Recipe other = *recipe_by_id(*db, insert_own_recipe(*db, own("Clafoutis de Mamie")));
    fill(mine, 3, "Au beurre salé.");
    const Notebook kept = fill(other, 5, "Cerises noires.");

    delete_with_notebook(*db, *mine.id);
    NotebookStore notebooks(*db);
    EXPECT_FALSE(recipe_by_id(*db, *mine.id));
    EXPECT_TRUE(notebooks.read(*mine.id).empty());
    EXPECT_EQ(notebooks.read(*other.id), kept);
    // The refusals of a delete stay: a built-in recipe is neither deleted nor loses its notebook.
    const Recipe tart = stored(*db, "Tarte Tatin");
    const Notebook builtin = fill(tart, 2, "");
    EXPECT_THROW(delete_with_notebook(*db, *tart.id), OwnRecipeError);
    EXPECT_EQ(notebooks.read(*tart.id), builtin);
}

// The file's recipes come back renamed beside the stored ones; two of them share a name, one has no
// notebook and one is left out as already there: each written recipe has the notebook of its own
// recipe in the file.
TEST_F(NotebookTransactions, AnImportGivesEachRecipeTheNotebookOfTheRecipeItCameFrom) {
    const Recipe same = *recipe_by_id(*db, insert_own_recipe(*db, own("Gâteau du dimanche")));
    const std::string file_text = R"({"@context": "https://schema.org", "@graph": [
      {"@type": "Recipe", "name": "Tarte de Mamie", "recipeIngredient": ["6 pommes"],
       "recipeInstructions": "Cuire.", "recipeYield": "8 parts",
       "cuivrelle:notebook": {"favourite": true, "rating": 2, "notes": "La première."}},
      {"@type": "Recipe", "name": "Clafoutis", "recipeIngredient": ["cerises"],
       "recipeInstructions": "Cuire.", "recipeYield": "6 parts"},
      {"@type": "Recipe", "name": "Tarte de Mamie", "recipeIngredient": ["8 poires"],
       "recipeInstructions": "Cuire longtemps.", "recipeYield": "8 parts",
       "cuivrelle:notebook": {"rating": 5, "notes": "La seconde.",
                              "cooked": [{"date": "2026-12-21", "note": "pour Noël"}]}}
    ]})";
    const std::filesystem::path file = appdata.root() / "export.json";
    testing::write_file(file, file_text);
    const ImportPlan plan = plan_of(file);
    ASSERT_EQ(plan.recipes.size(), 3u);

    std::size_t attached = 0;
    const ImportOutcome outcome =
        write_import_with_notebooks(*db, plan, notebooks_in_file(file), {}, &attached);
    ASSERT_EQ(outcome.stored.size(), 3u);
    EXPECT_EQ(attached, 2u);
    NotebookStore notebooks(*db);
    const auto notebook_of = [&](const std::string& ingredients) {
        for (const Recipe& r : outcome.stored) {
            if (r.ingredients == ingredients) return notebooks.read(*r.id);
        }
        throw std::runtime_error("not imported: " + ingredients);
    };
    const Notebook first = notebook_of("6 pommes");
    EXPECT_TRUE(first.favourite);
    EXPECT_EQ(first.rating, 2);
    EXPECT_EQ(first.notes, "La première.");
    EXPECT_TRUE(notebook_of("cerises").empty());
    const Notebook second = notebook_of("8 poires");
    EXPECT_EQ(second.rating, 5);
    EXPECT_EQ(second.notes, "La seconde.");
    ASSERT_EQ(second.journal.size(), 1u);
    EXPECT_EQ(second.journal.front().day, ymd(2026, 12, 21));
    EXPECT_TRUE(notebooks.read(*same.id).empty());

    // A file without notebooks imports as before.
    const ImportPlan again = plan_of(file);
    const ImportOutcome plain = write_import_with_notebooks(*db, again, {}, {}, &attached);
    EXPECT_EQ(plain.stored.size(), again.recipes.size());
    EXPECT_EQ(attached, 0u);
}

// Each of the three writes, with its notebook's part made to fail in turn by a trigger on the table
// written or a dropped table: it throws, and not a row of the recipes or of the notebook changed.
TEST_F(NotebookTransactions, ANotebookThatCannotBeWrittenLeavesTheStoreAsItWas) {
    const Recipe tart = stored(*db, "Tarte Tatin");
    fill(tart, 4, "Moins de sucre.");
    const Recipe mine = *recipe_by_id(*db, insert_own_recipe(*db, own("Tarte de Mamie")));
    fill(mine, 3, "Au beurre salé.");
    const std::filesystem::path file = appdata.root() / "export.json";
    testing::write_file(file, R"({"@context": "https://schema.org", "@graph": [
      {"@type": "Recipe", "name": "Tarte de Mamie", "recipeIngredient": ["8 poires"],
       "recipeInstructions": "Cuire.", "recipeYield": "8 parts",
       "cuivrelle:notebook": {"favourite": true, "cooked": [{"date": "2026-12-21", "note": ""}]}},
      {"@type": "Recipe", "name": "Flan pâtissier", "recipeIngredient": ["1 l de lait"],
       "recipeInstructions": "Cuire.", "recipeYield": "8 parts",
       "cuivrelle:notebook": {"rating": 3, "notes": "Vanille."}}
    ]})");
    const ImportPlan plan = plan_of(file);
    ASSERT_EQ(plan.recipes.size(), 2u);

    const std::function<void()> marks_insert = [&] { fail_on(*db, "INSERT ON notebook_recipes"); };
    const std::function<void()> day_insert = [&] { fail_on(*db, "INSERT ON notebook_journal"); };
    const std::function<void()> marks_delete = [&] { fail_on(*db, "DELETE ON notebook_recipes"); };
    const std::function<void()> days_delete = [&] { fail_on(*db, "DELETE ON notebook_journal"); };
    const std::function<void()> no_journal = [&] {
        db->statement("ALTER TABLE notebook_journal RENAME TO notebook_gone").exec();
    };
    const auto mend = [&] {
        db->statement("DROP TRIGGER IF EXISTS notebook_fails").exec();
        if (db->statement("SELECT 1 FROM sqlite_master WHERE name='notebook_gone'").executeStep())
            db->statement("ALTER TABLE notebook_gone RENAME TO notebook_journal").exec();
    };
    struct Case {
        const char* what;
        std::function<void()> write;
        std::vector<std::function<void()>> failures;  // each one the write meets
    };
    const std::vector<Case> cases = {
        {"copy",
         [&] {
             Recipe copy = tart;
             copy.title = copy_title(*db, tart.title);
             insert_copy_with_notebook(*db, copy, *tart.id);
         },
         {marks_insert, day_insert, no_journal}},
        {"delete", [&] { delete_with_notebook(*db, *mine.id); }, {marks_delete, days_delete, no_journal}},
        {"import",
         [&] { write_import_with_notebooks(*db, plan, notebooks_in_file(file)); },
         {marks_insert, day_insert, no_journal}},
    };
    for (const Case& c : cases) {
        for (std::size_t k = 0; k < c.failures.size(); ++k) {
            SCOPED_TRACE(std::string(c.what) + ", failure " + std::to_string(k));
            const std::vector<std::string> before = store_rows(*db);
            c.failures[k]();
            EXPECT_ANY_THROW(c.write());
            mend();
            EXPECT_EQ(store_rows(*db), before);
        }
    }
    // Mended, each of them writes: a copy, a recipe less, two imported.
    const std::size_t recipes_before = own_recipes(*db).size();
    for (const Case& c : cases) EXPECT_NO_THROW(c.write()) << c.what;
    EXPECT_EQ(own_recipes(*db).size(), recipes_before + 2);
    EXPECT_TRUE(NotebookStore(*db).read(*stored(*db, "Tarte Tatin (ma version)").id).favourite);
    EXPECT_FALSE(recipe_by_id(*db, *mine.id));
}

}  // namespace
}  // namespace cuivrelle
