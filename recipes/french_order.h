#pragma once
// The order of a list sorted for a person: French collation (ICU's "fr" rules), so that accented
// capitals sort among their letter ("États-Unis" among the E, not after "Ukraine").

#include <string>
#include <string_view>
#include <vector>

namespace cuivrelle {

// True when `a` comes before `b` in French order; texts the collation finds equal compare by their
// bytes, so the order is total and stable from run to run.
bool french_less(std::string_view a, std::string_view b);

// Sorts the texts in French order.
void sort_french(std::vector<std::string>& texts);

}  // namespace cuivrelle
