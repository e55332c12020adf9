/*
 * Draws laid-out pages on a QPrinter, turning the layout's places in points into device pixels.
 * print_pages works out scale, fonts and margins once for the whole job, then walks the chosen
 * pages. Each line passes through shown, which substitutes characters, and draw_line, which
 * narrows what is too wide. The printer's state tells a cancelled job from a failed one, both when
 * the painter cannot begin and after it has ended.
 */
#include "export/print_pages.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "export/pdf_writer.h"

namespace cuivrelle {

namespace {

QFont print_font(int size) {
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(size);
    // Ligatures would be single glyphs that a reader of the printed file cannot turn back into
    // letters; the PDF export writes every letter on its own too.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void draw_line(QPainter& painter, const QFontMetricsF& metrics, double x, double y, double room,
               const QString& text) {
    const double width = metrics.horizontalAdvance(text);
    if (width <= room || width <= 0) {
        painter.drawText(QPointF(x, y), text);
        return;
    }
    // Moving the origin to the start of the baseline first keeps the line in place while it is
    // narrowed: a width of 500 in a room of 400 is scaled by 0.8 across, its height unchanged. The
    // restore keeps this scale off the next line.
    painter.save();
    painter.translate(x, y);
    painter.scale(room / width, 1.0);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

QString shown(const std::u32string& line) {
    return QString::fromStdU32String(winansi_shown(line));
}

PrintOutcome failure(const QString& description) {
    return {PrintOutcome::Result::failed, description};
}

}  // namespace

PageFormat printer_page_format(const QPrinter& printer) {
    const QSizeF paper = printer.pageLayout().fullRectPoints().size();
    // A printer that reports no paper size gets the A4 format, so the layout never starts from an
    // empty page.
    if (paper.width() <= 0 || paper.height() <= 0) return A4_PAGE;
    return page_format(paper.width(), paper.height());
}

PrintOutcome print_pages(QPrinter& printer, const std::vector<LaidOutPage>& pages,
                         const PageFormat& laid_out_for) {
    // Positions count from the paper's corner, as in the PDF, not from the printable area.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (printer.printerState() == QPrinter::Aborted) return {PrintOutcome::Result::cancelled, {}};
        return failure(QStringLiteral("l'imprimante n'a pas pu être ouverte"));
    }
    // A layout for a larger paper is drawn smaller, in proportion: the painter scales it, and the
    // paper counts as larger by as much.
    const QSizeF points = printer.pageLayout().fullRectPoints().size();
    // Capped at 1, so a smaller layout is never enlarged. A layout of 600 by 800 points on paper
    // of 300 by 500 gives min(1, 0.5, 0.625) = 0.5.
    double shrink = 1.0;
    if (points.width() > 0 && points.height() > 0 && laid_out_for.width > 0 && laid_out_for.height > 0) {
        shrink = std::min({1.0, points.width() / laid_out_for.width, points.height() / laid_out_for.height});
    }
    // The painter counts in device pixels; the layout's places are in points.
    const double unit_x = printer.logicalDpiX() / 72.0;
    const double unit_y = printer.logicalDpiY() / 72.0;
    const QRectF device_paper = printer.paperRect(QPrinter::DevicePixel);
    // Measured in the painter's scaled units: at a shrink of 0.5 the paper counts as twice as
    // wide, so margins and foot still reach its real edges.
    const QRectF paper(0, 0, device_paper.width() / shrink, device_paper.height() / shrink);
    const QFont text_font = print_font(TEXT_SIZE);
    const QFont foot_font = print_font(FOOT_SIZE);
    // Measured against the printer, so that text widths are in the same device pixels as the room
    // they are compared with.
    const QFontMetricsF text_metrics(text_font, &printer);
    const QFontMetricsF foot_metrics(foot_font, &printer);
    const double left = LEFT_MARGIN * unit_x;
    const double room = paper.width() - 2.0 * left;

    const QPageRanges ranges = printer.pageRanges();
    bool first = true;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        if (!ranges.isEmpty() && !ranges.contains(static_cast<int>(n + 1))) continue;
        // The painter's begin has already opened the first sheet. The flag follows pages printed,
        // not n, because a range may start at page 3.
        if (!first && !printer.newPage()) break;
        first = false;
        // Without the reset, the shrink would multiply from page to page.
        painter.resetTransform();
        painter.scale(shrink, shrink);
        painter.setFont(text_font);
        const LaidOutPage& page = pages[n];
        const bool two = !page.second.empty();
        const double second_left = SECOND_COLUMN_X * unit_x;
        for (std::size_t k = 0; k < page.lines.size(); ++k) {
            const double y = (TOP_TO_FIRST_BASELINE + static_cast<double>(k) * LINE_STEP) * unit_y;
            // Lines beside the second column stop 10 points before it; those above second_from may
            // use the full width.
            const double line_room = two && k >= page.second_from ? second_left - left - 10 * unit_x : room;
            draw_line(painter, text_metrics, left, y, line_room, shown(page.lines[k]));
        }
        for (std::size_t k = 0; k < page.second.size(); ++k) {
            const double y =
                (TOP_TO_FIRST_BASELINE + static_cast<double>(page.second_from + k) * LINE_STEP) * unit_y;
            draw_line(painter, text_metrics, second_left, y, paper.width() - left - second_left,
                      shown(page.second[k]));
        }
        if (!pages[n].foot.empty()) {
            painter.setFont(foot_font);
            const QString foot = shown(pages[n].foot);
            const double x = (paper.width() - foot_metrics.horizontalAdvance(foot)) / 2.0;
            painter.drawText(QPointF(x, paper.height() - FOOT_BASELINE * unit_y), foot);
        }
    }
    // Ended before the state is read, so that errors in finishing the job count too.
    painter.end();

    switch (printer.printerState()) {
        case QPrinter::Aborted:
            return {PrintOutcome::Result::cancelled, {}};
        case QPrinter::Error:
            return failure(QStringLiteral("l'impression a échoué"));
        default:
            return {};
    }
}

}  // namespace cuivrelle
