// In the window, the three commands that write recipes with their notebooks write both or
// neither: a copy into "mes recettes" whose notebook cannot be written is not saved (the form says
// why and stays open), a "Tout supprimer" whose notebook cannot be taken out deletes nothing, and
// an import whose notebooks cannot be written imports no recipe. Mended, each one works.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/recipe_form.h"
#include "notebook/notebook_store.h"
#include "recipes/own_recipes.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::App;
using cuivrelle::NotebookStore;
using cuivrelle::Recipe;
using cuivrelle::RecordingDesktop;
using cuivrelle::testing::ui;

// Each test snapshots the rows, installs a trigger that aborts one kind of notebook write, runs
// the command through the window and expects the same rows. It then drops the trigger and runs the
// same command again, which shows that the trigger alone had stopped the first run.
class NotebookWholeWrites : public ::testing::Test {
protected:
    // Stays declared before app: members are built in order, so the temporary folder is in place
    // when start() builds the App, and it outlives the App on the way down.
    cuivrelle::testing::TempAppData appdata;
    std::unique_ptr<App> app = start();

    static std::unique_ptr<App> start() {
        auto window = std::make_unique<App>(std::make_unique<RecordingDesktop>());
        window->show();
        return window;
    }
    // The unchecked cast holds because start() gives the App a RecordingDesktop; change both
    // together.
    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app->desktop()); }

    // Goes through the search field as the cook would, then requires the selected recipe to carry
    // exactly this title, since a search may also match other recipes. fill_current() and the
    // editor commands act on that selection.
    void select(const QString& title) {
        ui(*app).search_var->setText(title);
        ui(*app).search();
        ASSERT_TRUE(app->selection().current().has_value());
        ASSERT_EQ(QString::fromStdString(app->selection().current()->title), title);
    }
    // Every row of the recipes and of the notebook.
    std::vector<std::string> store_rows() {
        std::vector<std::string> rows;
        // The fixed orders let two snapshots be compared element by element.
        for (const char* sql :
             {"SELECT * FROM recipes ORDER BY id", "SELECT * FROM notebook_recipes ORDER BY recipe_id",
              "SELECT * FROM notebook_journal ORDER BY id"}) {
            SQLite::Statement st = app->store().statement(sql);
            while (st.executeStep()) {
                // The query opens the row's text, so equal values in two tables still give
                // different rows.
                std::string row = sql;
                for (int c = 0; c < st.getColumnCount(); ++c) row += "|" + st.getColumn(c).getString();
                rows.push_back(std::move(row));
            }
        }
        return rows;
    }
    // The event completes the SQL: "INSERT ON notebook_journal" gives "BEFORE INSERT ON
    // notebook_journal". SQLite fires the trigger for each row touched, so a statement that
    // touches no row passes. ABORT undoes only the failing statement and leaves an open
    // transaction open: earlier writes of the command go away only if the command rolls them back.
    // The trigger's name is fixed, so mend() must come before another call.
    void fail_on(const std::string& event) {
        app->store()
            .statement("CREATE TRIGGER notebook_fails BEFORE " + event +
                       " BEGIN SELECT RAISE(ABORT, 'le carnet est en panne'); END")
            .exec();
    }
    void mend() { app->store().statement("DROP TRIGGER notebook_fails").exec(); }
    std::optional<Recipe> titled(const std::string& title) {
        SQLite::Statement st = app->store().statement("SELECT id FROM recipes WHERE title=?");
        st.bind(1, title);
        if (!st.executeStep()) return std::nullopt;
        return cuivrelle::recipe_by_id(app->store(), st.getColumn(0).getInt64());
    }
    // A mark and a day of the journal on the recipe shown.
    void fill_current() {
        // Dereferenced without a test, so select() must have succeeded first.
        const Recipe shown = *app->selection().current();
        NotebookStore notebooks(app->store());
        notebooks.set_favourite(shown, true);
        notebooks.add_cooked(
            shown, cuivrelle::Day(std::chrono::year(2026), std::chrono::month(12), std::chrono::day(21)),
            "pour Noël");
    }
};

TEST_F(NotebookWholeWrites, ACopyWhoseNotebookFailsIsNotSaved) {
    select(QStringLiteral("Poulet basquaise"));
    fill_current();
    // Taken after fill_current(), so the original's own notebook is part of what must stay
    // unchanged.
    const std::vector<std::string> before = store_rows();
    fail_on("INSERT ON notebook_journal");
    ui(*app).editor->copy_recipe();
    cuivrelle::RecipeForm* form = ui(*app).editor->form();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->findChild<QPushButton*>("save_button"), Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->findChild<QLabel*>("message_label")
                    ->text()
                    .startsWith(QStringLiteral("La recette n'a pas pu être enregistrée")));
    EXPECT_EQ(store_rows(), before);

    mend();
    // The same form is clicked again: it stayed open after the failure, and the copy is saved from
    // it without starting over.
    QTest::mouseClick(form->findChild<QPushButton*>("save_button"), Qt::LeftButton);
    // The suffix tells the copy from the original, which keeps its title.
    const std::optional<Recipe> copy = titled("Poulet basquaise (ma version)");
    ASSERT_TRUE(copy);
    // Read under the copy's id: the mark and the note given to the original must have followed.
    const cuivrelle::Notebook notebook = NotebookStore(app->store()).read(*copy->id);
    EXPECT_TRUE(notebook.favourite);
    ASSERT_EQ(notebook.journal.size(), 1u);
    EXPECT_EQ(notebook.journal.front().note, "pour Noël");
}

TEST_F(NotebookWholeWrites, AForgettingDeleteWhoseNotebookFailsDeletesNothing) {
    Recipe mine;
    mine.title = "Tarte de Mamie";
    mine.category = "Pâtisserie";
    mine.base_amount = 8;
    mine.target_unit = "parts";
    mine.ingredients = "6 pommes";
    // The id is kept because the last checks look for the recipe and its notebook after both are
    // gone.
    const std::int64_t id = cuivrelle::insert_own_recipe(app->store(), mine);
    select(QStringLiteral("Tarte de Mamie"));
    // Without a journal row the delete trigger would have nothing to fire on.
    fill_current();
    const std::vector<std::string> before = store_rows();
    fail_on("DELETE ON notebook_journal");
    desktop().choose_answer = 0;  // "Tout supprimer"
    ui(*app).editor->delete_recipe();
    ASSERT_FALSE(desktop().messages.empty());
    EXPECT_EQ(desktop().messages.back().kind, QStringLiteral("error"));
    EXPECT_TRUE(
        desktop().messages.back().text.startsWith(QStringLiteral("La recette n'a pas pu être supprimée")));
    EXPECT_EQ(store_rows(), before);

    mend();
    // Selected afresh, so the second delete does not depend on what the failed one left selected.
    select(QStringLiteral("Tarte de Mamie"));
    ui(*app).editor->delete_recipe();
    EXPECT_FALSE(cuivrelle::recipe_by_id(app->store(), id));
    EXPECT_TRUE(NotebookStore(app->store()).read(id).empty());
}

TEST_F(NotebookWholeWrites, AnImportWhoseNotebooksFailImportsNoRecipe) {
    const std::filesystem::path file = appdata.root() / "carnet.json";
    // The notebook here has a rating and notes but no journal, which is why this test blocks
    // notebook_recipes and not notebook_journal.
    cuivrelle::testing::write_file(file, R"({"@context": "https://schema.org", "@type": "Recipe",
      "name": "Flan de Mamie", "recipeIngredient": ["1 l de lait"], "recipeInstructions": "Cuire.",
      "recipeYield": "8 parts", "cuivrelle:notebook": {"rating": 4, "notes": "Vanille."}})");
    desktop().open_answer = QString::fromStdString(file.string());
    const std::vector<std::string> before = store_rows();
    fail_on("INSERT ON notebook_recipes");
    ui(*app).editor->import_recipes();
    ASSERT_FALSE(desktop().messages.empty());
    EXPECT_EQ(desktop().messages.back().kind, QStringLiteral("error"));
    EXPECT_TRUE(desktop().messages.back().text.contains(QStringLiteral("Aucune recette n'a été importée.")));
    EXPECT_EQ(store_rows(), before);

    mend();
    ui(*app).editor->import_recipes();
    const std::optional<Recipe> flan = titled("Flan de Mamie");
    ASSERT_TRUE(flan);
    const cuivrelle::Notebook notebook = NotebookStore(app->store()).read(*flan->id);
    EXPECT_EQ(notebook.rating, 4);
    EXPECT_EQ(notebook.notes, "Vanille.");
}

}  // namespace
