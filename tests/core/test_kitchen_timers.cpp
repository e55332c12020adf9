// The cook's timers on a clock that the test moves: several at once, pause and go on, each end
// reported once, reminders that never end, and what the strip and the notification say.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "cooking/kitchen_timers.h"
#include "support/fake_clock.h"

namespace cuivrelle {
namespace {

using namespace std::chrono_literals;
using testing::FakeClock;

TEST(KitchenTimers, SeveralRunAtOnceAndEachEndIsReportedOnce) {
    FakeClock clock;
    KitchenTimers timers(clock);
    const int sauce = timers.start("Étape 3 : coloration 2 min", 2min, "Bœuf bourguignon", "a");
    clock.advance(30s);
    const int stew = timers.start("Étape 5 : mijotage 3 h", 3h, "Bœuf bourguignon", "b");
    const int rest = timers.start("Étape 6 : repos 1 min", 1min);
    EXPECT_NE(sauce, 0);
    EXPECT_NE(sauce, stew);
    EXPECT_NE(stew, rest);
    EXPECT_EQ(timers.remaining(sauce), 90s);
    EXPECT_EQ(timers.remaining(stew), 3h);
    EXPECT_TRUE(timers.take_ended().empty());

    clock.advance(59s);
    EXPECT_TRUE(timers.take_ended().empty());
    EXPECT_EQ(timers.state(rest), TimerState::Running);
    // Both end within the same look at the clock: reported in the order they ended.
    clock.advance(40s);
    EXPECT_EQ(timers.take_ended(), (std::vector<int>{rest, sauce}));
    EXPECT_EQ(timers.state(sauce), TimerState::Ended);
    EXPECT_EQ(timers.remaining(sauce), 0ms);
    // Once only, however often the clock is read after.
    EXPECT_TRUE(timers.take_ended().empty());
    clock.advance(10min);
    EXPECT_TRUE(timers.take_ended().empty());
    EXPECT_EQ(timers.state(stew), TimerState::Running);
    EXPECT_EQ(timers.remaining(stew), 3h - 59s - 40s - 10min);
    clock.advance(3h);
    EXPECT_EQ(timers.take_ended(), (std::vector<int>{stew}));

    // Every timer is there until dismissed, in the order started; a source finds its timer.
    ASSERT_EQ(timers.timers().size(), 3u);
    EXPECT_EQ(timers.timers()[0].name, "Étape 3 : coloration 2 min");
    EXPECT_EQ(timers.find_source("b"), stew);
    EXPECT_EQ(timers.find_source("c"), 0);
    EXPECT_EQ(timers.find_source(""), 0);
    timers.remove(sauce);
    EXPECT_EQ(timers.find(sauce), nullptr);
    EXPECT_EQ(timers.find_source("a"), 0);
    EXPECT_EQ(timers.timers().size(), 2u);
}

TEST(KitchenTimers, APausedTimerStopsWhereItIsAndGoesOnFromThere) {
    FakeClock clock;
    KitchenTimers timers(clock);
    const int id = timers.start("Étape 2 : cuisson 10 min", 10min);
    clock.advance(4min);
    EXPECT_TRUE(timers.pause(id));
    EXPECT_FALSE(timers.pause(id));
    EXPECT_EQ(timers.state(id), TimerState::Paused);
    // Long past its end while paused: it neither ends nor loses time.
    clock.advance(1h);
    EXPECT_TRUE(timers.take_ended().empty());
    EXPECT_EQ(timers.remaining(id), 6min);
    EXPECT_TRUE(timers.resume(id));
    EXPECT_FALSE(timers.resume(id));
    EXPECT_EQ(timers.state(id), TimerState::Running);
    clock.advance(5min + 59s);
    EXPECT_TRUE(timers.take_ended().empty());
    EXPECT_EQ(timers.remaining(id), 1s);
    clock.advance(1s);
    EXPECT_EQ(timers.take_ended(), (std::vector<int>{id}));
    // An ended timer is not paused or gone on with.
    EXPECT_FALSE(timers.pause(id));
    EXPECT_FALSE(timers.resume(id));
    EXPECT_EQ(timers.state(id), TimerState::Ended);
    // The time since it started counts the pause.
    EXPECT_EQ(timers.since_start(id), 4min + 1h + 6min);
}

TEST(KitchenTimers, RemindersNeverEndAndSayHowLongTheyHaveWaited) {
    FakeClock clock;
    KitchenTimers timers(clock);
    const int night = timers.remind("Étape 1 : trempage 1 nuit", "Houmous", "n");
    EXPECT_EQ(timers.state(night), TimerState::Reminder);
    EXPECT_FALSE(timers.pause(night));
    EXPECT_EQ(timer_status_text(timers, night), "rappel, depuis moins d'une minute");
    clock.advance(72h);
    EXPECT_TRUE(timers.take_ended().empty());
    EXPECT_EQ(timers.state(night), TimerState::Reminder);
    EXPECT_EQ(timer_status_text(timers, night), "rappel, depuis 72 h");
    clock.advance(-72h + 65min);
    EXPECT_EQ(timer_status_text(timers, night), "rappel, depuis 1 h 05");
}

TEST(KitchenTimers, WhatTheStripAndTheNotificationSay) {
    FakeClock clock;
    KitchenTimers timers(clock);
    const int id = timers.start("Étape 4 : cuisson 25 min", 25min, "Quiche lorraine");
    EXPECT_EQ(timer_status_text(timers, id), "25:00");
    // Whole seconds rounded up: the timer shows 0:00 only when it has ended.
    clock.advance(1ms);
    EXPECT_EQ(timer_status_text(timers, id), "25:00");
    clock.advance(999ms);
    EXPECT_EQ(timer_status_text(timers, id), "24:59");
    timers.pause(id);
    EXPECT_EQ(timer_status_text(timers, id), "24:59 (en pause)");
    timers.resume(id);
    clock.advance(25min);
    EXPECT_EQ(timer_status_text(timers, id), "terminé !");
    EXPECT_EQ(timer_end_text(*timers.find(id)), "Quiche lorraine \u2014 Étape 4 : cuisson 25 min");
    EXPECT_EQ(timer_end_text(KitchenTimer{1, "Étape 1 : repos 5 min", "", "", 5min}),
              "Étape 1 : repos 5 min");
    EXPECT_EQ(countdown_text(3h), "3:00:00");
    EXPECT_EQ(countdown_text(1h + 5min + 1s), "1:05:01");
    EXPECT_EQ(countdown_text(59s + 1ms), "1:00");
    EXPECT_EQ(countdown_text(0ms), "0:00");
}

}  // namespace
}  // namespace cuivrelle
