// The timers' controller on a clock the test moves: the end called out once by a sound and a
// desktop notification, the strips that flash until the cook dismisses it, the main window's strip
// shown only while timers are there; and the screen kept awake by the cooking mode, through the
// recording desktop.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "cooking/cooking_mode.h"
#include "cooking/cooking_timers.h"
#include "cooking/timer_strip.h"
#include "recipes/collection.h"
#include "sheets/selection.h"
#include "support/fake_clock.h"
#include "support/recording_desktop.h"

namespace {

using namespace std::chrono_literals;
using cuivrelle::CookingMode;
using cuivrelle::CookingTimers;
using cuivrelle::RecordingDesktop;
using cuivrelle::TimerState;
using cuivrelle::TimerStrip;
using cuivrelle::testing::FakeClock;

// Checks the timer controller, the strips that display it and the cooking mode's hold on the
// screen saver without the full application. Time comes from a fake clock: a test advances it and
// then calls tick(), which makes the controller look at the timers and tell the strips. Sounds,
// notifications and screen holds land in a recording desktop, where the tests count them. The
// first fixture serves the timers and their strips, and a second one further down adds a chosen
// recipe and a parent window for the mode.
class TimerAlerts : public ::testing::Test {
protected:
    RecordingDesktop desktop;
    FakeClock clock;
    // Built from the desktop and the clock, so it must stay declared after both: they then exist
    // before it and are destroyed after it.
    CookingTimers timers{desktop, clock};

    QStringList chip_texts(const QWidget& strip) {
        QStringList out;
        for (QLabel* text : strip.findChildren<QLabel*>(QStringLiteral("timer_text"))) {
            if (!text->parentWidget()->isHidden()) out << text->text();
        }
        return out;
    }
    // Counts only chips that are not hidden, so k is the position a user sees, and gives nullptr
    // past the end. Call it again after a click or a dismissal instead of keeping the pointer, as
    // the chips may have changed.
    QWidget* chip(const QWidget& strip, int k) {
        QList<QWidget*> shown;
        for (QWidget* w : strip.findChildren<QWidget*>(QStringLiteral("timer_chip"))) {
            if (!w->isHidden()) shown << w;
        }
        return k < shown.size() ? shown[k] : nullptr;
    }
};

TEST_F(TimerAlerts, AnEndIsCalledOutOnceBySoundAndNotification) {
    QSignalSpy ended(&timers, &CookingTimers::ended);
    const int sauce = timers.start("Étape 3 : coloration 2 min", 120, "Bœuf bourguignon", "s");
    const int stew = timers.start("Étape 5 : mijotage 3 h", 3 * 3600, "Bœuf bourguignon", "m");
    // One second short of the 120, so nothing may be called out yet. The next second reaches the
    // end exactly, and that already counts as ended.
    clock.advance(119s);
    timers.tick();
    EXPECT_EQ(desktop.beeps, 0);
    EXPECT_TRUE(desktop.notifications.empty());
    EXPECT_FALSE(timers.ringing());

    clock.advance(1s);
    timers.tick();
    EXPECT_EQ(desktop.beeps, 1);
    ASSERT_EQ(desktop.notifications.size(), 1u);
    EXPECT_EQ(desktop.notifications[0].title, QStringLiteral("Minuteur terminé"));
    EXPECT_EQ(desktop.notifications[0].text,
              QStringLiteral("Bœuf bourguignon \u2014 Étape 3 : coloration 2 min"));
    ASSERT_EQ(ended.size(), 1);
    // The spy keeps one argument list for each signal: the first index picks the signal, the
    // second its argument, here the timer's id.
    EXPECT_EQ(ended[0][0].toInt(), sauce);
    EXPECT_TRUE(timers.ringing());

    // Ringing on, but said only once; the other timer runs on.
    for (int k = 0; k < 5; ++k) {
        clock.advance(1s);
        timers.tick();
    }
    EXPECT_EQ(desktop.beeps, 1);
    EXPECT_EQ(desktop.notifications.size(), 1u);
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(timers.timers().state(stew), TimerState::Running);

    // A pause holds the other one back past its end.
    timers.pause(stew);
    clock.advance(4h);
    timers.tick();
    EXPECT_EQ(desktop.notifications.size(), 1u);
    timers.resume(stew);
    clock.advance(3h);
    timers.tick();
    ASSERT_EQ(desktop.notifications.size(), 2u);
    EXPECT_EQ(desktop.notifications[1].text,
              QStringLiteral("Bœuf bourguignon \u2014 Étape 5 : mijotage 3 h"));
    EXPECT_EQ(desktop.beeps, 2);

    timers.dismiss(sauce);
    timers.dismiss(stew);
    EXPECT_FALSE(timers.ringing());
    EXPECT_TRUE(timers.timers().empty());
}

TEST_F(TimerAlerts, TheStripShowsEachTimerAndFlashesAnEndedOne) {
    QWidget holder;
    // The strip belongs to holder, its parent, which deletes it at the end of the test, before the
    // fixture's timers go.
    auto& strip = *new TimerStrip(timers, 12, &holder);
    holder.show();
    EXPECT_TRUE(strip.isHidden());
    const int rest = timers.start("Étape 1 : repos 30 s", 30, "Crêpes sucrées", "r");
    // A duration of 0 makes a reminder instead of a countdown: its chip tells how long ago it was
    // set, and it does not ring.
    timers.start("Étape 2 : trempage 1 nuit", 0, "Houmous", "n");
    QApplication::processEvents();
    EXPECT_FALSE(strip.isHidden());
    QStringList texts = chip_texts(strip);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].endsWith(QStringLiteral("Étape 1 : repos 30 s  \u2014  0:30")))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[1].endsWith(
        QStringLiteral("Étape 2 : trempage 1 nuit  \u2014  rappel, depuis moins d'une minute")));

    clock.advance(10s);
    timers.tick();
    EXPECT_TRUE(chip_texts(strip)[0].endsWith(QStringLiteral("0:20")));
    // Paused from its own button, and gone on with from it.
    auto* pause = chip(strip, 0)->findChild<QToolButton*>(QStringLiteral("timer_pause"));
    ASSERT_NE(pause, nullptr);
    QTest::mouseClick(pause, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(timers.timers().state(rest), TimerState::Paused);
    EXPECT_TRUE(chip_texts(strip)[0].endsWith(QStringLiteral("0:20 (en pause)")));
    // The button is looked up again, since the chip may have been rebuilt when its timer changed
    // state.
    pause = chip(strip, 0)->findChild<QToolButton*>(QStringLiteral("timer_pause"));
    QTest::mouseClick(pause, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(timers.timers().state(rest), TimerState::Running);

    // The pause took no time on the fake clock, so the 0:20 left is used up by exactly these 20
    // seconds.
    clock.advance(20s);
    timers.tick();
    QApplication::processEvents();
    EXPECT_TRUE(chip_texts(strip)[0].endsWith(QStringLiteral("terminé !")));
    // The ended chip changes colour every half second, the reminder's never.
    const QString first = chip(strip, 0)->styleSheet();
    const QString reminder = chip(strip, 1)->styleSheet();
    clock.advance(500ms);
    timers.tick();
    EXPECT_NE(chip(strip, 0)->styleSheet(), first);
    EXPECT_EQ(chip(strip, 1)->styleSheet(), reminder);
    clock.advance(500ms);
    timers.tick();
    EXPECT_EQ(chip(strip, 0)->styleSheet(), first);

    // Dismissed: the chip goes, and with the last one the strip.
    QTest::mouseClick(chip(strip, 0)->findChild<QToolButton*>(QStringLiteral("timer_dismiss")),
                      Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(timers.ringing());
    ASSERT_EQ(chip_texts(strip).size(), 1);
    // With the first chip gone the reminder has moved up, so position 0 now means the reminder.
    QTest::mouseClick(chip(strip, 0)->findChild<QToolButton*>(QStringLiteral("timer_dismiss")),
                      Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(strip.isHidden());
}

TEST_F(TimerAlerts, TheMainWindowShowsItsStatusBarOnlyWhileTimersAreThere) {
    QMainWindow window;
    window.setCentralWidget(new QWidget(&window));
    cuivrelle::install_timer_status(window, timers);
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Measured while the status bar is hidden. Finding the same size after the dismissal shows
    // that the bar gives its space back to the recipe area.
    const QSize central = window.centralWidget()->size();
    EXPECT_FALSE(window.statusBar()->isVisible());
    const int id = timers.start("Étape 1 : cuisson 5 min", 300, "", "");
    QApplication::processEvents();
    EXPECT_TRUE(window.statusBar()->isVisible());
    timers.dismiss(id);
    QApplication::processEvents();
    EXPECT_FALSE(window.statusBar()->isVisible());
    EXPECT_EQ(window.centralWidget()->size(), central);
}

// The screen saver, held from opening the mode to leaving it or to the mode's end.
class ScreenKeptAwake : public ::testing::Test {
protected:
    RecordingDesktop desktop;
    FakeClock clock;
    CookingTimers timers{desktop, clock};
    cuivrelle::Selection selection;
    QWidget window;

    // Takes whichever recipe comes first in the collection, which is why the expected text below
    // is built from its title and not written out.
    void SetUp() override { selection.choose(cuivrelle::RECIPES.front()); }
};

TEST_F(ScreenKeptAwake, FromOpeningToLeaving) {
    // The mode has window as its parent but lives on the stack. It is destroyed first and takes
    // itself off the parent's list, so it is not deleted twice.
    CookingMode mode(desktop, selection, timers, &window);
    mode.open();
    ASSERT_EQ(desktop.inhibitions.size(), 1u);
    EXPECT_EQ(desktop.inhibitions[0],
              QStringLiteral("Mode cuisine : ") + QString::fromStdString(cuivrelle::RECIPES.front().title));
    // Opened again while open: still one hold.
    mode.open();
    EXPECT_EQ(desktop.inhibitions.size(), 1u);
    mode.leave();
    EXPECT_FALSE(mode.isVisible());
    EXPECT_EQ(desktop.released_cookies, (std::vector<quint32>{1}));
    EXPECT_TRUE(desktop.held_cookies.empty());
    // The earlier hold was given back on leaving, so this opening has to obtain a new one, with
    // cookie 2.
    mode.open();
    EXPECT_EQ(desktop.held_cookies, (std::vector<quint32>{2}));
}

TEST_F(ScreenKeptAwake, UntilTheProgramEnds) {
    {
        // The inner scope destroys the mode while it is still open, without leave(), so the
        // release checked below has to come from its destruction.
        CookingMode mode(desktop, selection, timers, &window);
        mode.open();
        EXPECT_EQ(desktop.held_cookies.size(), 1u);
    }
    EXPECT_TRUE(desktop.held_cookies.empty());
    EXPECT_EQ(desktop.released_cookies.size(), 1u);
}

TEST_F(ScreenKeptAwake, NothingFailsWithoutTheService) {
    // The desktop now refuses the hold. The request is still recorded, but there is no cookie, so
    // leaving must not try to release one.
    desktop.inhibition_answer = false;
    CookingMode mode(desktop, selection, timers, &window);
    mode.open();
    EXPECT_TRUE(mode.isVisible());
    EXPECT_EQ(desktop.inhibitions.size(), 1u);
    mode.leave();
    EXPECT_TRUE(desktop.released_cookies.empty());
    // Asked again at the next opening, in case the service has come.
    mode.open();
    EXPECT_EQ(desktop.inhibitions.size(), 2u);
}

}  // namespace
