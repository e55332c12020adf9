/*
 * Keeps countdowns and reminders as moments on a clock, so nothing has to count down: the state
 * and the time left are worked out when asked. Each timer is split between timers_, which callers
 * may see, and runs_, its private timing at the same index, so both vectors must grow and shrink
 * together. The text functions at the end turn those answers into the French strip and
 * notification texts.
 */
#include "cooking/kitchen_timers.h"

#include <algorithm>

#include "cooking/step_durations.h"

namespace cuivrelle {

using std::chrono::milliseconds;

milliseconds SteadyClock::now() const {
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

std::size_t KitchenTimers::index_of(int id) const {
    for (std::size_t k = 0; k < timers_.size(); ++k) {
        if (timers_[k].id == id) return k;
    }
    // The size stands for "not found"; callers compare with it before they index.
    return timers_.size();
}

int KitchenTimers::start(std::string name, milliseconds length, std::string recipe, std::string source) {
    const int id = next_id_++;
    timers_.push_back({id, std::move(name), std::move(recipe), std::move(source), length});
    const milliseconds now = clock_.now();
    // A negative length is raised to 0 here, so such a timer has ended as soon as it starts.
    runs_.push_back({now, now + std::max(length, milliseconds(0)), milliseconds(0), false, false, false});
    return id;
}

int KitchenTimers::remind(std::string name, std::string recipe, std::string source) {
    const int id = next_id_++;
    timers_.push_back({id, std::move(name), std::move(recipe), std::move(source), milliseconds(0)});
    const milliseconds now = clock_.now();
    runs_.push_back({now, now, milliseconds(0), false, true, false});
    return id;
}

bool KitchenTimers::pause(int id) {
    // This also turns away unknown ids, which read as Ended, so the index below is valid.
    if (state(id) != TimerState::Running) return false;
    Run& run = runs_[index_of(id)];
    run.left = run.ends_at - clock_.now();
    run.paused = true;
    return true;
}

bool KitchenTimers::resume(int id) {
    if (state(id) != TimerState::Paused) return false;
    Run& run = runs_[index_of(id)];
    // The end moves by the length of the pause: with 4 min left, it is now 4 min from this moment.
    // `started` stays as it was.
    run.ends_at = clock_.now() + run.left;
    run.paused = false;
    return true;
}

void KitchenTimers::remove(int id) {
    const std::size_t k = index_of(id);
    if (k == timers_.size()) return;
    // Erasing keeps the start order; both vectors lose the same index, or later timers would take
    // over a neighbour's timing.
    timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(k));
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(k));
}

TimerState KitchenTimers::state(int id) const {
    const std::size_t k = index_of(id);
    if (k == timers_.size()) return TimerState::Ended;
    const Run& run = runs_[k];
    // Tested first because a reminder's end equals its start: by the clock alone it would read as
    // Ended.
    if (run.reminder) return TimerState::Reminder;
    if (run.paused) return TimerState::Paused;
    return clock_.now() >= run.ends_at ? TimerState::Ended : TimerState::Running;
}

milliseconds KitchenTimers::remaining(int id) const {
    const std::size_t k = index_of(id);
    if (k == timers_.size()) return milliseconds(0);
    const Run& run = runs_[k];
    if (run.reminder) return milliseconds(0);
    if (run.paused) return run.left;
    return std::max(run.ends_at - clock_.now(), milliseconds(0));
}

milliseconds KitchenTimers::since_start(int id) const {
    const std::size_t k = index_of(id);
    if (k == timers_.size()) return milliseconds(0);
    return clock_.now() - runs_[k].started;
}

std::vector<int> KitchenTimers::take_ended() {
    std::vector<std::pair<milliseconds, int>> ended;
    // One reading for the whole pass, so every timer is judged at the same moment.
    const milliseconds now = clock_.now();
    for (std::size_t k = 0; k < timers_.size(); ++k) {
        Run& run = runs_[k];
        if (run.reminder || run.paused || run.reported || now < run.ends_at) continue;
        run.reported = true;
        ended.emplace_back(run.ends_at, timers_[k].id);
    }
    // The pass goes in start order, but a 5 min timer started after a 10 min one may end first.
    // Equal ends keep their start order.
    std::stable_sort(ended.begin(), ended.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> ids;
    for (const auto& e : ended) ids.push_back(e.second);
    return ids;
}

const KitchenTimer* KitchenTimers::find(int id) const {
    const std::size_t k = index_of(id);
    return k == timers_.size() ? nullptr : &timers_[k];
}

int KitchenTimers::find_source(const std::string& source) const {
    // Timers started without a source would all match an empty one. 0 can mean "none" because ids
    // begin at 1.
    if (source.empty()) return 0;
    for (const KitchenTimer& t : timers_) {
        if (t.source == source) return t.id;
    }
    return 0;
}

std::string countdown_text(milliseconds remaining) {
    // Adding 999 before the division rounds up: 1 ms gives 1 and reads 0:01, 1000 ms gives 1 as
    // well, and only 0 or less reads 0:00.
    const long long seconds = std::max<long long>(0, (remaining.count() + 999) / 1000);
    const long long h = seconds / 3600;
    const long long m = (seconds % 3600) / 60;
    const long long s = seconds % 60;
    const auto two = [](long long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    if (h > 0) return std::to_string(h) + ":" + two(m) + ":" + two(s);
    return std::to_string(m) + ":" + two(s);
}

std::string since_text(milliseconds elapsed) {
    // Whole minutes, rounded down: 119 999 ms is still 1 min.
    const long minutes = static_cast<long>(elapsed.count() / 60000);
    if (minutes < 1) return "depuis moins d'une minute";
    return "depuis " + duration_text(minutes * 60);
}

std::string timer_status_text(const KitchenTimers& timers, int id) {
    switch (timers.state(id)) {
        case TimerState::Running:
            return countdown_text(timers.remaining(id));
        case TimerState::Paused:
            return countdown_text(timers.remaining(id)) + " (en pause)";
        case TimerState::Ended:
            return "terminé !";
        case TimerState::Reminder:
            return "rappel, " + since_text(timers.since_start(id));
    }
    return {};
}

std::string timer_end_text(const KitchenTimer& timer) {
    if (timer.recipe.empty()) return timer.name;
    return timer.recipe + " \u2014 " + timer.name;
}

}  // namespace cuivrelle
