#include "recipes/search_fold.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include "recipes/utf8.h"

namespace cuivrelle {

namespace {

const UNormalizer2* nfd_instance() {
    static const UNormalizer2* const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
        // Only a broken ICU data library gets here; folding without it would silently keep accents.
        if (U_FAILURE(status) || nfd == nullptr) throw std::runtime_error("ICU: NFD data unavailable");
        return nfd;
    }();
    return instance;
}

// `text` must be well-formed UTF-8. The root locale ("") keeps "I" -> "i" whatever the user's
// locale, while the context-dependent mappings (final sigma, "İ" -> "i̇") still apply.
std::string lower_root(std::string_view text) {
    std::string lowered;
    lowered.reserve(text.size() + 8);
    icu::StringByteSink<std::string> sink(&lowered);
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                              nullptr, status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU: lower-casing failed");
    return lowered;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    char bytes[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, length);
}

bool is_non_spacing_mark(UChar32 c) {
    return u_charType(c) == U_NON_SPACING_MARK;
}

// Accented Latin letters make up nearly all non-ASCII text here. For U+00C0 to U+024F, the letter
// that is left once decomposed and stripped of its marks, or 0 where that is not a single starter.
constexpr UChar32 LATIN_FIRST = 0x00C0;
constexpr UChar32 LATIN_END = 0x0250;

const std::array<char32_t, LATIN_END - LATIN_FIRST>& latin_without_marks() {
    static const auto table = [] {
        std::array<char32_t, LATIN_END - LATIN_FIRST> letters{};
        for (UChar32 c = LATIN_FIRST; c < LATIN_END; ++c) {
            UChar decomposition[32];
            UErrorCode status = U_ZERO_ERROR;
            const int32_t length = unorm2_getDecomposition(nfd_instance(), c, decomposition, 32, &status);
            if (U_FAILURE(status)) continue;
            if (length < 0) {
                if (u_getCombiningClass(c) == 0 && !is_non_spacing_mark(c)) letters[c - LATIN_FIRST] = c;
                continue;
            }
            int32_t k = 0;
            UChar32 base = 0;
            U16_NEXT_UNSAFE(decomposition, k, base);
            bool only_marks_follow = u_getCombiningClass(base) == 0 && !is_non_spacing_mark(base);
            while (only_marks_follow && k < length) {
                UChar32 part = 0;
                U16_NEXT_UNSAFE(decomposition, k, part);
                only_marks_follow = is_non_spacing_mark(part) && u_getCombiningClass(part) != 0;
            }
            if (only_marks_follow) letters[c - LATIN_FIRST] = static_cast<char32_t>(base);
        }
        return letters;
    }();
    return table;
}

// Feeds `emit` with the decomposition of the lower-cased, well-formed `lowered`, "œ" expanded and
// the Mn removed. ICU's own NFD reorders combining marks by insertion, which takes seconds on a
// long run of alternating marks; the marks are dropped here before reordering, and the few other
// non-starters (spacing marks with a combining class) get a stable sort, which is what canonical
// ordering is. Dropping before or after a stable sort gives the same order.
template <typename Emit>
void decompose_without_marks(std::string_view lowered, Emit&& emit) {
    const UNormalizer2* nfd = nfd_instance();
    const auto& latin = latin_without_marks();
    std::vector<std::pair<uint8_t, UChar32>> pending;  // non-starters waiting for canonical order
    const auto flush = [&] {
        if (pending.empty()) return;
        std::stable_sort(pending.begin(), pending.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : pending) emit(static_cast<char32_t>(entry.second));
        pending.clear();
    };
    const auto take = [&](UChar32 c) {
        const uint8_t ccc = u_getCombiningClass(c);
        if (ccc == 0) {
            // Even a removed starter mark ends the run: nothing is reordered across it.
            flush();
            if (!is_non_spacing_mark(c)) emit(static_cast<char32_t>(c));
        } else if (!is_non_spacing_mark(c)) {
            pending.emplace_back(ccc, c);
        }
    };

    const char* bytes = lowered.data();
    std::size_t i = 0;
    while (i < lowered.size()) {
        UChar32 c = 0;
        U8_NEXT_UNSAFE(bytes, i, c);
        if (c < LATIN_FIRST) {
            // Below "À" nothing decomposes and nothing is a mark.
            flush();
            emit(static_cast<char32_t>(c));
        } else if (c == 0x0153) {
            take('o');
            take('e');
        } else if (c < LATIN_END && latin[c - LATIN_FIRST] != 0) {
            flush();
            emit(latin[c - LATIN_FIRST]);
        } else {
            UChar decomposition[32];
            UErrorCode status = U_ZERO_ERROR;
            const int32_t length = unorm2_getDecomposition(nfd, c, decomposition, 32, &status);
            if (length < 0 || U_FAILURE(status)) {
                take(c);
                continue;
            }
            for (int32_t k = 0; k < length;) {
                UChar32 part = 0;
                U16_NEXT_UNSAFE(decomposition, k, part);
                take(part);
            }
        }
    }
    flush();
}

bool is_ascii_space(unsigned char b) {
    return b == ' ' || (b >= '\t' && b <= '\r');
}

}  // namespace

std::u32string lower_decomposed_without_marks(std::string_view text) {
    const std::string lowered = lower_root(sanitize_utf8(text));
    std::u32string out;
    out.reserve(lowered.size());
    decompose_without_marks(lowered, [&](char32_t c) { out += c; });
    return out;
}

std::string norm(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool space_pending = false;

    // Nearly every title, keyword and ingredient line is plain ASCII: there lower-casing is A-Z only,
    // nothing decomposes, and the only white space is tab to carriage return and the space.
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80) break;
        if (is_ascii_space(b) || b == '\'' || b == '-') {
            space_pending = !out.empty();
            continue;
        }
        if (space_pending) {
            out += ' ';
            space_pending = false;
        }
        out += static_cast<char>((b >= 'A' && b <= 'Z') ? b + ('a' - 'A') : b);
    }
    if (i == text.size()) return out;

    // Lower-casing needs the whole text (final sigma looks at both sides), so start over.
    out.clear();
    space_pending = false;
    const std::string lowered = lower_root(sanitize_utf8(text));
    decompose_without_marks(lowered, [&](char32_t c) {
        const bool white = c < 0x80 ? is_ascii_space(static_cast<unsigned char>(c))
                                    : u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
        if (white || c == '\'' || c == '-') {
            space_pending = !out.empty();
            return;
        }
        if (space_pending) {
            out += ' ';
            space_pending = false;
        }
        append_utf8(out, c);
    });
    return out;
}

}  // namespace cuivrelle
