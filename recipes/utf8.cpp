#include "recipes/utf8.h"

#include <cstdint>
#include <cstring>

namespace cuivrelle {

namespace {

// Decodes one well-formed sequence at `pos`; returns false (and consumes the maximal ill-formed
// prefix, at least one byte) when the bytes there are not well-formed UTF-8.
bool next_code_point(std::string_view s, std::size_t& pos, char32_t& out) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        out = b0;
        ++pos;
        return true;
    }
    int length = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        ++pos;
        return false;
    }
    std::size_t i = pos + 1;
    for (int k = 1; k < length; ++k, ++i) {
        if (i >= s.size()) {
            pos = i;
            return false;
        }
        const unsigned char b = byte(i);
        const unsigned char min = (k == 1) ? lo : 0x80;
        const unsigned char max = (k == 1) ? hi : 0xBF;
        if (b < min || b > max) {
            pos = i;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos = i;
    out = cp;
    return true;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr char32_t REPLACEMENT = 0xFFFD;

}  // namespace

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        out += next_code_point(text, pos, cp) ? cp : REPLACEMENT;
    }
    return out;
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT;
        append_utf8(out, cp);
    }
    return out;
}

std::size_t valid_utf8_prefix(std::string_view text) {
    // Most texts are well-formed and mostly ASCII: a fast path for ASCII bytes and for the two-byte
    // sequences of accented Latin letters, the full check only for the rest.
    std::size_t pos = 0;
    char32_t cp = 0;
    const std::size_t size = text.size();
    while (pos < size) {
        // Eight ASCII bytes at a time.
        if (pos + 8 <= size) {
            std::uint64_t block;
            std::memcpy(&block, text.data() + pos, 8);
            if ((block & 0x8080808080808080ULL) == 0) {
                pos += 8;
                continue;
            }
        }
        const auto b0 = static_cast<unsigned char>(text[pos]);
        if (b0 < 0x80) {
            ++pos;
            continue;
        }
        if (b0 >= 0xC2 && b0 <= 0xDF && pos + 1 < size &&
            (static_cast<unsigned char>(text[pos + 1]) & 0xC0) == 0x80) {
            pos += 2;
            continue;
        }
        const std::size_t start = pos;
        if (!next_code_point(text, pos, cp)) return start;
    }
    return size;
}

std::string sanitize_utf8(std::string_view text) {
    // Only rebuild the text when a bad sequence shows up.
    if (valid_utf8_prefix(text) == text.size()) return std::string(text);
    return encode_utf8(decode_utf8(text));
}

}  // namespace cuivrelle
