#pragma once
// The search fold: lower-cased, "œ" as "oe", apostrophes and hyphens as spaces, accents removed,
// white space collapsed. Used only by the search.

#include <string>
#include <string_view>

namespace cuivrelle {

std::string norm(std::string_view text);

}  // namespace cuivrelle
