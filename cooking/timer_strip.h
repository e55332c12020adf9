#pragma once
// A strip of the running timers, one chip each: its name, what is left ("24:59"), a pause or go-on
// button and a button that stops it. An ended timer's chip flashes until it is dismissed. The
// cooking mode shows one, and the main window another in its status bar, which shows only while
// timers are there, so the window looks as before when none runs.

#include <QFrame>
#include <vector>

class QLabel;
class QMainWindow;
class QToolButton;

namespace cuivrelle {

class CookingTimers;

class TimerStrip : public QFrame {
    Q_OBJECT

public:
    // `timers` must outlive the strip; `point_size` is the size of its texts.
    TimerStrip(CookingTimers& timers, int point_size, QWidget* parent = nullptr);

    // The texts' size, when the window around changes size.
    void set_point_size(int point_size);

private:
    struct Chip {
        int id = 0;
        QFrame* frame = nullptr;
        QLabel* text = nullptr;
        QToolButton* pause = nullptr;
        QToolButton* dismiss = nullptr;
    };
    void rebuild();
    void refresh();

    CookingTimers& timers_;
    int point_size_;
    std::vector<Chip> chips_;
};

// The main window's strip: a status bar that holds a TimerStrip and shows only while there are
// timers. Call once; the bar belongs to `window`.
void install_timer_status(QMainWindow& window, CookingTimers& timers);

}  // namespace cuivrelle
