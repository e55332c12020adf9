#include "sheets/scale_ingredients.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "sheets/number_format.h"

namespace cuivrelle {

namespace {

// How a quantity is rounded once multiplied.
enum class Measure {
    Metric,  // weighed or measured: rounded in its smallest unit (mg, g or ml)
    Pinch,   // whole pinches, never none
    Count,   // eggs, spoons, pieces, bunches...: halves
};

struct UnitInfo {
    std::u32string_view folded;
    Measure measure;
    double smallest = 1;  // how many of the smallest unit one of this unit holds
    bool varies = false;  // takes the plural
};

// The units that may follow a number with or without white space between them. Case-folded; "L"
// is the same unit as "l" once folded.
constexpr UnitInfo UNITS[] = {
    {U"kg", Measure::Metric, 1000},
    {U"g", Measure::Metric, 1},
    {U"mg", Measure::Metric, 1},
    {U"l", Measure::Metric, 1000},
    {U"cl", Measure::Metric, 10},
    {U"ml", Measure::Metric, 1},
    {U"pièce", Measure::Count, 1, true},
    {U"pièces", Measure::Count, 1, true},
    {U"personne", Measure::Count, 1, true},
    {U"personnes", Measure::Count, 1, true},
    {U"pizza", Measure::Count, 1, true},
    {U"pizzas", Measure::Count, 1, true},
    {U"croissant", Measure::Count, 1, true},
    {U"croissants", Measure::Count, 1, true},
    {U"sablé", Measure::Count, 1, true},
    {U"sablés", Measure::Count, 1, true},
    {U"taco", Measure::Count, 1, true},
    {U"tacos", Measure::Count, 1, true},
    {U"œuf", Measure::Count, 1, true},
    {U"œufs", Measure::Count, 1, true},
    {U"oeuf", Measure::Count, 1, true},
    {U"oeufs", Measure::Count, 1, true},
    {U"sachet", Measure::Count, 1, true},
    {U"sachets", Measure::Count, 1, true},
};

// Longest first, so that where two units could both end at a word boundary the longer one wins.
const std::vector<const UnitInfo*>& units_longest_first() {
    static const std::vector<const UnitInfo*> sorted = [] {
        std::vector<const UnitInfo*> units;
        for (const UnitInfo& unit : UNITS) units.push_back(&unit);
        std::stable_sort(units.begin(), units.end(), [](const UnitInfo* a, const UnitInfo* b) {
            return a->folded.size() > b->folded.size();
        });
        return units;
    }();
    return sorted;
}

// Counted words that are measures of their own.
constexpr UnitInfo WORD_UNITS[] = {
    {U"dl", Measure::Metric, 100},
    {U"pincée", Measure::Pinch, 1, true},
    {U"pincées", Measure::Pinch, 1, true},
    {U"cs", Measure::Count},
    {U"cc", Measure::Count},
    {U"cas", Measure::Count},
    {U"cac", Measure::Count},
};

// Singular words that end in s, x or z: their plural is the same word.
constexpr std::u32string_view SAME_IN_BOTH[] = {
    U"os",       U"pois", U"radis", U"ananas",  U"anchois", U"cassis",  U"maïs",  U"riz",      U"noix",
    U"jus",      U"gras", U"dos",   U"fois",    U"mois",    U"bois",    U"poids", U"temps",    U"corps",
    U"choix",    U"prix", U"houx",  U"brebis",  U"souris",  U"tapis",   U"colis", U"salsifis", U"panais",
    U"cervelas", U"gros", U"bras",  U"nez",     U"lys",     U"abattis", U"fils",  U"verjus",   U"frais",
    U"épais",    U"doux", U"vieux", U"mauvais", U"exquis",
};
// Adjectives that come before the noun: "2 petites bottes".
constexpr std::u32string_view ADJECTIVES[] = {
    U"petit",  U"petite",  U"petits", U"petites", U"gros",    U"grosse",   U"grosses", U"grand", U"grande",
    U"grands", U"grandes", U"bon",    U"bonne",   U"bons",    U"bonnes",   U"beau",    U"beaux", U"belle",
    U"belles", U"jeune",   U"jeunes", U"vieux",   U"vieille", U"vieilles", U"demi",    U"demie",
};
// Adjectives that follow the noun ("1 oignon rouge", "2 citrons confits"), in their singular forms.
constexpr std::u32string_view ADJECTIVES_AFTER[] = {
    U"rouge",     U"vert",       U"verte",    U"blanc",     U"blanche",    U"jaune",       U"noir",
    U"noire",     U"frais",      U"fraîche",  U"nouveau",   U"nouvelle",   U"mûr",         U"mûre",
    U"entier",    U"entière",    U"fermier",  U"fermière",  U"piqué",      U"piquée",      U"confit",
    U"confite",   U"sec",        U"sèche",    U"cru",       U"crue",       U"cuit",        U"cuite",
    U"râpé",      U"râpée",      U"haché",    U"hachée",    U"pelé",       U"pelée",       U"grillé",
    U"grillée",   U"séché",      U"séchée",   U"mondé",     U"mondée",     U"doux",        U"douce",
    U"rond",      U"ronde",      U"moyen",    U"moyenne",   U"mariné",     U"marinée",     U"fumé",
    U"fumée",     U"salé",       U"salée",    U"fondu",     U"fondue",     U"mou",         U"molle",
    U"épais",     U"épaisse",    U"concassé", U"concassée", U"décortiqué", U"décortiquée", U"émincé",
    U"émincée",   U"ferme",      U"chaud",    U"chaude",    U"froid",      U"froide",      U"tiède",
    U"plat",      U"plate",      U"mûri",     U"battu",     U"battue",     U"épluché",     U"épluchée",
    U"dénoyauté", U"dénoyautée", U"bio",      U"gros",      U"grosse",     U"petit",       U"petite",
    U"surgelé",   U"surgelée",   U"vanillé",  U"vanillée",  U"parfumé",    U"parfumée",    U"moulu",
    U"moulue",    U"rôti",       U"rôtie",    U"cuisiné",
};
constexpr std::u32string_view PLURAL_IN_X[] = {U"bijou", U"caillou", U"chou", U"genou",
                                               U"hibou", U"joujou",  U"pou"};
constexpr std::u32string_view PLURAL_IN_S[] = {U"pneu",     U"bleu",   U"landau",   U"sarrau",  U"bal",
                                               U"carnaval", U"chacal", U"festival", U"récital", U"régal"};

template <std::size_t N>
bool listed(const std::u32string_view (&list)[N], std::u32string_view word) {
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

bool is_letter(UChar32 c) {
    return c >= 0 && (U_MASK(u_charType(c)) & U_GC_L_MASK) != 0;
}

bool is_horizontal_space(UChar32 c) {
    return c >= 0 && c != '\n' && c != '\r' && c != 0x0B && c != 0x0C && c != 0x85 && c != 0x2028 &&
           c != 0x2029 && u_isUWhiteSpace(c);
}

std::u32string fold(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        UChar32 c = 0;
        U8_NEXT(utf8.data(), i, utf8.size(), c);
        out += c < 0 ? U'\uFFFD' : static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    }
    return out;
}

bool ends_with(std::u32string_view word, std::u32string_view end) {
    return word.size() >= end.size() && word.substr(word.size() - end.size()) == end;
}

// Appends a suffix in the case of the word: "ŒUF" takes "S", "œuf" takes "s".
// `cut` bytes of the word's end give way to the suffix first.
std::string with_suffix(std::string_view word, std::size_t cut, std::string_view suffix) {
    bool lower = false;
    for (std::size_t i = 0; i < word.size();) {
        UChar32 c = 0;
        U8_NEXT(word.data(), i, word.size(), c);
        if (c >= 0 && u_islower(c)) lower = true;
    }
    std::string out(word.substr(0, word.size() - cut));
    for (const char c : suffix) out += lower ? c : static_cast<char>(c - 'a' + 'A');
    return out;
}

// The word agreed with a number: plural from 2, by the usual French endings.
std::string agree(std::string_view word, bool plural) {
    const std::u32string f = fold(word);
    if (f.size() < 2 || listed(SAME_IN_BOTH, f)) return std::string(word);
    if (plural) {
        if (ends_with(f, U"s") || ends_with(f, U"x") || ends_with(f, U"z")) return std::string(word);
        if (listed(PLURAL_IN_X, f)) return with_suffix(word, 0, "x");
        if (listed(PLURAL_IN_S, f)) return with_suffix(word, 0, "s");
        if (ends_with(f, U"au") || ends_with(f, U"eu")) return with_suffix(word, 0, "x");
        if (ends_with(f, U"al")) return with_suffix(word, 1, "ux");  // bocal, bocaux
        return with_suffix(word, 0, "s");
    }
    if (ends_with(f, U"yaux") || ends_with(f, U"eaux") || ends_with(f, U"eux") || ends_with(f, U"oux")) {
        return std::string(word.substr(0, word.size() - 1));
    }
    if (ends_with(f, U"aux")) {
        return with_suffix(word, 2, "l");  // bocaux, bocal
    }
    if (ends_with(f, U"s") && !ends_with(f, U"ss")) return std::string(word.substr(0, word.size() - 1));
    return std::string(word);
}

double cook_round(double value, const UnitInfo& unit) {
    switch (unit.measure) {
        case Measure::Metric: {
            const double small = value * unit.smallest;
            double rounded = 0;
            if (small >= 10) {
                rounded = std::round(small);
            } else if (small >= 1) {
                rounded = std::round(small * 2) / 2;
            } else {
                rounded = std::max(0.1, std::round(small * 10) / 10);
            }
            return rounded / unit.smallest;
        }
        case Measure::Pinch:
            return std::max(1.0, std::ceil(value - 0.5));
        case Measure::Count:
            break;
    }
    // Halves of small counts ("1,5 oignon"), whole ones from 10 up ("13 baies", not "12,5").
    if (value >= 10) return std::round(value);
    return std::max(0.5, std::round(value * 2) / 2);
}

std::string cook_number(double value) {
    const std::string text = format_number_fr(value);
    // A positive amount must not read as none, even in a large unit ("0,0001 kg").
    return text == "0" ? "0,01" : text;
}

// Reading position in the UTF-8 text. Ill-formed bytes read as a negative value, which is neither a
// letter nor white space, and the text around them is copied byte for byte.
struct Reader {
    std::string_view text;

    UChar32 at(std::size_t pos, std::size_t* next = nullptr) const {
        if (pos >= text.size()) {
            if (next) *next = pos;
            return U_SENTINEL;
        }
        UChar32 c = 0;
        U8_NEXT(text.data(), pos, text.size(), c);
        if (next) *next = pos;
        return c;
    }

    std::size_t skip_white_space(std::size_t pos) const {
        while (pos < text.size()) {
            std::size_t next = pos;
            const UChar32 c = at(pos, &next);
            if (c < 0 || !u_isUWhiteSpace(c)) break;
            pos = next;
        }
        return pos;
    }

    std::size_t skip_horizontal_space(std::size_t pos) const {
        while (pos < text.size()) {
            std::size_t next = pos;
            if (!is_horizontal_space(at(pos, &next))) break;
            pos = next;
        }
        return pos;
    }

    bool is_ascii_digit(std::size_t pos) const {
        return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
    }

    // Matches `word` without regard to case; returns the end of the match.
    std::optional<std::size_t> match_folded(std::size_t pos, std::u32string_view word) const {
        for (const char32_t expected : word) {
            std::size_t next = pos;
            const UChar32 c = at(pos, &next);
            if (c < 0 || static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT)) != expected)
                return std::nullopt;
            pos = next;
        }
        return pos;
    }

    // Letters, characters with a numeric value and "_" make words; the end of the text is a boundary.
    bool at_word_boundary(std::size_t pos) const {
        if (pos >= text.size()) return true;
        const UChar32 c = at(pos);
        if (c < 0) return true;
        return !(is_letter(c) || c == '_' || u_getNumericValue(c) != U_NO_NUMERIC_VALUE);
    }

    // "c. à café" and "c. à soupe", with any white space (none included) after the point and
    // around "à".
    std::optional<std::size_t> match_spoon(std::size_t pos) const {
        auto end = match_folded(pos, U"c.");
        if (!end) return std::nullopt;
        end = match_folded(skip_white_space(*end), U"à");
        if (!end) return std::nullopt;
        const std::size_t kind = skip_white_space(*end);
        for (const std::u32string_view spoon :
             {std::u32string_view(U"café"), std::u32string_view(U"soupe")}) {
            if (const auto spoon_end = match_folded(kind, spoon); spoon_end && at_word_boundary(*spoon_end)) {
                return spoon_end;
            }
        }
        return std::nullopt;
    }

    std::optional<std::pair<std::size_t, const UnitInfo*>> match_unit(std::size_t pos) const {
        static constexpr UnitInfo SPOON{U"c. à", Measure::Count};
        if (const auto end = match_spoon(pos)) return std::pair{*end, &SPOON};
        for (const UnitInfo* unit : units_longest_first()) {
            if (const auto end = match_folded(pos, unit->folded); end && at_word_boundary(*end)) {
                return std::pair{*end, unit};
            }
        }
        return std::nullopt;
    }

    // A word of letters, hyphens allowed between them ("demi-citron"), ending at a word boundary.
    std::optional<std::size_t> match_word(std::size_t pos) const {
        std::size_t end = pos;
        while (true) {
            std::size_t next = end;
            const UChar32 c = at(end, &next);
            if (is_letter(c)) {
                end = next;
            } else if (c == '-' && end > pos && is_letter(at(next))) {
                end = next;
            } else {
                break;
            }
        }
        if (end == pos || !at_word_boundary(end)) return std::nullopt;
        return end;
    }

    // "½", "¼", "¾", "⅓"...: a single character whose value lies between 0 and 1.
    std::optional<std::pair<double, std::size_t>> match_vulgar_fraction(std::size_t pos) const {
        std::size_t next = pos;
        const UChar32 c = at(pos, &next);
        if (c < 0 || u_charType(c) != U_OTHER_NUMBER) return std::nullopt;
        const double value = u_getNumericValue(c);
        if (value == U_NO_NUMERIC_VALUE || !(value > 0 && value < 1)) return std::nullopt;
        return std::pair{value, next};
    }

    std::size_t digits_end(std::size_t pos) const {
        while (is_ascii_digit(pos)) ++pos;
        return pos;
    }

    // One number: "12", "1,5", "0.5", "1/2", "½", "1½", "1 ½", "1 1/2".
    std::optional<std::pair<double, std::size_t>> match_number(std::size_t pos) const {
        if (!is_ascii_digit(pos)) return match_vulgar_fraction(pos);
        const std::size_t int_end = digits_end(pos);
        const auto read = [&](std::size_t begin, std::size_t end) {
            std::string digits(text.substr(begin, end - begin));
            std::replace(digits.begin(), digits.end(), ',', '.');
            return read_plain_decimal(digits).value_or(0);
        };
        const auto fraction = [&](std::size_t at_pos) -> std::optional<std::pair<double, std::size_t>> {
            if (!is_ascii_digit(at_pos)) return std::nullopt;
            const std::size_t num_end = digits_end(at_pos);
            if (num_end >= text.size() || text[num_end] != '/' || !is_ascii_digit(num_end + 1))
                return std::nullopt;
            const std::size_t den_end = digits_end(num_end + 1);
            const double denominator = read(num_end + 1, den_end);
            if (denominator == 0) return std::nullopt;
            return std::pair{read(at_pos, num_end) / denominator, den_end};
        };
        if (const auto f = fraction(pos)) return f;
        if (int_end < text.size() && (text[int_end] == '.' || text[int_end] == ',') &&
            is_ascii_digit(int_end + 1)) {
            const std::size_t end = digits_end(int_end + 1);
            return std::pair{read(pos, end), end};
        }
        const double whole = read(pos, int_end);
        const std::size_t after = skip_horizontal_space(int_end);
        if (const auto v = match_vulgar_fraction(after)) return std::pair{whole + v->first, v->second};
        if (after > int_end) {
            if (const auto f = fraction(after); f && f->first < 1)
                return std::pair{whole + f->first, f->second};
        }
        return std::pair{whole, int_end};
    }

    // A range separator between two numbers: "à" or "ou" with white space around, or a hyphen or
    // dash with or without it. Returns where the second number starts.
    std::optional<std::size_t> match_range_separator(std::size_t pos) const {
        const std::size_t word = skip_horizontal_space(pos);
        std::size_t next = word;
        const UChar32 c = at(word, &next);
        if (c == '-' || c == 0x2013) return skip_horizontal_space(next);
        if (word == pos) return std::nullopt;
        for (const std::u32string_view joiner : {std::u32string_view(U"à"), std::u32string_view(U"ou")}) {
            if (const auto end = match_folded(word, joiner); end && is_horizontal_space(at(*end))) {
                return skip_horizontal_space(*end);
            }
        }
        return std::nullopt;
    }
};

struct Match {
    std::size_t begin = 0;  // where the first number starts
    std::size_t end = 0;    // after the unit or the counted word(s)
    std::string replacement;
};

// The quantity that starts at `pos`, if there is one.
std::optional<Match> match_quantity(const Reader& reader, std::size_t pos, double factor) {
    const auto first = reader.match_number(pos);
    if (!first) return std::nullopt;
    std::optional<std::pair<double, std::size_t>> second;
    std::size_t second_begin = 0;
    std::size_t numbers_end = first->second;
    if (const auto next = reader.match_range_separator(first->second)) {
        second = reader.match_number(*next);
        second_begin = *next;
        if (second) numbers_end = second->second;
    }

    // A listed unit, across any white space; otherwise a counted word on the same line.
    const UnitInfo* unit = nullptr;
    std::size_t unit_begin = reader.skip_white_space(numbers_end);
    std::size_t unit_end = 0;
    bool varies = false;
    if (const auto listed_unit = reader.match_unit(unit_begin)) {
        std::tie(unit_end, unit) = *listed_unit;
        varies = unit->varies;
    } else {
        unit_begin = reader.skip_horizontal_space(numbers_end);
        const auto word_end = reader.match_word(unit_begin);
        if (!word_end) return std::nullopt;
        unit_end = *word_end;
        const std::u32string folded = fold(reader.text.substr(unit_begin, unit_end - unit_begin));
        static constexpr UnitInfo COUNTED{U"", Measure::Count, 1, true};
        unit = &COUNTED;
        for (const UnitInfo& word_unit : WORD_UNITS) {
            if (word_unit.folded == folded) unit = &word_unit;
        }
        const bool abbreviation = folded.size() <= 4 && reader.at(unit_end) == '.';
        varies = unit->varies && !abbreviation;
    }

    Match m;
    m.begin = pos;
    m.end = unit_end;
    const double low = cook_round(first->first * factor, *unit);
    m.replacement = cook_number(low);
    double last = low;
    if (second) {
        last = cook_round(second->first * factor, *unit);
        m.replacement += reader.text.substr(first->second, second_begin - first->second);  // " à ", "-"
        m.replacement += cook_number(last);
    }
    m.replacement += ' ';
    const std::string_view unit_text = reader.text.substr(unit_begin, unit_end - unit_begin);
    const bool plural = last >= 2;
    m.replacement += varies ? agree(unit_text, plural) : std::string(unit_text);

    if (!varies) return m;
    // The next word, after white space on the same line.
    const auto word_after = [&](std::size_t end) -> std::optional<std::pair<std::size_t, std::size_t>> {
        const std::size_t begin = reader.skip_horizontal_space(end);
        if (begin == end) return std::nullopt;
        const auto word_end = reader.match_word(begin);
        if (!word_end) return std::nullopt;
        return std::pair{begin, *word_end};
    };
    const auto agree_word = [&](std::pair<std::size_t, std::size_t> word) {
        m.replacement.append(reader.text.substr(m.end, word.first - m.end));
        m.replacement += agree(reader.text.substr(word.first, word.second - word.first), plural);
        m.end = word.second;
    };
    // "1 jaune d'œuf", "3 jaunes d'œufs": the egg that such a part comes from follows the number too.
    if (unit->folded.empty()) {
        const std::u32string part = fold(agree(unit_text, false));
        if (part == U"jaune" || part == U"blanc") {
            const std::size_t space_end = reader.skip_horizontal_space(m.end);
            for (const std::string_view elision :
                 {std::string_view("d'"), std::string_view("d\xE2\x80\x99")}) {
                if (space_end == m.end || !reader.text.substr(space_end).starts_with(elision)) continue;
                const std::size_t egg_begin = space_end + elision.size();
                const auto egg_end = reader.match_word(egg_begin);
                if (egg_end &&
                    fold(agree(reader.text.substr(egg_begin, *egg_end - egg_begin), false)) == U"œuf") {
                    agree_word({egg_begin, *egg_end});
                }
                break;
            }
        }
    }
    // "2 petites bottes": the noun after such an adjective agrees too.
    if (unit->folded.empty() && listed(ADJECTIVES, fold(unit_text))) {
        if (const auto noun = word_after(m.end)) agree_word(*noun);
    }
    // "2 oignons rouges", "2 poivrons rouges grillés et pelés", "4 tomates bien mûres".
    const auto is_adjective_after = [&](std::pair<std::size_t, std::size_t> word) {
        return listed(ADJECTIVES_AFTER,
                      fold(agree(reader.text.substr(word.first, word.second - word.first), false)));
    };
    while (const auto word = word_after(m.end)) {
        if (is_adjective_after(*word)) {
            agree_word(*word);
            continue;
        }
        const std::u32string link = fold(reader.text.substr(word->first, word->second - word->first));
        if (link != U"et" && link != U"bien") break;
        const auto adjective = word_after(word->second);
        if (!adjective || !is_adjective_after(*adjective)) break;
        m.replacement.append(reader.text.substr(m.end, word->second - m.end));
        m.end = word->second;
    }
    return m;
}

// Tries the item that starts at `item`: white space, an optional bullet, then a quantity or a
// section label followed by one. `resume` receives where to look for the next item.
std::optional<Match> match_item(const Reader& reader, std::size_t item, double factor, std::size_t& resume) {
    std::size_t pos = resume = reader.skip_white_space(item);
    {
        std::size_t next = pos;
        const UChar32 c = reader.at(pos, &next);
        if ((c == 0x2022 || c == '-' || c == 0x2013 || c == '*') && is_horizontal_space(reader.at(next))) {
            pos = reader.skip_horizontal_space(next);
        }
    }
    if (auto m = match_quantity(reader, pos, factor)) return m;

    // "Pâte : 250 g farine": a short label of words, a colon, white space, then the quantity.
    if (!is_letter(reader.at(pos))) return std::nullopt;
    std::size_t label = pos;
    for (int length = 0; length < 40; ++length) {
        std::size_t next = label;
        const UChar32 c = reader.at(label, &next);
        if (c == ':') {
            const std::size_t quantity = reader.skip_horizontal_space(next);
            if (quantity == next) return std::nullopt;
            return match_quantity(reader, quantity, factor);
        }
        if (c < 0 || c == '\n' || c == ',' || u_getNumericValue(c) != U_NO_NUMERIC_VALUE) return std::nullopt;
        label = next;
    }
    return std::nullopt;
}

// Where the next item starts from `from`: after a line feed, or after a comma that white space
// follows ("2,5 kg" is one number).
std::optional<std::size_t> next_item(const Reader& reader, std::size_t from) {
    for (std::size_t i = from; i < reader.text.size(); ++i) {
        if (reader.text[i] == '\n') return i + 1;
        if (reader.text[i] == ',' && reader.skip_white_space(i + 1) > i + 1) return i + 1;
    }
    return std::nullopt;
}

}  // namespace

std::string scale_ingredients_text(std::string_view text, double factor) {
    if (!std::isfinite(factor) || !(factor > 0)) return std::string(text);
    const Reader reader{text};
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t copied = 0;  // text before this position is already in `out`
    std::size_t item = 0;
    while (true) {
        std::size_t resume = item;
        if (const auto m = match_item(reader, item, factor, resume)) {
            out.append(text.substr(copied, m->begin - copied));
            out += m->replacement;
            copied = resume = m->end;
        }
        const auto next = next_item(reader, resume);
        if (!next) break;
        item = *next;
    }
    out.append(text.substr(copied));
    return out;
}

std::optional<double> read_wanted_quantity(std::string_view text) {
    const Reader reader{text};
    std::size_t begin = reader.skip_white_space(0);
    std::size_t end = begin;
    std::size_t last_non_space = begin;
    while (end < text.size()) {
        std::size_t next = end;
        const UChar32 c = reader.at(end, &next);
        if (c < 0 || !u_isUWhiteSpace(c)) last_non_space = next;
        end = next;
    }
    std::string number(text.substr(begin, last_non_space - begin));
    if (number.empty() || number.find_first_not_of("0123456789.,") != std::string::npos) return std::nullopt;
    std::replace(number.begin(), number.end(), ',', '.');
    if (std::count(number.begin(), number.end(), '.') > 1) return std::nullopt;
    return read_plain_decimal(number);
}

std::optional<QuantityScaling> quantity_scaling(const Recipe& recipe, std::string_view wanted_text) {
    const auto wanted = read_wanted_quantity(wanted_text);
    const double base = recipe.base_amount == 0 ? 1.0 : recipe.base_amount;
    if (!wanted || !std::isfinite(*wanted) || !(*wanted > 0)) return std::nullopt;
    if (!std::isfinite(base) || !(base > 0) || *wanted == base) return std::nullopt;
    const double factor = *wanted / base;
    if (!std::isfinite(factor) || !(factor > 0)) return std::nullopt;
    return QuantityScaling{*wanted, base, factor};
}

namespace {

// The unit after an amount: its first word agrees with the amount ("1 personne", "2 personnes"),
// except the measures that never vary ("500 g de pâte", "1 L de crème").
std::string unit_for(const std::string& unit, double amount) {
    if (unit.empty()) return "";
    const std::size_t first_end = std::min(unit.find(' '), unit.size());
    const std::string_view first = std::string_view(unit).substr(0, first_end);
    static constexpr std::u32string_view MEASURES[] = {U"kg", U"g", U"mg", U"l", U"dl", U"cl", U"ml"};
    // Appended piece by piece: GCC 12's -O3 warns, wrongly, about `" " + std::string` here.
    std::string out = " ";
    if (listed(MEASURES, fold(first))) {
        out += unit;
    } else {
        out += agree(first, amount >= 2);
        out.append(unit, first_end, std::string::npos);
    }
    return out;
}

}  // namespace

std::string recalculated_line(const Recipe& recipe, const QuantityScaling& scaling) {
    return "Quantités recalculées pour " + format_number_fr(scaling.wanted) +
           unit_for(recipe.target_unit, scaling.wanted) +
           " (recette de base : " + format_number_fr(scaling.base) +
           unit_for(recipe.target_unit, scaling.base) + ")";
}

}  // namespace cuivrelle
