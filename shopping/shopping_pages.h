#pragma once
// "Ma liste de courses" on paper and in a PDF: the pages of the list in the program's page layout
// (the lines and positions of export/page_layout.h), which the PDF writer and the printing draw.

#include <vector>

#include "export/page_layout.h"
#include "shopping/shopping_store.h"

namespace cuivrelle {

// The title "MA LISTE DE COURSES" and the recipes it is for with their amounts across the page,
// then the aisles in two columns, the first column then the second, page after page: each aisle a
// heading in capitals followed by its lines ("• 3 oignons"), ticked lines left out and so every
// aisle left without a line. An aisle is never split when it fits in a column, and a heading never
// ends a column; an aisle longer than a column goes on under its heading marked "(SUITE)". The
// blank lines between aisles are dropped when that is what makes the list fit on one page. Lines
// are cut between words (at LINE_LENGTH across the page, COLUMN_LENGTH in a column), the pieces
// after the first indented. "Page n / N" at the foot of a list of several pages.
std::vector<LaidOutPage> shopping_pages(const ShoppingState& state);

}  // namespace cuivrelle
