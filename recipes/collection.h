#pragma once
// The built-in collection: twelve records written out whole with their yields in RENDEMENTS,
// then EXTRA_RECIPES and EXTRA_RECIPES_V14 built by _rec and merged by exact title.
// RECIPES, COUNTRIES and CATEGORIES are complete before main() runs.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recipes/recipe.h"

namespace cuivrelle {

// A record written out whole; its yield comes from RENDEMENTS.
struct FullRecord {
    std::string_view title = {};
    std::string_view country = {};
    std::string_view region = {};
    std::string_view category = {};
    std::string_view type = {};
    std::string_view difficulty = {};
    std::string_view time = {};
    std::string_view servings = {};
    std::string_view keywords = {};
    std::string_view ingredients = {};
    std::string_view steps = {};
    std::string_view tips = {};
    std::string_view shopping = {};
};

// One row of the yield table.
struct Rendement {
    std::string_view title = {};
    std::string_view yield_type = {};
    double base_amount;
    std::string_view target_unit = {};
    int piece_count;
    std::string_view servings = {};
};

// The positional values that _rec takes, in their order; tips and shopping are optional.
struct RecArgs {
    std::string_view title = {};
    std::string_view country = {};
    std::string_view region = {};
    std::string_view category = {};
    std::string_view typ = {};
    std::string_view diff = {};
    std::string_view tm = {};
    std::string_view servings = {};
    double base_amount = 0;
    std::string_view unit = {};
    std::string_view keywords = {};
    std::string_view ingredients = {};
    std::string_view steps = {};
    std::string_view tips = {};
    std::string_view shopping = {};
};

// The seven words that make a unit a piece yield.
inline constexpr std::string_view PIECE_WORDS[] = {"pièces", "parts",   "crêpes",   "galettes",
                                                   "choux",  "éclairs", "baguettes"};

extern const std::span<const FullRecord> FIRST_RECIPES;
extern const std::span<const Rendement> RENDEMENTS;
extern const std::span<const RecArgs> EXTRA_RECIPES;
extern const std::span<const RecArgs> EXTRA_RECIPES_V14;

// Builds one record from positional values (see RecArgs).
Recipe _rec(const RecArgs& args);

// Applies the yield row of the record's title, if any; a record without one keeps the yield
// defaults and its servings text.
Recipe build_full_record(const FullRecord& record, std::span<const Rendement> yields);

// Appends every record of `extra` whose title is not yet in `collection` (exact comparison);
// the first record with a title wins.
void merge_by_title(std::vector<Recipe>& collection, const std::vector<Recipe>& extra);

// The assembly, exposed so that tests can run it on small lists.
std::vector<Recipe> assemble_collection(std::span<const FullRecord> first, std::span<const Rendement> yields,
                                        std::span<const RecArgs> extra, std::span<const RecArgs> extra_v14);
// "Tous", then the distinct non-empty countries in French order (french_order.h).
std::vector<std::string> build_countries(const std::vector<Recipe>& recipes);

extern const std::vector<Recipe> RECIPES;
extern const std::vector<std::string> COUNTRIES;
extern const std::vector<std::string> CATEGORIES;

}  // namespace cuivrelle
