// Long texts without a break: the panes show them whole and at once, and the window stays usable.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>

#include "recipes/collection.h"
#include "recipes/recipe_db.h"
#include "sheets/sheet_text.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"
#include "ui/text_pane.h"

namespace {

using cuivrelle::testing::ui;

using cuivrelle::App;
using cuivrelle::pane_text;

// True when `shown` is `original` with line feeds added and nothing else changed.
bool only_line_feeds_added(const QString& original, const QString& shown) {
    qsizetype i = 0;
    for (qsizetype j = 0; j < shown.size(); ++j) {
        if (i < original.size() && shown[j] == original[i]) {
            ++i;
        } else if (shown[j] != QLatin1Char('\n')) {
            return false;
        }
    }
    return i == original.size();
}

qsizetype longest_paragraph(const QString& text) {
    qsizetype longest = 0;
    for (const QStringView paragraph : QStringView(text).split(QLatin1Char('\n'))) {
        longest = std::max(longest, paragraph.size());
    }
    return longest;
}

TEST(PaneText, ShortParagraphsStayAsTheyAre) {
    const QString sheet = QStringLiteral("Tarte Tatin\nPays : France\n\nINGRÉDIENTS\n") +
                          QString(9999, QChar('x')) + QStringLiteral("\n\u2029") +
                          QString(5000, QChar(0x00E9));
    EXPECT_EQ(pane_text(sheet, 10000), sheet);
    EXPECT_EQ(pane_text(QString(), 10000), QString());
    EXPECT_EQ(pane_text(QString(10000, QChar('x')), 10000), QString(10000, QChar('x')));
    // Every built-in recipe reaches its panes unchanged, so it wraps as it always did.
    for (const cuivrelle::Recipe& r : cuivrelle::RECIPES) {
        for (const std::string& sheet : {cuivrelle::recipe_sheet_text(r), cuivrelle::method_sheet_text(r),
                                         cuivrelle::shopping_sheet_text(r)}) {
            const QString text = QString::fromStdString(sheet);
            ASSERT_EQ(pane_text(text), text) << r.title;
        }
    }
}

TEST(PaneText, LongParagraphsAreCutIntoPartsThatKeepEveryCharacter) {
    const QString words = QStringLiteral("beurre doux ");  // 12 code units, breaks after each space
    const QString emoji = QStringLiteral("\U0001F37D");    // a surrogate pair
    struct Case {
        const char* what;
        QString text;
    };
    const Case cases[] = {
        {"one unbroken run", QString(25001, QChar('a'))},
        {"a run between short lines",
         QStringLiteral("Titre\n") + QString(30000, QChar('b')) + QStringLiteral("\nfin")},
        {"words without a line break", words.repeated(3000)},
        {"emoji only", emoji.repeated(15000)},
        {"one letter with endless marks", QStringLiteral("e") + QString(25000, QChar(0x0301))},
        {"two long paragraphs", QString(12000, QChar('c')) + QStringLiteral("\n") + words.repeated(1500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shown = pane_text(c.text, 10000);
        EXPECT_TRUE(only_line_feeds_added(c.text, shown));
        EXPECT_LE(longest_paragraph(shown), 10000);
        EXPECT_GT(shown.count(QLatin1Char('\n')), c.text.count(QLatin1Char('\n')));
        for (qsizetype j = 0; j + 1 < shown.size(); ++j) {
            ASSERT_FALSE(shown[j].isHighSurrogate() && shown[j + 1] == QLatin1Char('\n'))
                << "pair split at " << j;
        }
    }
    // Words are cut where a line may break: every part ends with its space.
    const QString cut_words = pane_text(words.repeated(3000), 10000);
    for (const QStringView part : QStringView(cut_words).split(QLatin1Char('\n'))) {
        EXPECT_TRUE(part.endsWith(QLatin1Char(' '))) << part.size();
    }
}

// A letter followed by marks outside the basic plane (variation selectors, two code units each) is one
// character that no line may break: past the limit it is cut between two marks, one unit short of the
// limit when the limit falls inside a mark.
TEST(PaneText, ALetterWithMarksOfTwoUnitsIsCutBetweenTwoMarks) {
    const QString mark = QStringLiteral("\U000E0100");
    const QString e = QStringLiteral("e");
    const QString accented_e = QStringLiteral("e\u0301");
    struct Case {
        const char* what;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"the limit inside a mark", e + mark.repeated(20),
         e + mark.repeated(4) + QStringLiteral("\n") + mark.repeated(5) + QStringLiteral("\n") +
             mark.repeated(5) + QStringLiteral("\n") + mark.repeated(5) + QStringLiteral("\n") + mark},
        {"the limit between two marks", accented_e + mark.repeated(20),
         accented_e + mark.repeated(4) + QStringLiteral("\n") + mark.repeated(5) + QStringLiteral("\n") +
             mark.repeated(5) + QStringLiteral("\n") + mark.repeated(5) + QStringLiteral("\n") + mark},
        {"after a short line", QStringLiteral("Titre\n") + e + mark.repeated(6),
         QStringLiteral("Titre\n") + e + mark.repeated(4) + QStringLiteral("\n") + mark.repeated(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pane_text(c.text, 10), c.shown);
    }
    // At the panes' own limit: the first part is 9999 code units, and no part starts inside a mark.
    const QString long_letter = e + mark.repeated(15000);
    const QString shown = pane_text(long_letter);
    EXPECT_TRUE(only_line_feeds_added(long_letter, shown));
    EXPECT_EQ(shown.indexOf(QLatin1Char('\n')), 9999);
    for (const QStringView part : QStringView(shown).split(QLatin1Char('\n'))) {
        ASSERT_FALSE(part.isEmpty());
        EXPECT_LE(part.size(), 10000);
        EXPECT_FALSE(part.front().isLowSurrogate()) << part.size();
        EXPECT_FALSE(part.back().isHighSurrogate()) << part.size();
    }
}

TEST(SetPaneText, TheSameLongTextAgainIsNotLaidOutAnewAndAnyOtherChangeIsWrittenOver) {
    QPlainTextEdit pane;
    pane.resize(300, 100);
    const QString text =
        QStringLiteral("Tarte Tatin\n") + QStringLiteral("ligne de la recette\n").repeated(5000);
    cuivrelle::set_pane_text(&pane, text);
    pane.show();
    QApplication::processEvents();
    const int revision = pane.document()->revision();
    pane.verticalScrollBar()->setValue(50);
    cuivrelle::set_pane_text(&pane, text);
    EXPECT_EQ(pane.document()->revision(), revision) << "laid out again";
    EXPECT_EQ(pane.verticalScrollBar()->value(), 0) << "not back at the top, as a new fill leaves it";
    // Another text, or the same one after the pane was changed by other means, is written.
    cuivrelle::set_pane_text(&pane, QStringLiteral("Autre recette"));
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("Autre recette"));
    cuivrelle::set_pane_text(&pane, text);
    EXPECT_EQ(pane.toPlainText(), text);
    pane.setPlainText(QStringLiteral("écrit ailleurs"));
    cuivrelle::set_pane_text(&pane, text);
    EXPECT_EQ(pane.toPlainText(), text);
    pane.appendPlainText(QStringLiteral("ajout"));
    cuivrelle::set_pane_text(&pane, text);
    EXPECT_EQ(pane.toPlainText(), text);
}

TEST(ListLineText, LongLinesEndWithAnEllipsisAndShortOnesStay) {
    const QString emoji = QStringLiteral("\U0001F37D");
    EXPECT_EQ(cuivrelle::list_line_text(QStringLiteral("France \u2022 Tarte  [Pâtisserie]"), 1000),
              QStringLiteral("France \u2022 Tarte  [Pâtisserie]"));
    EXPECT_EQ(cuivrelle::list_line_text(QString(1000, QChar('a')), 1000), QString(1000, QChar('a')));
    EXPECT_EQ(cuivrelle::list_line_text(QString(1001, QChar('a')), 1000),
              QString(1000, QChar('a')) + QChar(0x2026));
    EXPECT_EQ(cuivrelle::list_line_text(emoji.repeated(600), 1000), emoji.repeated(500) + QChar(0x2026));
    EXPECT_EQ(cuivrelle::list_line_text(QStringLiteral("a") + emoji.repeated(600), 1000),
              QStringLiteral("a") + emoji.repeated(499) + QChar(0x2026));
    // A letter with its marks is kept or dropped whole.
    EXPECT_EQ(cuivrelle::list_line_text(QString(999, QChar('a')) + QStringLiteral("e\u0301\u0301"), 1000),
              QString(999, QChar('a')) + QChar(0x2026));
}

// One character longer than the limit (a letter with marks of two code units each) is cut after the
// last whole mark that fits.
TEST(ListLineText, ALetterWithMarksOfTwoUnitsIsCutBeforeTheMarkThatDoesNotFit) {
    const QString mark = QStringLiteral("\U000E0100");
    const QChar ellipsis(0x2026);
    struct Case {
        const char* what;
        QString line;
        QString shown;
    };
    const Case cases[] = {
        {"the limit inside a mark", QStringLiteral("e") + mark.repeated(600),
         QStringLiteral("e") + mark.repeated(499) + ellipsis},
        {"the limit between two marks", QStringLiteral("e\u0301") + mark.repeated(600),
         QStringLiteral("e\u0301") + mark.repeated(499) + ellipsis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cuivrelle::list_line_text(c.line, 1000), c.shown);
    }
    EXPECT_EQ(cuivrelle::list_line_text(QStringLiteral("e") + mark.repeated(6), 6),
              QStringLiteral("e") + mark.repeated(2) + ellipsis);
}

// A store holding the built-in recipes and the rows added here.
class LongRow : public ::testing::Test {
protected:
    void add_row(const std::string& title, const std::string& ingredients) {
        { cuivrelle::RecipeDB seed; }
        SQLite::Database db(appdata.db_file().string(), SQLite::OPEN_READWRITE);
        SQLite::Statement insert(
            db,
            "INSERT INTO recipes(title,country,region,category,type,difficulty,time,servings,"
            "keywords,ingredients,steps,tips,shopping) "
            "VALUES(?,'France','Bretagne','Cuisine','Plat','Facile','1 h','4','zzcopie',?,"
            "'Cuire.','Servir chaud.','Beurre')");
        insert.bind(1, title);
        insert.bind(2, ingredients);
        insert.exec();
    }

    void open_window() {
        app = std::make_unique<App>(std::make_unique<cuivrelle::RecordingDesktop>());
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        QApplication::setActiveWindow(app.get());
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    }

    // Searches the added row and shows it; the milliseconds until the window has painted it.
    qint64 search_and_show() {
        QElapsedTimer clock;
        clock.start();
        ui(*app).search_var->setText(QStringLiteral("zzcopie"));
        ui(*app).search();
        QApplication::processEvents();
        ui(*app).recipe_text->viewport()->repaint();
        ui(*app).recipe_text->verticalScrollBar()->setValue(
            ui(*app).recipe_text->verticalScrollBar()->maximum());
        QApplication::processEvents();
        return clock.elapsed();
    }

    // F11 goes through the event loop: the milliseconds until the window has answered it.
    qint64 answer_next_key() {
        QElapsedTimer clock;
        clock.start();
        const bool before = app->isFullScreen();
        QTest::keyClick(ui(*app).search_var, Qt::Key_F11);
        QApplication::processEvents();
        EXPECT_NE(app->isFullScreen(), before) << "F11 was not answered";
        return clock.elapsed();
    }

    cuivrelle::testing::TempAppData appdata;
    std::unique_ptr<App> app;
};

// Far above the time the panes need (a few hundredths of a second), far below the minute that the
// layout of a million unbroken characters once took.
constexpr qint64 GENEROUS_MS = 8000;

TEST_F(LongRow, MillionCharacterIngredientLineIsShownWholeAndTheWindowAnswersTheNextKey) {
    const std::string run(1000000, 'x');
    add_row("Adresse collée", "250 g farine\n" + run + "\n1 pincée de sel");
    open_window();
    const qint64 shown_ms = search_and_show();
    ASSERT_TRUE(app->selection().current().has_value());
    EXPECT_EQ(app->selection().current()->ingredients, "250 g farine\n" + run + "\n1 pincée de sel");
    const QString sheet = QString::fromStdString(cuivrelle::recipe_sheet_text(*app->selection().current()));
    EXPECT_TRUE(only_line_feeds_added(sheet, ui(*app).recipe_text->toPlainText()));
    EXPECT_LT(shown_ms, GENEROUS_MS);
    EXPECT_LT(answer_next_key(), GENEROUS_MS);
}

// Every key of the search shows the current recipe again: a row of ten million characters that
// stays the current one is not laid out again at each key (that took over a second per key).
TEST_F(LongRow, TenMegabyteRowThatStaysCurrentIsNotLaidOutAgainAtEachKey) {
    add_row("Gâteau géant", "250 g " + std::string(10000000, 'x'));
    open_window();
    search_and_show();
    ASSERT_TRUE(app->selection().current().has_value());
    ASSERT_EQ(app->selection().current()->title, "Gâteau géant");
    const int revision = ui(*app).recipe_text->document()->revision();
    ui(*app).search_var->setText(QStringLiteral("zzcopi"));
    ui(*app).search();
    QApplication::processEvents();
    ASSERT_TRUE(app->selection().current().has_value());
    EXPECT_EQ(app->selection().current()->title, "Gâteau géant");
    EXPECT_EQ(ui(*app).recipe_text->document()->revision(), revision);
    EXPECT_LT(answer_next_key(), GENEROUS_MS);
}

// The panes' part of a row with a title of a million bytes: the three sheets are written and the
// window answers the next key. The picture card draws the same title; the test of the whole window
// with such a row is the next one.
TEST_F(LongRow, MegabyteTitleFillsThePanesAndTheWindowAnswersTheNextKey) {
    const std::string title(1 << 20, 'T');
    add_row(title, "250 g farine");
    open_window();
    cuivrelle::Recipe shown;
    {
        SQLite::Statement row =
            app->store().statement(std::string(cuivrelle::SELECT_ALL_ROWS) + " WHERE keywords='zzcopie'");
        ASSERT_TRUE(row.executeStep());
        shown = cuivrelle::RecipeDB::row_to_dict(row);
    }
    ASSERT_EQ(shown.title, title);
    QElapsedTimer clock;
    clock.start();
    cuivrelle::set_pane_text(ui(*app).recipe_text,
                             QString::fromStdString(cuivrelle::recipe_sheet_text(shown)));
    cuivrelle::set_pane_text(ui(*app).steps_text,
                             QString::fromStdString(cuivrelle::method_sheet_text(shown)));
    cuivrelle::set_pane_text(ui(*app).shop_text,
                             QString::fromStdString(cuivrelle::shopping_sheet_text(shown)));
    QApplication::processEvents();
    ui(*app).recipe_text->viewport()->repaint();
    EXPECT_LT(clock.elapsed(), GENEROUS_MS);

    // The title's 1 048 576 letters have no place to break: parts of 10 000, the rest on the last.
    const QString part = QString(10000, QChar('T')) + QLatin1Char('\n');
    EXPECT_EQ(
        ui(*app).recipe_text->toPlainText(),
        part.repeated(104) + QString(8576, QChar('T')) +
            QStringLiteral("\nPays : France\nRégion : Bretagne\nCatégorie : Cuisine / Plat\n"
                           "Difficulté : Facile\nTemps : 1 h\nQuantité : 4\n\nINGRÉDIENTS\n250 g farine\n\n"
                           "CONSEILS\nServir chaud."));
    // The method's first line starts with 20 units before the title: its first part holds 9 980 letters.
    EXPECT_EQ(ui(*app).steps_text->toPlainText(),
              QStringLiteral("Méthode détaillée - ") + QString(9980, QChar('T')) + QLatin1Char('\n') +
                  part.repeated(103) + QString(8596, QChar('T')) +
                  QStringLiteral("\n\nCuire.\n\nSous-titres de fabrication :\n"
                                 "\u2022 Préparer le matériel avant de commencer.\n"
                                 "\u2022 Peser précisément les ingrédients.\n"
                                 "\u2022 Respecter les températures et les temps de repos.\n"
                                 "\u2022 Corriger la texture selon le résultat observé."));
    // The shopping list does not show the title; it names no quantity, so what to buy follows it.
    EXPECT_EQ(
        ui(*app).shop_text->toPlainText(),
        QStringLiteral("Liste des composants / ingrédients à se procurer\n\nBeurre\n\n"
                       "Quantités à acheter pour 4 personnes :\nÉpicerie sucrée\n\u2022 250 g farine\n\n"
                       "Matériel recommandé :\n\u2022 Balance précise\n\u2022 Cul-de-poule ou saladier\n"
                       "\u2022 Maryse / spatule\n\u2022 Plaque ou moule adapté\n"
                       "\u2022 Four ou plaque de cuisson selon recette"));
    EXPECT_LT(answer_next_key(), GENEROUS_MS);
}

// The whole window, picture card included, with the row of a million-byte title.
TEST_F(LongRow, MegabyteTitleRowIsShownAndTheWindowAnswersTheNextKey) {
    const std::string title(1 << 20, 'T');
    add_row(title, "250 g farine");
    open_window();
    const qint64 shown_ms = search_and_show();
    ASSERT_TRUE(app->selection().current().has_value());
    EXPECT_EQ(app->selection().current()->title, title);
    EXPECT_TRUE(only_line_feeds_added(
        QString::fromStdString(cuivrelle::recipe_sheet_text(*app->selection().current())),
        ui(*app).recipe_text->toPlainText()));
    EXPECT_LT(shown_ms, GENEROUS_MS);
    EXPECT_LT(answer_next_key(), GENEROUS_MS);
}

}  // namespace
