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
#include <filesystem>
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

// Every Recipe of a JSON text: one object, a list, an "@graph", a "mainEntity". Throws
// ExchangeError for a text that is not JSON, holds no recipe, or has a recipe without a name or
// with a property of the wrong type; then nothing is taken.
std::vector<Recipe> recipes_from_json_ld(std::string_view json);

// Every Recipe of the JSON-LD blocks of a saved web page; blocks that are not JSON or hold no
// recipe are passed over. Throws ExchangeError when no recipe is left.
std::vector<Recipe> recipes_from_html(std::string_view html);

// A .json file or a saved .html page (told apart by content), at most MAX_IMPORT_BYTES.
std::vector<Recipe> read_recipe_file(const std::filesystem::path& path);

}  // namespace cuivrelle
