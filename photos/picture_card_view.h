#pragma once
// The picture tab's card as the window uses it: what it shows (the current recipe, or none), the
// photo found for it, decoded off the window's thread and kept in the loader's cache, and the
// drawing of the card's items on the canvas at its size. The card is drawn again when the canvas
// changes size, when a decode ends and when the cook opens the tab.

#include <QImage>
#include <QObject>
#include <functional>

#include "photos/photo_loader.h"
#include "photos/photo_lookup.h"
#include "photos/picture_card.h"

namespace cuivrelle {

class PictureCanvas;

class PictureCardView : public QObject {
    Q_OBJECT

public:
    // `visible` tells whether the card's tab is the one shown: a hidden card decodes nothing, and
    // catches up when it is shown. `folders` are where the pictures are looked up; they must
    // outlive the view, which reads them at every drawing.
    PictureCardView(PictureCanvas* canvas, const ProgramFolders& folders, std::function<bool()> visible,
                    QObject* parent = nullptr);

    // What the card shows from now on (its canvas size is the canvas's own); draws it.
    void show(CardInput input);
    // Draws the card again at the canvas's present size.
    void draw();

    // The photo drawn at its shown size, or a null image (no photo, or its decode not ready yet).
    const QImage& shown_photo() const { return photo_img_; }
    PhotoLoader& loader() { return loader_; }

private:
    PictureCanvas* canvas_;
    const ProgramFolders& folders_;
    std::function<bool()> visible_;
    CardInput input_;
    PhotoLoader loader_;
    QImage photo_img_;
};

}  // namespace cuivrelle
