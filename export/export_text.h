#pragma once
// What the PDF export puts into the file, and the file name it suggests.

#include <optional>
#include <string>

#include "recipes/recipe.h"
#include "sheets/scale_ingredients.h"

namespace cuivrelle {

std::string build_export_text(const Recipe& recipe);
// With a scaling, the ingredients, the method and the shopping list are the recalculated ones, each
// under its line ("Quantités recalculées pour ...", "Méthode pour ..."), and the "Quantité :" line
// and the notes on the mould and the times are those of the sheets.
std::string build_export_text(const Recipe& recipe, const std::optional<QuantityScaling>& scaling);

// The title with spaces as "_", and every character that cannot stand in a file name
// ("/", NUL, control characters) as "_" too, followed by ".pdf"; "recette.pdf" for an empty title.
std::string suggested_pdf_name(const std::string& title);

}  // namespace cuivrelle
