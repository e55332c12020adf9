#pragma once
// The notebook in the program's recipe files: an export of recipes carries, in each recipe that has
// one, its notebook as one more property of the program's namespace (see exchange/schema_recipe.h),
//
//   "cuivrelle:notebook": {"favourite": true, "rating": 4, "notes": "Moins de sucre.",
//                          "cooked": [{"date": "2026-12-21", "note": "pour Noël"}]}
//
// and the import gives it back to the recipe it stored. Other readers of the file pass it over; a
// notebook or a part of it that is not as written here is left out, and never refuses an import.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/import_plan.h"
#include "notebook/notebook_store.h"
#include "recipes/own_recipes.h"

namespace cuivrelle {

// The recipes as recipes_to_json_ld writes them, each with its notebook read from the store (none
// for a recipe without a key or with an empty notebook).
std::string recipes_with_notebooks_json_ld(const std::vector<Recipe>& recipes, NotebookStore& notebooks);

// A notebook found in a file, with the name of its recipe there.
struct FileNotebook {
    std::string name;
    Notebook notebook;  // its journal without keys, newest first
};

// The notebooks of a JSON-LD text, in the order of their recipes; none for a text that is not JSON.
std::vector<FileNotebook> notebooks_in_json_ld(std::string_view json);

// The same for a file of at most MAX_IMPORT_BYTES (a saved web page has none).
std::vector<FileNotebook> notebooks_in_file(const std::filesystem::path& path);

// For each recipe of `read` (as the file's reader gave them, in the file's order) the notebook of its
// name in the file, or none; a name found several times gives its notebooks in turn.
std::vector<const Notebook*> notebooks_by_recipe(const std::vector<FileNotebook>& found,
                                                 const std::vector<Recipe>& read);

// Writes the plan (write_import) and, in the same transaction, gives each recipe written the
// notebook of the recipe of the file it came from (notebooks_by_recipe of plan.recipes): a notebook
// that cannot be written takes the whole import back. `attached`, when given, is told how many
// recipes got one.
ImportOutcome write_import_with_notebooks(RecipeDB& store, const ImportPlan& plan,
                                          const std::vector<FileNotebook>& found,
                                          const ImportProgress& progress = {},
                                          std::size_t* attached = nullptr);

// Gives each recipe that an import stored (`outcome.stored`, in the order of `read`, the recipes as
// the file's reader gave them) the notebook of its name in the file; a name found several times
// gives its notebooks in turn. One transaction; returns how many recipes got one.
std::size_t attach_imported_notebooks(NotebookStore& notebooks, const std::vector<FileNotebook>& found,
                                      const std::vector<Recipe>& read, const ImportOutcome& outcome);

}  // namespace cuivrelle
