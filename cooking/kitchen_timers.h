#pragma once
// The cook's timers: several at once, each named after its step, paused and gone on with, read on a
// clock that the program gives (the steady clock) or a test sets. A timer that reaches its end is
// reported once. Reminders ("1 nuit") run no countdown: they only say since when the step waits.

#include <chrono>
#include <string>
#include <vector>

namespace cuivrelle {

// Time since some start that never goes back: a change of the computer's clock must not end a
// timer early or late.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::milliseconds now() const = 0;
};

class SteadyClock final : public Clock {
public:
    std::chrono::milliseconds now() const override;
};

enum class TimerState { Running, Paused, Ended, Reminder };

struct KitchenTimer {
    int id = 0;
    std::string name;    // "Étape 4 : cuisson 25 min"
    std::string recipe;  // the recipe's title, for the notification
    std::string source;  // what started it (the cooking mode's offer), to find it again
    std::chrono::milliseconds length{0};
};

class KitchenTimers {
public:
    // `clock` must outlive the timers.
    explicit KitchenTimers(const Clock& clock) : clock_(clock) {}

    // Starts a countdown of `length` (more than 0) at once; returns its id, never 0.
    int start(std::string name, std::chrono::milliseconds length, std::string recipe = {},
              std::string source = {});
    // A reminder: no end, only the time since it was set.
    int remind(std::string name, std::string recipe = {}, std::string source = {});

    // A running countdown stops where it is; false for any other timer.
    bool pause(int id);
    // A paused countdown goes on from where it stopped; false for any other timer.
    bool resume(int id);
    // The timer is gone (dismissed or cancelled); an unknown id changes nothing.
    void remove(int id);

    // Running until its time is out, then Ended (before it is collected too); an unknown id reads Ended.
    TimerState state(int id) const;
    // What is left of a countdown, 0 once ended; a reminder's is 0.
    std::chrono::milliseconds remaining(int id) const;
    // The time since a timer was started, pauses included.
    std::chrono::milliseconds since_start(int id) const;

    // The countdowns that reached their end since the last call, in the order they ended; each timer
    // is given once, however often this is called. Paused and removed timers never end.
    std::vector<int> take_ended();

    // The timers in the order they were started.
    const std::vector<KitchenTimer>& timers() const { return timers_; }
    const KitchenTimer* find(int id) const;
    // The live timer started from `source`, or 0.
    int find_source(const std::string& source) const;
    bool empty() const { return timers_.empty(); }

private:
    struct Run {
        std::chrono::milliseconds started{0};
        std::chrono::milliseconds ends_at{0};  // while running
        std::chrono::milliseconds left{0};     // while paused
        bool paused = false;
        bool reminder = false;
        bool reported = false;
    };
    std::size_t index_of(int id) const;

    const Clock& clock_;
    std::vector<KitchenTimer> timers_;
    std::vector<Run> runs_;  // beside timers_
    int next_id_ = 1;
};

// A countdown as the strip shows it, whole seconds rounded up (a timer reads 0:00 only at its end):
// "24:59", "1:05:00".
std::string countdown_text(std::chrono::milliseconds remaining);

// How long a reminder has waited: "depuis moins d'une minute", "depuis 12 min", "depuis 1 h 05".
std::string since_text(std::chrono::milliseconds elapsed);

// What the strip shows after a timer's name: "24:59", "24:59 (en pause)", "terminé !",
// "rappel, depuis 12 min".
std::string timer_status_text(const KitchenTimers& timers, int id);

// The desktop notification of an ended timer: its title, and its text "Bœuf bourguignon — Étape 5 :
// mijotage 3 h" (the name alone without a recipe).
inline constexpr const char* TIMER_END_TITLE = "Minuteur terminé";
std::string timer_end_text(const KitchenTimer& timer);

}  // namespace cuivrelle
