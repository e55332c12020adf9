#pragma once
// The search fold: lower-cased, "œ" as "oe", apostrophes and hyphens as spaces, accents removed,
// white space collapsed. Used only by the search.

#include <string>
#include <string_view>

namespace cuivrelle {

std::string norm(std::string_view text);

// The same fold written into `out` (replacing its content), which keeps its buffer from call to
// call. `text` must not lie inside `out`.
void norm_into(std::string_view text, std::string& out);

// The first steps that the search fold shares with the photo slug: full lower-casing in the root
// locale, "œ" as "oe", canonical decomposition (NFD, never recomposed) with every non-spacing mark
// (general category Mn) removed. Ill-formed UTF-8 reads as U+FFFD.
std::u32string lower_decomposed_without_marks(std::string_view text);

}  // namespace cuivrelle
