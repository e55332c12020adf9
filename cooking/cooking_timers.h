#pragma once
// The cook's running timers for the whole run of the program: they go on while the cook moves
// between steps, leaves the cooking mode or looks at another recipe. When one ends, the program
// says so plainly: a sound, a desktop notification, and the strips that show the timers flash
// until the cook dismisses it.

#include <QObject>
#include <memory>
#include <string>

#include "cooking/kitchen_timers.h"

class QTimer;

namespace cuivrelle {

class Desktop;

class CookingTimers : public QObject {
    Q_OBJECT

public:
    // On the steady clock. `desktop` must outlive the timers.
    explicit CookingTimers(Desktop& desktop, QObject* parent = nullptr);
    // On `clock` (a test's), which must outlive the timers too.
    CookingTimers(Desktop& desktop, const Clock& clock, QObject* parent = nullptr);
    ~CookingTimers() override;

    const KitchenTimers& timers() const { return timers_; }

    // A countdown of `seconds`, or a reminder when `seconds` is 0, named `name`; `source` lets its
    // starter find it again (KitchenTimers::find_source). Returns its id.
    int start(const std::string& name, long seconds, const std::string& recipe, const std::string& source);
    void pause(int id);
    void resume(int id);
    // Stops and forgets a timer, or silences an ended one.
    void dismiss(int id);

    // Reads the clock: each timer that has ended since is called out once (a beep and a
    // notification), then the strips refresh. Runs by itself four times a second while any timer
    // is there.
    void tick();

    // An ended timer not yet dismissed: the strips flash.
    bool ringing() const;
    // Which half of the flash the strips show now (half a second each).
    bool flash_on() const;

signals:
    // A timer was started, paused, gone on with, ended or dismissed.
    void changed();
    // Time went by: the strips rewrite what is left.
    void ticked();
    // A timer has just ended (once for each).
    void ended(int id);

private:
    void keep_ticking();

    Desktop& desktop_;
    std::unique_ptr<Clock> own_clock_;
    const Clock& clock_;
    KitchenTimers timers_;
    QTimer* ticker_ = nullptr;
};

}  // namespace cuivrelle
