/*
 * Compares and sorts UTF-8 texts in French order through one ICU collator, made at the first
 * comparison and shared by the later ones.
 */
#include "recipes/french_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace cuivrelle {

namespace {

// A local static, so that it is ready whenever the first caller needs it, even while the country
// list is being built before main().
const icu::Collator& french_collator() {
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale("fr"), status));
        // Only a broken ICU data library gets here.
        if (U_FAILURE(status) || !made) throw std::runtime_error("ICU: French collation unavailable");
        return made;
    }();
    return *collator;
}

}  // namespace

bool french_less(std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order =
        french_collator().compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    // Bytes also decide when the comparison fails. Only identical texts are then equivalent, and
    // sorting gives one result whatever the starting order.
    if (U_FAILURE(status) || order == UCOL_EQUAL) return a < b;
    return order == UCOL_LESS;
}

void sort_french(std::vector<std::string>& texts) {
    std::sort(texts.begin(), texts.end(),
              [](const std::string& a, const std::string& b) { return french_less(a, b); });
}

}  // namespace cuivrelle
