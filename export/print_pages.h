#pragma once
// The laid-out pages drawn on a printer, at the places where the PDF writer puts them.

#include <QString>
#include <vector>

#include "export/page_layout.h"

class QPrinter;

namespace cuivrelle {

struct PrintOutcome {
    enum class Result { printed, cancelled, failed };
    Result result = Result::printed;
    QString description;  // why it failed, in French
};

// The layout's format for the printer's paper as it is set up (its size and orientation), so that
// the lines of a page end above its foot on any paper: A4, Letter, A5...
PageFormat printer_page_format(const QPrinter& printer);

// Prints the pages that the printer's page ranges choose (all when none is chosen), each line in a
// standard sans-serif font at 12 pt. A line that this font makes wider than the paper between its
// margins is narrowed to fit, so that it is printed whole. Pages laid out for a larger paper than
// the printer's (`laid_out_for`; the shopping list's two columns are laid out for A4) are printed
// smaller, whole, in proportion, so that no line and no foot falls off the paper.
PrintOutcome print_pages(QPrinter& printer, const std::vector<LaidOutPage>& pages,
                         const PageFormat& laid_out_for = A4_PAGE);

}  // namespace cuivrelle
