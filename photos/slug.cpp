#include "photos/slug.h"

#include <unicode/uchar.h>

#include "recipes/search_fold.h"
#include "recipes/utf8.h"

namespace cuivrelle {

namespace {

bool is_letter(char32_t c) {
    return (U_MASK(u_charType(static_cast<UChar32>(c))) & U_GC_L_MASK) != 0;
}

// Superscripts, fractions such as "½" and Roman numerals count as digits, not only 0-9.
bool has_numeric_value(char32_t c) {
    return u_getNumericValue(static_cast<UChar32>(c)) != U_NO_NUMERIC_VALUE;
}

}  // namespace

std::string _slug_recipe_title(std::string_view title) {
    std::u32string slug;
    for (const char32_t c : lower_decomposed_without_marks(title)) {
        if (c == U' ' || c == U'-' || c == U'_' || c == U'\'') {
            // Runs are not merged: "Poulet - basquaise" names its photo poulet___basquaise.
            slug += U'_';
        } else if (is_letter(c) || has_numeric_value(c)) {
            slug += c;
        }
    }
    const std::size_t first = slug.find_first_not_of(U'_');
    if (first == std::u32string::npos) return {};
    const std::size_t last = slug.find_last_not_of(U'_');
    return encode_utf8(std::u32string_view(slug).substr(first, last - first + 1));
}

}  // namespace cuivrelle
