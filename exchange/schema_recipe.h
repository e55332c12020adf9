#pragma once
// Recipes in the web's recipe format: schema.org Recipe objects in JSON-LD, as recipe sites
// publish them and other recipe programs read them. Reading takes the untidy shapes that real
// pages use.
//
// Writing gives the standard properties (recipeCategory as one text, totalTime, and prepTime and
// cookTime when the time names them, in ISO 8601) and, beside them, the program's own fields as
// properties of the recipe in Orvaleine's namespace for Cuivrelle, https://orvaleine.fr/cuivrelle/ns#,
// declared in the context under the prefix "cuivrelle":
//
//   "@context": ["https://schema.org", {"cuivrelle": "https://orvaleine.fr/cuivrelle/ns#"}],
//   "cuivrelle:region": "Bretagne", "cuivrelle:dishType": "Biscuit", "cuivrelle:yieldType": "pieces",
//   "cuivrelle:baseAmount": 20, "cuivrelle:pieceCount": 20, ...
//
// so that a JSON-LD processor keeps them (no key is one that the schema.org context turns into a
// keyword, as "type" and "id") and a file exported here reads back exactly. The files of earlier
// versions, with the fields in a "cuivrelle:fiche" object, still read as they did.

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "recipes/recipe.h"

namespace cuivrelle {

// A file or text that holds no readable recipe; what() is the French message for the user.
class ExchangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Larger files are refused before they are read.
inline constexpr std::size_t MAX_IMPORT_BYTES = 10 * 1024 * 1024;

// One recipe as an object, a list as an "@graph", always with the schema.org context.
std::string recipes_to_json_ld(const std::vector<Recipe>& recipes);

// Called now and then while a file is read (every few thousand values of the text and every few
// hundred recipes), so that the window can answer during a long read; answering false stops the
// reading with ReadCancelled.
using ReadProgress = std::function<bool()>;

// A read that its progress stopped.
class ReadCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "lecture annulée"; }
};

// What a file gives the import: its recipes, tidied as the store keeps them, in file order, and
// for each recipe that had to be left out one French line that names it and says why.
struct RecipeFileContent {
    std::vector<Recipe> recipes;
    std::vector<std::string> skipped;
};

// Every Recipe of a JSON text: one object, a list, an "@graph", a "mainEntity". A number that no
// double holds (1e400, a 400-digit integer) breaks nothing: in a property the import does not
// read it is ignored, in one it reads that recipe is left out (a line in `skipped`). Throws
// ExchangeError for a text that is not JSON, holds no readable recipe, or has a recipe without a
// visible name or with a property of the wrong type; then nothing is taken.
RecipeFileContent read_json_ld_recipes(std::string_view json, const ReadProgress& progress = {});

// The same, for a text whose every recipe must be read (the program's own files): a recipe that
// would be left out refuses the whole text with ExchangeError, which says which and why.
std::vector<Recipe> recipes_from_json_ld(std::string_view json);

// Every Recipe of the JSON-LD blocks of a saved web page; blocks that are not JSON or hold no
// recipe are passed over, and a block that the JSON reader refuses is passed over with a line in
// `skipped`: one bad block never hides the others. Throws ExchangeError when no recipe is left.
RecipeFileContent read_html_recipes(std::string_view html, const ReadProgress& progress = {});

// The recipes of read_html_recipes alone.
std::vector<Recipe> recipes_from_html(std::string_view html);

// The import's entry point: a file of at most MAX_IMPORT_BYTES in any format the import reads,
// told apart by content (a saved .html page begins with "<", else JSON-LD). A new format gets its
// reader beside these two, returning a RecipeFileContent, and its test of content here.
RecipeFileContent read_recipe_file(const std::filesystem::path& path, const ReadProgress& progress = {});

}  // namespace cuivrelle
