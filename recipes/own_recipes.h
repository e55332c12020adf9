#pragma once
// The cook's own recipes: the rows of the store whose title is not one of the built-in collection.
// The start-up synchronisation restores every built-in title, so those rows are never written
// here; the user's rows are added, changed and deleted, each write in one transaction with its
// checks, so that two running copies cannot slip a clashing title in between.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "recipes/recipe.h"
#include "recipes/recipe_db.h"

namespace cuivrelle {

// The form's fields that a check can refuse; `none` for a refusal that no field causes.
enum class RecipeField { none, title, category, base_amount };

// What a check refused: the field to mend and the French message, or nothing (`ok`).
struct RecipeProblem {
    RecipeField field = RecipeField::none;
    std::string message;
    bool ok() const { return message.empty(); }
};

// A write that the checks refuse; what() is the French message for the user, field() the field
// that causes it (`none` when no field does, as for a row deleted meanwhile).
class OwnRecipeError : public std::runtime_error {
public:
    explicit OwnRecipeError(const std::string& message, RecipeField field = RecipeField::none)
        : std::runtime_error(message), field_(field) {}
    RecipeField field() const { return field_; }

private:
    RecipeField field_;
};

// True when the title (compared exactly, as the synchronisation does) is a built-in recipe's.
bool is_builtin_title(std::string_view title);

// The four families a recipe belongs to ("Cuisine", "Pâtisserie", "Boulangerie", "Technique").
const std::vector<std::string>& recipe_families();

// Reads an amount as typed: "4", "1,5", "1.5", " 12 ". Nothing for anything else.
std::optional<double> parse_amount(std::string_view text);

// Whether a text holds a character that can be seen: one that is not white space, a control
// character, a format character (the zero-width space and joiners, U+2060...) or another default
// ignorable code point. A title needs one.
bool has_visible_character(std::string_view text);

// Tidies a recipe as the store keeps it: texts in NFC, control characters (NUL, BEL, ESC...)
// removed from every line, one-line fields trimmed with their white space collapsed, keywords lower-cased,
// split at commas, semicolons and line breaks and joined by ", " (a keyword keeps its inner spaces:
// "pommes de terre"), ingredient and step lines without blank lines, the shopping list's lines trimmed and an
// empty one made from the ingredients, and the yield type and piece count derived from the unit by the rules
// of the built-in records.
Recipe normalized_own_recipe(Recipe recipe);

// The shopping list that the ingredients make: their lines joined by ", ", as for the built-in
// records without a list of their own.
std::string made_shopping_list(const Recipe& recipe);
// Whether the recipe's shopping list is the one its ingredients make (so the cook did not write
// it, or wrote exactly that): such a list is made anew from the ingredients at every save.
bool shopping_is_made(const Recipe& recipe);

// The keywords one by one. A built-in record holds single words separated by spaces; the cook's
// recipes hold them separated by commas or line breaks, each keyword possibly of several words.
std::vector<std::string> keyword_list(const Recipe& recipe);

// The key under which two titles clash: trimmed with inner white space collapsed, case-folded and
// composed (NFC), so "tarte tatin", " Tarte  Tatin " and a decomposed "Tarte Tatin" are one title.
std::string title_key(std::string_view title);

// The title of the built-in recipe or the row (other than `editing`) whose title clashes with
// `title`, or nothing. A built-in recipe is named first.
std::optional<std::string> clashing_title(RecipeDB& db, std::string_view title,
                                          std::optional<std::int64_t> editing = {});

// What refuses this recipe, with the field to mend, or nothing (`ok`) when it can be saved.
// `editing` is the row being changed (its own title is no clash). Reads the store for clashing
// titles.
RecipeProblem check_own_recipe_fields(RecipeDB& db, const Recipe& recipe,
                                      std::optional<std::int64_t> editing = {});
// The message of check_own_recipe_fields, or an empty text.
std::string check_own_recipe(RecipeDB& db, const Recipe& recipe, std::optional<std::int64_t> editing = {});

// The countries of the country filter: "Tous", then every country that a row of the store holds
// (the built-in recipes' and the cook's), in the order of COUNTRIES.
std::vector<std::string> filter_countries(RecipeDB& db);

// What a write of the cook's recipes also writes in the same transaction, given the row as it was
// just written (with its key); throwing rolls the whole write back. The notebook follows a copy, a
// delete or an import so, without the recipes knowing it.
using AlsoWrite = std::function<void(const Recipe& written)>;

// Adds a new row (the recipe is normalised first) and returns its key. Throws OwnRecipeError.
// `also` runs after the row is written, before the transaction commits.
std::int64_t insert_own_recipe(RecipeDB& db, const Recipe& recipe, const AlsoWrite& also = {});

// Rewrites the row recipe.id with the recipe. Refuses a built-in row, a missing row and the checks'
// failures with OwnRecipeError. When the stored list was made from the stored ingredients and the
// recipe brings that same list back, the list is made anew from the new ingredients.
void update_own_recipe(RecipeDB& db, const Recipe& recipe);

// Deletes the row; a built-in row or a missing one is refused with OwnRecipeError. `also` runs
// after the row is deleted (given its key and stored title), before the transaction commits.
void delete_own_recipe(RecipeDB& db, std::int64_t id, const AlsoWrite& also = {});

// One row by key, or nothing.
std::optional<Recipe> recipe_by_id(RecipeDB& db, std::int64_t id);

// Every row that is the user's own, in the order they were written.
std::vector<Recipe> own_recipes(RecipeDB& db);

// A title for a copy of `title` that no row uses: "… (ma version)", then "… (ma version 2)"…
std::string copy_title(RecipeDB& db, std::string_view title);

// What an import stored: the recipes as written (with their keys) and the titles that had to change.
struct ImportOutcome {
    std::vector<Recipe> stored;
    std::vector<std::pair<std::string, std::string>> renamed;  // (title in the file, title given)
    bool cancelled = false;                                    // then nothing was stored
};

// Told, inside the import's transaction, each recipe as it was written with its place in the
// import's list; throwing rolls the whole import back.
using AlsoImport = std::function<void(std::size_t index, const Recipe& written)>;

// Told between two recipes how many of the import's recipes are written; answering false cancels
// the import.
using ImportProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Adds every recipe in one transaction, in time linear in the number of recipes and rows: the
// stored titles are read once into a set. A title that a built-in recipe, a row or an earlier
// recipe of the same import uses (compared by title_key) gets " (importée)", " (importée 2)"…, the next
// number after the highest one that the title already has (found without trying the others). Any other failed
// check (no visible title, no positive amount) refuses the whole import with OwnRecipeError. `progress` is
// called every few recipes; when it answers false, or on any failure, the transaction is rolled back and
// nothing of the import stays (cancelled, in the first case).
//
// `replacing`, when not empty, holds for each recipe the key of an own row that it replaces in the
// same transaction (its title kept, no renaming), or nothing to add it as a new row; a built-in or
// missing row there refuses the whole import with OwnRecipeError.
//
// `also` is told each recipe right after its row is written, in the same transaction.
ImportOutcome insert_imported_recipes(RecipeDB& db, const std::vector<Recipe>& recipes,
                                      const ImportProgress& progress = {},
                                      const std::vector<std::optional<std::int64_t>>& replacing = {},
                                      const AlsoImport& also = {});

// How many recipes the import writes between two calls of its progress.
inline constexpr std::size_t IMPORT_PROGRESS_STEP = 256;

// How many renamed titles, and how many left-out recipes, the import's report names; it counts
// the others, so that a report of thousands stays a few lines.
inline constexpr std::size_t REPORT_NAMED_MAX = 5;

// The import's report: how many recipes were imported (and the title of a lone one), the first
// REPORT_NAMED_MAX titles that had to change with the titles given and the count of the others,
// then the same for the recipes that the file's reader left out (`skipped`, one French line each).
std::string import_report_text(const ImportOutcome& outcome, const std::vector<std::string>& skipped);

}  // namespace cuivrelle
