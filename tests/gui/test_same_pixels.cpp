// What the window paints with less work looks exactly as Qt's own painting would: the results list's
// lines, drawn from their kept layouts, against the list's default item painter; a pane filled by
// set_pane_text against one given the same text by setPlainText. Pixel for pixel.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/theme.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"
#include "ui/recipe_sheets.h"
#include "ui/results_delegate.h"
#include "ui/text_pane.h"

namespace cuivrelle {
namespace {

using cuivrelle::testing::ui;

// Both sides of a comparison pass through the same conversion, so their pixel values are in one
// format and can be compared directly.
QImage painted(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// How many pixels differ, and where the first one is.
::testing::AssertionResult same_pixels(const QImage& got, const QImage& want) {
    // Sizes come first because the loops below read both images with the bounds of the first one.
    if (got.size() != want.size()) {
        return ::testing::AssertionFailure() << "sizes " << got.width() << "x" << got.height() << " and "
                                             << want.width() << "x" << want.height();
    }
    int differing = 0;
    QPoint first;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            // The counter is touched only where the pixels differ, and its old value is tested, so
            // the position is recorded once. The scan goes row by row: with differences at (5,2)
            // and (1,3), the count is 2 and the first is (5,2).
            if (got.pixel(x, y) != want.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at " << first.x() << "," << first.y();
}

// The arguments follow the order of the displayed line, country first, while ResultRow takes the
// title first. The row has no id since it comes from no store.
ResultRow row(const char* country, const char* title, const char* category) {
    return ResultRow{std::nullopt, title, country, category, 0};
}

class SamePixels : public ::testing::Test {
protected:
    // The window gets a fixed size, is shown and handles its pending events before a test starts,
    // so geometry and images are read from a settled layout.
    SamePixels() {
        app.resize(1200, 800);
        app.show();
        QApplication::processEvents();
    }
    testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};
};

TEST_F(SamePixels, TheResultsListPaintsItsLinesAsTheDefaultItemPainterDoes) {
    QListView* list = ui(app).result_list;
    auto* lines = qobject_cast<ResultLineDelegate*>(list->itemDelegate());
    ASSERT_NE(lines, nullptr);
    // 400 wide letters cannot fit on one line of a list inside a window 1200 pixels wide, which
    // forces the too-wide case.
    const std::string long_title(400, 'm');
    struct Case {
        const char* what;
        std::vector<ResultRow> rows;
        bool list_focused;
    };
    const std::vector<Case> cases = {
        {"lines of the store",
         {row("France", "Pain de campagne", "Boulangerie"), row("Russie", "Pain russe", "Boulangerie"),
          row("France", "Pain d'épices traditionnel", "Pâtisserie"),
          row("Inde", "Naan au fromage", "Boulangerie")},
         false},
        {"no country, no family, accents, emoji, other scripts",
         {row("", "Crème brûlée", ""), row("Japon", "Ramen 🍜 japonais", "Cuisine"),
          row("Liban", "حمص بالطحينة", "Entrée"), row("Grèce", "Μουσακάς", "Plat"), row(" ", "Œufs", " ")},
         false},
        {"a line too wide for the list, one on two lines",
         {row("France", "Court", "Plat"), row("France", long_title.c_str(), "Plat"),
          row("France", "Deux\nlignes", "Plat"), row("Italie", "Risotto", "Plat")},
         false},
        {"the list focused", {row("France", "Un", "Plat"), row("France", "Deux", "Plat")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows are handed straight to the panel, without a search, so the cases can hold texts
        // that the store may not have.
        ui(app).panel->show_rows(c.rows);
        if (c.list_focused) {
            list->setFocus();
            list->setCurrentIndex(list->model()->index(1, 0));
        } else {
            // Focus is moved away explicitly, because the look of a selected line can depend on
            // whether its list has the focus.
            ui(app).search_var->setFocus();
        }
        QApplication::processEvents();
        const QImage kept_first = painted(list->viewport());
        const QImage kept_again = painted(list->viewport());  // from the kept layouts

        // The view does not take ownership of a delegate, so replacing it leaves the window's own
        // one alive to be put back. The plain one is deleted once the view has stopped using it;
        // otherwise it would stay until its parent list goes.
        auto* plain = new QStyledItemDelegate(list);
        list->setItemDelegate(plain);
        const QImage by_default = painted(list->viewport());
        list->setItemDelegate(lines);
        delete plain;

        // Both grabs are held against the default painting: the first may have had to build the
        // layouts, the second can reuse them, and a fault in either path shows separately.
        EXPECT_TRUE(same_pixels(kept_first, by_default));
        EXPECT_TRUE(same_pixels(kept_again, by_default));
    }
    // The lines were drawn from their own layouts, not all left to the style.
    EXPECT_GT(lines->kept_lines(), 5);
}

TEST_F(SamePixels, ThePainterKeepsABoundedNumberOfLines) {
    QListView* list = ui(app).result_list;
    auto* lines = qobject_cast<ResultLineDelegate*>(list->itemDelegate());
    ASSERT_NE(lines, nullptr);
    // The titles run from "Recette 0" to "Recette 1199", 40 rounds of 30 with no repeat, so a
    // layout kept for an earlier round cannot serve a later one.
    for (int round = 0; round < 40; ++round) {
        std::vector<ResultRow> rows;
        for (int k = 0; k < 30; ++k) {
            rows.push_back(
                ResultRow{std::nullopt, "Recette " + std::to_string(round * 30 + k), "France", "Plat", 0});
        }
        ui(app).panel->show_rows(std::move(rows));
        // The image is dropped on purpose: the painting itself is what makes the delegate lay out
        // and keep lines.
        painted(list->viewport());
        // The count may stand one above KEPT_LINES after a painting, and it is checked in each
        // round, not just at the end.
        EXPECT_LE(lines->kept_lines(), ResultLineDelegate::KEPT_LINES + 1);
    }
}

// The sheets skip laying out their tab bar and pages again when a page changes inside them (the
// notebook strip appearing under the recipe) and nothing that places them changed. They must then
// look, and be placed, exactly as after a full layout, and still follow a tab bar that changed.
TEST_F(SamePixels, TheSheetsLookAsAFullLayoutWouldMakeThem) {
    RecipeSheets* sheets = ui(app).notebook;
    // These are the object names that QTabWidget gives its inner widgets. They are not part of its
    // documented interface, so the assertions below catch a Qt that names them otherwise.
    QTabBar* tabs = sheets->findChild<QTabBar*>(QStringLiteral("qt_tabwidget_tabbar"));
    QStackedWidget* pages = sheets->findChild<QStackedWidget*>(QStringLiteral("qt_tabwidget_stackedwidget"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(pages, nullptr);
    struct Seen {
        QRect tabs, pages;
        QImage pixels;
    };
    // Pending events run first, so a layout request that is still queued takes effect before the
    // positions and pixels are read.
    const auto seen = [&] {
        QApplication::processEvents();
        return Seen{tabs->geometry(), pages->geometry(), painted(sheets)};
    };
    // A full layout: the sheets resized and given their size back.
    const auto laid_out_anew = [&] {
        // Resizing to the same size would trigger nothing, so the sheets grow by one pixel each
        // way and return. Events are handled in between, so that both sizes are really laid out.
        const QSize size = sheets->size();
        sheets->resize(size + QSize(1, 1));
        QApplication::processEvents();
        sheets->resize(size);
        return seen();
    };
    const auto expect_as_laid_out_anew = [&] {
        // The current state has to be taken before the full layout, which would otherwise repair
        // the very difference being looked for.
        const Seen now = seen();
        const Seen full = laid_out_anew();
        EXPECT_EQ(now.tabs, full.tabs);
        EXPECT_EQ(now.pages, full.pages);
        EXPECT_TRUE(same_pixels(now.pixels, full.pixels));
    };
    const auto search = [&](const char* query) {
        ui(app).search_var->setText(QString::fromUtf8(query));
        // A line edit inserts text on a key press, not on a release, so this event can trigger the
        // search while the query stays as set, even when it is empty.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(ui(app).search_var, &release);
    };
    {
        SCOPED_TRACE("from the welcome screen to a recipe, the notebook strip appearing");
        search("pain");
        ASSERT_FALSE(ui(app).panel->rows().empty());
        expect_as_laid_out_anew();
    }
    {
        SCOPED_TRACE("back to the welcome screen");
        search("");
        expect_as_laid_out_anew();
    }
    {
        SCOPED_TRACE("the tab bar made taller");
        search("poulet");
        const int before = pages->geometry().top();
        // The padding makes the tabs taller, a change that does affect where the pages go, so the
        // layout must not be skipped this time.
        tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 24px; }"));
        QApplication::processEvents();
        // This is checked before the comparison, whose resizing would move the pages anyway and
        // hide a skipped layout.
        EXPECT_GT(pages->geometry().top(), before);
        expect_as_laid_out_anew();
    }
}

// A pane as the sheets make theirs.
std::unique_ptr<QPlainTextEdit> sheet_pane() {
    // The pane has no parent, so the unique_ptr is its sole owner and it is shown as a window of
    // its own.
    auto pane = std::make_unique<QPlainTextEdit>();
    pane->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    pane->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    pane->setFont(ui_font(12));
    pane->setFrameShape(QFrame::NoFrame);
    pane->setStyleSheet("QPlainTextEdit { background: #F8FAFC; color: #111827; }");
    pane->document()->setDocumentMargin(16);
    // A scroll bar that is permanently there keeps the text width the same for short and long
    // texts, so wrapping does not depend on the content.
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setReadOnly(true);
    pane->resize(420, 300);
    return pane;
}

// The text ends with a newline, so the document has an empty last line, and a count of 0 gives an
// empty text. The number makes the lines differ: "pain 0" and "pain 1" cannot be mistaken for each
// other in an image.
QString lines_of(const char* word, int count) {
    QString text;
    for (int k = 0; k < count; ++k) {
        text +=
            QStringLiteral("%1 %2, une ligne assez longue pour passer à la ligne dans le panneau étroit\n")
                .arg(QString::fromUtf8(word))
                .arg(k);
    }
    return text;
}

// An image shows just the visible part of a pane. The scroll ranges reveal a different layout
// further down, and the cursor position a difference that a read-only pane may not draw.
void expect_same_state(QPlainTextEdit& got, QPlainTextEdit& want) {
    EXPECT_EQ(got.toPlainText(), want.toPlainText());
    EXPECT_EQ(got.verticalScrollBar()->minimum(), want.verticalScrollBar()->minimum());
    EXPECT_EQ(got.verticalScrollBar()->maximum(), want.verticalScrollBar()->maximum());
    EXPECT_EQ(got.verticalScrollBar()->pageStep(), want.verticalScrollBar()->pageStep());
    EXPECT_EQ(got.verticalScrollBar()->value(), want.verticalScrollBar()->value());
    EXPECT_EQ(got.horizontalScrollBar()->maximum(), want.horizontalScrollBar()->maximum());
    EXPECT_EQ(got.textCursor().position(), want.textCursor().position());
    EXPECT_TRUE(same_pixels(painted(&got), painted(&want)));
}

TEST(SamePanePixels, AFilledPaneLooksAsOneGivenItsTextBySetPlainText) {
    // The order matters, since each text replaces the one before in the same panes: short to long,
    // long to short, then to empty and back to a long one. The 3000 letters without a space must
    // be broken inside a word.
    const QString texts[] = {
        QStringLiteral("Poulet basquaise\nPays : France\n\nINGRÉDIENTS\n1 poulet 🍗\n"),
        lines_of("pain", 60),
        lines_of("crème", 3) + QString(3000, QLatin1Char('x')) + QStringLiteral("\nfin"),
        QString(),
        lines_of("soupe", 200),
    };
    // The second round fills panes that are not visible, where the layout may be put off until
    // they are shown.
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden, then shown");
        auto got = sheet_pane();
        auto want = sheet_pane();
        if (shown) {
            got->show();
            want->show();
        }
        // The counter numbers the texts from 0 to 4, so a failure tells which one caused it.
        int k = 0;
        for (const QString& text : texts) {
            SCOPED_TRACE(k++);
            // The view scrolled down before the new text, as the cook may leave it.
            got->verticalScrollBar()->setValue(got->verticalScrollBar()->maximum());
            // Both panes start from the bottom of the old text, so a fill that kept the old scroll
            // position, where setPlainText does not, would be seen.
            want->verticalScrollBar()->setValue(want->verticalScrollBar()->maximum());
            set_pane_text(got.get(), text);
            want->setPlainText(text);
            // In the first round the panes are visible already and this changes nothing; in the
            // second it comes after the fill, so the text arrives while they are hidden.
            got->show();
            want->show();
            QApplication::processEvents();
            expect_same_state(*got, *want);
            // Hiding the panes again makes the next text arrive in hidden panes too, not just the
            // first.
            if (!shown) {
                got->hide();
                want->hide();
            }
        }
        // Resized after the fill: the lines wrap anew.
        got->show();
        want->show();
        // Going from 420 to 300 pixels wide makes the 200 lines wrap more often, so a layout still
        // tied to the old width would give other scroll ranges and pixels.
        got->resize(300, 500);
        want->resize(300, 500);
        QApplication::processEvents();
        expect_same_state(*got, *want);
    }
}

}  // namespace
}  // namespace cuivrelle
