#pragma once
// "Ma liste de courses" on paper and in a PDF: the pages of the list in the program's page layout
// (the lines and positions of export/page_layout.h), which the PDF writer and the printing draw.

#include <vector>

#include "export/page_layout.h"
#include "shopping/shopping_store.h"

namespace cuivrelle {

// The title "MA LISTE DE COURSES", the recipes it is for with their amounts, then each aisle as a
// heading in capitals followed by its lines ("• 3 oignons"), ticked lines left out and so every
// aisle left without a line. An aisle is never split when it fits on a page, and a heading never
// ends a page; an aisle longer than a page goes on under its heading marked "(SUITE)". The blank
// lines between aisles are dropped when that is what makes the list fit on one page. Lines longer
// than LINE_LENGTH are cut between words, the rest indented. "Page n / N" at the foot of a list of
// several pages.
std::vector<LaidOutPage> shopping_pages(const ShoppingState& state);

}  // namespace cuivrelle
