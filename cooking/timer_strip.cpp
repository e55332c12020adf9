/*
 * Shows the kitchen timers as a row of chips and keeps them in step with CookingTimers, which
 * holds the timers themselves. Its `changed` signal leads to a rebuild, which throws the chips
 * away and makes new ones, while `ticked` leads only to a refresh of the texts, colours and
 * buttons already there. The buttons act on CookingTimers by timer id and leave the chips alone.
 * The last function puts such a strip in a window's status bar.
 */
#include "cooking/timer_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolButton>

#include "cooking/cooking_timers.h"
#include "desktop/theme.h"

namespace cuivrelle {

namespace {

// The chip's colours: amber and red in turn for an ended timer, so that it is seen across the room.
QString chip_style(TimerState state, bool flash_on) {
    QString background = "#1F2937";
    QString text = "#F9FAFB";
    QString edge = "#F59E0B";
    switch (state) {
        case TimerState::Running:
            break;
        case TimerState::Paused:
            background = "#374151";
            text = "#D1D5DB";
            edge = "#9CA3AF";
            break;
        case TimerState::Ended:
            // The two phases swap both colours: red with white text when `flash_on` is true, amber
            // with near-black text when it is false. The edge follows the background, so the whole
            // chip flashes.
            background = flash_on ? "#DC2626" : "#F59E0B";
            text = flash_on ? "#FFFFFF" : "#111827";
            edge = background;
            break;
        case TimerState::Reminder:
            background = "#1E3A8A";
            text = "#DBEAFE";
            edge = "#93C5FD";
            break;
    }
    // The selectors name the chip because a QLabel is itself a QFrame: a plain QFrame rule would
    // draw the background and thick edge around the text too.
    return QString(
               "QFrame#timer_chip { background: %1; border: 0px; border-left: 6px solid %3; border-radius: "
               "6px; }"
               "QFrame#timer_chip QLabel { color: %2; background: transparent; }"
               "QFrame#timer_chip QToolButton { color: %2; background: transparent; border: 1px solid %2;"
               " border-radius: 4px; padding: 2px 8px; }")
        .arg(background, text, edge);
}

}  // namespace

TimerStrip::TimerStrip(CookingTimers& timers, int point_size, QWidget* parent)
    : QFrame(parent), timers_(timers), point_size_(point_size) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The stretch stays the last item of the row, so chips inserted before it are packed to the
    // left.
    layout->addStretch(1);
    connect(&timers_, &CookingTimers::changed, this, &TimerStrip::rebuild);
    connect(&timers_, &CookingTimers::ticked, this, &TimerStrip::refresh);
    // Timers that already exist get their chips now, without waiting for a signal.
    rebuild();
}

void TimerStrip::set_point_size(int point_size) {
    if (point_size == point_size_) return;
    point_size_ = point_size;
    rebuild();
}

void TimerStrip::rebuild() {
    // The cast holds because the constructor installs a QHBoxLayout as this widget's layout.
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Later, not now: the button that asked for this rebuild may be one of them.
    for (Chip& chip : chips_) {
        // deleteLater leaves the frame alive until control returns to the event loop, so it is
        // taken out of the row and hidden first; otherwise old and new chips would show side by
        // side.
        row->removeWidget(chip.frame);
        chip.frame->hide();
        chip.frame->deleteLater();
    }
    chips_.clear();
    int at = 0;
    for (const KitchenTimer& timer : timers_.timers().timers()) {
        Chip chip;
        chip.id = timer.id;
        chip.frame = new QFrame(this);
        chip.frame->setObjectName("timer_chip");
        chip.frame->setToolTip(QString::fromStdString(timer.recipe));
        auto* inner = new QHBoxLayout(chip.frame);
        inner->setContentsMargins(12, 4, 8, 4);
        inner->setSpacing(8);
        chip.text = new QLabel(chip.frame);
        chip.text->setObjectName("timer_text");
        chip.text->setFont(ui_font(point_size_, true));
        inner->addWidget(chip.text);
        // The button handlers capture this copy of the id, not the loop's reference, which is gone
        // by the time of a click.
        const int id = timer.id;
        // A reminder has no countdown to pause: its `pause` stays null, which refresh() checks.
        if (timers_.timers().state(id) != TimerState::Reminder) {
            chip.pause = new QToolButton(chip.frame);
            chip.pause->setObjectName("timer_pause");
            chip.pause->setFont(ui_font(point_size_, true));
            chip.pause->setFocusPolicy(Qt::NoFocus);
            connect(chip.pause, &QToolButton::clicked, this, [this, id] {
                // The state is read at the click, so one button serves for both pausing and
                // resuming.
                if (timers_.timers().state(id) == TimerState::Paused) {
                    timers_.resume(id);
                } else {
                    timers_.pause(id);
                }
            });
            inner->addWidget(chip.pause);
        }
        chip.dismiss = new QToolButton(chip.frame);
        chip.dismiss->setObjectName("timer_dismiss");
        chip.dismiss->setText(QStringLiteral("\u2715"));
        chip.dismiss->setFont(ui_font(point_size_, true));
        chip.dismiss->setFocusPolicy(Qt::NoFocus);
        connect(chip.dismiss, &QToolButton::clicked, this, [this, id] { timers_.dismiss(id); });
        inner->addWidget(chip.dismiss);
        row->insertWidget(at++, chip.frame);
        chips_.push_back(chip);
    }
    setVisible(!chips_.empty());
    // The new chips have no text or style yet; refresh() fills them in.
    refresh();
}

void TimerStrip::refresh() {
    const KitchenTimers& timers = timers_.timers();
    const bool flash_on = timers_.flash_on();
    for (Chip& chip : chips_) {
        const KitchenTimer* timer = timers.find(chip.id);
        if (timer == nullptr) continue;
        const TimerState state = timers.state(chip.id);
        const QString icon =
            state == TimerState::Reminder ? QStringLiteral("\U0001F514 ") : QStringLiteral("\u23F1\uFE0F ");
        const QString text = icon + QString::fromStdString(timer->name) + QStringLiteral("  \u2014  ") +
                             QString::fromStdString(timer_status_text(timers, chip.id));
        // Text and style are set only when they differ, which spares a new layout or style pass on
        // ticks that change nothing.
        if (chip.text->text() != text) chip.text->setText(text);
        const QString style = chip_style(state, flash_on);
        if (chip.frame->styleSheet() != style) chip.frame->setStyleSheet(style);
        if (chip.pause != nullptr) {
            // An ended timer has nothing left to pause, so only its dismiss button remains.
            chip.pause->setVisible(state != TimerState::Ended);
            const bool paused = state == TimerState::Paused;
            chip.pause->setText(paused ? QStringLiteral("\u25B6") : QStringLiteral("\u23F8"));
            chip.pause->setToolTip(paused ? QStringLiteral("Reprendre") : QStringLiteral("Mettre en pause"));
        }
        chip.dismiss->setToolTip(state == TimerState::Ended ? QStringLiteral("Fermer")
                                                            : QStringLiteral("Arrêter ce minuteur"));
    }
}

void install_timer_status(QMainWindow& window, CookingTimers& timers) {
    auto* bar = new QStatusBar(&window);
    bar->setObjectName("status_bar");
    bar->setSizeGripEnabled(false);
    bar->setStyleSheet("QStatusBar#status_bar { background: #0B1220; border-top: 1px solid #1F2937; }");
    auto* strip = new TimerStrip(timers, 11, bar);
    strip->setObjectName("status_timer_strip");
    bar->addWidget(strip, 1);
    window.setStatusBar(bar);
    // Shown only while there are timers: without any, the window is exactly as it was.
    bar->setVisible(!timers.timers().empty());
    // The strip hides only itself when empty, so the bar needs its own connection. With `bar` as
    // the context object, the connection ends when the bar is destroyed.
    QObject::connect(&timers, &CookingTimers::changed, bar,
                     [bar, &timers] { bar->setVisible(!timers.timers().empty()); });
}

}  // namespace cuivrelle
