#include "planner/week_print.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <array>

namespace cuivrelle {

namespace {

// Between the paper's edges and the page's content, in points.
constexpr double MARGIN = 36.0;
// The day column's share of the table's width; the two meals share the rest.
constexpr double DAY_SHARE = 0.22;
// Below this factor the page would be unreadable anyway; the layout stops shrinking there.
constexpr double SMALLEST_FACTOR = 0.05;

QFont print_font(double size, bool bold = false) {
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size);
    font.setBold(bold);
    // Ligatures would be single glyphs that a reader of the PDF cannot turn back into letters.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Lays out a paragraph `width` device pixels wide, cut between words (within a word longer than the
// width); draws it with its top-left corner at `at` when a painter is given. Returns its height.
double paragraph(QPaintDevice* device, QPainter* painter, const QString& text, const QFont& font, QPointF at,
                 double width) {
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    if (painter != nullptr) layout.draw(painter, at);
    return height;
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The page laid out at one text size on a page of `width` by `height` device pixels: what each
// part takes, and whether it all fits.
struct Layout {
    double size = WEEK_PRINT_LARGEST;
    double width = 0;
    double pad = 0;  // inside each cell
    double gap = 0;  // between two recipes of a meal
    double heading = 0;
    double week = 0;
    double header = 0;
    std::array<double, 7> rows{};
    double total = 0;

    double day_width() const { return width * DAY_SHARE; }
    double meal_width() const { return width * (1.0 - DAY_SHARE) / 2.0; }
};

class Page {
public:
    Page(QPrinter& printer, const WeekSheet& sheet) : printer_(printer), sheet_(sheet) {
        unit_ = printer.logicalDpiY() / 72.0;
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        width_ = paper.width() - 2 * MARGIN * unit_;
        height_ = paper.height() - 2 * MARGIN * unit_;
        choose();
    }

    double size() const { return layout_.size; }

    void draw(QPainter& painter) {
        const Layout& l = layout_;
        painter.save();
        painter.translate(MARGIN * unit_, MARGIN * unit_);
        painter.scale(factor_, factor_);
        painter.setPen(QColor("#111827"));
        double y = 0;
        paragraph(&printer_, &painter, q(sheet_.heading), heading_font(l.size), {0, y}, l.width);
        y += l.heading;
        painter.setPen(QColor("#374151"));
        paragraph(&printer_, &painter, q(sheet_.week), week_font(l.size), {0, y}, l.width);
        y += l.week + l.size * unit_;

        // The rows share what room is left, so the table fills the page.
        const double table_top = y;
        const double spare = std::max(0.0, height_ / factor_ - l.total) / 7.0;
        const double x_meal[2] = {l.day_width(), l.day_width() + l.meal_width()};
        painter.fillRect(QRectF(0, y, l.width, l.header), QColor("#E5E7EB"));
        painter.setPen(QColor("#111827"));
        for (std::size_t m = 0; m < 2; ++m) {
            paragraph(&printer_, &painter, q(std::string(meal_heading(MEALS[m]))), print_font(l.size, true),
                      {x_meal[m] + l.pad, y + l.pad}, l.meal_width() - 2 * l.pad);
        }
        y += l.header;
        std::array<double, 8> lines{};
        for (std::size_t d = 0; d < 7; ++d) {
            const WeekSheet::DayRow& row = sheet_.days[d];
            const double height = l.rows[d] + spare;
            // The weekend shaded, as on a calendar.
            if (d >= 5) painter.fillRect(QRectF(0, y, l.width, height), QColor("#F3F4F6"));
            painter.setPen(QColor("#111827"));
            const double name = paragraph(&printer_, &painter, q(row.name), print_font(l.size, true),
                                          {l.pad, y + l.pad}, l.day_width() - 2 * l.pad);
            paragraph(&printer_, &painter, q(row.date), print_font(l.size), {l.pad, y + l.pad + name},
                      l.day_width() - 2 * l.pad);
            for (std::size_t m = 0; m < 2; ++m) {
                double at = y + l.pad;
                for (const std::string& line : row.meals[m]) {
                    at += paragraph(&printer_, &painter, q(line), print_font(l.size), {x_meal[m] + l.pad, at},
                                    l.meal_width() - 2 * l.pad) +
                          l.gap;
                }
            }
            lines[d] = y;
            y += height;
        }
        lines[7] = y;

        QPen pen(QColor("#6B7280"));
        pen.setWidthF(0.6 * unit_);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0, table_top, l.width, y - table_top));
        painter.drawLine(QPointF(0, table_top + l.header), QPointF(l.width, table_top + l.header));
        for (double line : lines) painter.drawLine(QPointF(0, line), QPointF(l.width, line));
        for (double x : x_meal) painter.drawLine(QPointF(x, table_top), QPointF(x, y));
        painter.restore();
    }

private:
    QFont heading_font(double size) const { return print_font(size * 1.7, true); }
    QFont week_font(double size) const { return print_font(size * 1.15); }

    Layout measure(double size, double width) const {
        Layout l;
        l.size = size;
        l.width = width;
        l.pad = 0.45 * size * unit_;
        l.gap = 0.25 * size * unit_;
        l.heading = paragraph(&printer_, nullptr, q(sheet_.heading), heading_font(size), {}, width);
        l.week = paragraph(&printer_, nullptr, q(sheet_.week), week_font(size), {}, width);
        const double one_line =
            paragraph(&printer_, nullptr, QStringLiteral("Midi"), print_font(size, true), {}, width);
        l.header = one_line + 2 * l.pad;
        l.total = l.heading + l.week + size * unit_ + l.header;
        for (std::size_t d = 0; d < 7; ++d) {
            const WeekSheet::DayRow& row = sheet_.days[d];
            // The day's name, its date below.
            double tallest =
                paragraph(&printer_, nullptr, q(row.name), print_font(size, true), {},
                          l.day_width() - 2 * l.pad) +
                paragraph(&printer_, nullptr, q(row.date), print_font(size), {}, l.day_width() - 2 * l.pad);
            for (const std::vector<std::string>& meal : row.meals) {
                double height = 0;
                for (const std::string& line : meal) {
                    height += paragraph(&printer_, nullptr, q(line), print_font(size), {},
                                        l.meal_width() - 2 * l.pad);
                }
                if (!meal.empty()) height += l.gap * static_cast<double>(meal.size() - 1);
                tallest = std::max(tallest, height);
            }
            l.rows[d] = std::max(tallest, one_line) + 2 * l.pad;
            l.total += l.rows[d];
        }
        return l;
    }

    // The largest size that fits; at the smallest size, the page drawn smaller until it fits.
    void choose() {
        for (double size = WEEK_PRINT_LARGEST; size >= WEEK_PRINT_SMALLEST; size -= 0.5) {
            layout_ = measure(size, width_);
            if (layout_.total <= height_) return;
        }
        layout_ = measure(WEEK_PRINT_SMALLEST, width_);
        while (layout_.total > height_ / factor_ && factor_ > SMALLEST_FACTOR) {
            factor_ *= 0.9;
            layout_ = measure(WEEK_PRINT_SMALLEST, width_ / factor_);
        }
    }

    QPrinter& printer_;
    const WeekSheet& sheet_;
    double unit_ = 1;  // device pixels to a point
    double width_ = 0;
    double height_ = 0;
    double factor_ = 1;  // the page drawn this much smaller
    Layout layout_;
};

}  // namespace

double week_print_text_size(QPrinter& printer, const WeekSheet& sheet) {
    printer.setFullPage(true);
    return Page(printer, sheet).size();
}

std::optional<QString> print_week_sheet(QPrinter& printer, const WeekSheet& sheet) {
    // Positions count from the paper's corner.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (printer.printerState() == QPrinter::Aborted) return std::nullopt;
        return QStringLiteral("l'imprimante n'a pas pu être ouverte");
    }
    Page page(printer, sheet);
    page.draw(painter);
    painter.end();
    if (printer.printerState() == QPrinter::Error) return QStringLiteral("l'impression a échoué");
    return std::nullopt;
}

}  // namespace cuivrelle
