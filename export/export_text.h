#pragma once
// What the PDF export puts into the file, and the file name it suggests.

#include <string>

#include "recipes/recipe.h"

namespace cuivrelle {

std::string build_export_text(const Recipe& recipe);

// The title with spaces as "_", and every character that cannot stand in a file name
// ("/", NUL, control characters) as "_" too, followed by ".pdf"; "recette.pdf" for an empty title.
std::string suggested_pdf_name(const std::string& title);

}  // namespace cuivrelle
