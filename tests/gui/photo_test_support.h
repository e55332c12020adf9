#pragma once
// Helpers for tests of the picture card: open its tab and wait for the decode that it starts.
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>

#include "sheets/selection.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace cuivrelle::testing {

// The card shows `recipe` at the wanted quantity in the window's field, as it would once the recipe
// is chosen (the rest of the window is left as it is).
inline void show_on_card(const QObject& app, const Recipe& recipe) {
    Selection shown;
    shown.choose(recipe);
    shown.set_quantity(ui(app).qty_entry->text().toStdString());
    ui(app).card->show(shown.card_input());
}

// The card of no recipe.
inline void show_no_recipe_on_card(const QObject& app) {
    ui(app).card->show(CardInput{});
}

// Waits until no picture is being decoded and the card has been drawn with the result; false when
// that takes longer than the limit.
inline bool wait_for_picture(App& app, int limit_ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (ui(app).card->loader().busy()) {
        if (timer.elapsed() > limit_ms) return false;
        QTest::qWait(2);
    }
    return true;
}

// The user opens the picture tab; the card is drawn with its picture.
inline bool show_picture_tab(App& app) {
    ui(app).notebook->setCurrentWidget(ui(app).tab_picture);
    ui(app).card->draw();
    return wait_for_picture(app);
}

// A redraw that waits for the picture.
inline void redraw_and_wait(App& app) {
    ui(app).card->draw();
    wait_for_picture(app);
}

}  // namespace cuivrelle::testing
