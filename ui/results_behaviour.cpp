/*
 * Watches an item view and its viewport so that stray clicks and keys do not unselect the selected
 * line, and shows the full text of a line that is cut off. Mouse events that would clear or toggle
 * off the selection are swallowed, or replaced by a harmless release; Ctrl+Space on a selected
 * line is swallowed too. The press handling leaves press_reached_view_ and press_point_ for the
 * release that follows. When the current line moves without being selected, on_current_changed
 * selects it.
 */
#include "ui/results_behaviour.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

namespace cuivrelle {

// Both objects need the filter: mouse and tooltip events arrive at the viewport, key presses at
// the view. The view is the parent, so this object goes with it.
ResultsBehaviour::ResultsBehaviour(QAbstractItemView* view) : QObject(view), view_(view) {
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    hook_selection_model();
}

// Setting a new model on a view replaces its selection model, so the handlers call this again
// before they work. An unchanged model returns at once, which avoids a second connection; a
// changed one is disconnected first.
void ResultsBehaviour::hook_selection_model() {
    QItemSelectionModel* model = view_->selectionModel();
    if (model == hooked_) return;
    if (hooked_) disconnect(hooked_, nullptr, this, nullptr);
    hooked_ = model;
    if (model == nullptr) return;
    connect(model, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { on_current_changed(current); });
}

// The keyboard cursor never stands on an unselected line (Ctrl with the arrows moves it alone).
void ResultsBehaviour::on_current_changed(const QModelIndex& current) {
    // A plain arrow key selects the line before the current index changes, so it returns here.
    // restoring_ stops a nested call if a listener moves the current line during select.
    if (restoring_ || !current.isValid() || hooked_ == nullptr || hooked_->isSelected(current)) return;
    restoring_ = true;
    hooked_->select(current, QItemSelectionModel::ClearAndSelect);
    restoring_ = false;
}

// Compares the text's width with the visible room. With a focus margin of 2, a line from 0 to 299
// and a viewport 250 wide: margin is 3, right is min(299, 249) = 249, and room is 249 - 0 + 1 - 6
// = 244, so a text 245 wide is cut and one of 244 is not.
bool ResultsBehaviour::line_is_cut(const QModelIndex& index) const {
    if (!index.isValid()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect line = view_->visualRect(index);
    // The text stands inside the line's frame margins, and the viewport clips the line.
    const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
    const int right = std::min(line.right(), view_->viewport()->width() - 1);
    const int room = right - line.left() + 1 - 2 * margin;
    return view_->fontMetrics().horizontalAdvance(text) > room;
}

bool ResultsBehaviour::eventFilter(QObject* watched, QEvent* event) {
    // The event's kind first: while the view is being destroyed, it is not to be asked anything.
    const QEvent::Type type = event->type();
    const bool mouse_event = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                             type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
    if (!mouse_event && type != QEvent::ToolTip && type != QEvent::KeyPress) return false;
    if (watched == view_->viewport()) {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
            type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) {
            hook_selection_model();
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            const QModelIndex index = view_->indexAt(at);
            const bool empty_area = !index.isValid();
            // Ctrl with a click on a selected line would toggle it off.
            const bool ctrl_on_selected = index.isValid() && (mouse->modifiers() & Qt::ControlModifier) &&
                                          view_->selectionModel() != nullptr &&
                                          view_->selectionModel()->isSelected(index);
            switch (type) {
                case QEvent::MouseButtonPress:
                case QEvent::MouseButtonDblClick:
                    if (empty_area || ctrl_on_selected) {
                        // The click still puts the focus in the list; the selection stays.
                        view_->setFocus(Qt::MouseFocusReason);
                        // Remembered so that the matching release goes through as it is, with no
                        // press to finish.
                        press_reached_view_ = false;
                        return true;
                    }
                    press_reached_view_ = true;
                    press_point_ = at;
                    return false;
                case QEvent::MouseMove:
                    // Dragging over the empty part would select nothing, that is unselect.
                    return mouse->buttons() != Qt::NoButton && empty_area;
                default: {  // release
                    // Example: a press on a line at (10, 50), dragged to the empty part and
                    // released at (10, 400), reaches the view as a release at (10, 50).
                    const bool rewrite = press_reached_view_ && (empty_area || ctrl_on_selected);
                    // Cleared before sendEvent, because the substitute release comes back through
                    // this filter; with the flag still set it would be rewritten again without
                    // end.
                    press_reached_view_ = false;
                    if (!rewrite) return false;
                    // The view finishes the press it saw (a press on the selected line waits for the
                    // release to select), as if the button came up where it went down, without Ctrl.
                    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(press_point_),
                                        QPointF(view_->viewport()->mapToGlobal(press_point_)),
                                        mouse->button(), mouse->buttons(),
                                        mouse->modifiers() & ~Qt::ControlModifier, mouse->pointingDevice());
                    QCoreApplication::sendEvent(view_->viewport(), &release);
                    // The view has had the substitute, so the real release must not reach it as
                    // well.
                    return true;
                }
            }
        } else if (type == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const QModelIndex index = view_->indexAt(help->pos());
            if (line_is_cut(index)) {
                // The rectangle ties the tip to this line: it disappears once the mouse leaves it.
                QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(),
                                   view_->viewport(), view_->visualRect(index));
            } else {
                QToolTip::hideText();
                event->ignore();
            }
            // True in both cases, so the view does not add a tooltip of its own.
            return true;
        }
    } else if (watched == view_ && type == QEvent::KeyPress) {
        hook_selection_model();
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool toggle_key = key->key() == Qt::Key_Space || key->key() == Qt::Key_Select;
        const QModelIndex current = view_->currentIndex();
        // On an unselected line the key passes, since there it selects.
        if (toggle_key && (key->modifiers() & Qt::ControlModifier) && current.isValid() &&
            view_->selectionModel() != nullptr && view_->selectionModel()->isSelected(current)) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace cuivrelle
