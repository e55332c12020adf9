/*
 * Filters and orders search results by notebook marks looked up by row key. Favourites are
 * filtered first, then the rows kept are sorted. The sorts are stable, so rows that tie stay in
 * the order they came in. An inactive filter hands the rows back untouched.
 */
#include "notebook/notebook_search.h"

#include <algorithm>
#include <utility>

namespace cuivrelle {

// The position of a name is the value of its ResultOrder, so both lists must change together.
const std::vector<std::string>& result_order_names() {
    static const std::vector<std::string> NAMES = {"Pertinence", "Dernière fois cuisinée", "Note"};
    return NAMES;
}

std::vector<ResultRow> arrange_results(std::vector<ResultRow> rows,
                                       const std::unordered_map<std::int64_t, NotebookMark>& marks,
                                       const NotebookFilter& filter) {
    if (!filter.active()) return rows;
    // Static because mark_of returns a reference to it.
    static const NotebookMark NONE;
    const auto mark_of = [&](const ResultRow& row) -> const NotebookMark& {
        if (!row.id) return NONE;
        const auto found = marks.find(*row.id);
        return found == marks.end() ? NONE : found->second;
    };
    if (filter.favourites_only) {
        std::erase_if(rows, [&](const ResultRow& row) { return !mark_of(row).favourite; });
    }
    if (filter.order == ResultOrder::SCORE) return rows;
    // Each row's mark is looked up once, not at every comparison.
    std::vector<std::pair<NotebookMark, ResultRow>> marked;
    marked.reserve(rows.size());
    for (ResultRow& row : rows) marked.emplace_back(mark_of(row), std::move(row));
    if (filter.order == ResultOrder::LAST_COOKED) {
        std::stable_sort(marked.begin(), marked.end(), [](const auto& a, const auto& b) {
            const std::optional<Day>& x = a.first.last_cooked;
            const std::optional<Day>& y = b.first.last_cooked;
            // Of two cooked rows the later day goes first; a cooked row goes before an uncooked
            // one, and two uncooked rows tie.
            if (x && y) return *x > *y;
            return x.has_value() && !y.has_value();
        });
    } else {
        std::stable_sort(marked.begin(), marked.end(),
                         [](const auto& a, const auto& b) { return a.first.rating > b.first.rating; });
    }
    rows.clear();
    for (auto& [mark, row] : marked) rows.push_back(std::move(row));
    return rows;
}

}  // namespace cuivrelle
