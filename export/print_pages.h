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

// Prints the pages that the printer's page ranges choose (all when none is chosen), each line in a
// standard sans-serif font at 12 pt. A line that this font makes wider than the paper between its
// margins is narrowed to fit, so that it is printed whole.
PrintOutcome print_pages(QPrinter& printer, const std::vector<LaidOutPage>& pages);

}  // namespace cuivrelle
