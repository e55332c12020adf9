// "Mon carnet" in the real window: a recipe marked favourite, rated and noted under its sheet, then
// found again under "Favoris seulement" and ordered by rating, after a restart too; "Cuisinée
// aujourd'hui" and the dialog's journal; a copy into "mes recettes" that takes the notebook along,
// and the delete of an own recipe that asks what becomes of it.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/recipe_form.h"
#include "notebook/notebook_dialog.h"
#include "notebook/notebook_panel.h"
#include "notebook/notebook_store.h"
#include "notebook/notebook_texts.h"
#include "recipes/own_recipes.h"
#include "support/gui_text.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::App;
using cuivrelle::Day;
using cuivrelle::NotebookPanel;
using cuivrelle::NotebookStore;
using cuivrelle::RecordingDesktop;
using cuivrelle::testing::named;
using cuivrelle::testing::ui;

// Drives the recipe notebook through the shown main window: clicks and typed keys go to the panel,
// the dialog and the editor, and the results are read from the summary, the result list and the
// store. The fixture holds the App in a pointer so that a test can destroy it and build another on
// the same data folder, which tells stored data from data held in widgets. Its select helper runs
// a search and requires the wanted recipe to be the current one, since the panel works on the
// current selection. Questions to the user are answered in advance through fields of the recording
// desktop, so an answer must be set before the action that asks.
const QString NOTE = QStringLiteral("Moins de sucre : 80 g, pas 120.\n  Servir tiède ");

class NotebookWindow : public ::testing::Test {
protected:
    cuivrelle::testing::TempAppData appdata;
    // Declared after appdata, so the data folder exists before start() builds the window and
    // remains until the window is gone.
    std::unique_ptr<App> app = start();

    static std::unique_ptr<App> start() {
        auto window = std::make_unique<App>(std::make_unique<RecordingDesktop>());
        // Showing the window matters to the tests: a child's isVisible() is false as long as its
        // window is hidden.
        window->show();
        return window;
    }
    void restart() {
        // The old window is destroyed before the new one is created; assigning alone would have
        // both alive on the same data for a moment. Widget pointers and the recording desktop of
        // the old window are gone after this call and must be fetched again.
        app.reset();
        app = start();
    }
    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app->desktop()); }
    NotebookPanel* panel() { return named<NotebookPanel>(*app, "notebook_panel"); }
    template <typename T>
    T* part(const char* name) {
        return named<T>(*app, name);
    }
    QString summary() { return part<QLabel>("notebook_summary")->text(); }

    void search(const QString& text) {
        ui(*app).search_var->setText(text);
        // Changing the text from code sends no key release, so the search has to be started
        // explicitly.
        ui(*app).search();
    }
    void select(const QString& title) {
        search(title);
        // Checked before the optional is dereferenced in the next line. That line needs an exact
        // title, so a search that selects a similar recipe fails here and not later in the test.
        ASSERT_TRUE(app->selection().current().has_value());
        ASSERT_EQ(QString::fromStdString(app->selection().current()->title), title);
    }
    QStringList result_titles() {
        QStringList titles;
        for (const cuivrelle::ResultRow& row : ui(*app).panel->rows())
            titles << QString::fromStdString(row.title);
        return titles;
    }
    QAction* action(const char* name) {
        auto* found = app->findChild<QAction*>(QString::fromLatin1(name));
        // This function returns a value, so an ASSERT macro cannot be used in it. The failure is
        // recorded with the missing name, and the caller receives null.
        if (found == nullptr) ADD_FAILURE() << "no action " << name;
        return found;
    }
};

TEST_F(NotebookWindow, AFavouriteWithANoteShowsOnItsSheetAndUnderTheFilterAfterARestart) {
    // No recipe: no notebook under the welcome.
    EXPECT_FALSE(panel()->isVisible());
    select(QStringLiteral("Tarte Tatin"));
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_TRUE(summary().contains(QStringLiteral("Pas encore notée")));
    EXPECT_TRUE(summary().contains(QStringLiteral("Jamais cuisinée")));

    QTest::mouseClick(part<QPushButton>("favourite_button"), Qt::LeftButton);
    QTest::mouseClick(part<QToolButton>("rating_4"), Qt::LeftButton);
    auto* notes = part<QPlainTextEdit>("notebook_notes");
    notes->setFocus();
    // Typed as the cook types it: the line break by its key.
    const QStringList lines = NOTE.split(QLatin1Char('\n'));
    // A Return goes before each line except the first, so the two lines of the note are joined by
    // a single key press.
    for (int k = 0; k < lines.size(); ++k) {
        if (k > 0) QTest::keyClick(notes, Qt::Key_Return);
        cuivrelle::testing::type_text(notes, lines[k]);
    }
    EXPECT_TRUE(part<QPushButton>("favourite_button")->isChecked());
    // The first 27 characters end exactly after "4/5". The rest of the summary concerns when the
    // recipe was cooked and is checked further down.
    EXPECT_EQ(summary().left(27), QStringLiteral("★ Favori · Note : ★★★★☆ 4/5"));

    // Another recipe shown: the notes typed are written, and that one has none.
    select(QStringLiteral("Aligot"));
    EXPECT_TRUE(notes->toPlainText().isEmpty());
    EXPECT_FALSE(part<QPushButton>("favourite_button")->isChecked());
    // Aligot is rated 5 but not marked favourite. That makes it the counterexample for the filter
    // and the first entry in the order by rating.
    QTest::mouseClick(part<QToolButton>("rating_5"), Qt::LeftButton);
    select(QStringLiteral("Tarte Tatin"));
    // No save button was pressed: changing the recipe was enough to write the note. The comparison
    // is exact, so the two leading spaces of its second line and the space at its end must
    // survive.
    EXPECT_EQ(notes->toPlainText(), NOTE);

    // "Cuisinée aujourd'hui" with a note for the day.
    desktop().text_answer = QStringLiteral("pour les voisins");
    QTest::mouseClick(part<QPushButton>("cooked_today_button"), Qt::LeftButton);
    ASSERT_EQ(desktop().texts_asked.size(), 1u);
    EXPECT_TRUE(summary().contains(QStringLiteral("Dernière fois : ") +
                                   QString::fromStdString(cuivrelle::day_text(cuivrelle::today_local())) +
                                   QStringLiteral(" (aujourd'hui), « pour les voisins » · cuisinée 1 fois")))
        << summary().toStdString();

    // From here on the values must come from the data folder. The pointer in notes belongs to the
    // destroyed window, which is why the field is looked up again below.
    restart();
    // The filter alone lists every favourite; the ranked search is back when it is off.
    part<QCheckBox>("favourites_only")->setChecked(true);
    EXPECT_EQ(result_titles(), QStringList{QStringLiteral("Tarte Tatin")});
    ASSERT_TRUE(app->selection().current().has_value());
    EXPECT_EQ(app->selection().current()->title, "Tarte Tatin");
    EXPECT_EQ(part<QPlainTextEdit>("notebook_notes")->toPlainText(), NOTE);
    EXPECT_TRUE(part<QPushButton>("favourite_button")->isChecked());
    // A filled fourth star beside an empty fifth one means a rating of exactly 4.
    EXPECT_EQ(part<QToolButton>("rating_4")->text(), QStringLiteral("★"));
    EXPECT_EQ(part<QToolButton>("rating_5")->text(), QStringLiteral("☆"));
    search(QStringLiteral("aligot"));
    // The recipe exists, but the filter still applies to a typed search, so the favourites message
    // appears and the panel is hidden with the selection.
    EXPECT_TRUE(result_titles().isEmpty());
    EXPECT_TRUE(ui(*app).recipe_text->toPlainText().contains(QStringLiteral("Aucune recette favorite")));
    EXPECT_FALSE(panel()->isVisible());

    part<QCheckBox>("favourites_only")->setChecked(false);
    search(QStringLiteral("tarte"));
    // Taken in the default order, as the reference for the order by rating below.
    const QStringList ranked = result_titles();
    ASSERT_GT(ranked.size(), 2);
    // By rating: the rated ones first (Aligot is no tart), the others in the ranked order.
    auto* order = part<QComboBox>("order_var");
    EXPECT_EQ(order->currentText(), QStringLiteral("Pertinence"));
    order->setCurrentIndex(2);
    ui(*app).search();
    QStringList by_rating = result_titles();
    EXPECT_EQ(by_rating.front(), QStringLiteral("Tarte Tatin"));
    by_rating.removeFirst();
    QStringList rest = ranked;
    rest.removeAll(QStringLiteral("Tarte Tatin"));
    // With Tarte Tatin taken out of both lists, the remaining recipes have no rating. Equal
    // ratings must not disturb the ranking, so the two lists have to be identical.
    EXPECT_EQ(by_rating, rest);
    // An empty search with an order lists every recipe in it: the rated first, best first.
    search(QString());
    ASSERT_GT(result_titles().size(), 100);
    // Aligot with 5 stands before Tarte Tatin with 4.
    EXPECT_EQ(result_titles().mid(0, 2),
              (QStringList{QStringLiteral("Aligot"), QStringLiteral("Tarte Tatin")}));
    order->setCurrentIndex(0);
    search(QString());
    EXPECT_TRUE(result_titles().isEmpty());  // the welcome again
}

TEST_F(NotebookWindow, TheDialogKeepsTheJournalAndTheNotes) {
    select(QStringLiteral("Aligot"));
    // Fixes today as Monday 21 December 2026, so the weekday names and the word "hier" expected
    // below do not depend on the day the test runs.
    panel()->set_today(
        [] { return Day(std::chrono::year(2026), std::chrono::month(12), std::chrono::day(21)); });
    action("action_notebook")->trigger();
    cuivrelle::NotebookDialog* dialog = panel()->dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    auto* journal = named<QListWidget>(*dialog, "journal_list");
    EXPECT_EQ(journal->count(), 0);
    named<QDateEdit>(*dialog, "journal_date")->setDate(QDate(2026, 12, 14));
    cuivrelle::testing::type_text(named<QLineEdit>(*dialog, "journal_note"),
                                  QStringLiteral("un peu trop salé"));
    // The first click stores the typed note with the entry; the second one shows that the note
    // field was emptied, since it adds an entry without a note. Of two entries for the same day
    // the later one is listed first, so the note is found at row 1.
    QTest::mouseClick(named<QPushButton>(*dialog, "journal_add"), Qt::LeftButton);
    QTest::mouseClick(named<QPushButton>(*dialog, "journal_add"), Qt::LeftButton);  // the same day, no note
    ASSERT_EQ(journal->count(), 2);
    EXPECT_EQ(journal->item(1)->text(), QStringLiteral("lundi 14 décembre — un peu trop salé"));
    EXPECT_TRUE(summary().contains(QStringLiteral("Dernière fois : lundi 14 décembre · cuisinée 2 fois")));

    journal->setCurrentRow(0);
    named<QDateEdit>(*dialog, "journal_date")->setDate(QDate(2026, 12, 20));
    QTest::mouseClick(named<QPushButton>(*dialog, "journal_change"), Qt::LeftButton);
    // The changed entry is one day before the fixed today, hence "(hier)".
    EXPECT_EQ(journal->item(0)->text(), QStringLiteral("dimanche 20 décembre (hier)"));
    journal->setCurrentRow(1);
    // Removes the entry that carries the note, leaving the one of 20 December whose stored note is
    // checked as empty at the end.
    QTest::mouseClick(named<QPushButton>(*dialog, "journal_remove"), Qt::LeftButton);
    ASSERT_EQ(journal->count(), 1);

    auto* notes = named<QPlainTextEdit>(*dialog, "dialog_notes");
    cuivrelle::testing::type_text(notes, QStringLiteral("Tomme fraîche de l'Aubrac"));
    // Closing is what hands the notes over: the field under the recipe and the store must both
    // hold the text afterwards.
    dialog->close();
    EXPECT_EQ(part<QPlainTextEdit>("notebook_notes")->toPlainText(),
              QStringLiteral("Tomme fraîche de l'Aubrac"));
    // Reads through a separate NotebookStore on the window's store, so the check does not rely on
    // what the widgets display.
    const cuivrelle::Notebook stored = NotebookStore(app->store()).read(*app->selection().current()->id);
    EXPECT_EQ(stored.notes, "Tomme fraîche de l'Aubrac");
    ASSERT_EQ(stored.journal.size(), 1u);
    EXPECT_EQ(stored.journal[0].note, "");
}

TEST_F(NotebookWindow, ACopyTakesTheNotebookAndADeleteAsksAboutIt) {
    select(QStringLiteral("Poulet basquaise"));
    const std::int64_t original = *app->selection().current()->id;
    QTest::mouseClick(part<QPushButton>("favourite_button"), Qt::LeftButton);
    QTest::mouseClick(part<QToolButton>("rating_3"), Qt::LeftButton);

    ui(*app).editor->copy_recipe();
    cuivrelle::RecipeForm* form = ui(*app).editor->form();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->findChild<QPushButton*>("save_button"), Qt::LeftButton);
    ASSERT_TRUE(app->selection().current().has_value());
    // Kept by value because the selection changes once the recipe is deleted, while its id is
    // still needed to look up the store.
    const cuivrelle::Recipe copy = *app->selection().current();
    ASSERT_NE(*copy.id, original);
    EXPECT_EQ(copy.title, "Poulet basquaise (ma version)");
    EXPECT_TRUE(part<QPushButton>("favourite_button")->isChecked());
    EXPECT_EQ(part<QToolButton>("rating_3")->text(), QStringLiteral("★"));

    // Cancelled, then the notebook kept: the undo brings it back with the recipe.
    desktop().choose_answer = -1;
    // The answer -1 stands for a cancelled question, so the recipe must still be found by its id
    // afterwards.
    ui(*app).editor->delete_recipe();
    ASSERT_EQ(desktop().choices_asked.size(), 1u);
    EXPECT_TRUE(
        desktop().choices_asked[0].text.contains(QStringLiteral("Son carnet : favorite et notée 3/5.")));
    EXPECT_TRUE(cuivrelle::recipe_by_id(app->store(), *copy.id).has_value());
    desktop().choose_answer = 1;
    ui(*app).editor->delete_recipe();
    EXPECT_FALSE(cuivrelle::recipe_by_id(app->store(), *copy.id).has_value());
    // The recipe is gone but its notebook remains under the same id, which is what the undo relies
    // on to show the mark again.
    EXPECT_TRUE(NotebookStore(app->store()).read(*copy.id).favourite);
    action("action_undo_delete")->trigger();
    select(QStringLiteral("Poulet basquaise (ma version)"));
    EXPECT_TRUE(part<QPushButton>("favourite_button")->isChecked());

    // "Tout supprimer": the notebook goes with it; the original keeps its own.
    desktop().choose_answer = 0;
    ui(*app).editor->delete_recipe();
    // Reading an id that has no notebook gives an empty one. The original's rating of 3 shows that
    // the copy had a notebook of its own and did not share one.
    EXPECT_TRUE(NotebookStore(app->store()).read(*copy.id).empty());
    EXPECT_EQ(NotebookStore(app->store()).read(original).rating, 3);
}

}  // namespace
