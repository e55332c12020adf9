/*
 * Turns the typed text into an amount, or into nothing when some part of it can't be explained.
 * The text becomes code points, loses its outer spaces, and is read from the left: a number,
 * perhaps a fraction, then words that must begin the recipe's unit. The small readers share one
 * convention: they take a start index and return the value with the index just after it, so the
 * caller can go on or stay where it was. No state outlives a call.
 */
#include "sheets/wanted_quantity.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "recipes/search_fold.h"
#include "recipes/utf8.h"

namespace cuivrelle {

namespace {

// u_isUWhiteSpace also covers the no-break spaces of French typography. U+180E is named apart
// because Unicode no longer counts it as white space.
bool is_space(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c)) || c == U'\u180E';
}

// ASCII digits only, which is what lets read_number cast each one to char without loss.
bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// The fractions a keyboard or a copied recipe gives as one character.
std::optional<double> vulgar_fraction(char32_t c) {
    static constexpr struct {
        char32_t c;
        double value;
    } FRACTIONS[] = {
        {U'½', 1.0 / 2}, {U'⅓', 1.0 / 3}, {U'⅔', 2.0 / 3}, {U'¼', 1.0 / 4}, {U'¾', 3.0 / 4},
        {U'⅕', 1.0 / 5}, {U'⅖', 2.0 / 5}, {U'⅗', 3.0 / 5}, {U'⅘', 4.0 / 5}, {U'⅙', 1.0 / 6},
        {U'⅚', 5.0 / 6}, {U'⅛', 1.0 / 8}, {U'⅜', 3.0 / 8}, {U'⅝', 5.0 / 8}, {U'⅞', 7.0 / 8},
    };
    for (const auto& f : FRACTIONS) {
        if (f.c == c) return f.value;
    }
    // None also serves as the answer to "is this a fraction character?" where the caller only
    // tests the result.
    return std::nullopt;
}

bool is_fraction_slash(char32_t c) {
    return c == U'/' || c == U'\u2044';
}

// Gives s.size() when only spaces are left, so the result must be checked before it is used as an
// index.
std::size_t skip_spaces(const std::u32string& s, std::size_t i) {
    while (i < s.size() && is_space(s[i])) ++i;
    return i;
}

// Digits with at most one decimal comma or point ("12", "1,5", "12,", ",5"), read from `i`.
struct Number {
    double value = 0;
    bool whole = true;  // no separator
    // Index in code points just after the last character read, not a byte offset.
    std::size_t end = 0;
};
// Copies the digits into an ASCII string with a point for the separator, then lets from_chars
// convert it, which ignores the locale. A second separator ends the number: "1,5,2" gives 1.5 with
// `end` on the second comma, and the caller refuses the rest.
std::optional<Number> read_number(const std::u32string& s, std::size_t i) {
    std::string ascii;
    bool separator = false;
    bool digit = false;
    std::size_t at = i;
    for (; at < s.size(); ++at) {
        if (is_digit(s[at])) {
            ascii += static_cast<char>(s[at]);
            digit = true;
        } else if ((s[at] == U',' || s[at] == U'.') && !separator) {
            ascii += '.';
            separator = true;
        } else {
            break;
        }
    }
    // Refuses a lone "," and guarantees that back() and front() below have a character to look at.
    if (!digit) return std::nullopt;
    if (ascii.back() == '.') ascii.pop_back();
    if (ascii.front() == '.') ascii.insert(ascii.begin(), '0');
    double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value)) return std::nullopt;
    return Number{value, !separator, at};
}

// A whole number only ("2" of "1/2").
std::optional<Number> read_whole(const std::u32string& s, std::size_t i) {
    // "1,5" gives none here, not 1: read_number takes the whole decimal first, and its separator
    // then rules it out.
    auto n = read_number(s, i);
    if (!n || !n->whole) return std::nullopt;
    return n;
}

// "/ 2" after a numerator: the denominator and where it ends; none when it is 0 or missing.
std::optional<Number> read_denominator(const std::u32string& s, std::size_t i) {
    if (i >= s.size() || !is_fraction_slash(s[i])) return std::nullopt;
    auto d = read_whole(s, skip_spaces(s, i + 1));
    // A zero is refused here, so callers may divide by the result without a test of their own.
    if (!d || d->value == 0) return std::nullopt;
    return d;
}

// A word of a unit as it is compared: folded, its final dot and its plural's s or x gone, and a
// measure's long name given its symbol.
std::string compared_word(std::string word) {
    while (!word.empty() && word.back() == '.') word.pop_back();
    // Words of one or two letters keep their ending. Both sides of a comparison lose it alike, so
    // a word whose s is no plural still matches itself.
    if (word.size() > 2 && (word.back() == 's' || word.back() == 'x')) word.pop_back();
    static constexpr struct {
        const char* name;
        const char* symbol;
    } MEASURES[] = {{"gramme", "g"}, {"gr", "g"},          {"kilo", "kg"},       {"kilogramme", "kg"},
                    {"litre", "l"},  {"centilitre", "cl"}, {"millilitre", "ml"}, {"decilitre", "dl"}};
    // Looked up after the plural has gone, so "grammes" becomes "gramme", then "g".
    for (const auto& m : MEASURES) {
        if (word == m.name) return m.symbol;
    }
    return word;
}

std::vector<std::string> compared_words(std::string_view text) {
    const std::string folded = norm(text);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < folded.size()) {
        std::size_t end = folded.find(' ', start);
        if (end == std::string::npos) end = folded.size();
        if (end > start) words.push_back(compared_word(folded.substr(start, end - start)));
        start = end + 1;
    }
    return words;
}

// Expects a word already through compared_word, hence the singulars and "per", which is what
// "pers." becomes.
bool is_serving_word(const std::string& word) {
    for (const char* serving : {"personne", "part", "portion", "couvert", "per"}) {
        if (word == serving) return true;
    }
    return false;
}

// True when the typed words begin the unit.
bool begins_unit(std::string_view typed, std::string_view unit) {
    const std::vector<std::string> t = compared_words(typed);
    const std::vector<std::string> u = compared_words(unit);
    // The second test also keeps u[k] in range in the loop.
    if (t.empty() || t.size() > u.size()) return false;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k] == u[k]) continue;
        // Only the first word may be swapped: "6 parts" fits a unit of "personnes", but later
        // words must match exactly.
        if (k == 0 && is_serving_word(t[k]) && is_serving_word(u[k])) continue;
        return false;
    }
    return true;
}

}  // namespace

std::optional<double> read_wanted_amount(std::string_view text, std::string_view unit) {
    // As code points, "½" is one element and can be compared directly.
    const std::u32string all = decode_utf8(text);
    std::size_t begin = skip_spaces(all, 0);
    std::size_t end = all.size();
    while (end > begin && is_space(all[end - 1])) --end;
    const std::u32string s = all.substr(begin, end - begin);
    if (s.empty()) return std::nullopt;

    double value = 0;
    std::size_t i = 0;
    if (const auto alone = vulgar_fraction(s[0])) {
        value = *alone;
        i = 1;
    } else {
        const auto n = read_number(s, 0);
        if (!n) return std::nullopt;
        value = n->value;
        i = n->end;
        if (n->whole) {
            const std::size_t after_space = skip_spaces(s, i);
            if (after_space < s.size() && vulgar_fraction(s[after_space])) {
                // "1 ½", "1½"
                value += *vulgar_fraction(s[after_space]);
                // "1 ½" gives 1 + 0.5 = 1.5.
                i = after_space + 1;
            } else if (const auto d = read_denominator(s, after_space)) {
                // "1/2", "3 / 4"
                value /= d->value;
                i = d->end;
            } else if (after_space > i) {
                // "1 1/2": a whole number, then a fraction of two whole numbers.
                const auto numerator = read_whole(s, after_space);
                // When no denominator follows, as in "12 12", `i` stays before the second number
                // and the check on the remaining characters refuses the text.
                if (numerator) {
                    if (const auto d2 = read_denominator(s, skip_spaces(s, numerator->end))) {
                        if (numerator->value >= d2->value) return std::nullopt;  // "1 3/2" is no mixed number
                        value += numerator->value / d2->value;
                        i = d2->end;
                    }
                }
            }
        }
    }
    if (!std::isfinite(value)) return std::nullopt;
    i = skip_spaces(s, i);
    if (i == s.size()) return value;
    if (unit.empty()) return std::nullopt;
    // Only words may follow: a digit or a fraction there is a second number.
    for (std::size_t k = i; k < s.size(); ++k) {
        // A unit that itself holds a digit can therefore be typed only up to that digit.
        if (is_digit(s[k]) || vulgar_fraction(s[k]) || is_fraction_slash(s[k])) return std::nullopt;
    }
    if (!begins_unit(encode_utf8(s.substr(i)), unit)) return std::nullopt;
    return value;
}

WantedState wanted_state(std::string_view text, std::string_view unit) {
    const std::u32string s = decode_utf8(text);
    if (skip_spaces(s, 0) == s.size()) return WantedState::Empty;
    const auto value = read_wanted_amount(text, unit);
    // read_wanted_amount accepts "0" and returns 0; the refusal of zero happens only here, so a
    // direct caller must test for it.
    return value && *value > 0 ? WantedState::Understood : WantedState::NotUnderstood;
}

}  // namespace cuivrelle
