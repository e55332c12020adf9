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
#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "recipes/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        const int32_t length =
            unorm2_getDecomposition(nfd_instance(), letter, decomposition, 32, &decomposition_status);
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

}  // namespace

std::string norm(std::string_view text) {
    std::string out;
    norm_into(text, out);
    return out;
}

namespace {

// The folded text, written through a pointer into `out`, grown only when a write would not fit.
class FoldWriter {
public:
    FoldWriter(std::string& out, std::size_t capacity) : out_(out) {
        out_.resize(capacity);
        w_ = out_.data();
        end_ = w_ + out_.size();
    }
    // Room for n more bytes.
    void ensure(std::size_t n) {
        if (static_cast<std::size_t>(end_ - w_) >= n) return;
        const std::size_t used = static_cast<std::size_t>(w_ - out_.data());
        out_.resize(std::max(out_.size() * 2, used + n + 64));
        w_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }
    void separator() { space_ = w_ != out_.data(); }
    void put(char b) {
        if (space_) {
            *w_++ = ' ';
            space_ = false;
        }
        *w_++ = b;
    }
    // Raw writing of ASCII bytes, within the room that the input guarantees.
    char* begin_word() {
        if (space_) {
            *w_++ = ' ';
            space_ = false;
        }
        return w_;
    }
    void end_word(char* w) { w_ = w; }
    void put(const char* bytes, std::size_t n) {
        if (space_) {
            *w_++ = ' ';
            space_ = false;
        }
        std::memcpy(w_, bytes, n);
        w_ += n;
    }
    // A decomposed character, after the lower-casing and "œ" -> "oe".
    void character(char32_t c) {
        const bool white = c < 0x80 ? is_ascii_space(static_cast<unsigned char>(c))
                                    : u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
        if (white || c == '\'' || c == '-') {
            separator();
            return;
        }
        ensure(U8_MAX_LENGTH + 1);
        char bytes[U8_MAX_LENGTH];
        std::size_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, c);
        put(bytes, length);
    }
    void finish() { out_.resize(static_cast<std::size_t>(w_ - out_.data())); }

private:
    std::string& out_;
    char* w_ = nullptr;
    char* end_ = nullptr;
    bool space_ = false;
};

// The lower-cased form of each ASCII byte, separators (white space, apostrophe, hyphen) as 0xFF.
constexpr unsigned char ASCII_SEPARATOR = 0xFF;
constexpr std::array<unsigned char, 128> ASCII_FOLD = [] {
    std::array<unsigned char, 128> fold{};
    for (int b = 0; b < 128; ++b) {
        const bool separator = b == ' ' || (b >= '\t' && b <= '\r') || b == '\'' || b == '-';
        fold[b] = separator ? ASCII_SEPARATOR
                            : static_cast<unsigned char>((b >= 'A' && b <= 'Z') ? b + ('a' - 'A') : b);
    }
    return fold;
}();

// Plain text folds into itself once lower-cased: ASCII letters, digits and punctuation other than
// the apostrophe and the hyphen, with words one space apart. From the start of a word, the length
// of such text, in blocks of sixteen bytes, each written lower-cased to `out` (which has room for
// the whole input). The rest is left to the byte-by-byte fold.
std::size_t plain_ascii_run(const unsigned char* in, std::size_t size, char* out) {
#if defined(__SSE2__)
    std::size_t done = 0;
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i last_byte = _mm_slli_si128(_mm_set1_epi8(-1), 15);
    while (done + 16 <= size) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
        // Bytes compared as signed: non-ASCII ones are below zero, so below every ASCII one.
        const __m128i capitals = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('A' - 1)),
                                               _mm_cmplt_epi8(block, _mm_set1_epi8('Z' + 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done),
                         _mm_add_epi8(block, _mm_and_si128(capitals, _mm_set1_epi8('a' - 'A'))));
        // Non-ASCII, controls, white space, apostrophes and hyphens end plain text, and so does a
        // space that is not followed by a plain byte (the block's last one is not known to be).
        const __m128i hard = _mm_or_si128(_mm_cmplt_epi8(block, space),
                                          _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\'')),
                                                       _mm_cmpeq_epi8(block, _mm_set1_epi8('-'))));
        const __m128i spaces = _mm_cmpeq_epi8(block, space);
        const __m128i next_not_plain = _mm_or_si128(_mm_srli_si128(_mm_or_si128(hard, spaces), 1), last_byte);
        const auto stops = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(hard, _mm_and_si128(spaces, next_not_plain))));
        if (stops != 0) return done + static_cast<std::size_t>(std::countr_zero(stops));
        done += 16;
    }
    return done;
#else
    (void)in;
    (void)size;
    (void)out;
    return 0;
#endif
}

// The table and one pass over the text; false when the text needs the whole-text path (ill-formed
// UTF-8, which is replaced first, or a capital sigma).
bool fold_in_one_pass(std::string_view text, std::string& out) {
    const auto& latin = latin_folds();
    // Output never outgrows the input on ASCII text: each byte writes at most one, and the space
    // before a word is paid for by the separator that asked for it. Other writes make room first.
    FoldWriter writer(out, text.size() + 1);

    // Non-starters that are not removed wait here for canonical ordering; a starter ends their run.
    std::vector<std::pair<uint8_t, UChar32>> pending;
    const auto flush = [&] {
        std::stable_sort(pending.begin(), pending.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : pending) writer.character(static_cast<char32_t>(entry.second));
        pending.clear();
    };
    const auto take = [&](UChar32 c) {
        const uint8_t ccc = u_getCombiningClass(c);
        if (ccc == 0) {
            if (!pending.empty()) flush();
            if (!is_non_spacing_mark(c)) writer.character(static_cast<char32_t>(c));
        } else if (!is_non_spacing_mark(c)) {
            pending.emplace_back(ccc, c);
        }
    };

    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            if (!pending.empty()) flush();
            // The whole run of ASCII bytes in one loop.
            do {
                unsigned char folded = ASCII_FOLD[bytes[i]];
                if (folded == ASCII_SEPARATOR) {
                    writer.separator();
                    ++i;
                    continue;
                }
                // A word: its bytes go straight into the output, sixteen at a time as far as the
                // text is plain, then one by one up to the byte that ends it.
                char* w = writer.begin_word();
                const std::size_t plain = plain_ascii_run(bytes + i, size - i, w);
                w += plain;
                i += plain;
                while (i < size && bytes[i] < 0x80 && (folded = ASCII_FOLD[bytes[i]]) != ASCII_SEPARATOR) {
                    *w++ = static_cast<char>(folded);
                    ++i;
                }
                writer.end_word(w);
            } while (i < size && bytes[i] < 0x80);
            continue;
        }
        UChar32 c = 0;
        if (b >= 0xC2 && b <= 0xDF && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80) {
            c = ((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F);
            i += 2;
        } else {
            U8_NEXT(bytes, i, size, c);
            if (c < 0) return false;
        }
        if (c < FOLD_TABLE_END) {
            const LatinFold& fold = latin[c - FOLD_TABLE_FIRST];
            if (fold.kind == LatinFold::LETTERS) {
                if (!pending.empty()) flush();
                writer.ensure(fold.length + 1 + (size - i));
                if (fold.length == 1) {
                    writer.put(fold.bytes[0]);
                } else {
                    writer.put(fold.bytes, fold.length);
                }
                continue;
            }
            if (fold.kind == LatinFold::WHITE) {
                if (!pending.empty()) flush();
                writer.separator();
                continue;
            }
        }
        if (c == 0x03A3) return false;
        lower_and_decompose(c, take);
        writer.ensure(1 + (size - i));
    }
    if (!pending.empty()) flush();
    writer.finish();
    return true;
}

}  // namespace

void norm_into(std::string_view text, std::string& out) {
    if (fold_in_one_pass(text, out)) return;
    out.clear();
    const std::string well_formed = sanitize_utf8(text);
    if (well_formed.find("\xCE\xA3") == std::string::npos) {  // no capital sigma: ill-formed bytes only
        const bool folded = fold_in_one_pass(well_formed, out);
        if (folded) return;
        out.clear();
    }
    norm_whole_text(well_formed, out);
}

}  // namespace cuivrelle
