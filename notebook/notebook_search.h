#pragma once
// Finding by the notebook: only the favourites, and the results ordered by the day last cooked or
// by rating. With neither chosen the results keep the search's score order untouched.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "notebook/notebook_store.h"
#include "recipes/recipe_db.h"

namespace cuivrelle {

enum class ResultOrder {
    SCORE,        // the search's ranking (the default)
    LAST_COOKED,  // the most recently cooked first, the never cooked after them
    RATING,       // the best rated first, the not rated after them
};

// The orders as the panel offers them, in the order of the enum: "Pertinence",
// "Dernière fois cuisinée", "Note".
const std::vector<std::string>& result_order_names();

struct NotebookFilter {
    bool favourites_only = false;
    ResultOrder order = ResultOrder::SCORE;
    // True when it changes anything: an empty search then lists every recipe it keeps, in its
    // order, in place of the welcome.
    bool active() const { return favourites_only || order != ResultOrder::SCORE; }
};

// The rows that the filter keeps, in its order; rows that the order ranks alike keep the order they
// came in (the score's). Rows without a key have no notebook.
std::vector<ResultRow> arrange_results(std::vector<ResultRow> rows,
                                       const std::unordered_map<std::int64_t, NotebookMark>& marks,
                                       const NotebookFilter& filter);

}  // namespace cuivrelle
