#include "ui/keyboard_paths.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QListView>
#include <QPlainTextEdit>
#include <QShortcut>

#include "ui/app.h"

namespace cuivrelle {

namespace {

constexpr QKeyCombination QUIT_KEY = Qt::CTRL | Qt::Key_Q;
constexpr QKeyCombination FIND_KEY = Qt::CTRL | Qt::Key_F;
constexpr QKeyCombination EXPORT_KEY = Qt::CTRL | Qt::Key_E;
constexpr QKeyCombination WINDOW_KEYS[] = {QUIT_KEY, FIND_KEY, EXPORT_KEY};

}  // namespace

KeyboardPaths::KeyboardPaths(App& app) : QObject(&app), app_(app), search_field_(app.search_var) {
    // Installed after the window's own filter, so this one sees the search field's keys first.
    app_.search_var->installEventFilter(this);
    for (QPlainTextEdit* pane : {app_.recipe_text, app_.steps_text, app_.shop_text}) {
        pane->setTabChangesFocus(true);
        pane->installEventFilter(this);
    }
    app_.qty_entry->installEventFilter(this);

    const auto bind = [this](QKeyCombination keys, auto action) {
        auto* shortcut = new QShortcut(QKeySequence(keys), &app_);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    bind(QUIT_KEY, [this] { app_.close(); });
    bind(FIND_KEY, [this] {
        app_.search_var->setFocus(Qt::ShortcutFocusReason);
        app_.search_var->selectAll();
    });
    bind(EXPORT_KEY, [this] { app_.export_pdf_simple(); });
}

bool KeyboardPaths::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The text fields claim some of the window's keys for their own editing (Ctrl+E goes to the
        // end of the line where the keyboard scheme is X11's): the window's keys win.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeyCombination pressed = key->keyCombination();
        for (const QKeyCombination window_key : WINDOW_KEYS) {
            if (pressed == window_key) {
                event->ignore();
                return true;
            }
        }
    }
    // The event's kind first: while the window is being destroyed, its members are not to be read.
    if (event->type() == QEvent::KeyRelease && watched == search_field_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool onward =
            key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (onward && !key->isAutoRepeat() && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The key release still runs its search, and the cook then goes on to its results.
            app_.search_recipes();
            QAbstractItemView* list = app_.result_list;
            if (list->model() != nullptr && list->model()->rowCount(list->rootIndex()) > 0) {
                list->setFocus(Qt::OtherFocusReason);
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace cuivrelle
