#pragma once
// The search fold done the slow, obvious way with ICU's whole-string operations, step by step:
// what the program's own fold is compared with.

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>
#include <string_view>
#include <vector>

namespace cuivrelle::testing {

inline std::string reference_fold(std::string_view text) {
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    s.toLower(icu::Locale::getRoot());
    s.findAndReplace(icu::UnicodeString(u"œ"), icu::UnicodeString(u"oe"));
    s.findAndReplace(icu::UnicodeString(u"'"), icu::UnicodeString(u" "));
    s.findAndReplace(icu::UnicodeString(u"-"), icu::UnicodeString(u" "));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = icu::Normalizer2::getNFDInstance(status)->normalize(s, status);
    std::vector<icu::UnicodeString> pieces(1);
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK) continue;
        if (u_isUWhiteSpace(c)) {
            if (!pieces.back().isEmpty()) pieces.emplace_back();
        } else {
            pieces.back().append(c);
        }
    }
    if (pieces.back().isEmpty()) pieces.pop_back();
    icu::UnicodeString joined;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k > 0) joined.append(u' ');
        joined.append(pieces[k]);
    }
    std::string out;
    return joined.toUTF8String(out);
}

}  // namespace cuivrelle::testing
