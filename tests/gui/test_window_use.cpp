// The window as a cook uses it, through real mouse and keyboard input on the shown window: the
// split between the panel and the notebook, a results line that stays selected, the keyboard
// paths, Qt's own texts in French, a failed read of the recipe file, the theme's details.
//
// The results list is reached only through QAbstractItemView's interface (model, selection model,
// viewport), whatever item view the window uses.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "photos/picture_canvas.h"
#include "support/gui_text.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::testing::ui;

using cuivrelle::Anchor;
using cuivrelle::App;
using cuivrelle::CardItem;
using cuivrelle::ItemKind;
using cuivrelle::RecordingDesktop;

// Export and photo commands both answer with this exact sentence when no recipe is current, so the
// tests compare the whole text and not a part of it.
const QString CHOOSE_FIRST = QStringLiteral("Choisis d'abord une recette.");

using cuivrelle::testing::type_text;

// Each test gets its own data folder, its own App and a desktop that records messages and file
// requests instead of showing dialogs. SetUp brings the window to a fixed size with the focus in
// the search field; the helpers then send input to the real widgets and read the state back from
// them.
class WindowUse : public ::testing::Test {
protected:
    // Declared before app so that it is built first and destroyed last: the App reads its recipe
    // file under this folder and must not outlive it.
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};

    // The cast is unchecked. It holds because app is built just above with a RecordingDesktop; a
    // fixture that passes another desktop type must change this too.
    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }
    QAbstractItemView* list() { return ui(app).result_list; }
    // Found by object name, so renaming the splitter in the window makes this return null. The
    // width and drag helpers use the pointer without a check.
    QSplitter* split() { return app.findChild<QSplitter*>(QStringLiteral("split")); }

    // The window as it opens where the platform has no maximised state: 1450 x 900, shown, active.
    void SetUp() override {
        // The state is cleared before the resize because a maximised window would not keep the
        // requested size.
        app.setWindowState(Qt::WindowNoState);
        app.resize(1450, 900);
        app.show();
        // Exposure and activation come from the window system some time after show(), so both are
        // waited for. Without an active window, setFocus() gives no widget the keyboard focus and
        // the key tests would fail for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
        QApplication::setActiveWindow(&app);
        app.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
        // Stops the test here if the platform refused the size, because the width tests count on a
        // window that starts at 1450 pixels.
        ASSERT_EQ(app.size(), QSize(1450, 900));
        // Some tests send their first key or check the focus straight away, so the starting focus
        // is fixed here.
        ui(app).search_var->setFocus();
        QApplication::processEvents();
    }

    // Types a query into the search field key by key, as the cook does.
    void type_query(const QString& text) {
        ui(app).search_var->setFocus();
        type_text(ui(app).search_var, text);
        QApplication::processEvents();
    }

    // Rows come from the view's model. The tests also use a row number as an index into
    // panel->rows(), so the two must stay in the same order.
    int line_count() { return list()->model()->rowCount(); }
    QString line(int row) {
        return list()->model()->data(list()->model()->index(row, 0), Qt::DisplayRole).toString();
    }
    QModelIndex index(int row) { return list()->model()->index(row, 0); }

    // Returns the rows of the selection itself, which can differ from the current index. Comparing
    // with a one-element vector checks two things at once: that the right row is selected and that
    // no other row is.
    std::vector<int> selected_rows() {
        std::vector<int> rows;
        for (const QModelIndex& i : list()->selectionModel()->selectedIndexes()) rows.push_back(i.row());
        return rows;
    }

    // The point of a line, in viewport coordinates, and a point below the last line.
    QPoint centre_of(int row) { return list()->visualRect(index(row)).center(); }
    // Gives a point 40 pixels under the last line. It needs at least one line and a list short
    // enough to leave room below, as the three "maroc" results do. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    QPoint empty_area() {
        const QRect last = list()->visualRect(index(line_count() - 1));
        const QPoint point(last.center().x(), last.bottom() + 40);
        EXPECT_LT(point.y(), list()->viewport()->height()) << "the list has no empty part";
        EXPECT_FALSE(list()->indexAt(point).isValid());
        return point;
    }

    // The quantity is taken to be the first left-anchored text item on the card, so another such
    // item placed before it would be returned instead. The fallback text keeps a failure readable,
    // and it does not contain "Quantité", which the failed-read test searches for.
    std::string card_quantity() {
        for (const CardItem& item : ui(app).canvas->card().items) {
            if (item.kind == ItemKind::Text && item.anchor == Anchor::Left) return item.text;
        }
        return "<no quantity on the card>";
    }

    int left_width() { return split()->widget(0)->width(); }
    int right_width() { return split()->widget(1)->width(); }

    // Drags the divider by dx pixels with the mouse.
    void drag_divider(int dx) {
        // Handle 1 sits between widgets 0 and 1; QSplitter keeps handle 0 hidden. The mouse
        // positions are in the handle's own coordinates, so dx is counted from its centre. A dx
        // larger than the window pushes the divider to its limit.
        QWidget* handle = split()->handle(1);
        const QPoint from = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, from + QPoint(dx, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(dx, 0));
        QApplication::processEvents();
    }

    // Changes the width only. The events are processed so that the splitter has laid out its sides
    // before the caller measures them.
    void resize_by(int dx) {
        app.resize(app.width() + dx, app.height());
        QApplication::processEvents();
    }

    // Call this before closing the window. Otherwise closing the last window asks the application
    // to quit, and that application object is shared by the tests in this process. The previous
    // setting is stored so that TearDown can put it back.
    void keep_test_runner_alive() {
        quit_on_close_ = QApplication::quitOnLastWindowClosed();
        QApplication::setQuitOnLastWindowClosed(false);
    }
    // Runs even when an ASSERT ended the test early, so the application-wide setting does not leak
    // into the next test.
    void TearDown() override {
        if (quit_on_close_) QApplication::setQuitOnLastWindowClosed(*quit_on_close_);
    }

private:
    // Empty means that the test never touched the setting, and TearDown then leaves it alone.
    std::optional<bool> quit_on_close_;
};

// --- The split ------------------------------------------------------------------------------------

TEST_F(WindowUse, SplitGivesEachSideItsWidthThenSharesTheRestOneToFour) {
    // Fatal, because left_width() and right_width() dereference this pointer.
    ASSERT_NE(split(), nullptr);
    auto* hint = app.findChild<QLabel*>(QStringLiteral("panel_hint"));
    ASSERT_NE(hint, nullptr);
    // The hint wraps at 330 px: two lines at most 330 px wide.
    EXPECT_EQ(hint->width(), 330);
    // Taller than one line of its font means that the text did wrap.
    EXPECT_GT(hint->height(), hint->fontMetrics().height());

    // What the sides ask for, read off the window: the panel with its hint at 330 px, the notebook
    // its four tab labels within its frame.
    const int left_asks = split()->widget(0)->sizeHint().width();
    QTabWidget* notebook = ui(app).notebook;
    // The notebook's own width minus its contents width is the frame on both sides. Added to the
    // tab bar's size hint, it gives the least width that shows the four labels whole.
    const int right_asks =
        notebook->tabBar()->sizeHint().width() + (notebook->width() - notebook->contentsRect().width());
    // The hint's 330 pixels plus a margin of 14 on each side make 358.
    EXPECT_GE(left_asks, 330 + 2 * 14);
    EXPECT_GT(left_width(), 284) << "the old fixed split";
    // The two sides and the handle must fill the splitter exactly, with no gap and no overlap.
    EXPECT_EQ(left_width() + right_width() + split()->handleWidth(), split()->contentsRect().width());

    // Each side has what it asks for; of the rest, the right side has four times the left side's
    // share, give or take the pixels that do not divide by five, which go to the right.
    const int left_more = left_width() - left_asks;
    // Example: with 103 pixels to share, the left side gets 20 and the right side 83. That lies
    // between 4 * 20 = 80 and 84, the 3 pixels left over having gone to the right.
    const int right_more = right_width() - right_asks;
    ASSERT_GT(left_more, 0) << "the window at 1450 px leaves more than the sides ask for";
    EXPECT_GE(right_more, 4 * left_more);
    EXPECT_LE(right_more, 4 * left_more + 4);

    // Every size change shares the difference 1 : 4, to the pixel when it divides by five.
    const int width = app.width();
    // Every row of the table below is measured from this same starting point, so the changes do
    // not add up.
    const int left = left_width();
    const int right = right_width();
    struct Change {
        int window, left, right;
    };
    // Each window change is a multiple of five, so the leftover pixels stay the same and the
    // shares are exact. With 103 pixels to share, 5 more make 108, and the sides go from 20 and 83
    // to 21 and 87. The last row returns to the starting width and must give back the starting
    // split.
    const Change changes[] = {{500, 100, 400},   {5, 1, 4},        {-5, -1, -4},
                              {-250, -50, -200}, {1000, 200, 800}, {0, 0, 0}};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.window);
        app.resize(width + c.window, app.height());
        QApplication::processEvents();
        EXPECT_EQ(left_width(), left + c.left);
        EXPECT_EQ(right_width(), right + c.right);
    }
}

TEST_F(WindowUse, MaroccanResultsShowWholeAt1450) {
    type_query(QStringLiteral("maroc"));
    ASSERT_EQ(line_count(), 3);
    // Qt's item delegate keeps the style's focus frame margin plus one pixel free on each side of
    // the text. A line is whole when its text and twice this margin fit in the viewport.
    const int margin = list()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list()) + 1;
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(line(row).toStdString());
        EXPECT_LE(list()->fontMetrics().horizontalAdvance(line(row)) + 2 * margin,
                  list()->viewport()->width());
    }
}

// Starting from a left width L, the drag gives L - 60, the 500 wider window adds its fifth for L +
// 40, and the second drag of 80 ends at L + 120. A splitter that fell back to its opening share on
// a resize would fail at the second step.
TEST_F(WindowUse, DividerDragsAndTheDraggedShareStaysThroughResizes) {
    const int left = left_width();
    drag_divider(-60);
    EXPECT_EQ(left_width(), left - 60);
    resize_by(500);
    EXPECT_EQ(left_width(), left - 60 + 100);
    drag_divider(80);
    EXPECT_EQ(left_width(), left + 120);
}

TEST_F(WindowUse, TabSideNeverNarrowerThanItsFourTabLabels) {
    QTabBar* tabs = ui(app).notebook->tabBar();
    // The bar must be as wide as it asks to be, and each tab must end inside it. QRect::right() is
    // the last pixel in the rectangle, so a tab that fills the bar to its edge ends at width() -
    // 1.
    const auto expect_tabs_whole = [&] {
        EXPECT_GE(tabs->width(), tabs->sizeHint().width());
        for (int i = 0; i < tabs->count(); ++i) {
            EXPECT_LE(tabs->tabRect(i).right(), tabs->width() - 1) << "tab " << i;
        }
    };
    // 2000 is more than the whole window width, so the divider stops at the smallest width that
    // the notebook accepts.
    drag_divider(2000);
    QApplication::processEvents();
    expect_tabs_whole();
    // The smallest window, with the divider as far right as it goes.
    app.resize(1100, 720);
    QApplication::processEvents();
    drag_divider(2000);
    expect_tabs_whole();
    // The panel keeps its hint whole too.
    EXPECT_GE(left_width(), 330 + 2 * 14);
}

// --- One line always selected -----------------------------------------------------------------------

TEST_F(WindowUse, ClickInTheEmptyAreaKeepsTheSelectionAndTheQuantityFieldWorks) {
    type_query(QStringLiteral("maroc"));
    ASSERT_EQ(line_count(), 3);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centre_of(1));
    ASSERT_EQ(selected_rows(), std::vector<int>{1});
    // Row 1 and not row 0, which a new search selects by itself, so a selection that was lost and
    // then reset to the first line would be noticed.
    const std::string title = ui(app).panel->rows()[1].title;
    ASSERT_EQ(app.selection().current()->title, title);

    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, empty_area());
    EXPECT_EQ(selected_rows(), std::vector<int>{1});
    EXPECT_TRUE(list()->hasFocus()) << "the click still puts the focus in the list";
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, empty_area());
    EXPECT_EQ(selected_rows(), std::vector<int>{1});
    // A drag from the selected line into the empty area.
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, centre_of(1));
    // The button is still down during this move, so it is a drag that leaves the selected line and
    // ends on no line at all.
    QTest::mouseMove(list()->viewport(), empty_area());
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, empty_area());
    EXPECT_EQ(selected_rows(), std::vector<int>{1});
    // A press on the selected line, Ctrl held down before the release.
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, centre_of(1));
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, centre_of(1));
    EXPECT_EQ(selected_rows(), std::vector<int>{1});

    // The wanted quantity and the button still re-render the selected recipe.
    ui(app).qty_entry->setFocus();
    // End puts the cursor behind the existing number, so the typed 5 is appended: a field that
    // reads 4 becomes 45.
    QTest::keyClick(ui(app).qty_entry, Qt::Key_End);
    type_text(ui(app).qty_entry, QStringLiteral("5"));
    EXPECT_NE(card_quantity().find(ui(app).qty_entry->text().toStdString()), std::string::npos)
        << card_quantity();
    // The pane is overwritten first, so the title can only come back if the button really renders
    // the recipe again.
    ui(app).recipe_text->setPlainText(QStringLiteral("notes"));
    app.findChild<QPushButton*>(QStringLiteral("recalc_button"))->click();
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().startsWith(QString::fromStdString(title)));
}

TEST_F(WindowUse, CtrlClickKeepsTheSelectedLineAndStillChoosesAnother) {
    type_query(QStringLiteral("maroc"));
    // A search selects its first result without any click; the Ctrl clicks below start from that
    // line.
    ASSERT_EQ(selected_rows(), std::vector<int>{0});
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, centre_of(0));
    EXPECT_EQ(selected_rows(), std::vector<int>{0});
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, centre_of(0));
    EXPECT_EQ(selected_rows(), std::vector<int>{0});

    // Ctrl+Space on the selected line does not take it away either.
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(selected_rows(), std::vector<int>{0});

    // On another line Ctrl+click must replace the selection, not extend it: the result is row 2
    // alone, and the current recipe follows.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, centre_of(2));
    EXPECT_EQ(selected_rows(), std::vector<int>{2});
    EXPECT_EQ(app.selection().current()->title, ui(app).panel->rows()[2].title);
}

// --- Keyboard paths -------------------------------------------------------------------------------

TEST_F(WindowUse, DownOrEnterInTheSearchFieldGoesOnToTheResults) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The keypad's Enter is a different key code from Return and carries the keypad modifier, so
    // it has its own case.
    for (const Case c :
         {Case{Qt::Key_Down, {}}, Case{Qt::Key_Return, {}}, Case{Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        ui(app).search_var->setFocus();
        // Each round starts again from an empty list. Results left from the round before would let
        // the next key pass without any search having run.
        ui(app).search_var->clear();
        ui(app).search();                                      // the welcome: no results
        ui(app).search_var->setText(QStringLiteral("maroc"));  // no key released yet: nothing searched
        ASSERT_EQ(line_count(), 0);
        // keyClick sends the press and the release. The search runs on the release, and only then
        // is there a first line to select and show.
        QTest::keyClick(ui(app).search_var, c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(line_count(), 3) << "the key release ran the search";
        EXPECT_EQ(QApplication::focusWidget(), list());
        EXPECT_EQ(selected_rows(), std::vector<int>{0});
        ASSERT_TRUE(app.selection().current().has_value());
        EXPECT_EQ(app.selection().current()->title, ui(app).panel->rows()[0].title);
        // The next Down goes on in the list.
        QTest::keyClick(list(), Qt::Key_Down);
        EXPECT_EQ(selected_rows(), std::vector<int>{1});
        EXPECT_EQ(app.selection().current()->title, ui(app).panel->rows()[1].title);
    }

    // Without any result the focus stays in the field, where the cook corrects the query.
    ui(app).search_var->setFocus();
    // setText() sends no key event, so the Down key that follows is what runs this search, and it
    // finds nothing.
    ui(app).search_var->setText(QStringLiteral("zzzz"));
    QTest::keyClick(ui(app).search_var, Qt::Key_Down);
    EXPECT_EQ(line_count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), ui(app).search_var);
}

TEST_F(WindowUse, ArrowHomeEndAndPageKeysInTheListShowTheRecipe) {
    ui(app).country_var->setCurrentIndex(ui(app).country_var->findText(QStringLiteral("France")));
    // QComboBox emits activated only when the user picks an item, not after setCurrentIndex(), so
    // the test emits it to have the list filled.
    emit ui(app).country_var->activated(ui(app).country_var->currentIndex());
    const int count = line_count();
    ASSERT_GT(count, 20) << "a list longer than one page";
    list()->setFocus();

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The order matters, since each key must leave the row it starts from. From row 0 the first
    // keys go to 1, 2, back to 1, to the last row and to 0. An Up or Home sent on row 0 would not
    // move and would fail the check below.
    const std::vector<Case> keys = {{Qt::Key_Down, {}},
                                    {Qt::Key_Down, {}},
                                    {Qt::Key_Up, {}},
                                    {Qt::Key_End, {}},
                                    {Qt::Key_Home, {}},
                                    {Qt::Key_PageDown, {}},
                                    {Qt::Key_PageUp, {}},
                                    {Qt::Key_PageDown, {}},
                                    {Qt::Key_Down, Qt::ControlModifier},
                                    {Qt::Key_Up, Qt::ControlModifier}};
    // at() throws when nothing is selected, where [] would read past the end of the vector.
    int previous = selected_rows().at(0);
    for (const Case& c : keys) {
        QTest::keyClick(list(), c.key, c.modifiers);
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        const std::vector<int> rows = selected_rows();
        ASSERT_EQ(rows.size(), 1U);
        // A view can move its current index without the selection, notably with Ctrl held down.
        // Both must stay on one row, since the recipe shown is the selected one.
        EXPECT_EQ(rows[0], list()->currentIndex().row()) << "the cursor and the selection part";
        EXPECT_NE(rows[0], previous) << "the key did not move";
        ASSERT_TRUE(app.selection().current().has_value());
        EXPECT_EQ(app.selection().current()->title,
                  ui(app).panel->rows()[static_cast<std::size_t>(rows[0])].title);
        // With the line break included, the first line must be exactly the title; a longer title
        // that begins the same way does not pass.
        EXPECT_TRUE(ui(app).recipe_text->toPlainText().startsWith(
            QString::fromStdString(app.selection().current()->title) + "\n"));
        previous = rows[0];
    }
    QTest::keyClick(list(), Qt::Key_End);
    EXPECT_EQ(selected_rows(), std::vector<int>{count - 1});
}

TEST_F(WindowUse, TabAndShiftTabLeaveTheTextPanes) {
    type_query(QStringLiteral("maroc"));
    for (QPlainTextEdit* pane : {ui(app).recipe_text, ui(app).steps_text, ui(app).shop_text}) {
        SCOPED_TRACE(pane->objectName().toStdString());
        // A widget on a hidden tab cannot take the focus, so its page is brought to the front
        // first. setCurrentWidget() needs the page itself, which is two parents above the pane.
        ui(app).notebook->setCurrentWidget(pane->parentWidget()->parentWidget());
        const QString text = pane->toPlainText();
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            pane->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(pane->hasFocus());
            // Shift+Tab reaches a widget as the key Backtab with Shift held down, so the test
            // sends both.
            QTest::keyClick(pane, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::processEvents();
            EXPECT_FALSE(pane->hasFocus());
            EXPECT_EQ(pane->toPlainText(), text) << "a tab was typed into the pane";
        }
    }
    ui(app).notebook->setCurrentIndex(0);
}

TEST_F(WindowUse, CtrlFGoesToTheSearchFieldWithItsTextSelected) {
    type_query(QStringLiteral("maroc"));
    // The shortcut has to work from a text pane, from the list and from another entry field, each
    // of which handles keys of its own.
    for (QWidget* from : std::vector<QWidget*>{ui(app).recipe_text, list(), ui(app).qty_entry}) {
        SCOPED_TRACE(from->objectName().toStdString());
        from->setFocus();
        QTest::keyClick(from, Qt::Key_F, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), ui(app).search_var);
        EXPECT_EQ(ui(app).search_var->selectedText(), QStringLiteral("maroc"));
    }
    // Typing then replaces the query.
    type_text(ui(app).search_var, QStringLiteral("tajine"));
    EXPECT_EQ(ui(app).search_var->text(), QStringLiteral("tajine"));
}

TEST_F(WindowUse, CtrlEExportsTheCurrentRecipeFromAnyField) {
    // No recipe yet: the export says so, from the search field too.
    QTest::keyClick(ui(app).search_var, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(desktop().messages.size(), 1U);
    EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Export"));
    EXPECT_EQ(desktop().messages[0].text, CHOOSE_FIRST);
    // Without a recipe the command stops at the message and does not go on to ask for a file name.
    EXPECT_TRUE(desktop().save_requests.empty());

    type_query(QStringLiteral("maroc"));
    const QString expected_name = QString::fromStdString(app.selection().current()->title);
    for (QWidget* from :
         std::vector<QWidget*>{ui(app).search_var, list(), ui(app).recipe_text, ui(app).qty_entry}) {
        SCOPED_TRACE(from->objectName().toStdString());
        from->setFocus();
        // Counting before and after each key shows that one press makes exactly one request,
        // whichever widget has the focus.
        const std::size_t before = desktop().save_requests.size();
        QTest::keyClick(from, Qt::Key_E, Qt::ControlModifier);
        ASSERT_EQ(desktop().save_requests.size(), before + 1);
        EXPECT_TRUE(desktop().save_requests.back().suggested_name.endsWith(QStringLiteral(".pdf")));
        EXPECT_EQ(desktop().save_requests.back().default_suffix, QStringLiteral("pdf"));
    }
    EXPECT_EQ(ui(app).search_var->text(), QStringLiteral("maroc"))
        << "the shortcut typed nothing into the field";
    EXPECT_EQ(desktop().messages.size(), 1U);  // the answer was "cancel": nothing more is said
}

TEST_F(WindowUse, CtrlQQuitsWithoutAsking) {
    // Must come before the shortcut, which closes the only window.
    keep_test_runner_alive();
    type_query(QStringLiteral("maroc"));
    QTest::keyClick(list(), Qt::Key_Q, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(app.isVisible());
    EXPECT_TRUE(desktop().messages.empty());
    EXPECT_TRUE(desktop().save_requests.empty());
}

TEST_F(WindowUse, MenusOpenWithAltAndTheirMnemonicLetter) {
    struct Case {
        Qt::Key key;
        const char* shown;
    };
    // The letter is not always the first one: P opens Projet, so Photos answers to H.
    for (const Case c : {Case{Qt::Key_P, "Projet"}, Case{Qt::Key_A, "Affichage"}, Case{Qt::Key_H, "Photos"},
                         Case{Qt::Key_S, "Semaine"}}) {
        SCOPED_TRACE(c.shown);
        QMenu* menu = nullptr;
        for (QAction* action : app.menuBar()->actions()) {
            // The ampersand marks the mnemonic letter and is not displayed, so it is removed
            // before the names are compared.
            if (QString(action->text()).remove(QLatin1Char('&')) == QLatin1String(c.shown))
                menu = action->menu();
        }
        ASSERT_NE(menu, nullptr);
        // QKeySequence::mnemonic() turns the letter after the ampersand into its Alt combination,
        // so an ampersand placed before another letter fails here, before the key is tried.
        EXPECT_EQ(QKeySequence::mnemonic(menu->title()), QKeySequence(Qt::ALT | c.key));
        ui(app).search_var->setFocus();
        QTest::keyClick(ui(app).search_var, c.key, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_TRUE(menu->isVisible());
        // An open menu takes the keyboard, so it is closed before the next case types its own Alt
        // key.
        menu->close();
        QApplication::processEvents();
    }
}

// --- The cut lines' tooltips ------------------------------------------------------------------------

TEST_F(WindowUse, ACutLineShowsWholeInItsTooltipAndAWholeLineHasNone) {
    drag_divider(-2000);  // the panel as narrow as it goes
    ui(app).country_var->setCurrentIndex(ui(app).country_var->findText(QStringLiteral("Tous")));
    type_query(QStringLiteral("a"));
    ASSERT_GT(line_count(), 10);
    const int margin = list()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list()) + 1;
    // Only rows that lie fully inside the viewport are sorted into the two groups, because hover()
    // needs a point that is on screen. The test needs at least one line of each kind.
    std::vector<int> cut, whole;
    for (int row = 0;
         row < line_count() && list()->visualRect(index(row)).bottom() < list()->viewport()->height();
         ++row) {
        const bool fits =
            list()->fontMetrics().horizontalAdvance(line(row)) + 2 * margin <= list()->viewport()->width();
        (fits ? whole : cut).push_back(row);
    }
    ASSERT_FALSE(cut.empty()) << "no cut line to look at";
    ASSERT_FALSE(whole.empty()) << "no whole line to look at";

    // Sends the tooltip request straight to the viewport, so the test does not wait for the hover
    // delay or depend on where the real pointer is.
    const auto hover = [&](int row) {
        const QPoint at = centre_of(row);
        QHelpEvent help(QEvent::ToolTip, at, list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list()->viewport(), &help);
    };
    // The whole line comes first, while no tooltip is up. After a cut line, a tooltip still fading
    // out could be taken for one that belongs to this line.
    hover(whole.front());
    EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
    hover(cut.front());
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), line(cut.front()));
    hover(cut.back());
    EXPECT_EQ(QToolTip::text(), line(cut.back()));
    // The tooltip belongs to the application and not to this window, so it is hidden before the
    // next test.
    QToolTip::hideText();
}

// --- French -----------------------------------------------------------------------------------------

TEST_F(WindowUse, QtsOwnTextsAreFrench) {
    EXPECT_EQ(QLocale().language(), QLocale::French);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // Button texts may carry an ampersand for their mnemonic, which is removed so that only the
    // visible word is compared.
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Annuler"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')),
              QStringLiteral("Enregistrer"));

    // The kind of a folder in the file dialog, which Qt's catalogue lacks.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QStringLiteral("Dossier"));

    // The fields' context menus.
    std::unique_ptr<QMenu> menu(ui(app).search_var->createStandardContextMenu());
    QStringList entries;
    for (QAction* action : menu->actions()) {
        // An entry's text can hold a mnemonic mark and, after a tab, its shortcut:
        // "&Coller\tCtrl+V" is reduced to "Coller".
        if (!action->isSeparator())
            entries << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    }
    EXPECT_TRUE(entries.contains(QStringLiteral("Coller"))) << entries.join(", ").toStdString();
    EXPECT_FALSE(entries.contains(QStringLiteral("Paste")));
}

// --- A failed read ------------------------------------------------------------------------------------

TEST_F(WindowUse, AFailedReadIsSaidInThePanesAndLeavesNoRecipe) {
    type_query(QStringLiteral("maroc"));
    ASSERT_TRUE(app.selection().current().has_value());

    // Another program takes the table away; the next key release searches.
    app.store().statement("ALTER TABLE recipes RENAME TO recipes_elsewhere").exec();
    // The space changes the query only at its end, but releasing the key runs a search, and that
    // search meets the missing table.
    type_text(ui(app).search_var, QStringLiteral(" "));
    EXPECT_EQ(line_count(), 0);
    EXPECT_TRUE(ui(app).panel->rows().empty());
    EXPECT_FALSE(app.selection().current().has_value());
    const QString message = ui(app).recipe_text->toPlainText();
    // The three panes must hold the same message, so no tab keeps the sheet of the recipe that was
    // shown before.
    EXPECT_EQ(ui(app).steps_text->toPlainText(), message);
    EXPECT_EQ(ui(app).shop_text->toPlainText(), message);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Le fichier des recettes n'a pas pu être lu.\n")))
        << message.toStdString();
    EXPECT_TRUE(
        message.contains(QStringLiteral("Fichier : ") + QString::fromStdString(appdata.db_file().string())))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Cause : une table de la base est absente ou incomplète\n")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("La recherche sera relancée à la prochaine touche.")))
        << message.toStdString();
    // The card must drop its quantity as well, or it would still describe a recipe that is no
    // longer current.
    EXPECT_EQ(card_quantity().find("Quantité"), std::string::npos) << card_quantity();

    // The commands that need a recipe say that none is chosen.
    QTest::keyClick(ui(app).search_var, Qt::Key_E, Qt::ControlModifier);
    ui(app).photos->show_expected_photo_name();
    // Exactly two, one for each command: the failed read itself is told in the panes and opens no
    // message box.
    ASSERT_EQ(desktop().messages.size(), 2U);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Export"));
    EXPECT_EQ(desktop().messages[0].text, CHOOSE_FIRST);
    EXPECT_EQ(desktop().messages[1].title, QStringLiteral("Photo"));
    EXPECT_EQ(desktop().messages[1].text, CHOOSE_FIRST);
    EXPECT_TRUE(desktop().save_requests.empty());

    // The table is back: the next key release lists the results again.
    app.store().statement("ALTER TABLE recipes_elsewhere RENAME TO recipes").exec();
    // Backspace removes the added space, so the query is "maroc" again and the same three results
    // are expected.
    QTest::keyClick(ui(app).search_var, Qt::Key_Backspace);
    EXPECT_EQ(line_count(), 3);
    ASSERT_TRUE(app.selection().current().has_value());
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().startsWith(
        QString::fromStdString(ui(app).panel->rows()[0].title)));
}

// --- The theme's details ------------------------------------------------------------------------------

TEST_F(WindowUse, DropDownPopupHighlightsItsCurrentItemInAmber) {
    for (QComboBox* box : {ui(app).country_var, ui(app).category_var}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->showPopup();
        QApplication::processEvents();
        QAbstractItemView* popup = box->view();
        ASSERT_TRUE(popup->isVisible());
        const QModelIndex current = popup->model()->index(box->currentIndex(), 0);
        // The item is selected explicitly, so the test does not depend on which line the popup
        // highlights when it opens.
        popup->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
        const QImage image = popup->viewport()->grab().toImage();
        const QRect item = popup->visualRect(current);
        // Along the highlighted line, above its text: amber from edge to edge, not the platform's blue.
        const int y = item.top() + 2;
        int amber = 0;
        for (int x = 0; x < image.width(); ++x) amber += image.pixelColor(x, y) == QColor("#F59E0B") ? 1 : 0;
        // At least eight tenths are asked for and not all, which leaves room for a border at the
        // ends: in an image 200 pixels wide, more than 160 must be amber.
        EXPECT_GT(amber, image.width() * 8 / 10)
            << "colour at the middle: " << image.pixelColor(image.width() / 2, y).name().toStdString();
        box->hidePopup();
        QApplication::processEvents();
    }
}

TEST_F(WindowUse, QuantityFieldHasTheSearchFieldsFont) {
    EXPECT_EQ(ui(app).qty_entry->font(), ui(app).search_var->font());
    // pointSize() gives -1 for a font set in pixels, so this also requires the size to be given in
    // points.
    EXPECT_EQ(ui(app).qty_entry->font().pointSize(), 12);
}

}  // namespace
