#pragma once
// What "Importer des recettes…" reads: one file or folder of any kind the program knows, told
// apart by its content rather than its name: the web's JSON-LD (a file, a saved page with its
// JSON-LD blocks or its microdata), Paprika's .paprikarecipes and .paprikarecipe, MealMaster
// texts, Cooklang files, the folder export of Nextcloud Cookbook (recipe.json and full.jpg in a
// folder a recipe), Mealie's export, and any zip or folder that holds them, read whole. Each
// recipe comes with the file it was found in and the photo that the file gives or names.
//
// Nothing is written here: the recipes are only read, and a refusal (ExchangeError, in French:
// a zip bomb, an entry leaving its folder, a file of no known kind, a format error and its line)
// gives nothing at all.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/schema_recipe.h"
#include "recipes/recipe.h"

namespace cuivrelle {

struct ImportedRecipe {
    Recipe recipe;       // tidied as the store keeps it
    std::string source;  // the file's name, or the entry's path inside the archive or folder
    std::string photo;   // the photo's bytes, empty when there is none
    // ".jpg", ".png" or ".gif", from the photo's content; ".webp" for a WebP picture, which the
    // photo folder does not show: the window turns it into PNG before the photos are written.
    std::string photo_extension;
};

struct ImportBatch {
    std::vector<ImportedRecipe> recipes;
    std::vector<std::string> skipped;  // one French line for each recipe left out
};

// A zip read by the import is at most this large (what it unpacks to is bounded apart).
inline constexpr std::uintmax_t MAX_IMPORT_ARCHIVE_BYTES = 100ull * 1024 * 1024;
// A photo found by the import is at most this large; a larger one is left out.
inline constexpr std::size_t MAX_IMPORT_PHOTO_BYTES = 20u * 1024 * 1024;

// Reads a file or a folder whole. `progress` is called between files and inside large ones.
ImportBatch read_import(const std::filesystem::path& path, const ReadProgress& progress = {});

// The same for bytes already in memory, named `name` (its extension may help to tell a Cooklang
// file); pictures named by a file are looked for in `folder` when it is not empty.
ImportBatch read_import_bytes(std::string_view bytes, const std::string& name,
                              const std::filesystem::path& folder = {}, const ReadProgress& progress = {});

// The country of a cuisine named by its nationality: "Française" and "française" give "France",
// "Italienne" "Italie", "marocaine" "Maroc"; any other text comes back as it is.
std::string country_of_cuisine(std::string_view cuisine);

// The file dialog's filter: every kind the import reads, then every file.
inline constexpr const char* IMPORT_FILE_FILTER =
    "Recettes (*.json *.html *.htm *.paprikarecipes *.paprikarecipe *.mmf *.mm *.txt *.cook *.zip);;"
    "Tous les fichiers (*)";

}  // namespace cuivrelle
