#pragma once
// "Mon carnet" as the store keeps it: for any recipe, built-in or the cook's own, a favourite mark,
// a rating from 1 to 5, the cook's notes exactly as typed, and the journal of the days it was
// cooked, each with an optional note. Two tables beside the recipes (notebook_recipes and
// notebook_journal, see recipes/cook_tables.cpp), which the synchronisation of the built-in
// collection never writes. Like the menu and the shopping list they name a recipe by its row key,
// which neither the synchronisation, a restart nor an edit of an own recipe changes; a copy into
// "mes recettes" is a new row, and takes a copy of the notebook (copy()). Every change is one
// transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "planner/week_dates.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"

namespace cuivrelle {

// One day of the journal.
struct CookedDay {
    std::int64_t entry = 0;  // the key of this line of the journal (0 for one not stored yet)
    Day day;
    std::string note;
    bool operator==(const CookedDay&) const = default;
};

// Everything the notebook holds about one recipe.
struct Notebook {
    bool favourite = false;
    int rating = 0;  // 0: not rated; else 1 to 5
    std::string notes;
    std::vector<CookedDay> journal;  // newest day first; the same day in the order written, last first

    // Nothing marked, rated, written or cooked.
    bool empty() const { return !favourite && rating == 0 && notes.empty() && journal.empty(); }
    std::optional<Day> last_cooked() const;
    bool operator==(const Notebook&) const = default;
};

// What the search needs of a recipe's notebook to filter and order the results.
struct NotebookMark {
    bool favourite = false;
    int rating = 0;
    std::optional<Day> last_cooked;
};

// The highest rating.
inline constexpr int MAX_RATING = 5;

class NotebookStore {
public:
    explicit NotebookStore(RecipeDB& store) : store_(store) {}

    // The notebook of that row key; an empty one when nothing was ever written for it.
    Notebook read(std::int64_t recipe_id);

    // The recipe must have a row key, else std::invalid_argument; each keeps the title it has now.
    // For a key that no row has (any longer) nothing is written, and add_cooked returns 0.
    void set_favourite(const Recipe& recipe, bool favourite);
    // 0 takes the rating away; anything outside 0 to 5 is refused with std::invalid_argument.
    void set_rating(const Recipe& recipe, int rating);
    // Kept byte for byte: no trimming, no tidying of lines.
    void set_notes(const Recipe& recipe, const std::string& notes);

    // A day of the journal with its note (may be empty); returns the key of the new line.
    std::int64_t add_cooked(const Recipe& recipe, Day day, const std::string& note);
    // Another day or note for a line; false when the line is gone.
    bool change_cooked(std::int64_t entry, Day day, const std::string& note);
    bool remove_cooked(std::int64_t entry);

    // Writes the whole notebook for the recipe in place of what it had (an import brings it back so);
    // the journal's keys are given anew.
    void replace(const Recipe& recipe, const Notebook& notebook);
    // The same for several recipes, in one transaction.
    void replace_all(const std::vector<std::pair<Recipe, Notebook>>& notebooks);

    // The copy of a recipe (its own new row `to`) starts with the notebook of `from`, the original
    // keeping its own; nothing happens when `from` has none or `to` already has one.
    void copy(std::int64_t from, const Recipe& to);

    // Takes out everything of that row key (a deleted recipe whose notes the cook let go).
    void forget(std::int64_t recipe_id);

    // copy(), forget() and replace() inside a write transaction that the caller has open (the save
    // of the copy, the delete, the import), so that the recipe and its notebook are written whole.
    void copy_within(std::int64_t from, const Recipe& to);
    void forget_within(std::int64_t recipe_id);
    void replace_within(const Recipe& recipe, const Notebook& notebook);

    // The marks of every recipe that has some, by row key, read in two statements.
    std::unordered_map<std::int64_t, NotebookMark> marks();

private:
    RecipeDB& store_;
};

// Saves `copy` as a new own row (insert_own_recipe) that starts with the notebook of the row
// `from`, in one transaction: when the notebook cannot be written, the copy is not saved either.
// Returns the new key; throws as insert_own_recipe does.
std::int64_t insert_copy_with_notebook(RecipeDB& store, const Recipe& copy, std::int64_t from);

// Deletes the own row (delete_own_recipe, with its refusals) and its notebook in one transaction.
void delete_with_notebook(RecipeDB& store, std::int64_t recipe_id);

// How many places of the week's menu name that recipe (told before it is deleted).
std::size_t menu_places_count(RecipeDB& store, std::int64_t recipe_id);

}  // namespace cuivrelle
