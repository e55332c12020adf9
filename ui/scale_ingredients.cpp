#include "ui/scale_ingredients.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "ui/number_format.h"

namespace cuivrelle {

namespace {

// Case-folded; "L" is the same unit as "l" once folded.
constexpr std::u32string_view UNITS[] = {
    U"kg",       U"g",         U"mg",    U"l",      U"cl",        U"ml",         U"pièce",  U"pièces",
    U"personne", U"personnes", U"pizza", U"pizzas", U"croissant", U"croissants", U"sablé",  U"sablés",
    U"taco",     U"tacos",     U"œuf",   U"œufs",   U"oeuf",      U"oeufs",      U"sachet", U"sachets",
};

// Longest first, so that where two units could both end at a word boundary the longer one wins.
const std::vector<std::u32string_view>& units_longest_first() {
    static const std::vector<std::u32string_view> sorted = [] {
        std::vector<std::u32string_view> units(std::begin(UNITS), std::end(UNITS));
        std::stable_sort(units.begin(), units.end(),
                         [](std::u32string_view a, std::u32string_view b) { return a.size() > b.size(); });
        return units;
    }();
    return sorted;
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
        const bool letter = (U_MASK(u_charType(c)) & U_GC_L_MASK) != 0;
        return !(letter || c == '_' || u_getNumericValue(c) != U_NO_NUMERIC_VALUE);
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

    std::optional<std::size_t> match_unit(std::size_t pos) const {
        if (const auto end = match_spoon(pos)) return end;
        for (const std::u32string_view unit : units_longest_first()) {
            if (const auto end = match_folded(pos, unit); end && at_word_boundary(*end)) return end;
        }
        return std::nullopt;
    }
};

struct Quantity {
    std::size_t number_begin = 0;
    std::size_t number_end = 0;
    std::size_t unit_begin = 0;
    std::size_t unit_end = 0;
};

// Tries the line that starts at `line`. `after_indent` receives where its leading white space ends,
// so that the line feeds inside that white space are not tried again.
std::optional<Quantity> match_quantity(const Reader& reader, std::size_t line, std::size_t& after_indent) {
    Quantity q;
    q.number_begin = after_indent = reader.skip_white_space(line);
    std::size_t pos = q.number_begin;
    if (!reader.is_ascii_digit(pos)) return std::nullopt;
    while (reader.is_ascii_digit(pos)) ++pos;
    if (pos < reader.text.size() && (reader.text[pos] == '.' || reader.text[pos] == ',') &&
        reader.is_ascii_digit(pos + 1)) {
        ++pos;
        while (reader.is_ascii_digit(pos)) ++pos;
    }
    q.number_end = pos;
    q.unit_begin = reader.skip_white_space(pos);
    const auto unit_end = reader.match_unit(q.unit_begin);
    if (!unit_end) return std::nullopt;
    q.unit_end = *unit_end;
    return q;
}

}  // namespace

std::string scale_ingredients_text(std::string_view text, double factor) {
    const Reader reader{text};
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t copied = 0;  // text before this position is already in `out`
    std::size_t line = 0;
    while (true) {
        std::size_t search_from = line;
        if (const auto q = match_quantity(reader, line, search_from)) {
            std::string number(text.substr(q->number_begin, q->number_end - q->number_begin));
            std::replace(number.begin(), number.end(), ',', '.');
            out.append(text.substr(copied, q->number_begin - copied));
            out += format_number_fr(read_plain_decimal(number).value_or(0) * factor);
            out += ' ';
            out.append(text.substr(q->unit_begin, q->unit_end - q->unit_begin));
            copied = search_from = q->unit_end;
        }
        const std::size_t line_feed = text.find('\n', search_from);
        if (line_feed == std::string_view::npos) break;
        line = line_feed + 1;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace cuivrelle
