// The search panel: every key release in the search field, every choice in a filter and the search
// button run one whole search, which ends in the welcome, results or no-result state.
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "support/gui_text.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::testing::ui;

using cuivrelle::App;
using cuivrelle::Recipe;
using cuivrelle::RecordingDesktop;
using cuivrelle::ResultRow;

// Compared for equality with the whole text of all three panes, so a heading or a trailing newline
// added to the message there fails the tests.
const QString NO_RESULT = QStringLiteral("Aucune recette trouvée. Essaie un autre pays ou un autre mot-clé.");

// Types a text one character at a time, as the keyboard would: a press and a release each.
using cuivrelle::testing::type_text;

// Reads the bytes as UTF-8, so the accents and bullets of the stored titles compare equal to the
// literals of the tests.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Each test gets its own window on its own data. appdata is declared before app, so it is built
// first and destroyed last: the folder outlives the window. The expect_ helpers each describe one
// end state of a search; a test acts, then calls the helper for the state it should have reached.
class SearchPanel : public ::testing::Test {
protected:
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};

    // Gives nullptr when no button has that object name. The name is the lookup key, not the text
    // shown on the button.
    QPushButton* button(const char* name) { return app.findChild<QPushButton*>(QString::fromLatin1(name)); }

    // Chooses an entry as a user would. A value missing from the list stops this helper with a
    // failure, but the test that called it goes on.
    void choose(QComboBox* box, const QString& value) {
        const int index = box->findText(value);
        ASSERT_GE(index, 0) << value.toStdString();
        box->setCurrentIndex(index);
        // Qt sends activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand to stand for the user's click.
        emit box->activated(index);
    }

    // Copies the texts shown, so that a test can compare the list before and after another search.
    QStringList list_lines() {
        QStringList lines;
        for (int i = 0; i < ui(app).result_list->model()->rowCount(); ++i)
            lines << ui(app).result_list->model()->index(i, 0).data().toString();
        return lines;
    }

    // Gives -1 when nothing is selected, which no real row can equal. The list is in single
    // selection, so the first index is the whole selection.
    int selected_row() {
        const QModelIndexList selected = ui(app).result_list->selectionModel()->selectedIndexes();
        return selected.isEmpty() ? -1 : selected.first().row();
    }

    // Nothing listed, nothing selected, and the same welcome text in the three panes. The first
    // two points also hold when nothing is found: the text is what tells the two states apart.
    void expect_welcome_state() {
        EXPECT_TRUE(ui(app).panel->rows().empty());
        EXPECT_FALSE(app.selection().current().has_value());
        EXPECT_EQ(ui(app).result_list->model()->rowCount(), 0);
        EXPECT_TRUE(
            ui(app).recipe_text->toPlainText().startsWith(QStringLiteral("Bienvenue dans Cuivrelle\n")));
        EXPECT_EQ(ui(app).recipe_text->toPlainText(), ui(app).steps_text->toPlainText());
        EXPECT_EQ(ui(app).recipe_text->toPlainText(), ui(app).shop_text->toPlainText());
        // Twelve newlines: the welcome text must keep its exact number of lines as well as its
        // beginning.
        EXPECT_EQ(ui(app).recipe_text->toPlainText().count(QLatin1Char('\n')), 12);
    }

    // The results state: one line per row, line 0 selected and rendered.
    void expect_results_state() {
        // Stops here on an empty result, because the checks below read rows()[0].
        ASSERT_FALSE(ui(app).panel->rows().empty());
        // The rows held by the panel and the lines of the view must agree in number before they
        // are compared one by one; otherwise a line too many in the view would go unseen.
        ASSERT_EQ(ui(app).result_list->model()->rowCount(), static_cast<int>(ui(app).panel->rows().size()));
        for (std::size_t i = 0; i < ui(app).panel->rows().size(); ++i) {
            const ResultRow& r = ui(app).panel->rows()[i];
            EXPECT_EQ(ui(app).result_list->model()->index(static_cast<int>(i), 0).data().toString(),
                      q(r.country + " \u2022 " + r.title + "  [" + r.category + "]"))
                << "line " << i;
        }
        EXPECT_EQ(selected_row(), 0);
        ASSERT_TRUE(app.selection().current().has_value());
        // The selection is compared by id, which ties it to the first row itself and not to
        // another recipe with a similar title.
        EXPECT_EQ(app.selection().current()->id, ui(app).panel->rows()[0].id);
        // The newline after the title makes it the whole first line: "Tarte" would not pass for a
        // pane that starts with "Tarte Tatin".
        EXPECT_TRUE(ui(app).recipe_text->toPlainText().startsWith(q(ui(app).panel->rows()[0].title + "\n")));
    }

    // The list and the selection must be emptied too, so that no recipe of the previous search
    // stays current behind the message.
    void expect_no_result_state() {
        EXPECT_TRUE(ui(app).panel->rows().empty());
        EXPECT_FALSE(app.selection().current().has_value());
        EXPECT_EQ(ui(app).result_list->model()->rowCount(), 0);
        EXPECT_EQ(ui(app).recipe_text->toPlainText(), NO_RESULT);
        EXPECT_EQ(ui(app).steps_text->toPlainText(), NO_RESULT);
        EXPECT_EQ(ui(app).shop_text->toPlainText(), NO_RESULT);
    }

    // Counts straight in the table, as a reference independent of the search. The condition is
    // pasted into the SQL as it stands, so callers pass literals; "1" is true for every row and
    // counts the whole table.
    long count_rows(const char* where) {
        SQLite::Statement st =
            app.store().statement(std::string("SELECT COUNT(*) FROM recipes WHERE ") + where);
        // The step has to run before the column is read. COUNT(*) without grouping gives one row
        // even when nothing matches, so a zero comes back as a value.
        st.executeStep();
        return st.getColumn(0).getInt64();
    }
};

TEST_F(SearchPanel, FiltersButtonsAndQuantityFieldAtStart) {
    QStringList families;
    for (int i = 0; i < ui(app).category_var->count(); ++i) families << ui(app).category_var->itemText(i);
    // The whole list is compared, order included: the entry that turns the filter off comes first,
    // then the families in alphabetical order.
    EXPECT_EQ(families,
              (QStringList{QStringLiteral("Toutes"), QStringLiteral("Boulangerie"), QStringLiteral("Cuisine"),
                           QStringLiteral("Pâtisserie"), QStringLiteral("Technique")}));
    ASSERT_GT(ui(app).country_var->count(), 1);
    EXPECT_EQ(ui(app).country_var->itemText(0), QStringLiteral("Tous"));
    // findText gives -1 for a missing entry and 0 is the place of "Tous", so at least 1 means that
    // the country is there, after it.
    EXPECT_GE(ui(app).country_var->findText(QStringLiteral("Maroc")), 1);
    // Values can only be chosen from the lists.
    EXPECT_FALSE(ui(app).country_var->isEditable());
    EXPECT_FALSE(ui(app).category_var->isEditable());

    const std::vector<std::pair<const char*, QString>> buttons = {
        {"recalc_button", QStringLiteral("\U0001F501 Recalculer quantités")},
        {"search_button", QStringLiteral("\U0001F50E Rechercher")},
        {"export_button", QStringLiteral("\U0001F4C4 Exporter PDF")},
        {"photo_button", QStringLiteral("\U0001F4F8 Photo libre pour cette recette")},
    };
    // Looks each button up by its object name, which the other tests rely on too, then checks the
    // exact text, symbol included.
    for (const auto& [name, text] : buttons) {
        QPushButton* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), text);
    }

    EXPECT_TRUE(ui(app).qty_entry->text().isEmpty());
    EXPECT_EQ(ui(app).qty_unit_label->text(), QStringLiteral("base"));
    EXPECT_EQ(ui(app).result_list->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(SearchPanel, EachWelcomeExampleFindsItsRecipeOnLineZero) {
    // What is typed and the title expected are kept apart because they can differ: "Tajine
    // d'agneau" must bring up "Tajine d'agneau aux pruneaux" first.
    const std::vector<std::pair<QString, std::string>> cases = {
        {QStringLiteral("Poulet basquaise"), "Poulet basquaise"},
        {QStringLiteral("Crème pâtissière"), "Crème pâtissière"},
        {QStringLiteral("Pizza napolitaine"), "Pizza napolitaine"},
        {QStringLiteral("Sauce béarnaise"), "Sauce béarnaise"},
        {QStringLiteral("Tajine d'agneau"), "Tajine d'agneau aux pruneaux"},
        {QStringLiteral("Flan pâtissier"), "Flan pâtissier"},
    };
    for (const auto& [typed, title] : cases) {
        SCOPED_TRACE(typed.toStdString());
        // Clearing releases no key, so it runs no search: the rows of the previous example stay
        // until the first character is typed.
        ui(app).search_var->clear();
        type_text(ui(app).search_var, typed);
        EXPECT_EQ(ui(app).search_var->text(), typed);
        expect_results_state();
        ASSERT_TRUE(app.selection().current().has_value());
        EXPECT_EQ(app.selection().current()->title, title);
        EXPECT_TRUE(ui(app).result_list->model()->index(0, 0).data().toString().contains(
            q(" \u2022 " + title + "  [")));
    }
}

TEST_F(SearchPanel, BlankQueryWithBothFiltersOffGivesTheWelcomeState) {
    type_text(ui(app).search_var, QStringLiteral("pain"));
    expect_results_state();

    // Erase the word, then type blanks only, the ideographic space included.
    ui(app).search_var->clear();
    // Five blanks: three spaces, U+3000 and one more space. Each release runs a search, and the
    // state checked is the one left by the last, with all five in the field.
    type_text(ui(app).search_var, QString::fromStdU32String(U"   \u3000 "));
    expect_welcome_state();
}

TEST_F(SearchPanel, CountryWithBlankQueryListsThatCountrysRecipes) {
    type_text(ui(app).search_var, QStringLiteral("  "));
    choose(ui(app).country_var, QStringLiteral("Maroc"));
    expect_results_state();
    // The exact number of recipes for this country in the collection the test starts with. Adding
    // or removing one there changes this figure.
    ASSERT_EQ(ui(app).result_list->model()->rowCount(), 3);
    for (const ResultRow& r : ui(app).panel->rows())
        EXPECT_NE(r.country.find("Maroc"), std::string::npos) << r.title;
    // An empty query ranks by country, then family, then title.
    for (std::size_t i = 1; i < ui(app).panel->rows().size(); ++i) {
        const ResultRow& a = ui(app).panel->rows()[i - 1];
        const ResultRow& b = ui(app).panel->rows()[i];
        // The tuples compare the country first, then the family if the countries are equal, then
        // the title. Strings compare byte by byte, so an accented letter comes after the plain
        // ones; equal neighbours are allowed.
        EXPECT_LE(std::tie(a.country, a.category, a.title), std::tie(b.country, b.category, b.title));
    }
    bool has_tajine = false;
    for (const ResultRow& r : ui(app).panel->rows())
        has_tajine = has_tajine || r.title == "Tajine d'agneau aux pruneaux";
    EXPECT_TRUE(has_tajine);
}

TEST_F(SearchPanel, FamilyTechniqueThenTousToutesBackToWelcome) {
    choose(ui(app).category_var, QStringLiteral("Technique"));
    expect_results_state();
    // The same number as in the table, and below each row of that family: together they show that
    // no recipe of the family is left out and none of another is let in.
    EXPECT_EQ(ui(app).result_list->model()->rowCount(), count_rows("category = 'Technique'"));
    for (const ResultRow& r : ui(app).panel->rows()) EXPECT_EQ(r.category, "Technique") << r.title;

    // With the field empty and the country untouched, this removes the last criterion, so the
    // search has nothing left to look for and goes back to the welcome text.
    choose(ui(app).category_var, QStringLiteral("Toutes"));
    expect_welcome_state();
}

TEST_F(SearchPanel, NoResultMessageClearsTheQuantityField) {
    type_text(ui(app).search_var, QStringLiteral("Pain d'épices traditionnel"));
    expect_results_state();
    // Put in the field without recalculating: it only has to be there, so that the empty field at
    // the end shows that the search cleared it.
    ui(app).qty_entry->setText(QStringLiteral("3 à 4"));

    // One key release on the whole word: its first letters alone would find other recipes.
    ui(app).search_var->setText(QStringLiteral("zzzz"));
    // setText sends no key event. The End key adds nothing to the word, but its release runs the
    // search on all of it at once.
    QTest::keyClick(ui(app).search_var, Qt::Key_End);
    expect_no_result_state();
    // No recipe, no amount of it.
    EXPECT_EQ(ui(app).qty_entry->text(), QString());
    EXPECT_EQ(ui(app).qty_unit_label->text(), QStringLiteral("base"));
}

TEST_F(SearchPanel, KeysThatLeaveTheTextUnchangedStillRerunTheSearch) {
    // None of these keys adds or removes a character, so a search tied to changes of the text,
    // instead of key releases, would miss all five.
    const std::vector<std::pair<const char*, Qt::Key>> keys = {
        {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Home", Qt::Key_Home},
        {"End", Qt::Key_End},   {"Shift", Qt::Key_Shift},
    };
    type_text(ui(app).search_var, QStringLiteral("pain"));
    expect_results_state();
    ASSERT_GE(ui(app).result_list->model()->rowCount(), 3);
    const QStringList lines = list_lines();

    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        ui(app).result_list->setCurrentIndex(
            ui(app).result_list->model()->index(2, 0));  // the user picks another line: it is rendered
        ASSERT_EQ(selected_row(), 2);
        ASSERT_EQ(app.selection().current()->id, ui(app).panel->rows()[2].id);

        QTest::keyClick(ui(app).search_var, key);
        EXPECT_EQ(ui(app).search_var->text(), QStringLiteral("pain"));
        EXPECT_EQ(list_lines(), lines);
        expect_results_state();
    }
}

TEST_F(SearchPanel, SearchButtonRerunsTheSearchAndReselectsLineZero) {
    QPushButton* search = button("search_button");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), QStringLiteral("\U0001F50E Rechercher"));
    ui(app).search_var->setText(QStringLiteral("tarte"));  // no key released: nothing ran yet
    ASSERT_TRUE(ui(app).panel->rows().empty());

    search->click();
    expect_results_state();
    ASSERT_GE(ui(app).result_list->model()->rowCount(), 2);
    const QStringList lines = list_lines();

    ui(app).result_list->setCurrentIndex(ui(app).result_list->model()->index(1, 0));
    ASSERT_EQ(app.selection().current()->id, ui(app).panel->rows()[1].id);
    search->click();
    EXPECT_EQ(list_lines(), lines);
    expect_results_state();
}

TEST_F(SearchPanel, ANewSearchNeverUsesALineOfThePreviousList) {
    type_text(ui(app).search_var, QStringLiteral("pain"));
    ASSERT_GE(ui(app).result_list->model()->rowCount(), 4);
    // A line far down the list. The next search may give fewer than four lines, so a row number
    // kept from this list could point past the end or at another recipe.
    ui(app).result_list->setCurrentIndex(ui(app).result_list->model()->index(3, 0));

    ui(app).search_var->clear();
    type_text(ui(app).search_var, QStringLiteral("Tarte Tatin"));
    expect_results_state();
    EXPECT_EQ(app.selection().current()->title, "Tarte Tatin");
}

TEST_F(SearchPanel, EachSearchRendersExactlyOnce) {
    // The spies count every rewrite of a pane, including one that puts the same text back, which a
    // comparison of texts could not see.
    QSignalSpy recipe_changes(ui(app).recipe_text, &QPlainTextEdit::textChanged);
    QSignalSpy steps_changes(ui(app).steps_text, &QPlainTextEdit::textChanged);

    // One rendering must rewrite the pane exactly once; learn that count from a direct rendering.
    ui(app).search_var->setText(QStringLiteral("croissant"));
    button("search_button")->click();
    ASSERT_FALSE(ui(app).panel->rows().empty());
    // Forgets the signals of the search above, so that only the direct rendering is counted.
    recipe_changes.clear();
    steps_changes.clear();
    // Renders the current recipe without searching. The number of signals it causes is the measure
    // for every trigger below.
    ui(app).recalculate();
    const qsizetype per_rendering = recipe_changes.count();
    // At zero, a search that rendered nothing would pass the comparisons below.
    ASSERT_GE(per_rendering, 1);

    // The order matters, since each trigger keeps what the previous ones left. The query goes from
    // "croissant" to "croissants", then France is added, then Pâtisserie, and each step must still
    // find a recipe.
    const std::vector<std::pair<const char*, std::function<void()>>> triggers = {
        {"search button", [&] { button("search_button")->click(); }},
        {"key release in the search field", [&] { QTest::keyClick(ui(app).search_var, Qt::Key_End); }},
        {"typed character", [&] { type_text(ui(app).search_var, QStringLiteral("s")); }},
        {"country chosen", [&] { choose(ui(app).country_var, QStringLiteral("France")); }},
        {"family chosen", [&] { choose(ui(app).category_var, QStringLiteral("Pâtisserie")); }},
    };
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        recipe_changes.clear();
        steps_changes.clear();
        trigger();
        ASSERT_FALSE(ui(app).panel->rows().empty());
        // Rendering twice, or clearing the pane before filling it, would raise the count above
        // that of one rendering.
        EXPECT_EQ(recipe_changes.count(), per_rendering);
        EXPECT_EQ(steps_changes.count(), per_rendering);
    }

    // Text typed into a pane is replaced by the next search.
    ui(app).steps_text->setPlainText(QStringLiteral("notes of the user"));
    button("search_button")->click();
    EXPECT_TRUE(ui(app).steps_text->toPlainText().startsWith(
        q("Méthode détaillée - " + app.selection().current()->title)));
}

TEST_F(SearchPanel, UnusualQueriesGiveAConsistentStateWithoutCrash) {
    struct Case {
        const char* name;
        QString query;
    };
    // Texts that are hard to fold or to convert; a lone surrogate, for one, has no valid UTF-8
    // form. Whether they find something is left open in the loop.
    const std::vector<Case> cases = {
        {"control characters", QString::fromStdU32String(U"\u0001pou\u0007let\u001B\u007F")},
        {"control characters around a word", QString::fromStdU32String(U"\u0002tarte\u0003")},
        {"emoji", QString::fromStdU32String(U"\U0001F355\U0001F468\u200D\U0001F373")},
        {"lone combining mark", QString::fromStdU32String(U"\u0301")},
        {"combining marks only", QString::fromStdU32String(U"\u0301\u0308\u0327")},
        {"lone surrogate", QString(QChar(0xD800))},
        {"ideographic", QString::fromStdU32String(U"寿司")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui(app).search_var->setText(c.query);
        QTest::keyClick(ui(app).search_var, Qt::Key_End);
        ASSERT_EQ(ui(app).result_list->model()->rowCount(), static_cast<int>(ui(app).panel->rows().size()));
        // Either outcome is accepted, provided that the rows, list, selection and panes all tell
        // the same story. The welcome state is not: these queries are not blank.
        if (ui(app).panel->rows().empty()) {
            expect_no_result_state();
        } else {
            expect_results_state();
        }
    }

    // A query of marks only folds to nothing and lists the whole collection.
    ui(app).search_var->clear();
    type_text(ui(app).search_var, QString::fromStdU32String(U"\u0301"));
    ASSERT_EQ(ui(app).search_var->text(), QString::fromStdU32String(U"\u0301"));
    expect_results_state();
    // Unlike a blank query, which gives the welcome text, a lone accent counts as a query and
    // matches every recipe of the table.
    EXPECT_EQ(ui(app).result_list->model()->rowCount(), count_rows("1"));

    // Emoji typed at the keyboard, joined sequence included.
    ui(app).search_var->clear();
    // A pizza, a space, then a man and a pan held together by U+200D. The field must keep the
    // joiner, which the comparison of the whole text checks.
    const QString emoji = QString::fromStdU32String(U"\U0001F355 \U0001F468\u200D\U0001F373");
    type_text(ui(app).search_var, emoji);
    ASSERT_EQ(ui(app).search_var->text(), emoji);
    ASSERT_EQ(ui(app).result_list->model()->rowCount(), static_cast<int>(ui(app).panel->rows().size()));
    if (ui(app).panel->rows().empty()) {
        expect_no_result_state();
    } else {
        expect_results_state();
    }
}

TEST_F(SearchPanel, HundredThousandCharacterQuery) {
    QString words;
    while (words.size() < 100000 - 5) words += QStringLiteral("poulet ");
    // "poulet " has 7 characters, so the loop stops after 14,285 rounds at exactly 99,995 and
    // nothing is cut here. Another word would overshoot, and this brings it back to the length
    // that leaves 5 characters for the ending.
    words.truncate(100000 - 5);

    // A long query of words that the poultry recipes hold finds them.
    ui(app).search_var->setText(words);
    QTest::keyClick(ui(app).search_var, Qt::Key_End);
    expect_results_state();
    ASSERT_TRUE(app.selection().current().has_value());
    // Without its first letter, the word matches both "Poulet" and "poulet".
    EXPECT_NE(app.selection().current()->title.find("oulet"), std::string::npos)
        << app.selection().current()->title;

    // The whole text counts: one word that no recipe holds, at its very end, finds nothing.
    const QString query = words + QStringLiteral(" zzzz");
    ASSERT_EQ(query.size(), 100000);
    ui(app).search_var->setText(query);
    // QLineEdit keeps 32,767 characters unless its limit is raised. A field that cut the query
    // would lose the "zzzz" at the end, and the search would find poultry again.
    ASSERT_EQ(ui(app).search_var->text().size(), 100000) << "the search field did not keep the whole query";
    QTest::keyClick(ui(app).search_var, Qt::Key_End);
    expect_no_result_state();
}

}  // namespace

namespace cuivrelle {
namespace {

// Builds its own data and window instead of using the fixture. The table is renamed under the
// running window, so the search meets a real SQL error, and renaming it back shows that the window
// kept nothing broken.
TEST(SearchPanelFailure, AFailedReadEmptiesTheListAndTheWindowCarriesOn) {
    testing::TempAppData appdata;
    App app(std::make_unique<RecordingDesktop>());
    ui(app).search_var->setText(QStringLiteral("pain"));
    ui(app).search();
    ASSERT_FALSE(ui(app).panel->rows().empty());

    // Another program takes the table away.
    app.store().statement("ALTER TABLE recipes RENAME TO recipes_elsewhere").exec();
    // The error has to be handled inside search(): the rows of the previous search go, and a
    // message takes the place of the recipe.
    EXPECT_NO_THROW(ui(app).search());
    EXPECT_EQ(ui(app).result_list->model()->rowCount(), 0);
    EXPECT_TRUE(ui(app).panel->rows().empty());
    EXPECT_FALSE(app.selection().current().has_value());
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().startsWith(
        QStringLiteral("Le fichier des recettes n'a pas pu être lu.")));

    // Once it is back, the next search works again.
    app.store().statement("ALTER TABLE recipes_elsewhere RENAME TO recipes").exec();
    // The field still holds "pain", so this is the search that worked at the start.
    ui(app).search();
    EXPECT_GT(ui(app).result_list->model()->rowCount(), 0);
}

}  // namespace
}  // namespace cuivrelle
