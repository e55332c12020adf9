/*
 * Builds the recipe list that the program starts with. Whole records take their yield from a table
 * row found by title, while compact ones have theirs worked out from their unit by _rec.
 * assemble_collection puts the whole records first and merges each compact list in turn, so an
 * earlier record keeps its title. The lists at the end run all this during static initialisation,
 * each drawing on the ones before it.
 */
#include "recipes/collection.h"

#include "recipes/french_order.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace cuivrelle {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool has_piece_word(std::string_view unit) {
    return std::any_of(std::begin(PIECE_WORDS), std::end(PIECE_WORDS),
                       [&](std::string_view word) { return contains(unit, word); });
}

// Each line break becomes one separator: "farine\nbeurre" with ", " gives "farine, beurre". Blank
// lines are not skipped, so callers tidy the text first if they care.
std::string joined_lines(std::string_view text, std::string_view separator) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            out += separator;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

Recipe _rec(const RecArgs& a) {
    Recipe r;
    r.title = a.title;
    r.country = a.country;
    r.region = a.region;
    r.category = a.category;
    r.type = a.typ;
    r.difficulty = a.diff;
    r.time = a.tm;
    r.servings = a.servings;
    r.keywords = a.keywords;
    r.ingredients = a.ingredients;
    r.steps = a.steps;
    r.tips = a.tips;
    r.shopping = a.shopping.empty() ? joined_lines(a.ingredients, ", ") : std::string(a.shopping);
    // Serves twice: for the yield type and for the piece count, which drops any fraction, so 12.5
    // "choux" count as 12.
    const bool pieces = has_piece_word(a.unit);
    // Tested before the piece words, so a unit holding both is a "personnes" yield. Otherwise
    // "parts" gives "pieces" and "g de farine" gives "poids".
    if (contains(a.unit, "personne")) {
        r.yield_type = "personnes";
    } else if (pieces) {
        r.yield_type = "pieces";
    } else {
        r.yield_type = "poids";
    }
    r.base_amount = a.base_amount;
    // The piece count ignores the "personne" test: only the piece words count here.
    r.piece_count = pieces ? static_cast<std::int64_t>(a.base_amount) : 0;
    r.target_unit = a.unit;
    return r;
}

Recipe build_full_record(const FullRecord& f, std::span<const Rendement> yields) {
    Recipe r;
    r.title = f.title;
    r.country = f.country;
    r.region = f.region;
    r.category = f.category;
    r.type = f.type;
    r.difficulty = f.difficulty;
    r.time = f.time;
    r.servings = f.servings.empty() ? std::string("Pour 4 personnes") : std::string(f.servings);
    r.keywords = f.keywords;
    r.ingredients = f.ingredients;
    r.steps = f.steps;
    r.tips = f.tips;
    r.shopping = f.shopping;
    // Titles are compared byte for byte, and the first matching row is used.
    const auto row =
        std::find_if(yields.begin(), yields.end(), [&](const Rendement& y) { return y.title == f.title; });
    if (row != yields.end()) {
        r.yield_type = row->yield_type;
        r.base_amount = row->base_amount;
        r.target_unit = row->target_unit;
        r.piece_count = row->piece_count;
        // The row's text also replaces the record's own servings, or the "Pour 4 personnes" set
        // above.
        r.servings = row->servings;
    }
    return r;
}

void merge_by_title(std::vector<Recipe>& collection, const std::vector<Recipe>& extra) {
    std::unordered_set<std::string> seen;
    for (const Recipe& r : collection) seen.insert(r.title);
    for (const Recipe& r : extra) {
        // insert tells whether the title was new, so a title repeated inside `extra` is also added
        // just once.
        if (seen.insert(r.title).second) collection.push_back(r);
    }
}

std::vector<Recipe> assemble_collection(std::span<const FullRecord> first, std::span<const Rendement> yields,
                                        std::span<const RecArgs> extra, std::span<const RecArgs> extra_v14) {
    std::vector<Recipe> collection;
    // The whole records are not checked for duplicates among themselves; only the lists merged
    // after them are.
    for (const FullRecord& f : first) collection.push_back(build_full_record(f, yields));
    for (std::span<const RecArgs> list : {extra, extra_v14}) {
        std::vector<Recipe> built;
        built.reserve(list.size());
        for (const RecArgs& a : list) built.push_back(_rec(a));
        merge_by_title(collection, built);
    }
    return collection;
}

std::vector<std::string> build_countries(const std::vector<Recipe>& recipes) {
    std::set<std::string> distinct;
    for (const Recipe& r : recipes) {
        if (!r.country.empty()) distinct.insert(r.country);
    }
    // Sorted for the cook who reads the filter: "États-Unis" among the E.
    std::vector<std::string> sorted(distinct.begin(), distinct.end());
    sort_french(sorted);
    // Placed after the sort, so that "Tous" stays ahead of every country.
    std::vector<std::string> countries{"Tous"};
    countries.insert(countries.end(), sorted.begin(), sorted.end());
    return countries;
}

// Reads spans that are constant-initialised in another file, so they are already filled here.
// COUNTRIES must stay below RECIPES, because variables of one file are initialised in the order
// they are written.
const std::vector<Recipe> RECIPES =
    assemble_collection(FIRST_RECIPES, RENDEMENTS, EXTRA_RECIPES, EXTRA_RECIPES_V14);
const std::vector<std::string> COUNTRIES = build_countries(RECIPES);
// The families in French order after "Toutes".
const std::vector<std::string> CATEGORIES{"Toutes", "Boulangerie", "Cuisine", "Pâtisserie", "Technique"};

}  // namespace cuivrelle
