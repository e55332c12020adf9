#include "shopping/ingredient_line.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "recipes/search_fold.h"
#include "recipes/utf8.h"
#include "sheets/number_format.h"

namespace cuivrelle {

namespace {

struct UnitRow {
    UnitInfo info;
    std::vector<std::string_view> spellings;  // besides the name and the plural
};

// Every unit the list knows. Spellings are compared once folded (search fold: case, accents), so
// "L" is "l" and "cuillere" is "cuillère".
const std::vector<UnitRow>& unit_rows() {
    static const std::vector<UnitRow> rows = {
        {{"mg", "mg", UnitKind::Mass, 0.001}, {"milligramme", "milligrammes"}},
        {{"g", "g", UnitKind::Mass, 1}, {"gr", "gr.", "gramme", "grammes"}},
        {{"kg", "kg", UnitKind::Mass, 1000}, {"kilo", "kilos", "kilogramme", "kilogrammes"}},
        {{"ml", "ml", UnitKind::Volume, 1}, {"millilitre", "millilitres"}},
        {{"cl", "cl", UnitKind::Volume, 10}, {"centilitre", "centilitres"}},
        {{"dl", "dl", UnitKind::Volume, 100}, {"décilitre", "décilitres"}},
        {{"L", "L", UnitKind::Volume, 1000}, {"litre", "litres"}},
        {{"c. à soupe", "c. à soupe", UnitKind::Measure},
         {"c à soupe", "c. à s.", "c. à s", "c à s", "c.à.s.", "c.à.s", "c.a.s.", "càs", "cs", "c.s.",
          "cuillère à soupe", "cuillères à soupe", "cuiller à soupe", "cuillers à soupe", "cuillerée à soupe",
          "cuillerées à soupe", "cuil. à soupe"}},
        {{"c. à café", "c. à café", UnitKind::Measure},
         {"c à café", "c. à c.", "c. à c", "c à c", "c.à.c.", "c.à.c", "c.a.c.", "càc", "cc", "c.c.",
          "cuillère à café", "cuillères à café", "cuiller à café", "cuillers à café", "cuillerée à café",
          "cuillerées à café", "cuil. à café"}},
        {{"pincée", "pincées", UnitKind::Measure}, {}},
        {{"sachet", "sachets", UnitKind::Measure}, {}},
        {{"botte", "bottes", UnitKind::Measure}, {}},
        {{"bouquet", "bouquets", UnitKind::Measure}, {}},
        {{"dose", "doses", UnitKind::Measure}, {}},
        {{"gousse", "gousses", UnitKind::Measure, 1, true}, {}},
        {{"tranche", "tranches", UnitKind::Measure, 1, true}, {}},
        {{"feuille", "feuilles", UnitKind::Measure, 1, true}, {}},
        {{"boîte", "boîtes", UnitKind::Measure, 1, true}, {}},
        {{"bâton", "bâtons", UnitKind::Measure, 1, true}, {}},
        {{"bulbe", "bulbes", UnitKind::Measure, 1, true}, {}},
        {{"filet", "filets", UnitKind::Measure, 1, true}, {}},
        {{"pavé", "pavés", UnitKind::Measure, 1, true}, {}},
        {{"clou", "clous", UnitKind::Measure, 1, true}, {}},
        {{"épi", "épis", UnitKind::Measure, 1, true}, {}},
        {{"brin", "brins", UnitKind::Measure, 1, true}, {}},
        {{"branche", "branches", UnitKind::Measure, 1, true}, {}},
        {{"goutte", "gouttes", UnitKind::Measure, 1, true}, {}},
        {{"verre", "verres", UnitKind::Measure, 1, true}, {}},
        {{"tasse", "tasses", UnitKind::Measure, 1, true}, {}},
        {{"poignée", "poignées", UnitKind::Measure, 1, true}, {}},
        {{"cube", "cubes", UnitKind::Measure, 1, true}, {}},
    };
    return rows;
}

// Folded spelling -> unit; the longest spelling has four words ("cuillerées à soupe" has three).
const std::unordered_map<std::string, const UnitInfo*>& spellings() {
    static const std::unordered_map<std::string, const UnitInfo*> map = [] {
        std::unordered_map<std::string, const UnitInfo*> m;
        for (const UnitRow& row : unit_rows()) {
            m.emplace(norm(row.info.name), &row.info);
            m.emplace(norm(row.info.plural), &row.info);
            for (std::string_view s : row.spellings) m.emplace(norm(s), &row.info);
        }
        return m;
    }();
    return map;
}
constexpr std::size_t LONGEST_UNIT_WORDS = 4;

// Words of size that say which piece to choose, not what to buy: "1 petit oignon".
constexpr std::array<std::string_view, 10> SIZE_WORDS = {"petit",  "petite",  "petits", "petites", "gros",
                                                         "grosse", "grosses", "grand",  "grande",  "grandes"};

// States of a food that the cook brings it to, not a product of its own: "beurre mou" is bought as
// "beurre". "Haché" is not among them: "bœuf haché" is sold as such.
constexpr std::array<std::string_view, 28> STATE_WORDS = {
    "mou",     "molle",     "mous",   "molles",      "fondu",         "fondue",         "fondus",
    "fondues", "froid",     "froide", "froids",      "froides",       "tiède",          "tièdes",
    "chaud",   "chaude",    "chauds", "chaudes",     "ramolli",       "ramollie",       "battu",
    "battus",  "rafraîchi", "actif",  "extra-frais", "extra-fraîche", "extra-fraîches", "pommade"};

// Words after the food that open what is not food: the use, the degree, the size of the piece.
constexpr std::array<std::string_view, 6> NOTE_OPENERS = {"pour",  "bien",   "très",
                                                          "piqué", "piquée", "piqués"};

constexpr std::array<std::string_view, 6> ARTICLES = {"le", "la", "les", "un", "une", "quelques"};

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// No-break and narrow no-break spaces as spaces, typographic apostrophes as straight ones, so that
// words are cut and compared alike however the line was typed.
std::string plain_spacing(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("\u00A0") || rest.starts_with("\u202F")) {
            out += ' ';
            i += rest.starts_with("\u00A0") ? 1 : 2;
        } else if (rest.starts_with("\u2019")) {
            out += '\'';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        if (j > i) words.emplace_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

std::string join(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < words.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

struct Fraction {
    std::string_view glyph;
    double value;
};
constexpr Fraction FRACTIONS[] = {
    {"½", 0.5}, {"¼", 0.25}, {"¾", 0.75}, {"⅓", 1.0 / 3}, {"⅔", 2.0 / 3},
};

std::optional<double> fraction_glyph(std::string_view text) {
    for (const Fraction& f : FRACTIONS) {
        if (text == f.glyph) return f.value;
    }
    return std::nullopt;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A number at the start of `text`: digits with a decimal comma or point, "a/b", a fraction glyph,
// digits followed by a glyph ("1½"). Gives the value and how many bytes it took.
std::optional<std::pair<double, std::size_t>> leading_number(std::string_view text) {
    for (const Fraction& f : FRACTIONS) {
        if (text.starts_with(f.glyph)) return std::pair{f.value, f.glyph.size()};
    }
    std::size_t i = 0;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == 0) return std::nullopt;
    std::size_t end = i;
    if (i + 1 < text.size() && (text[i] == ',' || text[i] == '.') && is_digit(text[i + 1])) {
        end = i + 1;
        while (end < text.size() && is_digit(text[end])) ++end;
    }
    std::string plain(text.substr(0, end));
    std::replace(plain.begin(), plain.end(), ',', '.');
    const auto value = read_plain_decimal(plain);
    if (!value) return std::nullopt;
    if (end == i && end + 1 < text.size() && text[end] == '/' && is_digit(text[end + 1])) {
        std::size_t d = end + 1;
        while (d < text.size() && is_digit(text[d])) ++d;
        const auto denominator = read_plain_decimal(text.substr(end + 1, d - end - 1));
        if (!denominator || *denominator == 0) return std::nullopt;
        return std::pair{*value / *denominator, d};
    }
    for (const Fraction& f : FRACTIONS) {
        if (text.substr(end).starts_with(f.glyph)) return std::pair{*value + f.value, end + f.glyph.size()};
    }
    return std::pair{*value, end};
}

// A whole word that is a number ("1,5", "½", "1/2"); with `unit` set, a number with a unit glued to
// it is accepted too ("200g", "1L").
std::optional<double> number_word(std::string_view word, const UnitInfo** unit = nullptr) {
    const auto number = leading_number(word);
    if (!number) return std::nullopt;
    if (number->second == word.size()) return number->first;
    if (unit == nullptr) return std::nullopt;
    const auto found = spellings().find(norm(word.substr(number->second)));
    if (found == spellings().end()) return std::nullopt;
    *unit = found->second;
    return number->first;
}

struct Reading {
    std::optional<Quantity> quantity;
    const UnitInfo* unit = nullptr;
    std::size_t next = 0;  // the first word after quantity and unit
};

// The unit that the words from `at` spell, the longest spelling first; gives the word after it.
std::optional<std::pair<const UnitInfo*, std::size_t>> unit_at(const std::vector<std::string>& words,
                                                               std::size_t at) {
    for (std::size_t n = std::min(LONGEST_UNIT_WORDS, words.size() - std::min(at, words.size())); n >= 1;
         --n) {
        const auto found = spellings().find(norm(join(words, at, at + n)));
        if (found != spellings().end()) return std::pair{found->second, at + n};
    }
    return std::nullopt;
}

// The quantity and unit opening the words, and the size words met on the way (into `note`).
Reading read_quantity(const std::vector<std::string>& words, std::string& note) {
    Reading r;
    if (words.empty()) return r;
    const UnitInfo* glued = nullptr;
    const std::string& first = words[0];
    std::optional<double> low = number_word(first, &glued);
    std::optional<double> high;
    std::size_t i = 1;
    if (!low) {
        // A range written as one word: "2-3", "2–3".
        for (std::string_view dash : {"-", "–"}) {
            const auto at = first.find(dash);
            if (at == std::string::npos) continue;
            const auto a = number_word(std::string_view(first).substr(0, at));
            const auto b = number_word(std::string_view(first).substr(at + dash.size()), &glued);
            if (a && b) low = a, high = b;
        }
        if (!low) return r;
    }
    if (!glued && !high) {
        if (i < words.size() && is_digit(first.back())) {
            if (const auto part = fraction_glyph(words[i])) *low += *part, ++i;
        }
        if (i + 1 < words.size() &&
            (words[i] == "à" || words[i] == "ou" || words[i] == "-" || words[i] == "–")) {
            if (const auto b = number_word(words[i + 1], &glued)) {
                high = b;
                i += 2;
                if (i < words.size() && !glued && is_digit(words[i - 1].back())) {
                    if (const auto part = fraction_glyph(words[i])) *high += *part, ++i;
                }
            }
        }
    }
    r.quantity = Quantity{*low, high.value_or(*low)};
    if (r.quantity->high < r.quantity->low) std::swap(r.quantity->low, r.quantity->high);
    r.unit = glued;
    if (!glued) {
        if (const auto unit = unit_at(words, i)) {
            r.unit = unit->first;
            i = unit->second;
        } else if (i + 1 < words.size() && listed(SIZE_WORDS, norm(words[i]))) {
            // "1 petite botte coriandre": the size goes to the note, the unit is still the botte.
            if (const auto sized = unit_at(words, i + 1); sized && sized->first->kind == UnitKind::Measure) {
                note = words[i];
                r.unit = sized->first;
                i = sized->second;
            }
        }
    }
    r.next = i;
    return r;
}

void add_note(std::string& note, std::string_view part) {
    const std::string piece = trim(part);
    if (piece.empty()) return;
    if (!note.empty()) note += ' ';
    note += piece;
}

// Lowers the first letter when the second is not a capital too ("Sel" but not "AOP").
std::string lower_first(const std::string& text) {
    std::u32string points = decode_utf8(text);
    if (points.empty()) return text;
    if (points.size() > 1 && u_isupper(static_cast<UChar32>(points[1]))) return text;
    points[0] = static_cast<char32_t>(u_tolower(static_cast<UChar32>(points[0])));
    return encode_utf8(points);
}

// Removes "de", "d'", "du", "des", articles and, for a counted food, size words from the start of the
// food: "1 petit oignon" is an onion, but "gros sel" is a product of its own.
void drop_leading_links(std::vector<std::string>& words, std::string& note, bool sizes_are_notes) {
    bool changed = true;
    while (changed && !words.empty()) {
        changed = false;
        const std::string folded = norm(words[0]);
        if (folded == "de" || folded == "du" || folded == "des" || listed(ARTICLES, folded)) {
            if (words.size() == 1) return;
            words.erase(words.begin());
            changed = true;
        } else if (words[0].size() > 2 && (words[0].starts_with("d'") || words[0].starts_with("l'") ||
                                           words[0].starts_with("D'") || words[0].starts_with("L'"))) {
            words[0].erase(0, 2);
            changed = true;
        } else if (sizes_are_notes && words.size() > 1 && listed(SIZE_WORDS, folded)) {
            add_note(note, words[0]);
            words.erase(words.begin());
            changed = true;
        }
    }
}

// Cuts off, after the food, what only describes it: "pour la dorure", "bien froid", "de 1,5 kg en 8
// morceaux", "d'environ 2,5 kg", "en morceaux", and states such as "mou" or "fondu".
void split_note(std::vector<std::string>& words, std::string& note) {
    std::size_t cut = words.size();
    for (std::size_t i = 1; i < words.size() && cut == words.size(); ++i) {
        const std::string folded = norm(words[i]);
        const bool weight_follows = i + 1 < words.size() && (folded == "de" || folded == "d environ") &&
                                    leading_number(words[i + 1]).has_value();
        const bool environ = folded == "d environ" ||
                             (folded == "de" && i + 1 < words.size() && norm(words[i + 1]) == "environ");
        const bool pieces =
            folded == "en" && i + 1 < words.size() &&
            (norm(words[i + 1]) == "morceaux" || (leading_number(words[i + 1]).has_value() &&
                                                  i + 2 < words.size() && norm(words[i + 2]) == "morceaux"));
        if (listed(NOTE_OPENERS, words[i]) || weight_follows || environ || pieces) cut = i;
    }
    if (cut < words.size()) {
        std::string tail = join(words, cut, words.size());
        words.resize(cut);
        note = note.empty() ? tail : tail + " " + note;
    }
    while (words.size() > 1 && listed(STATE_WORDS, words.back())) {
        note = note.empty() ? words.back() : words.back() + " " + note;
        words.pop_back();
    }
}

// Takes every "( … )" out of the text into the note, nested ones included.
std::string take_parentheses(std::string_view text, std::string& note) {
    std::string kept;
    int depth = 0;
    std::string inside;
    for (char c : text) {
        if (c == '(') {
            if (depth++ == 0) inside.clear();
            inside += c;
        } else if (c == ')' && depth > 0) {
            inside += c;
            if (--depth == 0) add_note(note, inside);
        } else if (depth > 0) {
            inside += c;
        } else {
            kept += c;
        }
    }
    if (depth > 0) kept += inside;  // an unclosed parenthesis is kept as written
    return kept;
}

bool starts_with_folded(const std::string& folded, std::string_view prefix) {
    return folded.starts_with(prefix);
}

// "Zeste de 2 citrons", "Jus d'un demi-citron", "Jus de 2 citrons": the fruits to buy, with the
// part that is used as the note.
std::optional<IngredientItem> fruit_part(const std::vector<std::string>& words) {
    if (words.size() < 3) return std::nullopt;
    const std::string head = norm(words[0]);
    if (head != "zeste" && head != "zestes" && head != "jus") return std::nullopt;
    const std::string rest = norm(join(words, 1, words.size()));
    IngredientItem item;
    std::vector<std::string> food;
    std::string number_text;
    if (starts_with_folded(rest, "d un demi ") || starts_with_folded(rest, "d une demi ")) {
        item.quantity = Quantity{0.5, 0.5};
        std::string after = join(words, 1, words.size());
        const auto dash = after.find("demi-");
        if (dash == std::string::npos) return std::nullopt;
        food = split_words(std::string_view(after).substr(dash + 5));
    } else if (starts_with_folded(rest, "d un ") || starts_with_folded(rest, "d une ")) {
        item.quantity = Quantity{1, 1};
        food.assign(words.begin() + 2, words.end());
    } else if (norm(words[1]) == "de" && words.size() >= 4) {
        const auto n = number_word(words[2]);
        if (!n) return std::nullopt;
        item.quantity = Quantity{*n, *n};
        food.assign(words.begin() + 3, words.end());
    } else {
        return std::nullopt;
    }
    if (food.empty()) return std::nullopt;
    item.food = join(food, 0, food.size());
    item.note = lower_first(words[0]);
    return item;
}

// Is the folded text only a unit or a number, i.e. no food at all?
bool is_bare_unit_or_number(const std::string& food) {
    if (spellings().contains(norm(food))) return true;
    return number_word(food).has_value();
}

IngredientItem parse_item(std::string_view raw, const std::string& label) {
    IngredientItem item;
    item.text = trim(raw);
    item.label = label;
    std::string note;
    std::string body = take_parentheses(item.text, note);
    std::vector<std::string> words = split_words(body);
    // Bullets that a pasted list may keep.
    if (!words.empty() && (words[0] == "•" || words[0] == "-" || words[0] == "–" || words[0] == "*")) {
        words.erase(words.begin());
    }

    std::string size_note;
    const Reading reading = read_quantity(words, size_note);
    std::vector<std::string> food;
    if (reading.quantity) {
        item.quantity = reading.quantity;
        if (reading.unit) {
            item.unit = std::string(reading.unit->name);
            item.unit_kind = reading.unit->kind;
            item.to_base = reading.unit->to_base;
        }
        food.assign(words.begin() + static_cast<std::ptrdiff_t>(reading.next), words.end());
    } else if (auto part = fruit_part(words)) {
        part->text = item.text;
        part->label = label;
        add_note(part->note, note);
        part->understood = true;
        return *part;
    } else {
        food = words;
        // "Quelques feuilles de salade", "Quelques gouttes de jus de citron": no amount to add.
        if (food.size() > 1 && norm(food[0]) == "quelques") {
            std::size_t skip = 1;
            if (const auto unit = unit_at(food, 1); unit && unit->first->kind == UnitKind::Measure) {
                skip = unit->second;
            }
            size_note = join(food, 0, skip);
            food.erase(food.begin(), food.begin() + static_cast<std::ptrdiff_t>(skip));
        }
    }
    drop_leading_links(food, size_note, item.quantity.has_value() && item.unit.empty());
    std::string tail_note;
    split_note(food, tail_note);
    std::string all_note = size_note;
    add_note(all_note, tail_note);
    add_note(all_note, note);
    item.note = all_note;
    item.food = lower_first(join(food, 0, food.size()));

    if (item.food.empty() || is_bare_unit_or_number(item.food)) {
        IngredientItem kept;
        kept.text = item.text;
        kept.label = label;
        kept.food = item.text;
        kept.understood = false;
        return kept;
    }
    return item;
}

// The label of a line ("Sauce" in "Sauce : 20 cl crème"), and where its items start.
std::pair<std::string, std::size_t> line_label(std::string_view line) {
    const auto colon = line.find(" : ");
    if (colon == std::string_view::npos) return {"", 0};
    const std::string label = trim(line.substr(0, colon));
    if (label.empty() || split_words(label).size() > 3) return {"", 0};
    if (std::any_of(label.begin(), label.end(), [](char c) { return is_digit(c) || c == '('; }))
        return {"", 0};
    return {label, colon + 3};
}

}  // namespace

std::vector<IngredientItem> parse_ingredient_line(std::string_view line) {
    const std::string plain = plain_spacing(line);
    const std::string whole = trim(plain);
    if (whole.empty()) return {};
    if (whole.back() == ':') {
        // A heading without items ("Sauce :") is still a line of the recipe, kept as written.
        IngredientItem kept;
        kept.text = whole;
        kept.food = whole;
        kept.understood = false;
        return {kept};
    }
    const auto [label, start] = line_label(whole);
    std::vector<IngredientItem> items;
    const std::string_view rest = std::string_view(whole).substr(start);
    int depth = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        const bool end = i == rest.size();
        if (!end && rest[i] == '(') ++depth;
        if (!end && rest[i] == ')' && depth > 0) --depth;
        const bool cut = end || (depth == 0 && rest[i] == ',' && i + 1 < rest.size() && rest[i + 1] == ' ');
        if (!cut) continue;
        if (!trim(rest.substr(from, i - from)).empty())
            items.push_back(parse_item(rest.substr(from, i - from), label));
        from = i + 1;
    }
    if (items.empty()) {
        // Only commas: nothing to read, but the line is not dropped.
        IngredientItem kept;
        kept.text = whole;
        kept.food = whole;
        kept.understood = false;
        items.push_back(std::move(kept));
    }
    return items;
}

std::vector<IngredientItem> parse_ingredient_text(std::string_view text) {
    std::vector<IngredientItem> items;
    std::size_t from = 0;
    while (from <= text.size()) {
        const auto end = text.find('\n', from);
        const std::string_view line =
            text.substr(from, end == std::string_view::npos ? text.npos : end - from);
        for (IngredientItem& item : parse_ingredient_line(line)) items.push_back(std::move(item));
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    return items;
}

const UnitInfo* find_unit(std::string_view name) {
    for (const UnitRow& row : unit_rows()) {
        if (row.info.name == name) return &row.info;
    }
    return nullptr;
}

std::string unit_for_amount(const UnitInfo& unit, double amount) {
    return std::string(amount >= 2 ? unit.plural : unit.name);
}

}  // namespace cuivrelle
