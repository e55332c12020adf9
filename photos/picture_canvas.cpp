/*
 * Shows a card layout with its picture and accepts picture files dropped on it. set_card stores
 * both and schedules a repaint, and paintEvent later draws the stored pair through paint_card,
 * which reads only its arguments. The widget computes no layout itself: it announces a new size
 * with resized() and a dropped file with photo_dropped(), and whoever listens does the rest.
 */
#include "photos/picture_canvas.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace cuivrelle {

PictureCanvas::PictureCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Promises Qt that each paint covers the whole area, so nothing is erased beforehand; the
    // fillRect in paintEvent keeps that promise.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor("#F8FAFC"));
    setPalette(p);
    setAutoFillBackground(true);
    setAcceptDrops(true);
}

void PictureCanvas::set_card(CardLayout layout, QImage picture) {
    layout_ = std::move(layout);
    picture_ = std::move(picture);
    update();
}

void PictureCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}

void PictureCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor("#F8FAFC"));
    paint_card(painter, layout_, picture_);
}

namespace {

// The first local file of a drag, or an empty text.
QString dropped_file(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return {};
}

}  // namespace

void PictureCanvas::dragEnterEvent(QDragEnterEvent* event) {
    if (!dropped_file(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

// Qt asks again while the drag moves, so the same test as on entry keeps the answer consistent.
void PictureCanvas::dragMoveEvent(QDragMoveEvent* event) {
    if (!dropped_file(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void PictureCanvas::dropEvent(QDropEvent* event) {
    const QString file = dropped_file(event->mimeData());
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    emit photo_dropped(file);
}

namespace {

QPen pen_for(const CardItem& item) {
    // A QPen of width 0 would still draw a one-pixel line, so a width of zero or less must give no
    // pen at all.
    if (item.outline.empty() || item.width <= 0) return Qt::NoPen;
    QPen pen(QColor(QString::fromStdString(item.outline)));
    pen.setWidthF(item.width);
    return pen;
}

QBrush brush_for(const CardItem& item) {
    if (item.fill.empty()) return Qt::NoBrush;
    return QBrush(QColor(QString::fromStdString(item.fill)));
}

QRectF box(const CardItem& item) {
    // The corners may come in any order; normalized() makes the width and height positive.
    return QRectF(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2)).normalized();
}

void paint_text(QPainter& painter, const CardItem& item) {
    QFont font(QString::fromStdString(item.font_family));
    font.setPointSize(item.font_size);
    font.setBold(item.bold);
    painter.setFont(font);
    painter.setPen(QColor(QString::fromStdString(item.fill)));
    const QString content = QString::fromStdString(item.text);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(content);
    // Centred unless the anchor says otherwise: for x1 = 100 and a text 40 wide, left is 80 when
    // centred, 100 for Left and 60 for Right.
    double left = item.x1 - width / 2;
    if (item.anchor == Anchor::Left) left = item.x1;
    if (item.anchor == Anchor::Right) left = item.x1 - width;
    // The anchor point is the middle of the text's height.
    const double baseline = item.y1 + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(left, baseline), content);
}

}  // namespace

void PictureCanvas::paint_card(QPainter& painter, const CardLayout& layout, const QImage& picture) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Items are painted in list order, so a later one covers an earlier one. Pen and brush are set
    // anew for each, which keeps one item's colours from reaching the next.
    for (const CardItem& item : layout.items) {
        painter.setPen(pen_for(item));
        painter.setBrush(brush_for(item));
        switch (item.kind) {
            case ItemKind::Rectangle:
                if (item.outline.empty()) {
                    painter.fillRect(box(item), brush_for(item));
                } else {
                    painter.drawRect(box(item));
                }
                break;
            case ItemKind::Oval:
                painter.drawEllipse(box(item));
                break;
            case ItemKind::PieSlice:
                // Qt counts angles in sixteenths of a degree: an extent of 90 becomes 1440.
                painter.drawPie(box(item), static_cast<int>(item.start * 16),
                                static_cast<int>(item.extent * 16));
                break;
            case ItemKind::Line: {
                // A line takes its colour from fill, not outline, so the pen set above is
                // replaced.
                QPen pen(QColor(QString::fromStdString(item.fill)));
                pen.setWidthF(item.width);
                // Flat ends: the line stops at its two points instead of running half its width beyond.
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                painter.drawLine(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2));
                break;
            }
            case ItemKind::Text:
                paint_text(painter, item);
                break;
            case ItemKind::Picture:
                // Without a picture the item draws nothing, and what lies beneath stays visible.
                if (!picture.isNull()) {
                    const QRectF target = box(item);
                    // At equal size the pixels are copied one to one, without the cost and blur of
                    // scaling.
                    if (target.size() == QSizeF(picture.size())) {
                        painter.drawImage(target.topLeft(), picture);
                    } else if (!target.isEmpty()) {
                        // A decode of another size stands in until the right one is ready.
                        painter.save();
                        // The save and restore around this keep smooth scaling from applying to
                        // later items.
                        painter.setRenderHint(QPainter::SmoothPixmapTransform);
                        painter.drawImage(target, picture);
                        painter.restore();
                    }
                }
                break;
        }
    }
}

}  // namespace cuivrelle
