#include "ui/keyboard_paths.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>

#include "ui/search_panel.h"

namespace cuivrelle {

namespace {

constexpr QKeyCombination QUIT_KEY = Qt::CTRL | Qt::Key_Q;
constexpr QKeyCombination FIND_KEY = Qt::CTRL | Qt::Key_F;
constexpr QKeyCombination EXPORT_KEY = Qt::CTRL | Qt::Key_E;
constexpr QKeyCombination WINDOW_KEYS[] = {QUIT_KEY, FIND_KEY, EXPORT_KEY};

}  // namespace

KeyboardPaths::KeyboardPaths(QWidget& window, SearchPanel& panel, const QList<QPlainTextEdit*>& panes)
    : QObject(&window), panel_(panel), search_field_(panel.search_field()) {
    // Installed after the panel's own filter, so this one sees the search field's keys first.
    panel.search_field()->installEventFilter(this);
    for (QPlainTextEdit* pane : panes) {
        pane->setTabChangesFocus(true);
        pane->installEventFilter(this);
    }
    panel.quantity_field()->installEventFilter(this);

    // Ctrl+Q and Ctrl+E belong to their menu entries, which show them; Ctrl+F has no entry.
    auto* find = new QShortcut(QKeySequence(FIND_KEY), &window);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] { panel_.focus_search(); });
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
            panel_.request_search();
            panel_.focus_results();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace cuivrelle
