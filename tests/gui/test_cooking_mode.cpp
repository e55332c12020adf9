// "Mode cuisine" in the real window, as a cook uses it: opened from the method tab or F9 on a
// scaled recipe, steps moved through with the keys and the big buttons, two timers started, the
// mode left and opened again with the timers still running, and the step in large text.
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "cooking/cooking_mode.h"
#include "cooking/cooking_timers.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::App;
using cuivrelle::CookingMode;
using cuivrelle::CookingTimers;
using cuivrelle::RecordingDesktop;
using cuivrelle::TimerState;
using cuivrelle::testing::named;
using cuivrelle::testing::ui;

// Drives the whole application window through real key presses and mouse clicks and checks the
// cooking mode by what its widgets show. The fixture builds an App on a recording desktop, shows
// it at a fixed size and looks widgets up by object name each time they are needed. A test first
// selects and scales a recipe with show_recipe(), then opens the mode, and after that sends keys
// to the mode itself through key(). Step, ticks and timers live in the App, so they carry over
// when a test leaves the mode and opens it again. Messages and screen holds are read back from the
// recording desktop.
class CookingModeUse : public ::testing::Test {
protected:
    // Declared before app, so it is built before the App starts and destroyed after the App has
    // gone. Swapping the two members would let the App start without it.
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};

    void SetUp() override {
        // Any maximised or full-screen state is cleared first, so that the fixed size below
        // applies to a normal window.
        app.setWindowState(Qt::WindowNoState);
        app.resize(1450, 900);
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    }

    // The cast is unchecked. It holds because app was built with a RecordingDesktop, so the type
    // here must change together with that initialiser.
    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }
    CookingMode* mode() { return named<CookingMode>(app, "cooking_mode"); }
    const CookingTimers& timers() { return *named<CookingTimers>(app, "cooking_timers"); }
    QString count() { return named<QLabel>(app, "cooking_step_count")->text(); }
    QLabel* step() { return named<QLabel>(app, "cooking_step_text"); }
    QListWidget* ingredients() { return named<QListWidget>(app, "cooking_ingredients"); }

    // The timer buttons the shown step offers.
    std::vector<QPushButton*> offers() {
        // findChildren() also returns hidden buttons, so these are filtered out. isHidden() looks
        // at the button's own state, whereas isVisible() would also be false whenever the mode's
        // window is not on screen.
        std::vector<QPushButton*> out;
        for (QPushButton* b : mode()->findChildren<QPushButton*>(QStringLiteral("cooking_timer_offer"))) {
            if (!b->isHidden()) out.push_back(b);
        }
        return out;
    }
    // The chips of a strip: one a timer.
    QStringList chips(const char* strip) {
        // The label is found by name, but it is its parent, the chip, that gets hidden, so the
        // check is made on the parent. The texts come back in the order of the strip's children,
        // which the tests index from 0.
        QStringList out;
        for (QLabel* text : named<QWidget>(app, strip)->findChildren<QLabel*>(QStringLiteral("timer_text"))) {
            if (!text->parentWidget()->isHidden()) out << text->text();
        }
        return out;
    }

    // Goes through the search field and the quantity field as a user would. It returns void
    // because the ASSERT macros need that, and a failed ASSERT leaves only this helper, so callers
    // wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void show_recipe(const QString& title, const QString& quantity) {
        ui(app).search_var->setText(title);
        ui(app).search();
        ASSERT_TRUE(app.selection().current().has_value());
        // A search could settle on another recipe, so the title is compared before the quantity is
        // entered.
        ASSERT_EQ(QString::fromStdString(app.selection().current()->title), title);
        ui(app).qty_entry->setText(quantity);
        ui(app).recalculate();
        ASSERT_TRUE(app.selection().scaling().has_value());
    }

    // The key goes straight to the mode's window, whichever widget has the focus, and the pending
    // events are run so that the next check sees the redrawn step.
    void key(Qt::Key k) {
        QTest::keyClick(mode(), k);
        QApplication::processEvents();
    }

    void open_with_f9() {
        // F9 is an action's shortcut, and Qt matches a window's shortcuts only while that window
        // is active. The key is sent to the search field, which shows that typing there does not
        // swallow it.
        QApplication::setActiveWindow(&app);
        QTest::keyClick(ui(app).search_var, Qt::Key_F9);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mode()));
    }
};

TEST_F(CookingModeUse, OpensFromTheMethodTabOnTheScaledRecipeAndMovesByTheKeys) {
    // The base recipe serves 6, so 12 doubles it: the 2,4 kg of beef expected below is twice 1,2
    // kg.
    ASSERT_NO_FATAL_FAILURE(show_recipe(QStringLiteral("Bœuf bourguignon"), QStringLiteral("12")));
    // The mode already exists as a hidden widget before its first opening, so mode() can be called
    // at any point of a test.
    EXPECT_FALSE(mode()->isVisible());
    ui(app).notebook->setCurrentWidget(ui(app).tab_steps);
    auto* button = named<QPushButton>(app, "cooking_mode_button");
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mode()));

    EXPECT_TRUE(mode()->isFullScreen());
    EXPECT_TRUE(mode()->isWindow());
    EXPECT_EQ(count(), QStringLiteral("Étape 1 sur 6"));
    EXPECT_EQ(named<QLabel>(app, "cooking_quantity")->text(),
              QStringLiteral("Méthode pour 12 personnes (recette de base : 6)"));
    // The ingredients as the scaled recipe sheet shows them.
    ASSERT_EQ(ingredients()->count(), 9);
    EXPECT_EQ(ingredients()->item(0)->text(), QStringLiteral("2,4 kg bœuf à braiser"));
    EXPECT_EQ(ingredients()->item(1)->text(), QStringLiteral("1,5 L vin rouge"));
    EXPECT_TRUE(step()->text().startsWith(QStringLiteral("Couper le bœuf en cubes de 5 cm")));
    EXPECT_EQ(named<QLabel>(app, "cooking_next")->text(),
              QStringLiteral("Ensuite : Dorer la viande en plusieurs fois dans la graisse des…"));
    EXPECT_TRUE(offers().empty());
    EXPECT_FALSE(named<QPushButton>(app, "cooking_previous")->isEnabled());

    // Going back from the first step stays there instead of wrapping round to the last.
    key(Qt::Key_Left);
    EXPECT_EQ(count(), QStringLiteral("Étape 1 sur 6"));
    key(Qt::Key_Right);
    EXPECT_EQ(count(), QStringLiteral("Étape 2 sur 6"));
    key(Qt::Key_Space);
    EXPECT_EQ(count(), QStringLiteral("Étape 3 sur 6"));
    ASSERT_EQ(offers().size(), 1u);
    EXPECT_EQ(offers()[0]->text(), QStringLiteral("\u23F1\uFE0F Lancer : coloration 2 min"));
    key(Qt::Key_PageDown);
    EXPECT_EQ(count(), QStringLiteral("Étape 4 sur 6"));
    EXPECT_TRUE(offers().empty());
    key(Qt::Key_Down);
    EXPECT_EQ(count(), QStringLiteral("Étape 5 sur 6"));
    ASSERT_EQ(offers().size(), 1u);
    EXPECT_EQ(offers()[0]->text(), QStringLiteral("\u23F1\uFE0F Lancer : mijotage 3 h"));
    key(Qt::Key_Right);
    // The last step: its time is a moment ("15 min avant la fin"), not a timer.
    EXPECT_EQ(count(), QStringLiteral("Étape 6 sur 6"));
    EXPECT_TRUE(offers().empty());
    EXPECT_EQ(named<QLabel>(app, "cooking_next")->text(),
              QStringLiteral("C'est la dernière étape. Bon appétit !"));
    EXPECT_FALSE(named<QPushButton>(app, "cooking_next_step")->isEnabled());
    // Going forward stops at the last step in the same way, so one press too many does no harm.
    key(Qt::Key_Space);
    EXPECT_EQ(count(), QStringLiteral("Étape 6 sur 6"));
    key(Qt::Key_PageUp);
    EXPECT_EQ(count(), QStringLiteral("Étape 5 sur 6"));
    // Up and Left both go back one step, so the two presses lead from 5 to 3.
    key(Qt::Key_Up);
    key(Qt::Key_Left);
    EXPECT_EQ(count(), QStringLiteral("Étape 3 sur 6"));
    key(Qt::Key_Home);
    EXPECT_EQ(count(), QStringLiteral("Étape 1 sur 6"));
    key(Qt::Key_End);
    EXPECT_EQ(count(), QStringLiteral("Étape 6 sur 6"));
    // The big buttons, for a finger.
    QTest::mouseClick(named<QPushButton>(app, "cooking_previous"), Qt::LeftButton);
    EXPECT_EQ(count(), QStringLiteral("Étape 5 sur 6"));
    QTest::mouseClick(named<QPushButton>(app, "cooking_next_step"), Qt::LeftButton);
    EXPECT_EQ(count(), QStringLiteral("Étape 6 sur 6"));

    // The screen stays awake while the mode is open, and no longer once it is left.
    ASSERT_EQ(desktop().inhibitions.size(), 1u);
    EXPECT_EQ(desktop().inhibitions[0], QStringLiteral("Mode cuisine : Bœuf bourguignon"));
    EXPECT_EQ(desktop().held_cookies.size(), 1u);
    key(Qt::Key_Escape);
    EXPECT_FALSE(mode()->isVisible());
    EXPECT_TRUE(desktop().held_cookies.empty());
    EXPECT_EQ(desktop().released_cookies, (std::vector<quint32>{1}));
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_F(CookingModeUse, TwoTimersRunOnWhileTheCookLeavesAndComesBack) {
    ASSERT_NO_FATAL_FAILURE(show_recipe(QStringLiteral("Bœuf bourguignon"), QStringLiteral("12")));
    // No timer: the window is as it always was, without a status bar.
    EXPECT_FALSE(app.statusBar()->isVisible());
    ASSERT_NO_FATAL_FAILURE(open_with_f9());
    EXPECT_TRUE(chips("cooking_timer_strip").isEmpty());

    // The mode opens on step 1, so two presses reach step 3, which offers the first timer. Two
    // more presses further down reach step 5 and the second one.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    ASSERT_EQ(offers().size(), 1u);
    QTest::mouseClick(offers()[0], Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(timers().timers().timers().size(), 1u);
    // Its button says it runs, and starts no second one.
    ASSERT_EQ(offers().size(), 1u);
    EXPECT_FALSE(offers()[0]->isEnabled());
    EXPECT_EQ(offers()[0]->text(), QStringLiteral("\u23F1\uFE0F coloration 2 min : en cours"));

    key(Qt::Key_Right);
    key(Qt::Key_Right);
    ASSERT_EQ(offers().size(), 1u);
    QTest::mouseClick(offers()[0], Qt::LeftButton);
    QApplication::processEvents();
    const auto& started = timers().timers().timers();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].name, "Étape 3 : coloration 2 min");
    EXPECT_EQ(started[1].name, "Étape 5 : mijotage 3 h");
    // This App runs on real time, so some of the three hours has already gone by. The check
    // accepts anything above 2 h 59 min 55 s.
    EXPECT_GT(timers().timers().remaining(started[1].id), std::chrono::hours(3) - std::chrono::seconds(5));
    QStringList in_mode = chips("cooking_timer_strip");
    ASSERT_EQ(in_mode.size(), 2);
    EXPECT_TRUE(in_mode[0].contains(QStringLiteral("Étape 3 : coloration 2 min")));
    EXPECT_TRUE(in_mode[1].contains(QStringLiteral("Étape 5 : mijotage 3 h")));

    // An ingredient ticked off by a click on its line.
    QListWidgetItem* beef = ingredients()->item(0);
    // An item view takes its mouse events on the viewport, and visualItemRect() gives its
    // rectangle in the viewport's coordinates, so the click has to be sent there.
    QTest::mouseClick(ingredients()->viewport(), Qt::LeftButton, {},
                      ingredients()->visualItemRect(beef).center());
    EXPECT_EQ(beef->checkState(), Qt::Checked);
    EXPECT_TRUE(beef->font().strikeOut());

    key(Qt::Key_Escape);
    ASSERT_FALSE(mode()->isVisible());
    // The timers go on: the main window shows them in its status bar.
    EXPECT_TRUE(app.statusBar()->isVisible());
    const QStringList in_window = chips("status_timer_strip");
    ASSERT_EQ(in_window.size(), 2);
    EXPECT_TRUE(in_window[1].contains(QStringLiteral("Étape 5 : mijotage 3 h")));
    // The time left is noted after the mode has closed. If it is smaller after the 300 ms wait,
    // the clock has run on without the mode, and the two-minute timer is still far from its end.
    const auto left_at = timers().timers().remaining(started[0].id);
    QTest::qWait(300);
    EXPECT_EQ(timers().timers().state(started[0].id), TimerState::Running);
    EXPECT_EQ(timers().timers().state(started[1].id), TimerState::Running);
    EXPECT_LT(timers().timers().remaining(started[0].id), left_at);

    // Back where the cook left it: the same step, the same ticks, the same timers.
    ASSERT_NO_FATAL_FAILURE(open_with_f9());
    EXPECT_EQ(count(), QStringLiteral("Étape 5 sur 6"));
    EXPECT_EQ(ingredients()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(ingredients()->item(1)->checkState(), Qt::Unchecked);
    ASSERT_EQ(offers().size(), 1u);
    EXPECT_FALSE(offers()[0]->isEnabled());
    EXPECT_EQ(chips("cooking_timer_strip").size(), 2);
    EXPECT_EQ(timers().timers().timers().size(), 2u);
    // Opening again makes a second request and gets a new cookie, 2. Cookie 1 was released on
    // leaving, so it must not be among those held.
    EXPECT_EQ(desktop().inhibitions.size(), 2u);
    EXPECT_EQ(desktop().held_cookies, (std::vector<quint32>{2}));

    // Dismissed from the window's strip, the last timer takes the status bar away.
    key(Qt::Key_Escape);
    // Each pass looks for a button afresh and clicks the last visible one, since a dismissal
    // changes the chips. Running the events before the next pass lets the strip catch up, and two
    // passes clear both timers.
    for (int k = 0; k < 2; ++k) {
        // The chips of timers already gone are only hidden until the event loop deletes them.
        QWidget* dismiss = nullptr;
        for (QWidget* w : named<QWidget>(app, "status_timer_strip")
                              ->findChildren<QWidget*>(QStringLiteral("timer_dismiss"))) {
            if (w->isVisible()) dismiss = w;
        }
        ASSERT_NE(dismiss, nullptr);
        QTest::mouseClick(dismiss, Qt::LeftButton);
        QApplication::processEvents();
    }
    EXPECT_TRUE(timers().timers().empty());
    EXPECT_FALSE(app.statusBar()->isVisible());
}

TEST_F(CookingModeUse, AnotherQuantityStartsTheRecipeAgain) {
    ASSERT_NO_FATAL_FAILURE(show_recipe(QStringLiteral("Bœuf bourguignon"), QStringLiteral("12")));
    ASSERT_NO_FATAL_FAILURE(open_with_f9());
    // Moves to step 6 first, so that finding step 1 after the new quantity proves a restart and
    // not merely an untouched position.
    key(Qt::Key_End);
    key(Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(show_recipe(QStringLiteral("Bœuf bourguignon"), QStringLiteral("3")));
    ASSERT_NO_FATAL_FAILURE(open_with_f9());
    EXPECT_EQ(count(), QStringLiteral("Étape 1 sur 6"));
    // 3 persons are half of the base 6, so 1,2 kg becomes 0,6 kg, which the sheet writes in grams.
    EXPECT_EQ(ingredients()->item(0)->text(), QStringLiteral("600 g bœuf à braiser"));
    key(Qt::Key_Escape);
}

TEST_F(CookingModeUse, TheViewMenuOpensItWithF9) {
    ASSERT_NO_FATAL_FAILURE(show_recipe(QStringLiteral("Quiche lorraine"), QStringLiteral("8")));
    auto* view = named<QMenu>(app, "menu_affichage");
    auto* action = named<QAction>(app, "action_cooking_mode");
    EXPECT_TRUE(view->actions().contains(action));
    EXPECT_EQ(action->text(), QStringLiteral("Mode cuisine"));
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F9));
    // The action is triggered directly here, as a click in the menu would do. F9 is used at the
    // end from inside the mode, where it closes it.
    action->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mode()));
    EXPECT_EQ(named<QLabel>(app, "cooking_title")->text(),
              QStringLiteral("\U0001F468\u200D\U0001F373 Quiche lorraine"));
    key(Qt::Key_F9);
    EXPECT_FALSE(mode()->isVisible());
}

TEST_F(CookingModeUse, WithoutARecipeItSaysSoAndOpensNothing) {
    EXPECT_FALSE(named<QPushButton>(app, "cooking_mode_button")->isEnabled());
    // The button is disabled without a recipe, but the shortcut still gets through, so this path
    // has to answer with a message. No screen hold may be requested for a mode that did not open.
    QApplication::setActiveWindow(&app);
    QTest::keyClick(ui(app).search_var, Qt::Key_F9);
    QApplication::processEvents();
    EXPECT_FALSE(mode()->isVisible());
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Mode cuisine"));
    EXPECT_EQ(desktop().messages[0].text, QStringLiteral("Choisis d'abord une recette."));
    EXPECT_TRUE(desktop().inhibitions.empty());
}

// At 1920 x 1080 every step reads in at least 28 points and fits its card, the longest of the
// collection too; a smaller window gets smaller text.
TEST_F(CookingModeUse, TheStepReadsFromAcrossTheKitchen) {
    for (const QString& title : {QStringLiteral("Hamburger maison"), QStringLiteral("Bœuf bourguignon")}) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_NO_FATAL_FAILURE(show_recipe(title, QStringLiteral("8")));
        ASSERT_NO_FATAL_FAILURE(open_with_f9());
        // The mode opens full screen, at whatever size the test machine has. It is made a normal
        // window so that the geometry can be set, and the size is then asserted because the window
        // system may not grant it.
        mode()->setWindowState(Qt::WindowNoState);
        mode()->setGeometry(0, 0, 1920, 1080);
        QApplication::processEvents();
        ASSERT_EQ(mode()->size(), QSize(1920, 1080));
        key(Qt::Key_Home);
        // The number of steps is read from the counter: "Étape 1 sur 6" gives "6" after " sur ",
        // hence 6. A text that does not parse gives 0, which the next line catches before the loop
        // could pass without checking anything.
        const int steps = count().section(QStringLiteral(" sur "), 1).toInt();
        ASSERT_GT(steps, 0);
        int smallest = 1000;
        for (int k = 0; k < steps; ++k) {
            QApplication::processEvents();
            const QFont font = step()->font();
            smallest = std::min(smallest, font.pointSize());
            EXPECT_GE(font.pointSize(), 28) << step()->text().toStdString();
            // With word wrap the text is laid out in the label's width and the rectangle grows
            // downwards as far as needed, so a height above that of the label means that lines are
            // cut off.
            const QRect needed =
                QFontMetrics(font).boundingRect(step()->contentsRect(), Qt::TextWordWrap, step()->text());
            EXPECT_LE(needed.height(), step()->contentsRect().height()) << step()->text().toStdString();
            // On the last pass this key has no effect, so the loop ends with the last step still
            // shown.
            key(Qt::Key_Right);
        }
        // Half the width and half the height. The last step must now be smaller than the smallest
        // size seen at 1920 x 1080, not just smaller than its own size there.
        mode()->setGeometry(0, 0, 960, 540);
        QApplication::processEvents();
        EXPECT_LT(step()->font().pointSize(), smallest);
        // The mode is left before the next title is searched for in the main window.
        key(Qt::Key_Escape);
    }
}

}  // namespace
