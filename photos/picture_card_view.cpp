#include "photos/picture_card_view.h"

#include <algorithm>

#include "photos/photo_file.h"
#include "photos/picture_canvas.h"

namespace cuivrelle {

namespace {

// How long a redraw waits for a picture that is being decoded before it shows the card without
// it: well inside one frame, so that a key press is never held by a decode.
constexpr std::chrono::milliseconds DECODE_WAIT{2};

}  // namespace

PictureCardView::PictureCardView(PictureCanvas* canvas, const ProgramFolders& folders,
                                 std::function<bool()> visible, QObject* parent)
    : QObject(parent), canvas_(canvas), folders_(folders), visible_(std::move(visible)) {
    connect(canvas_, &PictureCanvas::resized, this, [this] { draw(); });
    connect(&loader_, &PhotoLoader::decoded, this, [this] { draw(); });
}

void PictureCardView::show(CardInput input) {
    input_ = std::move(input);
    draw();
}

void PictureCardView::draw() {
    CardInput in = input_;
    in.canvas_width = canvas_->width();
    in.canvas_height = canvas_->height();
    const double w = std::max(in.canvas_width, 600.0), h = std::max(in.canvas_height, 400.0);
    const bool visible = !visible_ || visible_();

    photo_img_ = QImage();
    QImage stand_in;
    // A missing, damaged, unreadable or vanished picture, a FIFO or a folder lead to the
    // illustration, silently.
    const auto path = recipe_image_path(card_title(in), folders_);
    const auto stamp = path ? stamp_of(*path) : std::nullopt;
    if (stamp) {
        PhotoCache& cache = loader_.cache();
        auto known = cache.known(*stamp);
        if (!known && visible) {
            loader_.request(*stamp, in.canvas_width, in.canvas_height);
            loader_.wait(DECODE_WAIT);
            known = cache.known(*stamp);
        }
        // Not known yet: shown as a photo whose picture is still on its way.
        in.photo_loaded = !known || !known->failed;
        if (known && !known->failed) {
            in.photo_width = known->natural.width();
            in.photo_height = known->natural.height();
            const PictureBox box = picture_box(in.photo_width, in.photo_height, w, h);
            const QSize shown(box.width(), box.height());
            photo_img_ = cache.find(*stamp, shown);
            if (photo_img_.isNull() && visible) {
                loader_.request(*stamp, in.canvas_width, in.canvas_height);
                if (loader_.wait(DECODE_WAIT)) photo_img_ = cache.find(*stamp, shown);
            }
            if (photo_img_.isNull()) stand_in = cache.any(*stamp);
        }
    }
    canvas_->set_card(picture_card_items(in), photo_img_.isNull() ? stand_in : photo_img_);
}

}  // namespace cuivrelle
