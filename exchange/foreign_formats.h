#pragma once
// The recipe files of other programs, each turned into schema.org Recipe objects that the JSON-LD
// reader then reads as it reads a page (exchange/schema_recipe.h): one set of rules for yields,
// times, categories and steps whatever the file came from. Plain texts are written with "&" and
// "<" escaped, so that the reader's HTML decoding gives them back as they were.
//
// Every reader throws ExchangeError for a file it cannot read; a format error names its line.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace cuivrelle {

// One recipe of another program's file: its schema.org object, and its photo when the file
// carries it (the bytes) or names it (`image`, a path relative to the file's folder).
struct ForeignRecipe {
    nlohmann::json object;
    std::string photo;
    std::string image;
};

// A step of the method, as a schema.org HowToStep of `text` (escaped here), put into `section`
// (a HowToSection's itemListElement) when there is one, else into `steps`.
void add_how_to_step(nlohmann::json& steps, nlohmann::json* section, std::string_view text);

// The text without the spaces, tabs and line ends around it.
std::string trimmed(std::string_view text);

// A text as the JSON-LD reader's HTML decoding gives it back: "&" and "<" escaped.
std::string html_escaped(std::string_view text);

// The bytes of a base64 text (white space ignored); throws ExchangeError when it is not base64.
std::string base64_decoded(std::string_view text);

// A text in UTF-8: itself when it is valid UTF-8, else read as Windows-1252 (Latin-1 with the
// French letters of 0x80-0x9F, "œ" among them).
std::string utf8_from_legacy(std::string_view bytes);

// One recipe of a Paprika export, its JSON object unpacked (name, ingredients, directions, notes,
// servings, prep_time, cook_time, total_time, categories, source, source_url, photo_data…).
ForeignRecipe paprika_recipe(const nlohmann::json& object, const std::string& file);
// Whether a JSON object has the shape of one.
bool is_paprika_object(const nlohmann::json& object);

// One recipe of a Mealie export (recipe_ingredient with quantity, unit, food and note;
// recipe_instructions with their titles; recipe_yield, the times, categories, tags, notes).
ForeignRecipe mealie_recipe(const nlohmann::json& object, const std::string& file);
bool is_mealie_object(const nlohmann::json& object);

// Every recipe of a MealMaster text (both header styles, several recipes a file).
std::vector<ForeignRecipe> mealmaster_recipes(std::string_view text, const std::string& file);
// Whether a text holds a MealMaster header line.
bool looks_like_mealmaster(std::string_view text);

// The recipe of a Cooklang text; `stem` titles it when its metadata does not.
ForeignRecipe cooklang_recipe(std::string_view text, const std::string& file, const std::string& stem);
// Whether a text reads as Cooklang: its metadata or an ingredient with braces.
bool looks_like_cooklang(std::string_view text);

}  // namespace cuivrelle
