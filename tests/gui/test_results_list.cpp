// The results list as a model and a list view: its lines, its looks, a store of 10,000 rows, and a
// row that another program deletes between the search and its selection.
#include <gtest/gtest.h>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>

#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

using cuivrelle::testing::ui;

// The whole text of a pane is compared with this sentence, so a change to a single character of
// the application's message has to be repeated here.
const QString VANISHED =
    QStringLiteral("Cette recette n'est plus dans la base de recettes. Relance la recherche.");

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

class ResultsList : public ::testing::Test {
protected:
    // The End key moves the cursor without altering the text, so the field gets a real key press
    // and release while the query stays as setText left it. That matters when the same query is
    // searched twice: setText then signals no change, and the key alone can start the new search.
    void search(const QString& text) {
        ui(app).search_var->setText(text);
        QTest::keyClick(ui(app).search_var, Qt::Key_End);
    }
    // Choosing a line goes through the view's current index. The tests read the panes straight
    // afterwards without running the event loop, so the window has to react within this call.
    void select(int line) {
        ui(app).result_list->setCurrentIndex(ui(app).result_list->model()->index(line, 0));
    }
    QString line(int k) { return ui(app).result_list->model()->index(k, 0).data().toString(); }

    // Members are built in the order of their declaration and destroyed in reverse, so the
    // temporary folder is there before the App starts and is still there while it shuts down.
    testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};
};

TEST_F(ResultsList, UniformLinesThatShowTheRowsWithTheListsLooks) {
    // The lookup goes by object name, then by type. A wrong name or type gives null, which the
    // next assertion stops on before the view is used.
    auto* view = qobject_cast<QListView*>(app.findChild<QWidget*>(QStringLiteral("result_list")));
    ASSERT_EQ(view, ui(app).result_list);
    EXPECT_TRUE(view->uniformItemSizes());
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // These are plain substrings of the style sheet: its spacing and the case of its colour codes
    // count, not just the resulting colours.
    for (const char* look : {"background: #0F172A", "color: #E5E7EB",
                             "::item:selected { background: #F59E0B; color: #111827; }", "outline: 0"}) {
        EXPECT_TRUE(view->styleSheet().contains(QLatin1String(look))) << look;
    }

    search(QStringLiteral("pain"));
    // This has to stop the test on a mismatch, because the loop below walks the model and the
    // panel's rows with the same index.
    ASSERT_EQ(ui(app).result_list->model()->rowCount(), static_cast<int>(ui(app).panel->rows().size()));
    for (std::size_t k = 0; k < ui(app).panel->rows().size(); ++k) {
        const ResultRow& r = ui(app).panel->rows()[k];
        // The line is country, bullet, title, two spaces, then the category in brackets; the first
        // result, checked by its full text after the loop, is an example.
        EXPECT_EQ(line(static_cast<int>(k)), q(r.country + " \u2022 " + r.title + "  [" + r.category + "]"));
    }
    EXPECT_EQ(line(0), QStringLiteral("France \u2022 Pain de campagne  [Boulangerie]"));
    // Past the last line there is nothing, whatever is asked.
    EXPECT_FALSE(ui(app)
                     .result_list->model()
                     ->index(static_cast<int>(ui(app).panel->rows().size()), 0)
                     .data()
                     .isValid());

    // The selection follows a click on a line, and the sheet shows that line's recipe whole.
    const QRect second = ui(app).result_list->visualRect(ui(app).result_list->model()->index(1, 0));
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    // visualRect speaks in viewport coordinates, so the click is sent to the viewport and not to
    // the list around it.
    QTest::mouseClick(ui(app).result_list->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_TRUE(app.selection().current().has_value());
    EXPECT_EQ(app.selection().current()->id, ui(app).panel->rows()[1].id);
    // The newline is part of the expected start: the title must fill the first line alone, so a
    // longer title with the same beginning would fail.
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().startsWith(q(ui(app).panel->rows()[1].title + "\n")));
    // A line of the list shows no ingredients, so finding some here means the selection holds the
    // full recipe and not just the displayed fields.
    EXPECT_FALSE(app.selection().current()->ingredients.empty());
}

TEST_F(ResultsList, ARowDeletedSinceTheSearchIsSaidInThePanes) {
    search(QStringLiteral("pain"));
    // The test deletes the row at index 2 and later returns to index 0, so it needs three results
    // at least.
    ASSERT_GE(ui(app).panel->rows().size(), 3u);
    // The id is copied out now because the last search of this test replaces the rows it comes
    // from.
    const std::int64_t gone = *ui(app).panel->rows()[2].id;
    // The deletion bypasses the panel, which therefore still lists the row with an id that the
    // store no longer has.
    app.store().statement("DELETE FROM recipes WHERE id = " + std::to_string(gone)).exec();

    select(2);
    EXPECT_FALSE(app.selection().current().has_value());
    for (QPlainTextEdit* pane : {ui(app).recipe_text, ui(app).steps_text, ui(app).shop_text}) {
        EXPECT_EQ(pane->toPlainText(), VANISHED);
    }
    // The quantity keys and the recalculation do not bring anything back, nor crash.
    QTest::keyClick(ui(app).qty_entry, Qt::Key_5);
    EXPECT_FALSE(app.selection().current().has_value());
    EXPECT_EQ(ui(app).recipe_text->toPlainText(), VANISHED);

    // The other lines are still there.
    select(0);
    // A vanished row must not block the selection: choosing a line that still exists fills it
    // again.
    ASSERT_TRUE(app.selection().current().has_value());
    EXPECT_EQ(app.selection().current()->id, ui(app).panel->rows()[0].id);
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().startsWith(q(ui(app).panel->rows()[0].title + "\n")));

    // The next search no longer lists it.
    search(QStringLiteral("pain"));
    // The row's id is optional, and an empty optional compares as different from a number, so a
    // row without an id would pass here too.
    for (const ResultRow& r : ui(app).panel->rows()) EXPECT_NE(r.id, gone);
}

TEST_F(ResultsList, TheFirstResultDeletedBeforeItsRendering) {
    // Another program deletes every row between two searches: the list stays consistent.
    search(QStringLiteral("poulet"));
    // With no rows, the line chosen below would be 0 - 1 = -1, an invalid index, and the test
    // would prove nothing.
    ASSERT_FALSE(ui(app).panel->rows().empty());
    app.store().statement("DELETE FROM recipes").exec();
    select(static_cast<int>(ui(app).panel->rows().size()) - 1);
    EXPECT_FALSE(app.selection().current().has_value());
    EXPECT_EQ(ui(app).shop_text->toPlainText(), VANISHED);
    search(QStringLiteral("poulet"));
    EXPECT_TRUE(ui(app).panel->rows().empty());
    EXPECT_EQ(ui(app).result_list->model()->rowCount(), 0);
}

TEST_F(ResultsList, AFailedReadOfTheSelectedRowIsSaidAndTheWindowCarriesOn) {
    search(QStringLiteral("pain"));
    ASSERT_GE(ui(app).panel->rows().size(), 2u);
    // Another program takes the table away between the search and the choice of a line.
    app.store().statement("ALTER TABLE recipes RENAME TO recipes_elsewhere").exec();
    // Qt does not support exceptions that cross its signal delivery, so the read error has to be
    // caught inside the window's own handler.
    EXPECT_NO_THROW(select(1));
    EXPECT_FALSE(app.selection().current().has_value());
    // A failed read differs from a vanished row: here the whole list is emptied, whereas after a
    // deletion the other lines remain selectable.
    EXPECT_TRUE(ui(app).panel->rows().empty());
    EXPECT_EQ(ui(app).result_list->model()->rowCount(), 0);
    const QString said = ui(app).steps_text->toPlainText();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Le fichier des recettes n'a pas pu être lu.")))
        << said.toStdString();
    // The message must also name the store's file, so that the user can tell which one could not
    // be read.
    EXPECT_TRUE(said.contains(QString::fromStdString(app.store().path().string()))) << said.toStdString();
    EXPECT_EQ(ui(app).recipe_text->toPlainText(), said);

    // The same App carries on once the table is back: a failed read must leave nothing behind that
    // prevents the next search.
    app.store().statement("ALTER TABLE recipes_elsewhere RENAME TO recipes").exec();
    search(QStringLiteral("pain"));
    ASSERT_GE(ui(app).panel->rows().size(), 2u);
    select(0);
    ASSERT_TRUE(app.selection().current().has_value());
    EXPECT_EQ(app.selection().current()->id, ui(app).panel->rows()[0].id);
}

TEST(ResultsListLarge, TenThousandRowsAreListedAndReachable) {
    testing::TempAppData appdata;
    {
        // The inner block ends the statement and this connection before the App is built, so the
        // window starts on a finished store.
        RecipeDB db;
        // One transaction holds all the inserts; otherwise SQLite would commit them one by one,
        // which is far slower.
        db.statement("BEGIN").exec();
        SQLite::Statement copy = db.statement(
            "INSERT INTO recipes(title,country,region,category,type,difficulty,time,servings,"
            "yield_type,base_amount,target_unit,piece_count,keywords,ingredients,steps,tips,"
            "shopping) SELECT title || ' ' || ?, country, region, category, type, difficulty, "
            "time, servings, yield_type, base_amount, target_unit, piece_count, keywords, "
            "ingredients, steps, tips, shopping FROM recipes WHERE id = ?");
        // The loop adds 9,884 copies, k = 116 to 9999, to reach 10,000 with 116 recipes already
        // stored. The source id cycles from 1 to 116: k = 116 copies id 1, k = 231 copies id 116,
        // k = 232 starts again at 1. An id absent from the table would insert nothing and raise no
        // error.
        for (int k = 116; k < 10000; ++k) {
            // SQLite refuses new bindings on a statement that has run and was not reset, so the
            // reset comes first.
            copy.reset();
            copy.bind(1, k);
            copy.bind(2, k % 116 + 1);
            copy.exec();
        }
        db.statement("COMMIT").exec();
    }
    App app(std::make_unique<RecordingDesktop>());
    app.resize(1450, 900);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    ui(app).search_var->setText(QStringLiteral("a"));
    QTest::keyClick(ui(app).search_var, Qt::Key_End);
    // The query need not match the whole store, hence a lower bound; the exact count is checked
    // against the model just below.
    ASSERT_GT(ui(app).panel->rows().size(), 9000u);
    ASSERT_EQ(ui(app).result_list->model()->rowCount(), static_cast<int>(ui(app).panel->rows().size()));

    // The last line can be scrolled to and chosen; it shows its own recipe.
    const QModelIndex last =
        ui(app).result_list->model()->index(static_cast<int>(ui(app).panel->rows().size()) - 1, 0);
    ui(app).result_list->scrollToBottom();
    EXPECT_EQ(ui(app).result_list->verticalScrollBar()->value(),
              ui(app).result_list->verticalScrollBar()->maximum());
    // Reaching the scroll bar's maximum is not enough: with a wrong range, the last line could
    // still lie outside the visible area.
    EXPECT_TRUE(ui(app).result_list->viewport()->rect().intersects(ui(app).result_list->visualRect(last)));
    ui(app).result_list->setCurrentIndex(last);
    ASSERT_TRUE(app.selection().current().has_value());
    EXPECT_EQ(app.selection().current()->id, ui(app).panel->rows().back().id);
    // The copies carry their number in the title, so this also tells apart two copies of one
    // recipe.
    EXPECT_EQ(app.selection().current()->title, ui(app).panel->rows().back().title);
}

}  // namespace
}  // namespace cuivrelle
