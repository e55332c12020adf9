#include "ui/results_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

namespace cuivrelle {

namespace {

// A line the style draws as plain text on its background: one line of text and nothing else, not
// selected, not focused, not being edited.
bool plain_line(const QStyleOptionViewItem& option) {
    const QStyleOptionViewItem::ViewItemFeatures other = QStyleOptionViewItem::WrapText |
                                                         QStyleOptionViewItem::HasCheckIndicator |
                                                         QStyleOptionViewItem::HasDecoration;
    const QStyle::State states = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing;
    return (option.features & QStyleOptionViewItem::HasDisplay) && !(option.features & other) &&
           !(option.state & states) && !option.text.isEmpty() && !option.text.contains(QChar::LineSeparator);
}

}  // namespace

ResultLineDelegate::ResultLineDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

ResultLineDelegate::~ResultLineDelegate() = default;

const ResultLineDelegate::Line& ResultLineDelegate::laid_out(const QString& text, const QFont& font,
                                                             int width, Qt::LayoutDirection direction,
                                                             Qt::Alignment alignment) const {
    const QString font_key = font.key();
    std::shared_ptr<Line>& kept = lines_[text];
    if (kept && kept->font_key == font_key && kept->width == width && kept->direction == direction &&
        kept->alignment == alignment) {
        return *kept;
    }
    if (lines_.size() > KEPT_LINES) {
        lines_.clear();
        return laid_out(text, font, width, direction, alignment);
    }
    auto line = std::make_shared<Line>();
    line->font_key = font_key;
    line->width = width;
    line->direction = direction;
    line->alignment = alignment;
    // The text option and the line of the style's own layout of an item's text.
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(direction);
    option.setAlignment(QStyle::visualAlignment(direction, alignment));
    line->layout = std::make_unique<QTextLayout>(text, font);
    line->layout->setTextOption(option);
    line->layout->setCacheEnabled(true);  // the glyphs shaped to lay it out are those drawn
    line->layout->beginLayout();
    QTextLine first = line->layout->createLine();
    bool one_line = first.isValid();
    if (one_line) {
        first.setLineWidth(width);
        first.setPosition(QPointF(0, 0));
        one_line = !line->layout->createLine().isValid();
    }
    line->layout->endLayout();
    line->fits = one_line && first.naturalTextWidth() <= width;
    line->size = line->layout->boundingRect().size().toSize();
    kept = std::move(line);
    return *kept;
}

void ResultLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!plain_line(opt)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();

    // The item without its text: its background as the style draws it, and the text's rectangle,
    // which depends on the item's rectangle and parts, not on the text.
    QStyleOptionViewItem blank = opt;
    blank.text.clear();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect text_rect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &blank, widget).adjusted(margin, 0, -margin, 0);
    const Line& line = laid_out(opt.text, opt.font, text_rect.width(), opt.direction, opt.displayAlignment);
    if (!line.fits) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    style->drawControl(QStyle::CE_ItemViewItem, &blank, painter, widget);

    // The text, in the item's clip, in the colour and at the place the style gives it.
    painter->save();
    painter->setClipRegion(painter->hasClipping() ? (painter->clipRegion() & opt.rect) : QRegion(opt.rect));
    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    painter->setPen(opt.palette.color(group, QPalette::Text));
    const QRect placed =
        QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, line.size, text_rect);
    line.layout->draw(painter, QPointF(text_rect.x(), placed.top()));
    painter->restore();
}

}  // namespace cuivrelle
