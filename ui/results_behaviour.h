#pragma once
// The results list as the cook uses it: one line stays selected whatever is clicked (the empty part
// of the list, a Ctrl-click or Ctrl+Space on the selected line), the keyboard cursor always carries
// the selection, and a line cut by the list's width shows whole in its tooltip. Works on any item
// view, through its selection model and viewport only.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractItemView;
class QItemSelectionModel;
class QModelIndex;

namespace cuivrelle {

class ResultsBehaviour : public QObject {
    Q_OBJECT

public:
    explicit ResultsBehaviour(QAbstractItemView* view);

    // True when the line's text does not fit in the width the view gives it.
    bool line_is_cut(const QModelIndex& index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hook_selection_model();
    void on_current_changed(const QModelIndex& current);

    QAbstractItemView* view_;
    QPointer<QItemSelectionModel> hooked_;
    bool restoring_ = false;
    bool press_reached_view_ = false;  // the last press went on to the view
    QPoint press_point_;
};

}  // namespace cuivrelle
