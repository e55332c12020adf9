#pragma once
// The picture tab's canvas: paints the item list of the picture card with QPainter.

#include <QImage>
#include <QWidget>

#include "photos/picture_card.h"

namespace cuivrelle {

class PictureCanvas : public QWidget {
    Q_OBJECT

public:
    explicit PictureCanvas(QWidget* parent = nullptr);

    // Replaces everything on the canvas.
    void set_card(CardLayout layout, QImage picture);
    const CardLayout& card() const { return layout_; }

    // Paints a card onto any device (the widget, or an image in tests).
    static void paint_card(QPainter& painter, const CardLayout& layout, const QImage& picture);

    QSize sizeHint() const override { return {900, 600}; }
    const QImage& picture() const { return picture_; }
    QSize minimumSizeHint() const override { return {100, 100}; }

signals:
    void resized();
    // A local file was dropped onto the card.
    void photo_dropped(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CardLayout layout_;
    QImage picture_;
};

}  // namespace cuivrelle
