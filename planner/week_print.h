#pragma once
// The week's menu on paper: one page, whatever the week holds. The heading and the table of the
// seven days by the two meals are laid out at the largest text size that fits the page, down to a
// small floor, below which the whole page is drawn smaller still; what room is left goes to the
// days evenly, so an empty week is a grid to write in.

#include <QString>
#include <optional>

#include "planner/week_sheet.h"

class QPrinter;

namespace cuivrelle {

// The largest and smallest sizes of the table's text, in points.
inline constexpr double WEEK_PRINT_LARGEST = 11.0;
inline constexpr double WEEK_PRINT_SMALLEST = 6.0;

// Paints the sheet on the printer as one page. Returns why it failed, in French, or nothing when
// it was printed or the printing system cancelled it.
std::optional<QString> print_week_sheet(QPrinter& printer, const WeekSheet& sheet);

// The text size that the sheet's table is laid out at on this printer's page (for the tests and
// the preview: the largest size that fits, the smallest one when none does).
double week_print_text_size(QPrinter& printer, const WeekSheet& sheet);

}  // namespace cuivrelle
