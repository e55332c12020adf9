#pragma once
// Helpers for tests of the picture card: open its tab and wait for the decode that it starts.
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>

#include "ui/app.h"

namespace cuivrelle::testing {

// Waits until no picture is being decoded and the card has been drawn with the result; false when
// that takes longer than the limit.
inline bool wait_for_picture(App& app, int limit_ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (app.photo_loader().busy()) {
        if (timer.elapsed() > limit_ms) return false;
        QTest::qWait(2);
    }
    return true;
}

// The user opens the picture tab; the card is drawn with its picture.
inline bool show_picture_tab(App& app) {
    app.notebook->setCurrentWidget(app.tab_picture);
    app.draw_picture();
    return wait_for_picture(app);
}

// A redraw that waits for the picture.
inline void redraw_and_wait(App& app) {
    app.draw_picture();
    wait_for_picture(app);
}

}  // namespace cuivrelle::testing
