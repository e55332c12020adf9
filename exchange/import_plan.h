#pragma once
// What an import will do, decided before anything is written: the recipes already present
// exactly (left out), those whose title a stored recipe has with another content (the cook
// chooses once for the whole file: keep both, replace or skip), the titles that will be renamed
// " (importée)", the preview of it all; then the writing, in one transaction, and the photos
// after it has committed, each through a temporary file renamed into place.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "exchange/import_files.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"

namespace cuivrelle {

struct ImportReview {
    std::vector<std::size_t> identical;  // recipes of the batch that the collection holds as they are
    struct Clash {
        std::size_t index;                // in the batch
        std::optional<std::int64_t> row;  // the own row of that title; none for a built-in recipe
    };
    std::vector<Clash> clashing;  // same title as a stored recipe, other content
};

// Compares every recipe of the batch with the stored one of its title. Reads the store only.
ImportReview review_import(RecipeDB& db, const ImportBatch& batch);

// What to do with the recipes of `clashing`.
enum class SameTitle { keep_both, replace, skip };

struct ImportPlan {
    std::vector<ImportedRecipe> recipes;                 // to write, in the file's order
    std::vector<std::optional<std::int64_t>> replacing;  // for each, the own row it replaces
    std::size_t identical = 0;                           // left out: already there as they are
    std::size_t skipped = 0;                             // left out: same title, and the cook chose to skip
    std::size_t renamed = 0;                             // will be written with " (importée)"
};

// The recipes to write. A built-in recipe cannot be replaced: under `replace` its clash is kept
// beside it, renamed. Reads the store's titles once.
ImportPlan plan_import(RecipeDB& db, ImportBatch batch, const ImportReview& review, SameTitle same_title);

// The question asked once when titles clash: how many, and the first few of them.
std::string clash_question_text(const ImportBatch& batch, const ImportReview& review);

// The preview of an import of several recipes: how many, their titles each with its source file
// (the first PREVIEW_NAMED_MAX, then a count of the others), how many will be renamed and how many
// are left out.
std::string import_preview_text(const ImportPlan& plan);
inline constexpr std::size_t PREVIEW_NAMED_MAX = 12;

// Writes the plan in one transaction (insert_imported_recipes); `also` is told each recipe written
// with its place in plan.recipes, inside that transaction.
ImportOutcome write_import(RecipeDB& db, const ImportPlan& plan, const ImportProgress& progress = {},
                           const AlsoImport& also = {});

// After the transaction committed: each stored recipe's photo into `folder` under its title's
// name (slug + extension), written whole through a temporary file and renamed, then the photos
// of that name with the other extensions removed. The French lines of the photos that could not
// be written; the recipes stay.
std::vector<std::string> write_import_photos(const ImportOutcome& outcome, const ImportPlan& plan,
                                             const std::filesystem::path& folder);

}  // namespace cuivrelle
