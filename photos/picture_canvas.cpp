#include "photos/picture_canvas.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include "photos/photo_lookup.h"
#include "ui/app.h"

namespace cuivrelle {

PictureCanvas::PictureCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor("#F8FAFC"));
    setPalette(p);
    setAutoFillBackground(true);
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

QPen pen_for(const CardItem& item) {
    if (item.outline.empty() || item.width <= 0) return Qt::NoPen;
    QPen pen(QColor(QString::fromStdString(item.outline)));
    pen.setWidthF(item.width);
    return pen;
}

QBrush brush_for(const CardItem& item) {
    if (item.fill.empty()) return Qt::NoBrush;
    return QBrush(QColor(QString::fromStdString(item.fill)));
}

QRectF box(const CardItem& item) { return QRectF(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2)).normalized(); }

void paint_text(QPainter& painter, const CardItem& item) {
    QFont font(QString::fromStdString(item.font_family));
    font.setPointSize(item.font_size);
    font.setBold(item.bold);
    painter.setFont(font);
    painter.setPen(QColor(QString::fromStdString(item.fill)));
    const QString content = QString::fromStdString(item.text);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(content);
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
                painter.drawPie(box(item), static_cast<int>(item.start * 16), static_cast<int>(item.extent * 16));
                break;
            case ItemKind::Line: {
                QPen pen(QColor(QString::fromStdString(item.fill)));
                pen.setWidthF(item.width);
                painter.setPen(pen);
                painter.drawLine(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2));
                break;
            }
            case ItemKind::Text:
                paint_text(painter, item);
                break;
            case ItemKind::Picture:
                if (!picture.isNull()) {
                    painter.drawImage(QPointF(item.x1 - picture.width() / 2.0, item.y1 - picture.height() / 2.0),
                                      picture);
                }
                break;
        }
    }
}

void App::draw_picture() {
    if (canvas == nullptr) return;
    CardInput in;
    in.has_recipe = current.has_value();
    if (current) {
        in.title = current->title;
        in.category = current->category;
        in.country = current->country;
        in.target_unit = current->target_unit;
        in.quantity_text = qty_var->text().toStdString();
    }
    in.canvas_width = canvas->width();
    in.canvas_height = canvas->height();

    _photo_img = QImage();
    if (const auto path = recipe_image_path(card_title(in), folders_)) {
        // A damaged, unreadable or vanished picture leads to the illustration, silently.
        _photo_img = photo_cache_.load(*path);
    }
    in.photo_loaded = !_photo_img.isNull();
    canvas->set_card(picture_card_items(in), _photo_img);
}

}  // namespace cuivrelle
