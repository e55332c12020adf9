/*
 * Converts cooking times both ways between ISO 8601 durations and the program's French texts, with
 * CookingDuration, a count of whole minutes, in the middle. One direction parses the ISO text by
 * designator and formats it in French; the other cuts the French text into tokens, reads a
 * duration from their start and writes it as ISO. The has_days flag travels with the minutes so
 * that a time given in days comes out in days and one given in hours stays in hours. No state is
 * kept between calls.
 */
#include "exchange/iso_duration.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace cuivrelle {

namespace {

// Changes A to Z only, whatever the locale; the bytes of accented UTF-8 letters pass through
// untouched.
char lower_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A number of one designator: digits with an optional fraction after "." or ",".
std::optional<double> read_number(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        if (c == ',') c = '.';
    }
    // Digits are needed on both sides of the point: "1.5" and "1,5" pass, ".5" and "5." do not. An
    // empty text, from a designator with no number before it, is refused here too.
    if (s.empty() || s.front() == '.' || s.back() == '.') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    // from_chars stops at the first character it cannot use, so "1.2.3" leaves a rest and is
    // refused.
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::string trimmed(std::string_view text) {
    // Compared as unsigned, since a UTF-8 byte may be negative as a plain char and would then pass
    // for a blank.
    std::size_t start = 0, end = text.size();
    while (start < end && static_cast<unsigned char>(text[start]) <= ' ') ++start;
    while (end > start && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return std::string(text.substr(start, end - start));
}

std::string two_digits(long n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

std::optional<CookingDuration> parse_iso_duration(std::string_view text) {
    const std::string s = trimmed(text);
    // The shortest duration has three characters, such as "P1D".
    if (s.size() < 3 || lower_ascii(s[0]) != 'p') return std::nullopt;
    double seconds = 0;
    bool in_time = false, any = false, has_days = false;
    std::string number;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = lower_ascii(s[i]);
        if (is_digit(c) || c == '.' || c == ',') {
            number += c;
            continue;
        }
        if (c == 't') {
            // A second T, or a T right after digits that have no designator yet, makes the text
            // invalid.
            if (in_time || !number.empty()) return std::nullopt;
            in_time = true;
            continue;
        }
        const std::optional<double> value = read_number(number);
        if (!value) return std::nullopt;
        number.clear();
        any = true;
        // The T decides what a letter means: M counts minutes after it, while before it M would be
        // months and falls through to the refusal. Designators add up, so their order is not
        // checked.
        if (!in_time && c == 'w') {
            seconds += *value * 7 * 86400;
            has_days = true;
        } else if (!in_time && c == 'd') {
            seconds += *value * 86400;
            has_days = true;
        } else if (in_time && c == 'h') {
            seconds += *value * 3600;
        } else if (in_time && c == 'm') {
            seconds += *value * 60;
        } else if (in_time && c == 's') {
            seconds += *value;
        } else {
            return std::nullopt;  // years, months, or no designator
        }
    }
    // Refuses digits left without a designator and a text with no value at all. The upper bound is
    // tested before the rounding, so that the minutes fit a long even where it has 32 bits.
    if (!number.empty() || !any || !std::isfinite(seconds) || seconds > 1e9) return std::nullopt;
    long minutes = std::lround(seconds / 60);
    // "PT20S" would round to 0 minutes and read as no time, so it becomes 1. "PT0M" stays 0 and is
    // a valid duration that format_cooking_time turns into an empty text.
    if (minutes == 0 && seconds > 0) minutes = 1;
    return CookingDuration{minutes, has_days};
}

std::string format_cooking_time(const CookingDuration& d) {
    long rest = d.minutes;
    if (rest <= 0) return {};
    std::string out;
    // 1440 minutes are a day. "P1DT12H" gives "1 jour 12 h", while "PT36H" has the same kind of
    // length but no has_days and gives "36 h".
    if (d.has_days && rest >= 1440) {
        const long days = rest / 1440;
        rest %= 1440;
        out = std::to_string(days) + (days == 1 ? " jour" : " jours");
    }
    const long hours = rest / 60, minutes = rest % 60;
    if (hours > 0) {
        if (!out.empty()) out += ' ';
        out += std::to_string(hours) + " h";
        // Minutes after hours have two digits and no unit: 65 gives "1 h 05".
        if (minutes > 0) out += " " + two_digits(minutes);
    } else if (minutes > 0) {
        if (!out.empty()) out += ' ';
        out += std::to_string(minutes) + " min";
    }
    return out;
}

std::optional<std::string> french_duration(std::string_view iso) {
    const std::optional<CookingDuration> d = parse_iso_duration(iso);
    if (!d) return std::nullopt;
    return format_cooking_time(*d);
}

namespace {

std::vector<std::string> time_tokens(std::string_view time) {
    // Numbers and words, split at spaces and between digits and letters ("1h30").
    std::vector<std::string> tokens;
    std::string token;
    const auto flush = [&] {
        if (!token.empty()) tokens.push_back(token);
        token.clear();
    };
    for (char c : time) {
        if (static_cast<unsigned char>(c) <= ' ') {
            flush();
            continue;
        }
        // Cuts where digits meet anything else: "1h30" gives "1", "h", "30". Tokens are thus never
        // empty nor mixed, and their first character tells a number from a word.
        if (!token.empty() && is_digit(c) != is_digit(token.back())) flush();
        token += lower_ascii(c);
    }
    flush();
    return tokens;
}

// The duration at the start of the tokens ("1 jour 2 h", "1 h 15 min"); `used` tells how many
// tokens it took. Nothing when the tokens do not start with one.
std::optional<CookingDuration> leading_duration(const std::vector<std::string>& tokens, std::size_t& used) {
    long days = 0, hours = 0, minutes = 0;
    bool seen_days = false, seen_hours = false, seen_minutes = false;
    std::size_t i = 0;
    for (; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (!is_digit(t[0])) break;
        // Six digits at most keep stol in range, and 999999 days still fit a 32-bit long once
        // turned into minutes.
        if (t.size() > 6) return std::nullopt;
        const long n = std::stol(t);
        const std::string unit = i + 1 < tokens.size() ? tokens[i + 1] : "";
        // Units must come in descending order and once each: "1 jour 2 h" is read, "2 h 1 jour" is
        // refused.
        if ((unit == "jour" || unit == "jours" || unit == "j") && !seen_days && !seen_hours &&
            !seen_minutes) {
            days = n;
            seen_days = true;
            // Steps over the unit; the loop's own increment steps over the number.
            ++i;
        } else if (unit == "h" && !seen_hours && !seen_minutes) {
            hours = n;
            seen_hours = true;
            ++i;
            // "1 h 15" and "1 h 15 min": the number after the hours counts minutes.
            if (i + 1 < tokens.size() && is_digit(tokens[i + 1][0])) {
                // Only the length is checked: "1 h 150" is refused, while "1 h 90" counts as 150
                // minutes.
                if (tokens[i + 1].size() > 2) return std::nullopt;
                minutes = std::stol(tokens[i + 1]);
                seen_minutes = true;
                ++i;
                if (i + 1 < tokens.size() && (tokens[i + 1] == "min" || tokens[i + 1] == "mn")) ++i;
            }
        } else if ((unit == "min" || unit == "mn") && !seen_minutes) {
            minutes = n;
            seen_minutes = true;
            ++i;
        } else {
            // A number with an unknown, repeated or misplaced unit spoils the whole text instead
            // of ending the duration there.
            return std::nullopt;
        }
    }
    used = i;
    if (days == 0 && hours == 0 && minutes == 0) return std::nullopt;
    return CookingDuration{days * 1440 + hours * 60 + minutes, seen_days};
}

// Expects a duration above zero, which leading_duration ensures; zero would give a bare "P". 1590
// minutes give "P1DT2H30M" with has_days and "PT26H30M" without.
std::string iso_of(const CookingDuration& d) {
    const long days = d.has_days ? d.minutes / 1440 : 0;
    const long hours = (d.minutes - days * 1440) / 60, minutes = d.minutes % 60;
    std::string out = "P";
    if (days > 0) out += std::to_string(days) + "D";
    // The T is written only when hours or minutes follow it.
    if (hours > 0 || minutes > 0) {
        out += "T";
        if (hours > 0) out += std::to_string(hours) + "H";
        if (minutes > 0) out += std::to_string(minutes) + "M";
    }
    return out;
}

void add(std::optional<CookingDuration>& sum, const CookingDuration& part) {
    if (!sum) sum = CookingDuration{};
    sum->minutes += part.minutes;
    sum->has_days = sum->has_days || part.has_days;
}

// The name of a part, as a word that the tokens hold: "de préparation", "cuisson".
bool names(const std::vector<std::string>& words, std::initializer_list<std::string_view> stems) {
    // Compares the start of each word, so the stem "prep" also finds "preparation"; the accented
    // stem is spelled as its UTF-8 bytes.
    for (const std::string& w : words) {
        for (std::string_view stem : stems) {
            if (w.rfind(stem, 0) == 0) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> iso_duration(std::string_view time) {
    const std::vector<std::string> tokens = time_tokens(time);
    std::size_t used = 0;
    const std::optional<CookingDuration> d = leading_duration(tokens, used);
    // Any token left over means that the text says more than a duration, so it is refused.
    if (!d || used != tokens.size()) return std::nullopt;
    return iso_of(*d);
}

IsoTimes iso_times(std::string_view time) {
    std::optional<CookingDuration> total, prep, cook;
    std::size_t start = 0;
    // With `<=`, an empty text or one ending in "+" still yields a last empty part, which has no
    // duration and makes the whole result empty.
    while (start <= time.size()) {
        const std::size_t end = std::min(time.find('+', start), time.size());
        const std::vector<std::string> tokens = time_tokens(time.substr(start, end - start));
        start = end + 1;
        std::size_t used = 0;
        const std::optional<CookingDuration> part = leading_duration(tokens, used);
        if (!part) return {};
        // The rest names the part, in words only ("de pousse", "d'attente").
        const std::vector<std::string> words(tokens.begin() + static_cast<std::ptrdiff_t>(used),
                                             tokens.end());
        for (const std::string& w : words) {
            // A number or a bracket in the name means that the part was not understood, and a
            // total without it would be wrong: "45 min (+ 7 jours si besoin)" stops at its first
            // part, "45 min (".
            if (is_digit(w[0]) || w.find_first_of("()[]+") != std::string::npos) return {};
        }
        // "20 min de préparation + 1 h de cuisson" gives a total of PT1H20M, a prep of PT20M and a
        // cook of PT1H.
        add(total, *part);
        if (names(words, {"pr\xC3\xA9p", "prep"})) add(prep, *part);
        if (names(words, {"cuisson"})) add(cook, *part);
    }
    IsoTimes out;
    if (total) out.total = iso_of(*total);
    if (prep) out.prep = iso_of(*prep);
    if (cook) out.cook = iso_of(*cook);
    return out;
}

}  // namespace cuivrelle
