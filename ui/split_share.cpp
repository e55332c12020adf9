#include "ui/split_share.h"

#include <QEvent>
#include <QSplitter>
#include <algorithm>

namespace cuivrelle {

namespace {

// Rounds towards minus infinity, so that a split wider by n times the weights' sum gives each side
// exactly n times its weight more, whatever the sign of the difference.
int floor_div(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

SplitShare::SplitShare(QSplitter* split, std::function<int()> left_natural,
                       std::function<int()> right_natural, int left_weight, int right_weight)
    : QObject(split),
      split_(split),
      left_source_(std::move(left_natural)),
      right_source_(std::move(right_natural)),
      left_weight_(left_weight),
      right_weight_(right_weight) {
    split_->installEventFilter(this);
    connect(split_, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = split_->sizes();
        if (sizes.size() == 2) drag_shift_ += sizes[0] - left_width_for(available());
    });
}

int SplitShare::available() const {
    int handles = 0;
    for (int i = 1; i < split_->count(); ++i) handles += split_->handleWidth();
    return split_->contentsRect().width() - handles;
}

int SplitShare::left_width_for(int avail) const {
    const int difference = avail - left_natural_ - right_natural_;
    return left_natural_ + floor_div(difference * left_weight_, left_weight_ + right_weight_) + drag_shift_;
}

void SplitShare::measure() {
    measured_ = true;
    left_natural_ = left_source_();
    right_natural_ = right_source_();
    if (split_->count() == 2) split_->widget(1)->setMinimumWidth(right_natural_);
}

void SplitShare::share() {
    if (split_->count() != 2) return;
    const int avail = available();
    if (avail <= 0) return;
    QWidget* left = split_->widget(0);
    QWidget* right = split_->widget(1);
    const int left_min = std::max(left->minimumWidth(), left->minimumSizeHint().width());
    const int right_min = std::max(right->minimumWidth(), right->minimumSizeHint().width());
    int width = left_width_for(avail);
    width = std::min(width, avail - right_min);
    width = std::max(width, left_min);
    split_->setSizes({width, avail - width});
}

bool SplitShare::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Resize) && watched == split_) {
        if (type == QEvent::Show && !measured_) {
            // Shown, so polished: the style sheet's fonts and spacings count in the natural widths.
            measure();
            share();
        } else if (type == QEvent::Resize && measured_) {
            // Before the splitter's own handling of its new size, which then keeps these sizes.
            share();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace cuivrelle
