/*
 * Finds the cooking times in a French recipe step and names the timer each one would start. The
 * text is decoded to code points and cut into tokens; Reader then matches duration patterns over
 * them, and find_durations walks the tokens, joins two lengths into a range where it can, and
 * gives back byte positions in the original text with a tidy wording. Lengths in seconds, minutes
 * and hours become seconds, while nights, days, weeks and months stay plain counts and become
 * reminders. timer_label works apart from that walk: it looks back from a found duration for the
 * nearest verb it knows.
 */
#include "cooking/step_durations.h"

#include <unicode/uchar.h>

#include <cmath>
#include <optional>
#include <utility>

#include "recipes/utf8.h"
#include "sheets/number_format.h"

namespace cuivrelle {

namespace {

// The step is read as a row of tokens: numbers, words (lower-cased), marks and the spaces between
// them. A duration is a pattern over tokens, so "1h30", "1 h 30" and "1 h 30" read alike.
enum class TokenKind { Number, Word, Space, Mark };

// Only the fields of the token's own kind are filled; the others keep their defaults. `begin` and
// `end` are a half-open range of code points, not bytes, and find_durations converts them.
struct Token {
    TokenKind kind = TokenKind::Mark;
    std::u32string word;        // a word, lower-cased
    char32_t mark = 0;          // a mark; apostrophes are all ', dashes all -
    double value = 0;           // a number
    bool whole = true;          // a number without a decimal part
    bool glued_before = false;  // no space between it and the token before
    std::size_t begin = 0;      // code points of the step
    std::size_t end = 0;
};

bool is_space(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

// Combining marks count as letters, so an accent written as a separate code point does not cut its
// word in two.
bool is_letter(char32_t c) {
    const auto code = static_cast<UChar32>(c);
    return u_isalpha(code) || (U_GET_GC_MASK(code) & U_GC_M_MASK) != 0;
}

bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

std::optional<double> vulgar_fraction(char32_t c) {
    switch (c) {
        case U'\u00BD':
            return 0.5;
        case U'\u00BC':
            return 0.25;
        case U'\u00BE':
            return 0.75;
        default:
            return std::nullopt;
    }
}

// Folds typographic forms into one, so that "d’heure" matches the same pattern as "d'heure", and
// "45–50 min" the same as "45-50 min".
char32_t normalized_mark(char32_t c) {
    switch (c) {
        case U'\u2019':
        case U'\u02BC':
            return U'\'';
        case U'\u2010':
        case U'\u2011':
        case U'\u2012':
        case U'\u2013':
        case U'\u2014':
            return U'-';
        default:
            return c;
    }
}

// Every branch moves i forward by at least one code point, so the loop ends, and the tokens cover
// the text without gaps. The order of the branches matters little except for fractions such as ½,
// which would otherwise fall through to the marks.
std::vector<Token> tokenize(const std::u32string& s) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        Token t;
        t.begin = i;
        const char32_t c = s[i];
        if (is_space(c)) {
            while (i < s.size() && is_space(s[i])) ++i;
            t.kind = TokenKind::Space;
        } else if (is_digit(c)) {
            double value = 0;
            while (i < s.size() && is_digit(s[i])) value = value * 10 + static_cast<double>(s[i++] - U'0');
            // The separator belongs to the number only when a digit follows it. In "1,5 h" it
            // gives 1.5, while in "pendant 25, puis" the comma stays a mark of its own, and so
            // does the full stop that ends a sentence.
            if (i + 1 < s.size() && (s[i] == U',' || s[i] == U'.') && is_digit(s[i + 1])) {
                ++i;
                double place = 0.1;
                // Each further digit weighs a tenth of the one before: "2,25" adds 2 × 0.1, then 5
                // × 0.01.
                while (i < s.size() && is_digit(s[i])) {
                    value += static_cast<double>(s[i++] - U'0') * place;
                    place /= 10;
                }
                t.whole = false;
            } else if (i + 1 < s.size() && s[i] == U'/' && s[i + 1] >= U'2' && s[i + 1] <= U'4' &&
                       (i + 2 == s.size() || !is_digit(s[i + 2])) && value >= 1 &&
                       value < static_cast<double>(s[i + 1] - U'0')) {
                // "1/2 h", "3/4 d'heure": a small fraction, never a date or a ratio.
                value /= static_cast<double>(s[i + 1] - U'0');
                // Steps over the slash and the single digit below it. "3/4" leaves value at 0.75,
                // whereas "3/2" fails the test above and stays three tokens.
                i += 2;
                t.whole = false;
            }
            t.kind = TokenKind::Number;
            t.value = value;
        } else if (const auto fraction = vulgar_fraction(c)) {
            ++i;
            t.kind = TokenKind::Number;
            t.value = *fraction;
            t.whole = false;
        } else if (is_letter(c)) {
            while (i < s.size() && is_letter(s[i])) {
                t.word += static_cast<char32_t>(u_tolower(static_cast<UChar32>(s[i])));
                ++i;
            }
            t.kind = TokenKind::Word;
        } else {
            t.kind = TokenKind::Mark;
            t.mark = normalized_mark(c);
            ++i;
        }
        t.end = i;
        // Punctuation counts as touching too; amount() looks at the kind of the token before to
        // tell "T45" from "(45".
        t.glued_before = !out.empty() && out.back().kind != TokenKind::Space;
        out.push_back(std::move(t));
    }
    return out;
}

// None is what a Length holds before it is read. Night and the units after it have no length in
// seconds.
enum class Unit { None, Second, Minute, Hour, Night, Day, Week, Month };

struct UnitWord {
    std::u32string_view word;
    Unit unit;
    bool spelled;  // written out: number words take only these
};

constexpr UnitWord UNIT_WORDS[] = {
    {U"s", Unit::Second, false},       {U"sec", Unit::Second, false},    {U"seconde", Unit::Second, true},
    {U"secondes", Unit::Second, true}, {U"min", Unit::Minute, false},    {U"mn", Unit::Minute, false},
    {U"minute", Unit::Minute, true},   {U"minutes", Unit::Minute, true}, {U"h", Unit::Hour, false},
    {U"heure", Unit::Hour, true},      {U"heures", Unit::Hour, true},    {U"nuit", Unit::Night, true},
    {U"nuits", Unit::Night, true},     {U"jour", Unit::Day, true},       {U"jours", Unit::Day, true},
    {U"semaine", Unit::Week, true},    {U"semaines", Unit::Week, true},  {U"mois", Unit::Month, true},
};

// The pointer goes into the constant table, so it stays valid; null means the word is no unit.
const UnitWord* unit_word(const std::u32string& word) {
    for (const UnitWord& u : UNIT_WORDS) {
        if (u.word == word) return &u;
    }
    return nullptr;
}

// The 0 for the longer units is no usable length: callers ask is_reminder() first, or multiplying
// by it would wipe out the count.
long unit_seconds(Unit unit) {
    switch (unit) {
        case Unit::Second:
            return 1;
        case Unit::Minute:
            return 60;
        case Unit::Hour:
            return 3600;
        default:
            return 0;
    }
}

bool is_reminder(Unit unit) {
    return unit == Unit::Night || unit == Unit::Day || unit == Unit::Week || unit == Unit::Month;
}

constexpr std::pair<std::u32string_view, int> NUMBER_WORDS[] = {
    {U"un", 1},      {U"une", 1},       {U"deux", 2},       {U"trois", 3},     {U"quatre", 4}, {U"cinq", 5},
    {U"six", 6},     {U"sept", 7},      {U"huit", 8},       {U"neuf", 9},      {U"dix", 10},   {U"onze", 11},
    {U"douze", 12},  {U"treize", 13},   {U"quatorze", 14},  {U"quinze", 15},   {U"seize", 16}, {U"vingt", 20},
    {U"trente", 30}, {U"quarante", 40}, {U"cinquante", 50}, {U"soixante", 60},
};

std::optional<int> number_word(const std::u32string& word) {
    for (const auto& [w, n] : NUMBER_WORDS) {
        if (w == word) return n;
    }
    return std::nullopt;
}

// Words after a number that make it a quantity, not the minutes of an hour ("1 h 30 g").
constexpr std::u32string_view MEASURE_WORDS[] = {
    U"g",     U"kg",   U"mg",        U"l",        U"cl",       U"dl",       U"ml",     U"cm",
    U"mm",    U"m",    U"fois",      U"x",        U"degrés",   U"degré",    U"pièces", U"pièce",
    U"parts", U"part", U"personnes", U"personne", U"tranches", U"morceaux", U"c",
};

// Words that may follow a length in a sentence; "une seconde" followed by anything else is an ordinal
// ("une seconde couche").
constexpr std::u32string_view LINK_WORDS[] = {
    U"à",      U"a",       U"au",  U"aux",  U"de",     U"d",         U"du",      U"des",     U"avant",
    U"après",  U"puis",    U"et",  U"ou",   U"pour",   U"environ",   U"dans",    U"sur",     U"en",
    U"sans",   U"le",      U"la",  U"les",  U"l",      U"jusqu",     U"maximum", U"minimum", U"par",
    U"chacun", U"chacune", U"pas", U"plus", U"encore", U"seulement", U"tout",    U"à peine",
};

template <std::size_t N>
bool among(const std::u32string& word, const std::u32string_view (&list)[N]) {
    for (const auto& w : list) {
        if (w == word) return true;
    }
    return false;
}

// A length read at some tokens: its value in seconds (a count of nights, days... for a reminder),
// the unit it starts with (a bare number before "à" is read in it) and its last token.
struct Length {
    double value = 0;
    Unit unit = Unit::None;
    std::size_t last = 0;
};

// A number whose unit is not known yet. `last` can lie beyond the token it started at:
// "vingt-cinq" takes three tokens.
struct Amount {
    double value = 0;
    bool whole = true;
    bool spelled = false;
    std::size_t last = 0;
};

// Pattern matching over the tokens. It keeps a reference, so the vector must outlive it. The tests
// word(), is_word(), mark() and number() check the bound themselves, so chains of next() may run
// past the end and simply fail to match; operator[] does not check and needs a valid index.
class Reader {
public:
    explicit Reader(const std::vector<Token>& tokens) : t_(tokens) {}

    std::size_t size() const { return t_.size(); }
    const Token& operator[](std::size_t i) const { return t_[i]; }

    // The first token from i on that is not a space.
    std::size_t skip(std::size_t i) const {
        while (i < t_.size() && t_[i].kind == TokenKind::Space) ++i;
        return i;
    }
    std::size_t next(std::size_t i) const { return skip(i + 1); }
    // The last token before i that is not a space, or size() when there is none.
    std::size_t previous(std::size_t i) const {
        // Answering size() when nothing is found fits the tests below, which are false for it, so
        // callers need no check of their own.
        while (i > 0) {
            --i;
            if (t_[i].kind != TokenKind::Space) return i;
        }
        return t_.size();
    }

    bool word(std::size_t i, std::u32string_view w) const {
        return i < t_.size() && t_[i].kind == TokenKind::Word && t_[i].word == w;
    }
    bool is_word(std::size_t i) const { return i < t_.size() && t_[i].kind == TokenKind::Word; }
    bool mark(std::size_t i, char32_t m) const {
        return i < t_.size() && t_[i].kind == TokenKind::Mark && t_[i].mark == m;
    }
    bool number(std::size_t i) const { return i < t_.size() && t_[i].kind == TokenKind::Number; }

    // A number, or a number word ("une", "vingt-cinq"). A number glued to a word or a number before
    // it is part of something else ("T45").
    std::optional<Amount> amount(std::size_t i) const {
        if (number(i)) {
            if (t_[i].glued_before && i > 0 &&
                (t_[i - 1].kind == TokenKind::Word || t_[i - 1].kind == TokenKind::Number))
                return std::nullopt;
            // Digits count as not spelled, which lets them take short units such as "min" and "h"
            // as well as the written-out ones.
            return Amount{t_[i].value, t_[i].whole, false, i};
        }
        if (!is_word(i)) return std::nullopt;
        const auto n = number_word(t_[i].word);
        if (!n) return std::nullopt;
        Amount a{static_cast<double>(*n), true, true, i};
        // "vingt-cinq", "quarante-cinq"
        if (*n >= 20 && *n % 10 == 0 && mark(i + 1, U'-') && is_word(i + 2)) {
            // Only 1 to 9 may be added to the tens: "vingt-cinq" is 20 + 5 = 25, and `last` moves
            // to "cinq" so that the unit is looked for after it.
            const auto units = number_word(t_[i + 2].word);
            if (units && *units >= 1 && *units <= 9) {
                a.value += *units;
                a.last = i + 2;
            }
        }
        return a;
    }

    // The unit right after an amount, and where it stands.
    std::optional<std::pair<Unit, std::size_t>> unit_after(const Amount& a) const {
        // next() skips a space if there is one, so "30min" and "30 min" give the same answer.
        const std::size_t j = next(a.last);
        if (!is_word(j)) return std::nullopt;
        const UnitWord* u = unit_word(t_[j].word);
        if (u == nullptr) return std::nullopt;
        if (a.spelled && !u->spelled) return std::nullopt;
        return std::pair{u->unit, j};
    }

    // Whether the whole number at n reads as the minutes of an hour (or the seconds of a minute):
    // below 60, and not followed by what makes it a quantity or a temperature.
    bool trailing_part(std::size_t n, Unit expected) const {
        // It asks number(), not amount(), because the 30 of "1h30" is glued to the "h" and
        // amount() would refuse it. A part of 60 or more is left out, so in "1 h 180 °C" the
        // temperature does not join the hour.
        if (!number(n) || !t_[n].whole || t_[n].value >= 60) return false;
        const std::size_t m = next(n);
        // The number closes the text, so nothing can turn it into a quantity.
        if (m >= t_.size()) return true;
        const Token& after = t_[m];
        if (after.kind == TokenKind::Number) return false;
        if (after.kind == TokenKind::Mark) {
            return after.mark != U'°' && after.mark != U'%' && after.mark != U'/' && after.mark != U'x' &&
                   after.mark != U'\u00D7' && after.mark != U'\u00BA';
        }
        if (after.kind == TokenKind::Word) {
            // A unit settles it: after hours, "30 min" belongs to the same length, but "30 s" does
            // not and is left for find_durations to meet as a length of its own.
            if (const UnitWord* u = unit_word(after.word)) return u->unit == expected;
            return !among(after.word, MEASURE_WORDS);
        }
        return true;
    }

    // A length starting at i, with no range.
    std::optional<Length> single(std::size_t i) const {
        // "toute la nuit"
        if (word(i, U"toute") && word(next(i), U"la") && word(next(next(i)), U"nuit"))
            return Length{1, Unit::Night, next(next(i))};
        // "une demi-heure", "demi-heure"
        std::size_t k = i;
        if ((word(k, U"une") || word(k, U"un")) && word(next(k), U"demi")) k = next(k);
        if (word(k, U"demi") && mark(k + 1, U'-') && word(k + 2, U"heure"))
            return Length{1800, Unit::Minute, k + 2};
        if (k != i) return std::nullopt;

        // From here on a length has to begin with an amount; the fixed phrases above were tried
        // first because "toute" and "demi" are no numbers.
        const auto a = amount(i);
        if (!a) return std::nullopt;
        // "un quart d'heure", "trois quarts d'heure"
        {
            // Quarters are tried before units because "quart" is not in the unit table. Each is
            // worth 900 s, so "trois quarts d'heure" gives 2700. The unit is Minute, so that a
            // bare number before it in a range would be read in minutes.
            const std::size_t q = next(a->last);
            if ((word(q, U"quart") || word(q, U"quarts")) && word(next(q), U"d") &&
                mark(next(next(q)), U'\'') && word(next(next(next(q))), U"heure"))
                return Length{a->value * 900, Unit::Minute, next(next(next(q)))};
        }
        const auto unit = unit_after(*a);
        if (!unit) return std::nullopt;
        const auto [u, at] = *unit;
        // A reminder keeps its count, so "2 nuits" gives 2; "2 h" gives 2 × 3600 = 7200.
        Length length{is_reminder(u) ? a->value : a->value * static_cast<double>(unit_seconds(u)), u, at};

        if (u == Unit::Hour || u == Unit::Minute) {
            // What may follow is one unit down. "1 h 30" becomes 3600 + 30 × 60 = 5400, and "6 min
            // 30" becomes 360 + 30 × 1 = 390.
            const Unit smaller = u == Unit::Hour ? Unit::Minute : Unit::Second;
            const double part = static_cast<double>(unit_seconds(smaller));
            const std::size_t n = next(at);
            if (!a->spelled && trailing_part(n, smaller)) {
                // "1 h 30", "1h30", "1 h 30 min", "6 min 30"
                length.value += t_[n].value * part;
                // The length may end on the bare number; the lines below stretch it over a unit
                // that follows, so that "1 h 30 min" is taken whole and "min" is not left outside
                // the phrase.
                length.last = n;
                const std::size_t m = next(n);
                if (is_word(m)) {
                    const UnitWord* w = unit_word(t_[m].word);
                    if (w != nullptr && w->unit == smaller) length.last = m;
                }
            } else if (word(n, U"et") && (word(next(n), U"demie") || word(next(n), U"demi"))) {
                // Half of the larger unit, counted in the smaller one: 30 × 60 s after hours, 30 ×
                // 1 s after minutes.
                length.value += 30 * part;
                length.last = next(n);
            } else if (u == Unit::Hour && word(n, U"et") && word(next(n), U"quart")) {
                length.value += 15 * part;
                length.last = next(n);
            }
        }
        // An ordinal, not a length: "une seconde fois", "une seconde couche".
        const std::size_t after = next(length.last);
        if (word(after, U"fois")) return std::nullopt;
        // Only "une seconde" is in doubt, since "seconde" also means second in order. It stays a
        // length at the end of the text, before a mark or number, or before a linking word as in
        // "une seconde puis"; "1 seconde" and "deux secondes" never come under this test.
        if (a->spelled && a->value == 1 && u == Unit::Second && is_word(after) &&
            !among(t_[after].word, LINK_WORDS))
            return std::nullopt;
        return length;
    }

    bool separator(std::size_t i) const {
        // The plain "a" is accepted beside "à", for text typed without the accent. A dash matches
        // in all the forms that normalized_mark() folds.
        return word(i, U"à") || word(i, U"a") || word(i, U"ou") || mark(i, U'-');
    }

    // A moment or a limit rather than a wait: "15 min avant la fin", "dans les 24 h", "sous 48 h".
    bool not_a_wait(std::size_t first, std::size_t last) const {
        // Looks outside the phrase on both sides, so it must be given the whole range: for "2 à 3
        // h avant la fin" the first token is the 2, not the 3.
        const std::size_t a = next(last);
        if (word(a, U"avant") && word(next(a), U"la") && word(next(next(a)), U"fin")) return true;
        const std::size_t p = previous(first);
        if (word(p, U"sous")) return true;
        return word(p, U"les") && word(previous(p), U"dans");
    }

private:
    const std::vector<Token>& t_;
};

// Fractions pass through here as well: a count of nights or days need not be whole.
std::string whole_text(double value) {
    return format_number_fr(value);
}

std::string reminder_unit(Unit unit, double count) {
    // The French plural starts at 2, so 1.5 still takes "jour".
    const bool plural = count >= 2;
    switch (unit) {
        case Unit::Night:
            return plural ? "nuits" : "nuit";
        case Unit::Day:
            return plural ? "jours" : "jour";
        case Unit::Week:
            return plural ? "semaines" : "semaine";
        default:
            return "mois";
    }
}

// Names the unit once when both ends fit it: 120 and 180 give "2 à 3 min", 3600 and 7200 give "1 à
// 2 h". Otherwise each end is written in full, as 45 and 90 give "45 s à 1 min 30". Expects lower
// to be below upper, since the first two tests choose the unit from upper.
std::string range_text(long lower, long upper) {
    if (upper < 60) return std::to_string(lower) + " à " + std::to_string(upper) + " s";
    if (upper < 3600 && lower % 60 == 0 && upper % 60 == 0)
        return std::to_string(lower / 60) + " à " + std::to_string(upper / 60) + " min";
    if (lower % 3600 == 0 && upper % 3600 == 0)
        return std::to_string(lower / 3600) + " à " + std::to_string(upper / 3600) + " h";
    return duration_text(lower) + " à " + duration_text(upper);
}

std::string two_digits(long n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

// The smaller part is left out when it is 0 and padded otherwise: 720 gives "12 min", 390 gives "6
// min 30" and 3900 gives "1 h 05". From an hour on, leftover seconds are dropped, so 3661 reads "1
// h 01".
std::string duration_text(long seconds) {
    if (seconds < 60) return std::to_string(seconds) + " s";
    if (seconds < 3600) {
        const long rest = seconds % 60;
        return std::to_string(seconds / 60) + " min" + (rest != 0 ? " " + two_digits(rest) : "");
    }
    const long minutes = (seconds % 3600) / 60;
    return std::to_string(seconds / 3600) + " h" + (minutes != 0 ? " " + two_digits(minutes) : "");
}

std::vector<StepDuration> find_durations(std::string_view step) {
    const std::u32string points = decode_utf8(step);
    // The byte where each code point starts, to give the phrases back in the step's own bytes.
    std::vector<std::size_t> bytes;
    bytes.reserve(points.size() + 1);
    {
        std::size_t at = 0;
        for (const char32_t c : points) {
            bytes.push_back(at);
            // The UTF-8 length of the code point: "é" takes two bytes, so in "é 5" the digit is
            // code point 2 but byte 3.
            at += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        }
        // One entry more than there are code points: a token that closes the text has an `end`
        // equal to their count, and it is looked up here too.
        bytes.push_back(std::min(at, step.size()));
    }
    const std::vector<Token> tokens = tokenize(points);
    const Reader r(tokens);

    std::vector<StepDuration> found;
    // Tries to read a duration at each token. A failed try moves on by one token, so a number that
    // starts nothing does not hide a length further on.
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (r[i].kind == TokenKind::Space) continue;
        std::optional<Length> upper;
        double lower = 0;
        if (const auto first = r.single(i)) {
            upper = first;
            lower = first->value;
            // "1 h à 1 h 30", "45 min à 1 h"
            const std::size_t s = r.next(first->last);
            if (r.separator(s)) {
                // The second length joins only if it is greater and both are clock lengths or both
                // reminders, as hours and nights cannot be compared. Otherwise the first stands
                // alone, and the walk comes to the second later.
                const auto second = r.single(r.next(s));
                if (second && is_reminder(second->unit) == is_reminder(first->unit) &&
                    second->value > first->value)
                    upper = second;
            }
        } else if (const auto bare = r.amount(i)) {
            // "2 à 3 min", "45-50 min", "entre 2 et 3 min": the first number in the second's unit.
            const std::size_t s = r.next(bare->last);
            const bool between = r.word(r.previous(i), U"entre") && r.word(s, U"et");
            // "et" joins two numbers only after "entre"; elsewhere it just links two parts of the
            // sentence.
            if (!r.separator(s) && !between) continue;
            const auto second = r.single(r.next(s));
            if (!second) continue;
            const double scale =
                is_reminder(second->unit) ? 1.0 : static_cast<double>(unit_seconds(second->unit));
            // In "2 à 3 min" the 2 becomes 2 × 60 = 120 against 180. Reminders are not scaled.
            lower = bare->value * scale;
            // A first number that is not below the second is no range: in "4 - 3 min" it would be
            // 240 against 180. Only the 4 is passed over, and "3 min" is read on a later turn.
            if (lower <= 0 || lower >= second->value) continue;
            upper = second;
        }
        if (!upper) continue;
        const std::size_t first_token = i;
        // Moved before the test below, so that a rejected phrase is skipped whole. Otherwise "sous
        // 1 h 30 min" would be turned down and its "30 min" then found alone.
        i = upper->last;
        if (r.not_a_wait(first_token, upper->last)) continue;

        StepDuration d;
        d.begin = bytes[tokens[first_token].begin];
        d.end = bytes[tokens[upper->last].end];
        if (is_reminder(upper->unit)) {
            d.kind = DurationKind::Reminder;
            const std::string unit = reminder_unit(upper->unit, upper->value);
            // A single length has lower equal to upper, copied from the same value, so comparing
            // the doubles exactly is enough here.
            d.shown = lower != upper->value
                          ? whole_text(lower) + " à " + whole_text(upper->value) + " " + unit
                          : whole_text(upper->value) + " " + unit;
        } else {
            // Decimal parts are summed in floating point and may miss the whole second by a hair;
            // rounding puts that right. A length under half a second rounds to 0 and is dropped.
            d.seconds = std::lround(upper->value);
            d.lower_seconds = std::lround(lower);
            if (d.seconds <= 0) continue;
            d.shown = d.is_range() ? range_text(d.lower_seconds, d.seconds) : duration_text(d.seconds);
        }
        found.push_back(std::move(d));
    }
    return found;
}

namespace {

// The verbs a step times, and what the timer calls that work.
constexpr std::pair<std::u32string_view, const char*> TIMED_VERBS[] = {
    {U"cuire", "cuisson"},
    {U"recuire", "cuisson"},
    {U"précuire", "précuisson"},
    {U"mijoter", "mijotage"},
    {U"braiser", "braisage"},
    {U"rôtir", "rôtissage"},
    {U"griller", "cuisson"},
    {U"poêler", "cuisson"},
    {U"saisir", "cuisson"},
    {U"sauter", "cuisson"},
    {U"revenir", "cuisson"},
    {U"suer", "cuisson"},
    {U"étuver", "étuvée"},
    {U"confire", "confisage"},
    {U"frire", "friture"},
    {U"gratiner", "gratinage"},
    {U"dorer", "coloration"},
    {U"colorer", "coloration"},
    {U"roussir", "coloration"},
    {U"toaster", "toastage"},
    {U"torréfier", "torréfaction"},
    {U"nacrer", "nacrage"},
    {U"dessécher", "dessèchement"},
    {U"blanchir", "blanchiment"},
    {U"pocher", "pochage"},
    {U"bouillir", "ébullition"},
    {U"bouillonner", "ébullition"},
    {U"frémir", "frémissement"},
    {U"réduire", "réduction"},
    {U"caraméliser", "caramélisation"},
    {U"chauffer", "chauffe"},
    {U"réchauffer", "chauffe"},
    {U"préchauffer", "préchauffage"},
    {U"fondre", "fonte"},
    {U"reposer", "repos"},
    {U"refroidir", "refroidissement"},
    {U"tiédir", "refroidissement"},
    {U"réfrigérer", "réfrigération"},
    {U"congeler", "congélation"},
    {U"décongeler", "décongélation"},
    {U"durcir", "durcissement"},
    {U"prendre", "prise"},
    {U"raffermir", "raffermissement"},
    {U"pousser", "pousse"},
    {U"lever", "levée"},
    {U"pointer", "pointage"},
    {U"apprêter", "apprêt"},
    {U"fermenter", "fermentation"},
    {U"maturer", "maturation"},
    {U"détendre", "détente"},
    {U"pétrir", "pétrissage"},
    {U"mariner", "marinade"},
    {U"macérer", "macération"},
    {U"tremper", "trempage"},
    {U"infuser", "infusion"},
    {U"dégorger", "dégorgement"},
    {U"dessaler", "dessalage"},
    {U"mousser", "activation"},
    {U"gonfler", "gonflement"},
    {U"croûter", "croûtage"},
    {U"sécher", "séchage"},
    {U"égoutter", "égouttage"},
    {U"fouetter", "fouettage"},
    {U"battre", "battage"},
    {U"mixer", "mixage"},
    {U"travailler", "travail"},
    {U"turbiner", "turbinage"},
    {U"remuer", "remuage"},
    {U"mélanger", "mélange"},
    {U"réserver", "attente"},
    {U"attendre", "attente"},
    {U"laisser", "repos"},
    {U"rissoler", "cuisson"},
    {U"remettre", "cuisson"},
    {U"plonger", "cuisson"},
    {U"replonger", "cuisson"},
    {U"malaxer", "malaxage"},
    {U"garder", "maintien"},
    {U"sortir", "mise à température"},
    // The work named outright: "poursuivre la cuisson 30 min".
    {U"cuisson", "cuisson"},
    {U"repos", "repos"},
};

}  // namespace

// Only the text before the duration is read, so a verb after it has no say. The verb gives the
// noun: "Faire cuire 25 min" becomes "cuisson 25 min". Without a known verb the label is the
// duration alone.
std::string timer_label(std::string_view step, const StepDuration& duration) {
    const std::u32string points = decode_utf8(step.substr(0, std::min(duration.begin, step.size())));
    const std::vector<Token> tokens = tokenize(points);
    // The nearest timed verb before the length, within its sentence.
    int words = 0;
    // Walks backwards, so the verb closest to the length wins: "Laisser mijoter 3 h" gives
    // "mijotage 3 h", not "repos 3 h". Only words count towards the 24; spaces, numbers and marks
    // are free. A comma does not stop the walk, and the point inside "1.5" is part of a number
    // token, so it does not either.
    for (std::size_t k = tokens.size(); k-- > 0 && words < 24;) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Mark &&
            (t.mark == U'.' || t.mark == U';' || t.mark == U':' || t.mark == U'!' || t.mark == U'?'))
            break;
        // A line break ends the sentence like a full stop. The search starts at this space and may
        // find a break further on, or none at all, which gives a huge position; comparing with
        // t.end rules out both.
        if (t.kind == TokenKind::Space && points.find(U'\n', t.begin) < t.end) break;
        if (t.kind != TokenKind::Word) continue;
        ++words;
        for (const auto& [verb, noun] : TIMED_VERBS) {
            // Words must match in full, already lower-cased, so "Cuire" is found but a conjugated
            // form that is not in the table is passed over.
            if (t.word == verb) return std::string(noun) + " " + duration.shown;
        }
    }
    return duration.shown;
}

}  // namespace cuivrelle
