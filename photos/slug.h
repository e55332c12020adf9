#pragma once
// The file-name slug of a recipe title: letters and digits kept, separators as "_", the rest dropped.

#include <string>
#include <string_view>

namespace cuivrelle {

std::string _slug_recipe_title(std::string_view title);

}  // namespace cuivrelle
