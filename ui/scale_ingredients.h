#pragma once
// Multiplies the leading quantities of an ingredient list ("250 g farine" x 1.5 -> "375 g farine").

#include <string>
#include <string_view>

namespace cuivrelle {

std::string scale_ingredients_text(std::string_view text, double factor);

}  // namespace cuivrelle
