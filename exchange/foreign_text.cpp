/*
 * Text helpers shared by the readers of foreign recipe files. Raw bytes are first brought to
 * UTF-8, pieces are trimmed as they are cut out, and the escaping comes last, when a text enters
 * the JSON object. A step is escaped as it is added, so its caller passes plain text.
 */
#include <cctype>

#include "exchange/foreign_formats.h"
#include "exchange/schema_recipe.h"
#include "recipes/utf8.h"

namespace cuivrelle {

std::string html_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else {
            out += c;
        }
    }
    return out;
}

// Gathers six bits per character and emits a byte once eight are there: "TWE=" gives "Ma", and the
// two bits left over are dropped. The URL-safe "-" and "_" are accepted too.
std::string base64_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned value = 0;
    int bits = 0;
    bool padding = false;
    for (const char c : text) {
        int digit;
        if (c >= 'A' && c <= 'Z') {
            digit = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            digit = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            digit = c - '0' + 52;
        } else if (c == '+' || c == '-') {
            digit = 62;
        } else if (c == '/' || c == '_') {
            digit = 63;
        } else if (c == '=') {
            padding = true;
            continue;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            continue;
        } else {
            throw ExchangeError("la photo n'est pas du base64 lisible");
        }
        // Only white space and more "=" may follow padding.
        if (padding) throw ExchangeError("la photo n'est pas du base64 lisible");
        // Old high bits may overflow harmlessly: at most 12 bits are ever pending, and the mask
        // below keeps eight.
        value = (value << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

std::string utf8_from_legacy(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    // Windows-1252 for 0x80-0x9F; 0 where the code page has no character.
    static constexpr char32_t HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::u32string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0) {
            // 0x9C is entry 28, "œ"; a byte without a character, such as 0x81, is dropped.
            if (HIGH[b - 0x80] != 0) text += HIGH[b - 0x80];
        } else {
            text += static_cast<char32_t>(b);
        }
    }
    return encode_utf8(text);
}

std::string trimmed(std::string_view text) {
    const auto start = text.find_first_not_of(" \t\r\n");
    // A text of nothing but white space gives an empty string.
    if (start == std::string_view::npos) return {};
    return std::string(text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1));
}

void add_how_to_step(nlohmann::json& steps, nlohmann::json* section, std::string_view text) {
    nlohmann::json item = {{"@type", "HowToStep"}, {"text", html_escaped(text)}};
    (section != nullptr ? *section : steps).push_back(std::move(item));
}

}  // namespace cuivrelle
