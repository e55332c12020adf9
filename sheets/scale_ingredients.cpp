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
#include "sheets/wanted_quantity.h"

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
    {U"litre", Measure::Metric, 1000},
    {U"litres", Measure::Metric, 1000},
    {U"pincée", Measure::Pinch, 1, true},
    {U"pincées", Measure::Pinch, 1, true},
    {U"dose", Measure::Pinch, 1, true},
    {U"doses", Measure::Pinch, 1, true},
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
    U"rouge",      U"vert",       U"verte",    U"blanc",     U"blanche",    U"jaune",       U"noir",
    U"noire",      U"frais",      U"fraîche",  U"nouveau",   U"nouvelle",   U"mûr",         U"mûre",
    U"entier",     U"entière",    U"fermier",  U"fermière",  U"piqué",      U"piquée",      U"confit",
    U"confite",    U"sec",        U"sèche",    U"cru",       U"crue",       U"cuit",        U"cuite",
    U"râpé",       U"râpée",      U"haché",    U"hachée",    U"pelé",       U"pelée",       U"grillé",
    U"grillée",    U"séché",      U"séchée",   U"mondé",     U"mondée",     U"doux",        U"douce",
    U"rond",       U"ronde",      U"moyen",    U"moyenne",   U"mariné",     U"marinée",     U"fumé",
    U"fumée",      U"salé",       U"salée",    U"fondu",     U"fondue",     U"mou",         U"molle",
    U"épais",      U"épaisse",    U"concassé", U"concassée", U"décortiqué", U"décortiquée", U"émincé",
    U"émincée",    U"ferme",      U"chaud",    U"chaude",    U"froid",      U"froide",      U"tiède",
    U"plat",       U"plate",      U"mûri",     U"battu",     U"battue",     U"épluché",     U"épluchée",
    U"dénoyauté",  U"dénoyautée", U"bio",      U"gros",      U"grosse",     U"petit",       U"petite",
    U"surgelé",    U"surgelée",   U"vanillé",  U"vanillée",  U"parfumé",    U"parfumée",    U"moulu",
    U"moulue",     U"rôti",       U"rôtie",    U"cuisiné",   U"brisé",      U"brisée",      U"feuilleté",
    U"feuilletée", U"sablée",     U"beurré",   U"beurrée",   U"chemisé",    U"chemisée",    U"garni",
    U"garnie",     U"ciselé",     U"ciselée",  U"écrasé",    U"écrasée",    U"tranché",     U"tranchée",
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

}  // namespace

std::string agree_word(std::string_view word, bool plural) {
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

namespace {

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

// What a quantity measures, which decides how its scaled amount is written.
enum class Kind {
    Mass,       // g, kg
    Volume,     // ml, cl, dl, l
    Milligram,  // mg
    Spoon,      // c. à soupe, c. à café and their abbreviations
    Pinch,      // pincée
    Egg,        // whole eggs
    EggPart,    // yolks and whites ("3 jaunes d'œufs")
    Cut,        // counted things a cook cuts: "½ oignon", "½ botte"
    Counted,    // every other counted thing, whole and at least 1
};

// Counted produce that a cook halves or quarters when less than one is needed.
constexpr std::u32string_view CUT_WORDS[] = {
    U"oignon",    U"échalote",  U"citron",    U"poivron", U"tomate",  U"carotte",  U"courgette",
    U"aubergine", U"avocat",    U"concombre", U"botte",   U"bouquet", U"poireau",  U"navet",
    U"pomme",     U"betterave", U"chou",      U"bulbe",   U"patate",  U"piment",   U"gousse",
    U"bâton",     U"épi",       U"endive",    U"cébette", U"sachet",  U"orange",   U"mangue",
    U"poire",     U"fenouil",   U"céleri",    U"branche", U"feuille", U"baguette",
};

// Produce whose size a cook says when the whole count is well above or below the amount needed
// ("2 petits oignons" for 1,5, "1 grosse carotte" for 1,3), with its gender.
struct SizedProduce {
    std::u32string_view noun;
    bool feminine;
};
constexpr SizedProduce SIZED_PRODUCE[] = {
    {U"oignon", false}, {U"échalote", true},   {U"citron", false},   {U"poivron", false},
    {U"tomate", true},  {U"carotte", true},    {U"courgette", true}, {U"aubergine", true},
    {U"avocat", false}, {U"concombre", false}, {U"poireau", false},  {U"navet", false},
    {U"pomme", true},   {U"betterave", true},  {U"chou", false},     {U"patate", true},
    {U"orange", true},  {U"mangue", true},     {U"poire", true},     {U"fenouil", false},
    {U"endive", true},  {U"gousse", true},
};

std::u32string singular_folded(std::string_view word) {
    return fold(agree_word(word, false));
}

// The item's text after `from`, folded: up to the end of the line or the next ", " item.
std::u32string item_rest(const Reader& reader, std::size_t from) {
    std::size_t end = from;
    while (end < reader.text.size() && reader.text[end] != '\n' &&
           !(reader.text[end] == ',' && end + 1 < reader.text.size() && reader.text[end + 1] == ' '))
        ++end;
    const std::size_t begin = reader.skip_horizontal_space(from);
    return fold(reader.text.substr(begin, end > begin ? end - begin : 0));
}

Kind kind_of(const Reader& reader, const UnitInfo& unit, std::string_view unit_text, std::size_t unit_end) {
    const std::u32string folded = fold(unit_text);
    if (unit.folded == U"c. à" || folded == U"cs" || folded == U"cc" || folded == U"cas" || folded == U"cac")
        return Kind::Spoon;
    if (unit.measure == Measure::Pinch) return Kind::Pinch;
    if (unit.measure == Measure::Metric) {
        if (folded == U"mg") return Kind::Milligram;
        if (folded == U"g" || folded == U"kg") return Kind::Mass;
        return Kind::Volume;
    }
    const std::u32string noun = singular_folded(unit_text);
    if (noun == U"œuf" || noun == U"oeuf") return Kind::Egg;
    std::u32string counted = noun;
    if (listed(ADJECTIVES, folded)) {
        const std::size_t begin = reader.skip_horizontal_space(unit_end);
        if (const auto end = reader.match_word(begin))
            counted = singular_folded(reader.text.substr(begin, *end - begin));
    }
    if (counted == U"jaune" || counted == U"blanc") {
        const std::u32string rest = item_rest(reader, unit_end);
        if (rest.starts_with(U"d'") || rest.starts_with(U"d’")) {
            if (rest.find(U"œuf") != std::u32string::npos || rest.find(U"oeuf") != std::u32string::npos)
                return Kind::EggPart;
        }
    }
    if (listed(CUT_WORDS, counted)) return Kind::Cut;
    return Kind::Counted;
}

// "¼", "½", "¾" for the quarters below one, the French number otherwise.
std::string quarter_text(double value) {
    if (value == 0.25) return "\u00BC";
    if (value == 0.5) return "\u00BD";
    if (value == 0.75) return "\u00BE";
    return cook_number(value);
}

double half_up(double value) {
    return std::floor(value + 0.5);
}

// Whole grams from 1 g, a kilogram and more to 50 g, 10 kg and more to 100 g.
double rounded_grams(double grams) {
    if (grams >= 9999.5) return std::round(grams / 100) * 100;
    if (grams >= 999.5) return std::round(grams / 50) * 50;
    return std::max(1.0, half_up(grams));
}

// What an amount of a kind reads as: its number, and the unit when it differs from the written one.
struct Shown {
    std::string number;
    std::optional<std::string> unit;  // none: the written unit, agreed
    double value = 0;                 // for the agreement
};

// Millilitres in the unit a cook writes: litres from 1 000 ml (to 5 cl), centilitres below (halves
// under 10 cl, whole from 10 cl), or millilitres for a quantity written in them.
Shown shown_volume(double ml, double largest_ml, std::string_view unit_text) {
    const std::u32string unit = fold(unit_text);
    // The written unit, in its own case, where it stays: "1,5 L", "15 CL".
    const auto kept = [&](std::u32string_view stays, const char* otherwise) -> std::optional<std::string> {
        if (unit == stays) return std::nullopt;
        return std::string(otherwise);
    };
    if (largest_ml >= 999.5) {
        const double step = ml >= 9999.5 ? 100 : 50;
        const double l = std::max(0.05, std::round(ml / step) * step / 1000);
        // "1,5 litre d'eau": a litre written out stays written out, and agrees.
        if (unit.starts_with(U"litre")) return {cook_number(l), std::nullopt, l};
        return {cook_number(l), kept(U"l", "L"), l};
    }
    if (unit == U"ml") {
        const double v = std::max(1.0, half_up(ml));
        return {cook_number(v), std::nullopt, v};
    }
    const double cl = ml / 10;
    const double v = cl >= 9.75 ? half_up(cl) : std::max(0.5, std::round(cl * 2) / 2);
    return {cook_number(v), kept(U"cl", "cl"), v};
}

Shown shown(Kind kind, double exact, double largest, std::string_view unit_text) {
    const std::u32string unit = fold(unit_text);
    switch (kind) {
        case Kind::Mass: {
            const double to_g = unit == U"kg" ? 1000 : 1;
            const double grams = rounded_grams(exact * to_g);
            // The written unit keeps its case where it stays ("375 G farine").
            if (rounded_grams(largest * to_g) >= 1000) {
                return {cook_number(grams / 1000),
                        unit == U"kg" ? std::nullopt : std::optional<std::string>("kg"), 0};
            }
            return {cook_number(grams), unit == U"g" ? std::nullopt : std::optional<std::string>("g"), 0};
        }
        case Kind::Volume: {
            const double to_ml = unit == U"l" || unit.starts_with(U"litre") ? 1000
                                 : unit == U"dl"                            ? 100
                                 : unit == U"cl"                            ? 10
                                                                            : 1;
            return shown_volume(exact * to_ml, largest * to_ml, unit_text);
        }
        case Kind::Milligram: {
            const double v = std::max(1.0, half_up(exact));
            return {cook_number(v), std::nullopt, v};
        }
        case Kind::Spoon: {
            double v = 0;
            if (exact >= 9.75) {
                v = half_up(exact);
            } else if (exact >= 0.875) {
                v = std::round(exact * 2) / 2;
            } else {
                v = std::max(0.25, std::round(exact * 4) / 4);
            }
            return {quarter_text(v), std::nullopt, v};
        }
        case Kind::Pinch: {
            const double v = std::clamp(std::ceil(exact - 0.5), 1.0, 4.0);  // halves down
            return {cook_number(v), std::nullopt, v};
        }
        case Kind::Egg:
        case Kind::EggPart:
        case Kind::Counted: {
            const double v = std::max(1.0, half_up(exact));
            return {cook_number(v), std::nullopt, v};
        }
        case Kind::Cut: {
            double v = half_up(exact);
            if (exact < 0.375) {
                v = 0.25;
            } else if (exact < 0.75) {
                v = 0.5;
            }
            return {quarter_text(std::max(v, 0.25)), std::nullopt, v};
        }
    }
    return {cook_number(exact), std::nullopt, exact};
}

// Grams in one tablespoon of the solids a cook weighs once the spoons are too many to count.
struct SpoonWeight {
    std::u32string_view food;
    double grams;
};
constexpr SpoonWeight SPOON_WEIGHTS[] = {
    {U"sucre", 12},     {U"farine", 10},   {U"miel", 20},     {U"concentré de tomate", 15},
    {U"ketchup", 15},   {U"moutarde", 15}, {U"harissa", 15},  {U"câpres", 10},
    {U"ghee", 13},      {U"beurre", 15},   {U"saindoux", 13}, {U"pâte de tamarin", 15},
    {U"cassonade", 12}, {U"fécule", 10},
};
// Liquids measured in centilitres once the spoons are too many: 1 c. à soupe holds 1,5 cl.
constexpr std::u32string_view SPOON_LIQUIDS[] = {
    U"huile", U"eau",   U"vinaigre", U"sauce", U"jus",   U"rhum", U"cognac",          U"kirsch",
    U"lait",  U"crème", U"mirin",    U"vin",   U"sirop", U"café", U"fleur d'oranger",
};

// "une pointe de" (of a liquid "quelques gouttes de") before the rest of the item: "une pointe d'ail"
// (an elided "d'" takes the food without a space); a rest that says its "de" itself keeps it.
std::string tip_of(const std::u32string& rest, bool liquid) {
    const std::string words = liquid ? "quelques gouttes" : "une pointe";
    if (rest.starts_with(U"de ") || rest.starts_with(U"d'") || rest.starts_with(U"d’")) return words;
    static constexpr std::u32string_view VOWELS = U"aeiouyhéèêâîôû";
    const bool elide = !rest.empty() && VOWELS.find(rest.front()) != std::u32string_view::npos;
    return words + (elide ? " d'" : " de");
}

// The wordings that replace a whole amount: more than 4 tablespoons weighed or measured, less than a
// gram as a pinch, less than an eighth of a spoon as "une pointe de", less than most of an egg beaten.
std::optional<std::string> own_wording(Kind kind, double exact, std::string_view unit_text,
                                       const std::u32string& rest) {
    const std::u32string unit = fold(unit_text);
    const auto food_starts = [&rest](std::u32string_view food) {
        return rest.starts_with(food) || rest.starts_with(U"de " + std::u32string(food)) ||
               rest.starts_with(U"d'" + std::u32string(food));
    };
    if (kind == Kind::Spoon) {
        const bool tablespoon = unit.ends_with(U"soupe") || unit == U"cs" || unit == U"cas";
        if (tablespoon && exact > 4.25) {
            for (const std::u32string_view liquid : SPOON_LIQUIDS) {
                if (food_starts(liquid)) {
                    const Shown s = shown_volume(exact * 15, exact * 15, "cl");
                    return s.number + " " + s.unit.value_or("cl");
                }
            }
            for (const SpoonWeight& solid : SPOON_WEIGHTS) {
                if (food_starts(solid.food)) return cook_number(rounded_grams(exact * solid.grams)) + " g";
            }
        }
        double teaspoons = tablespoon ? exact * 3 : exact;
        // Less than a tablespoon is measured with the teaspoon: 1 c. à soupe holds 3 c. à café.
        if (teaspoons < 0.125) {
            bool liquid = false;
            for (const std::u32string_view food : SPOON_LIQUIDS) liquid = liquid || food_starts(food);
            return tip_of(rest, liquid);
        }
        if (tablespoon && exact < 0.875) {
            return shown(Kind::Spoon, teaspoons, teaspoons, "c. à café").number + " c. à café";
        }
    }
    // Less than half a pinch cannot be taken between the fingers either.
    if (kind == Kind::Pinch && exact < 0.5) return tip_of(rest, false);
    if (kind == Kind::Mass) {
        const double grams = exact * (unit == U"kg" ? 1000 : 1);
        if (grams < 1) return std::string("1 pincée");
    }
    if (kind == Kind::Egg && exact < 0.75) {
        const double quarters = std::max(0.25, std::round(exact * 4) / 4);
        // "½ œuf" reads "un demi-œuf", "¼ d'œuf" "un quart d'œuf".
        return quarter_text(quarters) + (quarters == 0.5 ? " " : " d'") +
               std::string(unit_text.starts_with("oe") ? "oeuf" : "œuf") + " battu (" +
               cook_number(half_up(quarters * 50)) + " g)";
    }
    return std::nullopt;
}

// Things bought whole with their own size ("1 poulet de 1,5 kg", "1 reblochon de 450 g"). Birds are
// cooked whole up to the largest that one oven takes, and for less than most of one bird are counted
// in pieces (a bird gives 8) or, for the large ones, weighed. A cheese keeps its size: a whole number
// of cheeses, or its weight for less than most of one.
struct BoughtWhole {
    std::u32string_view noun;
    double largest_grams;  // 0: the size is what one buys, it does not change
    bool in_pieces;        // less than one bird is counted in pieces
};
constexpr BoughtWhole BOUGHT_WHOLE[] = {
    {U"poulet", 2000, true},  {U"coquelet", 800, true}, {U"pintade", 2000, true}, {U"canard", 3000, true},
    {U"dinde", 6000, false},  {U"chapon", 4500, false}, {U"oie", 6000, false},    {U"reblochon", 0, false},
    {U"camembert", 0, false}, {U"brie", 0, false},      {U"munster", 0, false},   {U"vacherin", 0, false},
};

// "1,1 kg", "800 g": a weight to 100 g for a size, whole grams otherwise.
std::string weight_text(double grams) {
    if (grams >= 999.5) return cook_number(grams / 1000) + " kg";
    return cook_number(grams) + " g";
}

bool starts_with_vowel(std::string_view text) {
    const std::u32string f = fold(text.substr(0, std::min<std::size_t>(text.size(), 4)));
    static constexpr std::u32string_view VOWELS = U"aeiouyhéèêâîôûœ";
    return !f.empty() && VOWELS.find(f.front()) != std::u32string_view::npos;
}

// "petit" or "gros" before a counted produce when the whole count is well above or below the amount
// needed (`ratio` is the amount over the count): from a fifth more, or a fifth less. A clove is sized
// only for garlic.
std::string size_word(std::string_view noun, double ratio, bool plural, const std::u32string& rest) {
    const std::u32string singular = singular_folded(noun);
    const SizedProduce* sized = nullptr;
    for (const SizedProduce& p : SIZED_PRODUCE) {
        if (p.noun == singular) sized = &p;
    }
    if (!sized || (singular == U"gousse" && !rest.starts_with(U"d'ail") && !rest.starts_with(U"d’ail")))
        return "";
    if (ratio >= 1.2) {
        if (sized->feminine) return plural ? "grosses " : "grosse ";
        return "gros ";
    }
    if (ratio <= 0.8) {
        if (sized->feminine) return plural ? "petites " : "petite ";
        return plural ? "petits " : "petit ";
    }
    return "";
}

// What stands between a fraction and its noun: "½ oignon" (un demi-oignon), "¼ d'oignon", "¾ de
// botte" (un quart de, trois quarts de).
std::string of_quarter(double value, std::string_view noun) {
    if (value != 0.25 && value != 0.75) return " ";
    return starts_with_vowel(noun) ? " d'" : " de ";
}

std::optional<Match> bought_whole(const Reader& reader, std::size_t pos, std::size_t noun_begin,
                                  std::size_t noun_end, double count, double factor) {
    const std::string_view noun_text = reader.text.substr(noun_begin, noun_end - noun_begin);
    const std::u32string noun = singular_folded(noun_text);
    const BoughtWhole* whole = nullptr;
    for (const BoughtWhole& b : BOUGHT_WHOLE) {
        if (b.noun == noun) whole = &b;
    }
    if (!whole) return std::nullopt;
    // The size: " de 1,5 kg" or " d'environ 2,5 kg" further in the item.
    const std::string_view text = reader.text;
    for (std::size_t i = noun_end; i < text.size() && text[i] != '\n' && text[i] != ','; ++i) {
        std::size_t number_begin = 0;
        for (const std::string_view marker : {std::string_view(" de "), std::string_view(" d'environ ")}) {
            if (text.substr(i).starts_with(marker)) number_begin = i + marker.size();
        }
        if (number_begin == 0) continue;
        const auto number = reader.match_number(number_begin);
        if (!number) continue;
        const auto unit = reader.match_unit(reader.skip_white_space(number->second));
        if (!unit) continue;
        const std::u32string_view unit_folded = unit->second->folded;
        if (unit_folded != U"g" && unit_folded != U"kg") continue;
        const double size = number->first * (unit_folded == U"kg" ? 1000 : 1);
        const double total = count * size * factor;
        const double pieces = total / size;
        const std::string_view phrase = text.substr(noun_begin, i - noun_begin);  // "reblochon fermier"
        const auto agreed_phrase = [&](bool plural) {
            std::string out;
            std::size_t p = 0;
            while (p < phrase.size()) {
                const std::size_t space = std::min(phrase.find(' ', p), phrase.size());
                if (!out.empty()) out += ' ';
                out += agree_word(phrase.substr(p, space - p), plural);
                p = space + 1;
            }
            return out;
        };
        Match m;
        m.begin = pos;
        m.end = unit->first;
        const std::string de = starts_with_vowel(phrase) ? " d'" : " de ";
        if (pieces < 0.75) {
            if (whole->in_pieces) {
                // "¼ poulet de 1,5 kg (2 morceaux)": the bird to buy, and the pieces to cook.
                const double quarters = std::max(0.25, std::round(pieces * 4) / 4);
                const double n = std::max(1.0, half_up(pieces * 8));
                m.replacement = quarter_text(quarters) + of_quarter(quarters, phrase) + agreed_phrase(false) +
                                std::string(text.substr(i, unit->first - i)) + " (" + cook_number(n) +
                                (n >= 2 ? " morceaux)" : " morceau)");
                // "en 8 morceaux", "en morceaux" said it already.
                for (const std::string_view cut :
                     {std::string_view(" en 8 morceaux"), std::string_view(" en morceaux")}) {
                    if (text.substr(m.end).starts_with(cut)) m.end += cut.size();
                }
            } else {
                m.replacement = weight_text(rounded_grams(total)) + de + agreed_phrase(false);
            }
            return m;
        }
        std::string count_text;
        std::string size_text(text.substr(number_begin, unit->first - number_begin));
        double n = half_up(pieces);
        if (whole->largest_grams > 0) {
            n = std::max(1.0, std::ceil(total / whole->largest_grams - 1e-9));
            size_text = weight_text(std::round(total / n / 100) * 100);
        }
        m.replacement = cook_number(n) + " " + agreed_phrase(n >= 2) +
                        std::string(text.substr(i, number_begin - i)) + size_text;
        return m;
    }
    return std::nullopt;
}

constexpr UnitInfo COUNTED_WORD{U"", Measure::Count, 1, true};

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
        unit = &COUNTED_WORD;
        for (const UnitInfo& word_unit : WORD_UNITS) {
            if (word_unit.folded == folded) unit = &word_unit;
        }
        const bool abbreviation = folded.size() <= 4 && reader.at(unit_end) == '.';
        varies = unit->varies && !abbreviation;
    }

    Match m;
    m.begin = pos;
    m.end = unit_end;
    const std::string_view unit_text = reader.text.substr(unit_begin, unit_end - unit_begin);
    // An abbreviation ("1 c. à s.", "2 cs") is a measure: spoons.
    const Kind kind = varies || unit->measure != Measure::Count || unit != &COUNTED_WORD
                          ? kind_of(reader, *unit, unit_text, unit_end)
                          : Kind::Spoon;
    const std::u32string rest = item_rest(reader, unit_end);
    const double low_exact = first->first * factor;
    const double high_exact = second ? second->first * factor : low_exact;

    if (kind == Kind::Counted) {
        if (auto whole = bought_whole(reader, pos, unit_begin, unit_end, first->first, factor);
            whole && !second)
            return whole;
    }
    // One amount brought to another unit, or to a wording of its own ("une pointe de").
    if (!second) {
        if (auto own = own_wording(kind, low_exact, unit_text, rest)) {
            m.replacement = *own;
            if (own->ends_with('\'')) m.end = reader.skip_horizontal_space(m.end);
            return m;
        }
    }
    const Shown low = shown(kind, low_exact, high_exact, unit_text);
    const Shown high = shown(kind, high_exact, high_exact, unit_text);
    m.replacement = low.number;
    if (second) {
        m.replacement += reader.text.substr(first->second, second_begin - first->second);  // " à ", "-"
        m.replacement += high.number;
    }
    m.replacement += ' ';
    const bool plural = high.value >= 2;
    if (kind == Kind::Cut && !second) {
        if (high.value >= 1 && !listed(ADJECTIVES, fold(unit_text))) {
            std::string size = size_word(unit_text, low_exact / high.value, plural, rest);
            // "2 PETITS OIGNONS" in a line written in capitals.
            if (!size.empty() && with_suffix(unit_text, 0, "a").back() == 'A') {
                for (char& c : size) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            }
            m.replacement += size;
        }
    }
    if (high.unit) {
        m.replacement += *high.unit;
    } else {
        m.replacement += varies ? agree_word(unit_text, plural) : std::string(unit_text);
    }

    if (!varies) return m;
    // The next word, after white space on the same line.
    const auto word_after = [&](std::size_t end) -> std::optional<std::pair<std::size_t, std::size_t>> {
        const std::size_t begin = reader.skip_horizontal_space(end);
        if (begin == end) return std::nullopt;
        const auto word_end = reader.match_word(begin);
        if (!word_end) return std::nullopt;
        return std::pair{begin, *word_end};
    };
    const auto agree_next = [&](std::pair<std::size_t, std::size_t> word) {
        m.replacement.append(reader.text.substr(m.end, word.first - m.end));
        m.replacement += agree_word(reader.text.substr(word.first, word.second - word.first), plural);
        m.end = word.second;
    };
    // "1 jaune d'œuf", "3 jaunes d'œufs": the egg that such a part comes from follows the number too.
    if (unit->folded.empty()) {
        const std::u32string part = fold(agree_word(unit_text, false));
        if (part == U"jaune" || part == U"blanc") {
            const std::size_t space_end = reader.skip_horizontal_space(m.end);
            for (const std::string_view elision :
                 {std::string_view("d'"), std::string_view("d\xE2\x80\x99")}) {
                if (space_end == m.end || !reader.text.substr(space_end).starts_with(elision)) continue;
                const std::size_t egg_begin = space_end + elision.size();
                const auto egg_end = reader.match_word(egg_begin);
                if (egg_end &&
                    fold(agree_word(reader.text.substr(egg_begin, *egg_end - egg_begin), false)) == U"œuf") {
                    agree_next({egg_begin, *egg_end});
                }
                break;
            }
        }
    }
    // "2 petites bottes": the noun after such an adjective agrees too.
    if (unit->folded.empty() && listed(ADJECTIVES, fold(unit_text))) {
        if (const auto noun = word_after(m.end)) agree_next(*noun);
    }
    // "2 oignons rouges", "2 poivrons rouges grillés et pelés", "4 tomates bien mûres".
    const auto is_adjective_after = [&](std::pair<std::size_t, std::size_t> word) {
        return listed(ADJECTIVES_AFTER,
                      fold(agree_word(reader.text.substr(word.first, word.second - word.first), false)));
    };
    while (const auto word = word_after(m.end)) {
        if (is_adjective_after(*word)) {
            agree_next(*word);
            continue;
        }
        const std::u32string link = fold(reader.text.substr(word->first, word->second - word->first));
        // "4 cuisses de canard confites": the adjective after the noun's complement agrees too.
        if (link == U"de") {
            const auto complement = word_after(word->second);
            const auto adjective = complement ? word_after(complement->second) : std::nullopt;
            if (!adjective || !is_adjective_after(*adjective)) break;
            // Only an adjective that agreed with the count as written goes with the counted noun:
            // "8 tranches de jambon blanc" keeps its white ham.
            const std::string_view written =
                reader.text.substr(adjective->first, adjective->second - adjective->first);
            const bool written_plural =
                agree_word(written, true) == written && agree_word(written, false) != written;
            if (!(first->first >= 2 && written_plural)) break;
            m.replacement.append(reader.text.substr(m.end, complement->second - m.end));
            m.end = complement->second;
            continue;
        }
        if (link != U"et" && link != U"bien") break;
        const auto adjective = word_after(word->second);
        if (!adjective || !is_adjective_after(*adjective)) break;
        m.replacement.append(reader.text.substr(m.end, word->second - m.end));
        m.end = word->second;
    }
    return m;
}

// What does not grow with the batch, known by its words: the gilding, the frying oil of a deep
// fryer, the butter and flour of the mould, what goes on the work top or the marble.
constexpr std::u32string_view FIXED_WORDS[] = {
    U"dorure",       U"dorer",           U"friture",        U"pour le moule", U"pour les moules",
    U"pour le plan", U"plan de travail", U"pour le marbre", U"pour graisser", U"pour fariner",
};

bool keeps_its_amount(const Reader& reader, std::size_t pos) {
    std::size_t end = pos;
    while (end < reader.text.size() && reader.text[end] != '\n' && !reader.text.substr(end).starts_with(", "))
        ++end;
    const std::u32string line = fold(reader.text.substr(pos, end - pos));
    for (const std::u32string_view words : FIXED_WORDS) {
        if (line.find(words) != std::u32string::npos) return true;
    }
    return false;
}

// "Zeste de 2 citrons", "Jus d'un demi-citron": the count inside the item follows the factor as a
// counted thing does ("Zeste de 4 citrons", "Jus de 1 citron", "Jus de ½ citron").
std::optional<Match> match_inner_quantity(const Reader& reader, std::size_t pos, double factor) {
    std::size_t after_head = 0;
    std::string_view head_text;
    for (const std::u32string_view word :
         {std::u32string_view(U"zestes"), std::u32string_view(U"zeste"), std::u32string_view(U"jus")}) {
        if (const auto end = reader.match_folded(pos, word); end && reader.at_word_boundary(*end)) {
            after_head = *end;
            head_text = reader.text.substr(pos, *end - pos);
            break;
        }
    }
    if (after_head == 0) return std::nullopt;
    std::size_t at = reader.skip_horizontal_space(after_head);
    if (const auto de = reader.match_folded(at, U"de "); de) {
        at = *de;
    } else if (const auto d = reader.match_folded(at, U"d'")) {
        at = *d;
    } else if (const auto d2 = reader.match_folded(at, U"d’")) {
        at = *d2;
    } else {
        return std::nullopt;
    }
    double count = 0;
    std::size_t noun_begin = 0;
    if (const auto number = reader.match_number(at)) {
        count = number->first;
        noun_begin = reader.skip_horizontal_space(number->second);
    } else {
        const auto article = reader.match_word(at);
        if (!article) return std::nullopt;
        const std::u32string word = fold(reader.text.substr(at, *article - at));
        if (word != U"un" && word != U"une") return std::nullopt;
        count = 1;
        noun_begin = reader.skip_horizontal_space(*article);
        // "un demi-citron", "une demi citronnelle"
        if (const auto half = reader.match_folded(noun_begin, U"demi")) {
            const std::size_t next =
                *half < reader.text.size() && (reader.text[*half] == '-' || reader.text[*half] == ' ')
                    ? *half + 1
                    : *half;
            if (next != *half) {
                count = 0.5;
                noun_begin = next;
            }
        }
    }
    const auto noun_end = reader.match_word(noun_begin);
    if (!noun_end || noun_begin == at) return std::nullopt;
    const std::string_view noun = reader.text.substr(noun_begin, *noun_end - noun_begin);
    const Shown s = shown(Kind::Cut, count * factor, count * factor, noun);
    Match m;
    m.begin = pos;
    m.end = *noun_end;
    m.replacement = std::string(head_text) + " de " + s.number + " " + agree_word(noun, s.value >= 2);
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
    if (keeps_its_amount(reader, pos)) return std::nullopt;
    if (auto m = match_quantity(reader, pos, factor)) return m;
    if (auto m = match_inner_quantity(reader, pos, factor)) return m;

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
        // "1 pincée de safran infusée dans 50 ml de lait chaud": a measure the item holds after "dans"
        // follows the batch too.
        const std::size_t item_end = next ? *next : text.size();
        // Looked for within the item only: a search to the text's end at every item would grow with
        // the square of a long list.
        const std::string_view up_to_item_end = text.substr(0, item_end);
        for (std::size_t at = up_to_item_end.find(" dans ", resume); at != std::string_view::npos;
             at = up_to_item_end.find(" dans ", at + 1)) {
            const std::size_t number = at + 6;
            const auto value = reader.match_number(number);
            if (!reader.is_ascii_digit(number) || !value) continue;
            const auto unit = reader.match_unit(reader.skip_horizontal_space(value->second));
            if (!unit || unit->second->measure != Measure::Metric || keeps_its_amount(reader, item)) continue;
            if (const auto inner = match_quantity(reader, number, factor); inner && inner->end <= item_end) {
                out.append(text.substr(copied, inner->begin - copied));
                out += inner->replacement;
                copied = inner->end;
            }
        }
        if (!next) break;
        item = *next;
    }
    out.append(text.substr(copied));
    return out;
}

std::optional<double> read_wanted_quantity(std::string_view text) {
    return read_wanted_amount(text);
}

std::optional<QuantityScaling> quantity_scaling(const Recipe& recipe, std::string_view wanted_text) {
    const auto wanted = read_wanted_amount(wanted_text, recipe.target_unit);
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
        out += agree_word(first, amount >= 2);
        out.append(unit, first_end, std::string::npos);
    }
    return out;
}

}  // namespace

std::string yield_amount_text(const std::string& unit, double amount) {
    return format_number_fr(amount) + unit_for(unit, amount);
}

std::string recalculated_line(const Recipe& recipe, const QuantityScaling& scaling) {
    return "Quantités recalculées pour " + format_number_fr(scaling.wanted) +
           unit_for(recipe.target_unit, scaling.wanted) +
           " (recette de base : " + format_number_fr(scaling.base) +
           unit_for(recipe.target_unit, scaling.base) + ")";
}

namespace {

// A number that starts a word of the text: not the digits or decimals of another number.
bool starts_a_number(std::string_view text, std::size_t pos) {
    if (pos == 0) return true;
    const char before = text[pos - 1];
    return !((before >= '0' && before <= '9') || before == ',' || before == '.' || before == '/' ||
             (static_cast<unsigned char>(before) >= 0x80) || (before >= 'A' && before <= 'Z') ||
             (before >= 'a' && before <= 'z') || before == '\'');
}

// Words after a number that count time, lengths or turns, never the pieces made.
constexpr std::u32string_view NOT_PIECES[] = {
    U"min", U"mins", U"minute", U"minutes", U"h",    U"heure", U"heures", U"s",    U"seconde", U"secondes",
    U"cm",  U"mm",   U"jour",   U"jours",   U"nuit", U"nuits", U"fois",   U"tour", U"tours",   U"degrés",
};

// A size given per piece ("4 pâtons de 250 g", "un cercle d'environ 20 cm") follows "de" or
// "d'environ": it does not grow with the batch.
bool per_piece(std::string_view text, std::size_t pos) {
    const std::string_view before = text.substr(0, pos);
    return before.ends_with(" de ") || before.ends_with(" d'environ ") || before.ends_with(" par ");
}

}  // namespace

std::string scale_method_text(std::string_view steps, double factor) {
    return scale_method_text(steps, factor, 0);
}

namespace {

// "80 g par pièce", "250 g pièce": the size of one piece after its amount.
bool per_piece_after(const Reader& reader, std::size_t unit_end) {
    const std::size_t next = reader.skip_horizontal_space(unit_end);
    return reader.text.substr(next).starts_with("par ") || reader.text.substr(next).starts_with("pièce");
}

// The trays the pieces are laid on grow by whole trays: "sur une plaque" x 2 -> "sur 2 plaques",
// "deux plaques" x 2 -> "4 plaques"; a tray a little fuller (up to a fifth) is still one.
std::string with_trays(std::string_view steps, double factor) {
    std::string out;
    std::size_t copied = 0;
    const auto trays = [factor](int base) {
        return std::max(1, static_cast<int>(std::ceil(base * factor - 0.2)));
    };
    const auto written = [](int n) {
        return n == 1 ? std::string("une plaque") : std::to_string(n) + " plaques";
    };
    for (std::size_t pos = 0; pos < steps.size(); ++pos) {
        int base = 0;
        std::size_t length = 0;
        if (steps.substr(pos).starts_with("sur une plaque")) {
            base = 1;
            pos += 4;
            length = 10;
        } else if (steps.substr(pos).starts_with("deux plaques")) {
            base = 2;
            length = 12;
        } else if (steps.substr(pos).starts_with("2 plaques")) {
            base = 2;
            length = 9;
        }
        if (base == 0 || trays(base) == base) continue;
        out.append(steps.substr(copied, pos - copied));
        out += written(trays(base));
        copied = pos + length;
        // "sur 2 plaques couvertes de papier cuisson": the participle after the tray agrees.
        for (const std::string_view participle :
             {std::string_view(" couverte"), std::string_view(" recouverte"), std::string_view(" beurrée"),
              std::string_view(" huilée"), std::string_view(" chemisée"), std::string_view(" farinée")}) {
            const std::string_view after = steps.substr(copied);
            if (!after.starts_with(participle)) continue;
            const bool had_plural = after.substr(participle.size()).starts_with("s");
            out += std::string(participle) + (trays(base) >= 2 ? "s" : "");
            copied += participle.size() + (had_plural ? 1 : 0);
        }
        pos = copied - 1;
    }
    out.append(steps.substr(copied));
    return out;
}

// A sheet of dough or butter rolled to its thickness has the area of its amount: "un carré de 15 cm"
// takes the side times the square root of the factor, "un rectangle d'environ 25 x 95 cm", from which
// the pieces are cut across, its longer side times the factor; both to the whole centimetre. A
// thickness ("carré de 1 cm d'épaisseur") stays.
std::string with_rolled_sizes(std::string_view steps, double factor) {
    std::string out;
    std::size_t copied = 0;
    const auto number_at = [&steps](std::size_t pos, std::size_t& end) -> std::optional<int> {
        end = pos;
        while (end < steps.size() && end - pos < 4 && steps[end] >= '0' && steps[end] <= '9') ++end;
        if (end == pos) return std::nullopt;
        return std::stoi(std::string(steps.substr(pos, end - pos)));
    };
    const auto whole_cm = [](double cm) { return std::to_string(static_cast<int>(std::floor(cm + 0.5))); };
    for (std::size_t pos = 0; pos < steps.size(); ++pos) {
        std::size_t begin = 0;
        for (const std::string_view lead :
             {std::string_view("carré de "), std::string_view("rectangle d'environ "),
              std::string_view("rectangle de ")}) {
            if (steps.substr(pos).starts_with(lead)) begin = pos + lead.size();
        }
        if (begin == 0) continue;
        std::size_t end = 0;
        const auto first = number_at(begin, end);
        if (!first) continue;
        std::string replacement;
        if (steps.substr(end).starts_with(" cm") && !steps.substr(end).starts_with(" cm d'épaisseur") &&
            steps[pos] == 'c') {
            replacement = whole_cm(*first * std::sqrt(factor));
        } else if (steps.substr(end).starts_with(" x ") && steps[pos] == 'r') {
            std::size_t second_end = 0;
            const auto second = number_at(end + 3, second_end);
            if (!second || !steps.substr(second_end).starts_with(" cm")) continue;
            // The longer side grows: "25 x 95 cm" x 0,5 -> "25 x 48 cm".
            replacement = *first >= *second ? whole_cm(*first * factor) + " x " + std::to_string(*second)
                                            : std::to_string(*first) + " x " + whole_cm(*second * factor);
            end = second_end;
        } else {
            continue;
        }
        out.append(steps.substr(copied, begin - copied));
        out += replacement;
        copied = end;
        pos = end - 1;
    }
    out.append(steps.substr(copied));
    return out;
}

// The amounts of a text scaled: measures, and with `every_count` every counted thing, with
// `pieces` above 0 the pieces made.
std::string scale_amounts(std::string_view steps, double factor, double pieces, bool every_count) {
    const Reader reader{steps};
    std::string out;
    out.reserve(steps.size() + 16);
    std::size_t copied = 0;
    for (std::size_t pos = 0; pos < steps.size(); ++pos) {
        if (!reader.is_ascii_digit(pos) || !starts_a_number(steps, pos)) continue;
        const auto number = reader.match_number(pos);
        if (!number) continue;
        const std::size_t unit_begin = reader.skip_horizontal_space(number->second);
        std::optional<Match> m;
        if (const auto unit = reader.match_unit(unit_begin)) {
            const std::string_view unit_text = steps.substr(unit_begin, unit->first - unit_begin);
            const Kind kind = kind_of(reader, *unit->second, unit_text, unit->first);
            const bool measured = kind == Kind::Mass || kind == Kind::Volume || kind == Kind::Milligram ||
                                  kind == Kind::Spoon || kind == Kind::Egg;
            // The clause the amount stands in: "Dorer avec 1 œuf battu" keeps its egg.
            std::size_t clause = steps.find_last_of('\n', pos);
            clause = clause == std::string_view::npos ? 0 : clause + 1;
            for (const std::string_view stop : {std::string_view(", "), std::string_view(". ")}) {
                const std::size_t at = steps.rfind(stop, pos);
                if (at != std::string_view::npos && at + 2 > clause && at + 2 <= pos) clause = at + 2;
            }
            const bool counted = every_count && (kind == Kind::Counted || kind == Kind::Cut ||
                                                 kind == Kind::Pinch || kind == Kind::EggPart);
            if ((measured || counted) && !per_piece(steps, pos) &&
                !(every_count && per_piece_after(reader, unit->first)) && !keeps_its_amount(reader, clause))
                m = match_quantity(reader, pos, factor);
        } else if ((every_count || (pieces > 0 && number->first == pieces)) &&
                   reader.match_word(unit_begin) && !per_piece(steps, pos) &&
                   !listed(NOT_PIECES,
                           fold(steps.substr(unit_begin, *reader.match_word(unit_begin) - unit_begin)))) {
            // "Découper 12 triangles": the pieces cut are the pieces made.
            m = match_quantity(reader, pos, factor);
        }
        if (!m) {
            pos = number->second - 1;
            continue;
        }
        out.append(steps.substr(copied, m->begin - copied));
        out += m->replacement;
        copied = m->end;
        pos = m->end - 1;
    }
    out.append(steps.substr(copied));
    return out;
}

}  // namespace

std::string scale_method_text(std::string_view steps, double factor, double pieces) {
    if (!std::isfinite(factor) || !(factor > 0)) return std::string(steps);
    const std::string scaled = scale_amounts(steps, factor, pieces, false);
    return pieces > 0 ? with_rolled_sizes(with_trays(scaled, factor), factor) : scaled;
}

std::string with_method_articles(std::string_view steps, std::string_view ingredients, double factor) {
    if (!std::isfinite(factor) || !(factor > 0)) return std::string(steps);
    // The produce counted on one line each: its noun as written, its count, and its gender.
    struct Counted {
        std::string noun;
        double count;
        bool feminine;
        int lines;
    };
    std::vector<Counted> counted;
    const Reader lines{ingredients};
    for (std::size_t start = 0; start <= ingredients.size();) {
        const std::size_t end = std::min(ingredients.find('\n', start), ingredients.size());
        if (const auto number = lines.match_number(start); number && lines.is_ascii_digit(start)) {
            const std::size_t noun_begin = lines.skip_horizontal_space(number->second);
            if (const auto noun_end = lines.match_word(noun_begin); noun_end && noun_begin > number->second) {
                const std::string_view noun = ingredients.substr(noun_begin, *noun_end - noun_begin);
                for (const SizedProduce& p : SIZED_PRODUCE) {
                    if (p.noun != singular_folded(noun)) continue;
                    const std::string singular = agree_word(noun, false);
                    auto same = std::find_if(counted.begin(), counted.end(),
                                             [&](const Counted& c) { return c.noun == singular; });
                    if (same == counted.end()) {
                        counted.push_back({singular, number->first, p.feminine, 1});
                    } else {
                        ++same->lines;
                    }
                }
            }
        }
        start = end + 1;
    }
    std::string out(steps);
    for (const Counted& c : counted) {
        // Two lines of one produce ("2 poivrons rouges", "2 poivrons verts") stay "les poivrons".
        if (c.lines != 1 || c.count < 2 ||
            shown(Kind::Cut, c.count * factor, c.count * factor, c.noun).value >= 2)
            continue;
        const std::string plural = "les " + agree_word(c.noun, true);
        const std::string article = starts_with_vowel(c.noun) ? "l'" : c.feminine ? "la " : "le ";
        std::string text;
        std::size_t copied = 0;
        for (std::size_t at = out.find(plural); at != std::string::npos; at = out.find(plural, at + 1)) {
            const Reader reader{out};
            if (!reader.at_word_boundary(at + plural.size()) || (at > 0 && is_letter(reader.at(at - 1))))
                continue;
            // A pronoun further in the sentence ("les couper", "qu'ils soient") still counts several.
            std::size_t sentence_end = at;
            while (sentence_end < out.size() && out[sentence_end] != '\n' && out[sentence_end] != ';' &&
                   out.compare(sentence_end, 2, ". ") != 0)
                ++sentence_end;
            const std::string_view sentence = std::string_view(out).substr(
                at + plural.size(),
                sentence_end == std::string::npos ? std::string::npos : sentence_end - at - plural.size());
            bool pronoun = sentence.find("qu'ils ") != std::string_view::npos ||
                           sentence.find("qu'elles ") != std::string_view::npos;
            for (std::size_t les = sentence.find(" les "); les != std::string_view::npos && !pronoun;
                 les = sentence.find(" les ", les + 1)) {
                const std::size_t verb_end =
                    std::min(sentence.find_first_of(" ,.", les + 5), sentence.size());
                const std::string_view verb = sentence.substr(les + 5, verb_end - les - 5);
                pronoun = verb.ends_with("er") || verb.ends_with("ir") || verb.ends_with("re");
            }
            if (pronoun) continue;
            text.append(out, copied, at - copied);
            text += article + c.noun;
            std::size_t pos = at + plural.size();
            // "les tomates pelées et concassées" -> "la tomate pelée et concassée".
            while (true) {
                std::size_t begin = reader.skip_horizontal_space(pos);
                if (begin == pos) break;
                auto word_end = reader.match_word(begin);
                if (!word_end) break;
                std::string_view word = std::string_view(out).substr(begin, *word_end - begin);
                if (word == "et") {
                    const std::size_t next = reader.skip_horizontal_space(*word_end);
                    const auto next_end = reader.match_word(next);
                    if (!next_end ||
                        !listed(ADJECTIVES_AFTER, singular_folded(out.substr(next, *next_end - next))))
                        break;
                    text.append(out, pos, next - pos);
                    begin = next;
                    word_end = next_end;
                    word = std::string_view(out).substr(begin, *word_end - begin);
                } else if (!listed(ADJECTIVES_AFTER, singular_folded(word))) {
                    break;
                } else {
                    text.append(out, pos, begin - pos);
                }
                text += agree_word(word, false);
                pos = *word_end;
            }
            copied = pos;
            at = pos - 1;
        }
        text.append(out, copied, std::string::npos);
        out = std::move(text);
    }
    return out;
}

std::string scale_yield_text(std::string_view text, double factor) {
    if (!std::isfinite(factor) || !(factor > 0)) return std::string(text);
    return scale_amounts(text, factor, 0, true);
}

namespace {

// An amount with its unit, in grams, millilitres or counted things.
struct Amount {
    enum class Dimension { Mass, Volume, Count } dimension;
    double value;
    std::u32string counted;  // the counted word, singular
};

std::optional<Amount> read_amount(std::string_view text) {
    const Reader reader{text};
    std::size_t pos = reader.skip_white_space(0);
    // "Pâte : 250 g farine": the label goes.
    if (const std::size_t colon = text.find(" : ");
        colon != std::string_view::npos && !reader.is_ascii_digit(pos))
        pos = reader.skip_white_space(colon + 3);
    const auto number = reader.match_number(pos);
    if (!number) return std::nullopt;
    const std::size_t unit_begin = reader.skip_white_space(number->second);
    if (const auto unit = reader.match_unit(unit_begin)) {
        const std::u32string_view u = unit->second->folded;
        if (u == U"kg" || u == U"g" || u == U"mg") {
            return Amount{Amount::Dimension::Mass,
                          number->first * (u == U"kg"   ? 1000
                                           : u == U"mg" ? 0.001
                                                        : 1),
                          {}};
        }
        if (u == U"l" || u == U"cl" || u == U"ml") {
            return Amount{Amount::Dimension::Volume,
                          number->first * (u == U"l"    ? 1000
                                           : u == U"cl" ? 10
                                                        : 1),
                          {}};
        }
        return Amount{Amount::Dimension::Count, number->first,
                      singular_folded(text.substr(unit_begin, unit->first - unit_begin))};
    }
    const auto word_end = reader.match_word(unit_begin);
    if (!word_end) return Amount{Amount::Dimension::Count, number->first, {}};
    const std::u32string word = singular_folded(text.substr(unit_begin, *word_end - unit_begin));
    if (word == U"dl") return Amount{Amount::Dimension::Volume, number->first * 100, {}};
    return Amount{Amount::Dimension::Count, number->first, word};
}

}  // namespace

std::optional<double> factor_from_what_you_have(std::string_view ingredient_line, std::string_view have) {
    const auto needed = read_amount(ingredient_line);
    auto held = read_amount(have);
    if (!needed || !held || !(needed->value > 0) || !std::isfinite(needed->value)) return std::nullopt;
    // "3" alone for "6 œufs": the line's own unit.
    if (held->dimension == Amount::Dimension::Count && held->counted.empty()) {
        held->dimension = needed->dimension;
        const auto bare = read_wanted_quantity(have);
        if (!bare) return std::nullopt;
        held->value = needed->dimension == Amount::Dimension::Count ? *bare : 0;
        if (needed->dimension != Amount::Dimension::Count) {
            // A bare number is read in the line's unit.
            const Reader reader{ingredient_line};
            const auto number = reader.match_number(reader.skip_white_space(0));
            if (!number || number->first == 0) return std::nullopt;
            held->value = *bare * needed->value / number->first;
        }
        held->counted = needed->counted;
    }
    if (held->dimension != needed->dimension) return std::nullopt;
    if (held->dimension == Amount::Dimension::Count && held->counted != needed->counted) return std::nullopt;
    const double factor = held->value / needed->value;
    if (!std::isfinite(factor) || !(factor > 0)) return std::nullopt;
    return factor;
}

std::optional<QuantityScaling> scaling_from_what_you_have(const Recipe& recipe,
                                                          std::string_view ingredient_line,
                                                          std::string_view have) {
    const auto factor = factor_from_what_you_have(ingredient_line, have);
    const double base = recipe.base_amount == 0 ? 1.0 : recipe.base_amount;
    if (!factor || !std::isfinite(base) || !(base > 0) || *factor == 1) return std::nullopt;
    return QuantityScaling{base * *factor, base, *factor};
}

namespace {

// The counted word of servings written "Pour 6 personnes", "Pour 6 ramequins" when their count is
// the base amount: the cook's own word for what the recipe makes. None for a measure or another
// count.
std::optional<std::string> servings_word(const Recipe& recipe) {
    const std::string_view servings = recipe.servings;
    const Reader reader{servings};
    if (!servings.starts_with("Pour ") || !reader.is_ascii_digit(5)) return std::nullopt;
    const auto number = reader.match_number(5);
    if (!number || number->first != recipe.base_amount || number->second >= servings.size() ||
        servings[number->second] != ' ')
        return std::nullopt;
    const auto end = reader.match_word(number->second + 1);
    if (!end) return std::nullopt;
    const std::string_view word = servings.substr(number->second + 1, *end - number->second - 1);
    if (reader.match_unit(number->second + 1) &&
        kind_of(reader, *reader.match_unit(number->second + 1)->second, word, *end) != Kind::Counted)
        return std::nullopt;
    return std::string(word);
}

}  // namespace

std::string method_line(const Recipe& recipe, const QuantityScaling& scaling) {
    // A measure says its unit with the base too: "(recette de base : 500 ml de sauce)". Counted
    // servings say the servings' own word: a quiche counted in parts is made "pour 12 personnes".
    const std::string unit = servings_word(recipe).value_or(recipe.target_unit);
    static constexpr std::u32string_view MEASURES[] = {U"kg", U"g", U"mg", U"l", U"dl", U"cl", U"ml"};
    const bool measure =
        listed(MEASURES, fold(std::string_view(unit).substr(0, std::min(unit.find(' '), unit.size()))));
    return "Méthode pour " + format_number_fr(scaling.wanted) + unit_for(unit, scaling.wanted) +
           " (recette de base : " + format_number_fr(scaling.base) +
           (measure ? unit_for(unit, scaling.base) : "") + ")";
}

}  // namespace cuivrelle
