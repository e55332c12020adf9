#pragma once
// What the window shows and the rules that decide it: the recipe chosen in the results with the
// scaling its sheets were rendered with, when the wanted quantity starts again from the recipe's
// own amount, when the window is in its welcome state, the search text as it is searched, and what
// the picture card is drawn from. The widgets only show what these rules decided.

#include <optional>
#include <string>
#include <string_view>

#include "photos/picture_card.h"
#include "recipes/recipe.h"
#include "sheets/scale_ingredients.h"

namespace cuivrelle {

// The text without the Unicode white space at both ends (every White_Space character, and U+180E,
// which older Unicode counted as a space). Ill-formed UTF-8 is kept as it is.
std::string trim_unicode_space(std::string_view text);

// True when the search narrows nothing (no query, "Tous" the countries, "Toutes" the families):
// the window then shows its welcome and no result.
bool is_welcome_search(std::string_view query, std::string_view country, std::string_view category);

class Selection {
public:
    // Makes `recipe` the one shown. When it is another recipe than the one shown before (or none
    // was), returns the text the wanted-quantity field starts again from (the recipe's own amount);
    // the same recipe read again keeps the cook's quantity, and gives nothing.
    std::optional<std::string> choose(Recipe recipe);

    // The wanted quantity as typed: the sheets are scaled by it (no scaling for a text that is not
    // a positive amount). Needs a current recipe; without one the scaling stays empty.
    void set_quantity(std::string quantity_text);

    // No recipe shown (the welcome, a message, a failed read).
    void clear();

    const std::optional<Recipe>& current() const { return current_; }
    // The scaling the sheets were last rendered with (none: the stored texts); the export follows it.
    const std::optional<QuantityScaling>& scaling() const { return scaling_; }
    const std::string& quantity_text() const { return quantity_text_; }

    // What the picture card shows for the current recipe (or "no recipe"), canvas size left at 0.
    CardInput card_input() const;

private:
    std::optional<Recipe> current_;
    std::optional<QuantityScaling> scaling_;
    std::string quantity_text_;
};

}  // namespace cuivrelle
