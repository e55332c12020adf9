/*
 * Builds the French sentences about the menu from titles, slots and counts, without reading the
 * store. Titles are quoted by one shared helper, and days and meals are worded by slot_text.
 */
#include "planner/menu_texts.h"

#include <charconv>

namespace cuivrelle {

namespace {

std::string guillemets(const std::string& title) {
    return "« " + title + " »";
}

}  // namespace

std::string placed_text(const std::string& title, const Slot& slot) {
    return guillemets(title) + " est au menu du " + slot_text(slot) + ".";
}

std::string unplaced_text(const std::string& title, const Slot& slot) {
    return guillemets(title) + " n'est plus au menu du " + slot_text(slot) + ".";
}

std::string shopping_added_text(std::size_t recipes) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, recipes);
    // to_chars writes no closing zero, so the text is cut at the end it returns. 24 characters
    // hold the 20 digits of the largest 64-bit count.
    const std::string count(buffer, ec == std::errc() ? end : buffer);
    if (recipes == 1) return "1 recette du menu ajoutée à « Ma liste de courses ».";
    return count + " recettes du menu ajoutées à « Ma liste de courses ».";
}

std::string removed_places_text(const std::vector<RemovedPlace>& removed) {
    // Grouped by title, in the order the titles first come.
    std::vector<std::pair<std::string, std::vector<std::string>>> by_title;
    for (const RemovedPlace& place : removed) {
        auto found = by_title.begin();
        while (found != by_title.end() && found->first != place.title) ++found;
        // The iterator is taken from insert, since adding to the vector may move its elements and
        // leave the old one dangling.
        if (found == by_title.end()) found = by_title.insert(by_title.end(), {place.title, {}});
        found->second.push_back(slot_text(place.slot));
    }
    std::string text;
    for (const auto& [title, places] : by_title) {
        if (!text.empty()) text += "\n";
        text += "La recette " + guillemets(title) + " n'existe plus : elle est retirée du menu (";
        // The separator goes before each place but the first, so two places read "(A ; B)".
        for (std::size_t k = 0; k < places.size(); ++k) text += (k ? " ; " : "") + places[k];
        text += ").";
    }
    return text;
}

}  // namespace cuivrelle
