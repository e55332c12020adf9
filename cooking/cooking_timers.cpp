/*
 * Ties the cook's countdowns to Qt and the desktop. Starting a timer wakes a 250 ms ticker; each
 * tick collects the countdowns that have just ended, beeps and notifies for each, then tells
 * listeners to redraw. Dismissing the last timer stops the ticker again. The countdowns themselves
 * live in KitchenTimers, which reads the same clock as the flash.
 */
#include "cooking/cooking_timers.h"

#include <QTimer>

#include "desktop/desktop.h"

namespace cuivrelle {

// own_clock_ has to stay declared before clock_ and timers_: members are built in declaration
// order, and both end up referring to it.
CookingTimers::CookingTimers(Desktop& desktop, QObject* parent)
    : QObject(parent),
      desktop_(desktop),
      own_clock_(std::make_unique<SteadyClock>()),
      clock_(*own_clock_),
      timers_(clock_) {
    keep_ticking();
}

CookingTimers::CookingTimers(Desktop& desktop, const Clock& clock, QObject* parent)
    : QObject(parent), desktop_(desktop), clock_(clock), timers_(clock_) {
    keep_ticking();
}

CookingTimers::~CookingTimers() = default;

void CookingTimers::keep_ticking() {
    ticker_ = new QTimer(this);
    ticker_->setInterval(250);
    connect(ticker_, &QTimer::timeout, this, &CookingTimers::tick);
}

int CookingTimers::start(const std::string& name, long seconds, const std::string& recipe,
                         const std::string& source) {
    // A negative length becomes a reminder too, not a countdown that ends at once.
    const int id = seconds > 0 ? timers_.start(name, std::chrono::seconds(seconds), recipe, source)
                               : timers_.remind(name, recipe, source);
    // The program stays idle while no timer is there.
    if (!ticker_->isActive()) ticker_->start();
    emit changed();
    return id;
}

void CookingTimers::pause(int id) {
    if (timers_.pause(id)) emit changed();
}

void CookingTimers::resume(int id) {
    if (timers_.resume(id)) emit changed();
}

void CookingTimers::dismiss(int id) {
    if (timers_.find(id) == nullptr) return;
    timers_.remove(id);
    if (timers_.empty()) ticker_->stop();
    emit changed();
}

void CookingTimers::tick() {
    const std::vector<int> ended_now = timers_.take_ended();
    for (const int id : ended_now) {
        const KitchenTimer* timer = timers_.find(id);
        desktop_.beep();
        desktop_.notify(QString::fromUtf8(TIMER_END_TITLE), QString::fromStdString(timer_end_text(*timer)));
        emit ended(id);
    }
    if (!ended_now.empty()) emit changed();
    emit ticked();
}

bool CookingTimers::ringing() const {
    for (const KitchenTimer& t : timers_.timers()) {
        if (timers_.state(t.id) == TimerState::Ended) return true;
    }
    return false;
}

bool CookingTimers::flash_on() const {
    // Half-second slots of the clock, even ones lit: 1200 ms is slot 2, on; 1700 ms is slot 3,
    // off.
    return (clock_.now().count() / 500) % 2 == 0;
}

}  // namespace cuivrelle
