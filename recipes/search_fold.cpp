#include "recipes/search_fold.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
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

namespace {

// Everything of the fold that follows the lower-casing and "œ" -> "oe": the replaced separators
// and the collapsed white space, on the decomposed characters as they come.
class FoldedText {
public:
    explicit FoldedText(std::string& out) : out_(out) {}

    void separator() { space_pending_ = !out_.empty(); }
    void before_letters() {
        if (space_pending_) {
            out_ += ' ';
            space_pending_ = false;
        }
    }
    void character(char32_t c) {
        const bool white = c < 0x80 ? is_ascii_space(static_cast<unsigned char>(c))
                                    : u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
        if (white || c == '\'' || c == '-') {
            separator();
            return;
        }
        before_letters();
        append_utf8(out_, c);
    }

private:
    std::string& out_;
    bool space_pending_ = false;
};

// The whole-text path: ICU lower-cases the text at once, which the final sigma needs (its form
// depends on the letters on both sides).
void norm_whole_text(std::string_view well_formed, std::string& out) {
    FoldedText folded(out);
    decompose_without_marks(lower_root(well_formed), [&](char32_t c) { folded.character(c); });
}

// One code point through the steps, in the root locale: full lower-casing, "œ" -> "oe", canonical
// decomposition; `take` gets each character in turn. Without the final sigma, which is left to the
// whole-text path, lower-casing in the root locale does not depend on the neighbours.
template <typename Take>
void lower_and_decompose(UChar32 c, Take&& take) {
    UChar source[U16_MAX_LENGTH];
    int32_t source_length = 0;
    U16_APPEND_UNSAFE(source, source_length, c);
    UChar lowered[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t lowered_length = u_strToLower(lowered, 8, source, source_length, "", &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU: lower-casing failed");
    for (int32_t k = 0; k < lowered_length;) {
        UChar32 letter = 0;
        U16_NEXT_UNSAFE(lowered, k, letter);
        if (letter == 0x0153) {
            take('o');
            take('e');
            continue;
        }
        UChar decomposition[32];
        UErrorCode decomposition_status = U_ZERO_ERROR;
        const int32_t length = unorm2_getDecomposition(nfd_instance(), letter, decomposition, 32,
                                                       &decomposition_status);
        if (length < 0 || U_FAILURE(decomposition_status)) {
            take(letter);
            continue;
        }
        for (int32_t j = 0; j < length;) {
            UChar32 part = 0;
            U16_NEXT_UNSAFE(decomposition, j, part);
            take(part);
        }
    }
}

// The fold of each code point from U+0080 to U+024F, worked out with ICU once: the UTF-8 of the
// letters it leaves (all starters, so nothing reorders across them), white space, or "ask ICU"
// where neither holds.
struct LatinFold {
    enum Kind : uint8_t { ICU, LETTERS, WHITE } kind = ICU;
    uint8_t length = 0;
    char bytes[14] = {};
};
constexpr UChar32 FOLD_TABLE_FIRST = 0x0080;
constexpr UChar32 FOLD_TABLE_END = 0x0250;

const std::array<LatinFold, FOLD_TABLE_END - FOLD_TABLE_FIRST>& latin_folds() {
    static const auto table = [] {
        std::array<LatinFold, FOLD_TABLE_END - FOLD_TABLE_FIRST> folds{};
        for (UChar32 c = FOLD_TABLE_FIRST; c < FOLD_TABLE_END; ++c) {
            std::u32string kept;
            bool only_starters = true;
            lower_and_decompose(c, [&](UChar32 part) {
                if (is_non_spacing_mark(part)) {
                    if (u_getCombiningClass(part) == 0) only_starters = false;  // ends a run: keep it exact
                    return;
                }
                if (u_getCombiningClass(part) != 0) only_starters = false;
                kept += static_cast<char32_t>(part);
            });
            LatinFold& fold = folds[c - FOLD_TABLE_FIRST];
            if (!only_starters || kept.empty()) continue;
            if (kept.size() == 1 && u_isUWhiteSpace(static_cast<UChar32>(kept[0]))) {
                fold.kind = LatinFold::WHITE;
                continue;
            }
            std::string bytes;
            bool letters = true;
            for (char32_t k : kept) {
                letters = letters && !u_isUWhiteSpace(static_cast<UChar32>(k)) && k != '\'' && k != '-';
                append_utf8(bytes, k);
            }
            if (!letters || bytes.size() > sizeof fold.bytes) continue;
            fold.kind = LatinFold::LETTERS;
            fold.length = static_cast<uint8_t>(bytes.size());
            std::copy(bytes.begin(), bytes.end(), fold.bytes);
        }
        return folds;
    }();
    return table;
}

// What the fold does with each ASCII byte: copied, lower-cased, or a separator (white space,
// apostrophe, hyphen). Bytes from 0x80 stop an ASCII run.
enum AsciiKind : uint8_t { COPY, UPPER, SEPARATOR, NOT_ASCII };
constexpr std::array<AsciiKind, 256> ASCII_KINDS = [] {
    std::array<AsciiKind, 256> kinds{};
    for (int b = 0; b < 256; ++b) {
        if (b >= 0x80) kinds[b] = NOT_ASCII;
        else if (b >= 'A' && b <= 'Z') kinds[b] = UPPER;
        else if (b == ' ' || (b >= '\t' && b <= '\r') || b == '\'' || b == '-') kinds[b] = SEPARATOR;
        else kinds[b] = COPY;
    }
    return kinds;
}();

}  // namespace

std::string norm(std::string_view text) {
    std::string out;
    norm_into(text, out);
    return out;
}

void norm_into(std::string_view text, std::string& out) {
    out.clear();
    std::string sanitized;
    if (!is_valid_utf8(text)) {
        sanitized = sanitize_utf8(text);
        text = sanitized;
    }
    if (text.find("\xCE\xA3") != std::string_view::npos) {  // "Σ"
        norm_whole_text(text, out);
        return;
    }

    out.reserve(text.size());
    FoldedText folded(out);
    const auto& latin = latin_folds();

    // Non-starters that are not removed wait here for canonical ordering; a starter ends their run.
    std::vector<std::pair<uint8_t, UChar32>> pending;
    const auto flush = [&] {
        if (pending.empty()) return;
        std::stable_sort(pending.begin(), pending.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : pending) folded.character(static_cast<char32_t>(entry.second));
        pending.clear();
    };
    const auto take = [&](UChar32 c) {
        const uint8_t ccc = u_getCombiningClass(c);
        if (ccc == 0) {
            flush();
            if (!is_non_spacing_mark(c)) folded.character(static_cast<char32_t>(c));
        } else if (!is_non_spacing_mark(c)) {
            pending.emplace_back(ccc, c);
        }
    };

    const char* bytes = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const AsciiKind kind = ASCII_KINDS[static_cast<unsigned char>(bytes[i])];
        if (kind == SEPARATOR) {
            flush();
            folded.separator();
            ++i;
            continue;
        }
        if (kind != NOT_ASCII) {
            // A run of letters, digits and punctuation, copied at once and lower-cased in place.
            flush();
            std::size_t end = i + 1;
            while (end < size && ASCII_KINDS[static_cast<unsigned char>(bytes[end])] <= UPPER) ++end;
            folded.before_letters();
            const std::size_t from = out.size();
            out.append(bytes + i, end - i);
            for (std::size_t k = from; k < out.size(); ++k) {
                const char b = out[k];
                if (b >= 'A' && b <= 'Z') out[k] = static_cast<char>(b + ('a' - 'A'));
            }
            i = end;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT_UNSAFE(bytes, i, c);
        if (c < FOLD_TABLE_END) {
            const LatinFold& fold = latin[c - FOLD_TABLE_FIRST];
            if (fold.kind == LatinFold::LETTERS) {
                flush();
                folded.before_letters();
                out.append(fold.bytes, fold.length);
                continue;
            }
            if (fold.kind == LatinFold::WHITE) {
                flush();
                folded.separator();
                continue;
            }
        }
        lower_and_decompose(c, take);
    }
    flush();
}

}  // namespace cuivrelle
