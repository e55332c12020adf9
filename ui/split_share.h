#pragma once
// The window's split between the search panel and the notebook. Each side first gets the width it
// asks for; what is left over (or missing) is shared 1 : 4 between the left and the right side, at
// every size change. A drag of the divider shifts that share by the dragged distance, and the shift
// is kept through later size changes.

#include <QObject>
#include <functional>

class QSplitter;

namespace cuivrelle {

class SplitShare : public QObject {
    Q_OBJECT

public:
    // The natural widths are asked for when the split is first shown, once the widgets are polished.
    // The right side never gets less than its natural width.
    SplitShare(QSplitter* split, std::function<int()> left_natural, std::function<int()> right_natural,
               int left_weight = 1, int right_weight = 4);

    // The left side's width for a split of `avail` pixels (the divider excluded), before clamping
    // to the sides' minimum widths.
    int left_width_for(int avail) const;

    int left_natural() const { return left_natural_; }
    int right_natural() const { return right_natural_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void measure();
    void share();
    int available() const;

    QSplitter* split_;
    std::function<int()> left_source_;
    std::function<int()> right_source_;
    int left_weight_;
    int right_weight_;
    bool measured_ = false;
    int left_natural_ = 0;
    int right_natural_ = 0;
    int drag_shift_ = 0;  // how far the user moved the divider from the shared position
};

}  // namespace cuivrelle
