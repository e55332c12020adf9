#include "exchange/schema_recipe.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <system_error>

#include "exchange/html_json_ld.h"
#include "exchange/iso_duration.h"
#include "recipes/collection.h"
#include "recipes/own_recipes.h"
#include "recipes/search_fold.h"
#include "recipes/utf8.h"
#include "sheets/number_format.h"

namespace cuivrelle {

namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// The program's own fields, which schema.org has no exact property for, as properties of the
// recipe in the program's namespace, declared in the file's context under this prefix.
constexpr const char* PREFIX = "cuivrelle";
constexpr const char* NAMESPACE = "https://orvaleine.fr/cuivrelle/ns#";
// Files of earlier versions held them in one object, with keys of their own.
constexpr const char* OLD_EXTENSION = "cuivrelle:fiche";
constexpr int MAX_DEPTH = 200;

// ---------------------------------------------------------------- small text helpers

bool is_blank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string trim(std::string_view s) {
    std::size_t start = 0, end = s.size();
    while (start < end && is_blank(static_cast<unsigned char>(s[start]))) ++start;
    while (end > start && is_blank(static_cast<unsigned char>(s[end - 1]))) --end;
    return std::string(s.substr(start, end - start));
}

// Trimmed, inner white space (line breaks included) as single spaces.
std::string one_line(std::string_view s) {
    std::string out;
    bool space = false;
    for (char c : s) {
        if (is_blank(static_cast<unsigned char>(c))) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string line = one_line(text.substr(start, end - start));
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += separator;
        out += p;
    }
    return out;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// "3. Cuire" gives "Cuire"; a line without such a number stays as it is.
std::string without_step_number(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && i < 3 && is_digit(line[i])) ++i;
    if (i == 0 || i >= line.size() || (line[i] != '.' && line[i] != ')')) return line;
    ++i;
    if (i < line.size() && line[i] != ' ') return line;
    return trim(std::string_view(line).substr(i));
}

bool is_step_numbered(const std::string& line) {
    return without_step_number(line) != line;
}

// ---------------------------------------------------------------- the program's own fields

// Every field of the record that the standard properties do not give back exactly. The names
// avoid the keys that the schema.org context turns into keywords ("type", "id").
struct OwnText {
    const char* name;
    std::string Recipe::*member;
};
constexpr OwnText OWN_TEXTS[] = {
    {"region", &Recipe::region},
    {"category", &Recipe::category},
    {"dishType", &Recipe::type},
    {"difficulty", &Recipe::difficulty},
    {"time", &Recipe::time},
    {"servings", &Recipe::servings},
    {"yieldType", &Recipe::yield_type},
    {"targetUnit", &Recipe::target_unit},
    {"steps", &Recipe::steps},
    {"shopping", &Recipe::shopping},
};
constexpr const char* OWN_BASE_AMOUNT = "baseAmount";
constexpr const char* OWN_PIECE_COUNT = "pieceCount";

std::string own_key(const char* name) {
    return std::string(PREFIX) + ":" + name;
}

// ---------------------------------------------------------------- writing

ordered_json step_object(const std::string& text) {
    ordered_json step;
    step["@type"] = "HowToStep";
    step["text"] = text;
    return step;
}

// Numbered lines are steps; an unnumbered line ending with a colon opens a section named by it.
ordered_json instructions_of(const std::string& steps) {
    ordered_json list = ordered_json::array();
    ordered_json* section = nullptr;
    for (const std::string& line : split_lines(steps)) {
        if (!is_step_numbered(line) && line.back() == ':') {
            ordered_json s;
            s["@type"] = "HowToSection";
            s["name"] = trim(std::string_view(line).substr(0, line.size() - 1));
            s["itemListElement"] = ordered_json::array();
            list.push_back(std::move(s));
            section = &list.back()["itemListElement"];
            continue;
        }
        (section != nullptr ? *section : list).push_back(step_object(without_step_number(line)));
    }
    return list;
}

ordered_json recipe_object(const Recipe& r) {
    ordered_json o;
    o["@type"] = "Recipe";
    o["name"] = r.title;
    if (!r.country.empty()) o["recipeCuisine"] = r.country;
    // One text, as search engines ask for: the family, then the kind of dish.
    if (const std::string categories = join({r.category, r.type}, ", "); !categories.empty())
        o["recipeCategory"] = categories;
    const std::string amount = format_number_fr(r.base_amount) + " " + r.target_unit;
    if (!r.servings.empty() && r.servings != amount) {
        o["recipeYield"] = ordered_json::array({amount, r.servings});
    } else {
        o["recipeYield"] = amount;
    }
    const IsoTimes times = iso_times(r.time);
    if (times.prep) o["prepTime"] = *times.prep;
    if (times.cook) o["cookTime"] = *times.cook;
    if (times.total) o["totalTime"] = *times.total;
    // One keyword may hold spaces ("pommes de terre"): the list is cut where the recipe cuts it.
    if (const std::vector<std::string> words = keyword_list(r); !words.empty())
        o["keywords"] = join(words, ", ");
    o["recipeIngredient"] = split_lines(r.ingredients);
    o["recipeInstructions"] = instructions_of(r.steps);
    if (!r.tips.empty()) o["description"] = r.tips;

    for (const OwnText& field : OWN_TEXTS) o[own_key(field.name)] = r.*field.member;
    o[own_key(OWN_BASE_AMOUNT)] = r.base_amount;
    o[own_key(OWN_PIECE_COUNT)] = r.piece_count;
    return o;
}

// ---------------------------------------------------------------- reading

std::string guillemets(std::string_view s) {
    return "« " + std::string(s) + " »";
}

[[noreturn]] void wrong_type(const std::string& recipe, std::string_view field) {
    throw ExchangeError("La recette " + guillemets(recipe) + " a un champ " + guillemets(field) +
                        " d'une forme inattendue.");
}

// ---- numbers out of range

// A number that no double holds (1e400, -1e400, an integer of 400 digits) would make the parser
// fail the whole text. Before parsing, each one is replaced by this string; the parser's callback
// turns the string into an empty binary value, a kind that no JSON text gives. A field that the
// import never reads keeps it unseen; a field it reads meets it through the helpers below, which
// throw NumberOutOfRange, and that recipe alone is left out with a line in the report.
constexpr std::string_view OUT_OF_RANGE_MARK = "\"\\u0000cuivrelle:hors-limites\"";
const std::string OUT_OF_RANGE_TEXT("\0cuivrelle:hors-limites", 23);

struct NumberOutOfRange {
    std::string field;
};

bool is_out_of_range(const json& v) {
    return v.is_binary();
}

// The end of the well-formed JSON number that starts at `i`, or `i` when none does.
std::size_t number_end(std::string_view s, std::size_t i) {
    const std::size_t start = i;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (i < s.size() && s[i] == '0') {
        ++i;
    } else if (!digits()) {
        return start;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) return start;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return start;
    }
    return i;
}

// Whether a well-formed number is too large for a double, as the parser reads it (an integer that
// no 64-bit integer holds is read as a double too). Tiny numbers read as 0 and are fine.
bool overflows_double(std::string_view number) {
    std::size_t i = number[0] == '-' ? 1 : 0;
    std::size_t int_digits = 0;
    long long first_digit = 0;  // the power of ten of the first digit that is not 0
    bool nonzero = false;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i, ++int_digits) {
        if (!nonzero && number[i] != '0') {
            nonzero = true;
            first_digit = static_cast<long long>(int_digits);
        }
    }
    if (nonzero) first_digit = static_cast<long long>(int_digits) - 1 - first_digit;
    if (i < number.size() && number[i] == '.') {
        for (long long place = -1; ++i < number.size() && number[i] >= '0' && number[i] <= '9'; --place) {
            if (!nonzero && number[i] != '0') {
                nonzero = true;
                first_digit = place;
            }
        }
    }
    if (!nonzero) return false;
    long long exponent = 0;
    if (i < number.size()) {
        ++i;  // e or E
        const bool negative = number[i] == '-';
        if (number[i] == '+' || number[i] == '-') ++i;
        for (; i < number.size(); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    const long long power = first_digit + exponent;
    if (power != 308) return power > 308;
    double value = 0;
    return std::from_chars(number.data(), number.data() + number.size(), value).ec ==
           std::errc::result_out_of_range;
}

// The text with every number out of range replaced by OUT_OF_RANGE_MARK, and where the text grew:
// for each replacement, its end in the new text and the growth up to it. Nothing when no number
// is out of range (nearly always).
struct MarkedText {
    std::string text;
    std::vector<std::pair<std::size_t, std::ptrdiff_t>> growth;
};

std::optional<MarkedText> mark_numbers_out_of_range(std::string_view text) {
    std::optional<MarkedText> marked;
    std::size_t copied = 0;
    std::ptrdiff_t grown = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++i;
            continue;
        }
        const std::size_t end = number_end(text, i);
        if (end == i) {
            ++i;
            continue;
        }
        if (overflows_double(text.substr(i, end - i))) {
            if (!marked) marked.emplace();
            marked->text.append(text.substr(copied, i - copied));
            marked->text.append(OUT_OF_RANGE_MARK);
            grown +=
                static_cast<std::ptrdiff_t>(OUT_OF_RANGE_MARK.size()) - static_cast<std::ptrdiff_t>(end - i);
            marked->growth.emplace_back(marked->text.size(), grown);
            copied = end;
        }
        i = end;
    }
    if (marked) marked->text.append(text.substr(copied));
    return marked;
}

// A member that may be absent, null or out of range: for the walk that looks for recipes, which
// reads no value.
const json* raw_member(const json& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end() || it->is_null() || is_out_of_range(*it)) return nullptr;
    return &*it;
}

// A member that the import reads; `field` names it in the report when it is out of range.
const json* member(const json& o, const char* key, std::string_view field) {
    const auto it = o.find(key);
    if (it == o.end() || it->is_null()) return nullptr;
    if (is_out_of_range(*it)) throw NumberOutOfRange{std::string(field)};
    return &*it;
}

const json* member(const json& o, const char* key) {
    return member(o, key, key);
}

// An element of a list that the import reads.
const json& element(const json& e, std::string_view field) {
    if (is_out_of_range(e)) throw NumberOutOfRange{std::string(field)};
    return e;
}

// Pages put HTML inside their strings: entities and tags are read as HTML.
// This program's own files hold plain texts, which are taken as they are ("a < b & c").
std::string clean(const std::string& s, bool html = true) {
    return html ? html_fragment_text(sanitize_utf8(s)) : sanitize_utf8(s);
}

// A text or a list of texts.
std::vector<std::string> texts(const json* v, const std::string& recipe, const char* field,
                               bool html = true) {
    std::vector<std::string> out;
    if (v == nullptr) return out;
    if (v->is_string()) {
        out.push_back(clean(v->get<std::string>(), html));
    } else if (v->is_array()) {
        for (const json& e : *v) {
            element(e, field);
            if (e.is_null()) continue;
            if (!e.is_string()) wrong_type(recipe, field);
            out.push_back(clean(e.get<std::string>(), html));
        }
    } else {
        wrong_type(recipe, field);
    }
    return out;
}

std::string schema_type_name(std::string t) {
    for (const char* prefix : {"https://schema.org/", "http://schema.org/", "https://www.schema.org/",
                               "http://www.schema.org/", "schema:"}) {
        if (t.rfind(prefix, 0) == 0) return t.substr(std::char_traits<char>::length(prefix));
    }
    return t;
}

bool has_type(const json& o, std::string_view wanted) {
    const auto it = o.find("@type");
    if (it == o.end()) return false;
    if (it->is_string()) return schema_type_name(it->get<std::string>()) == wanted;
    if (it->is_array()) {
        return std::any_of(it->begin(), it->end(), [&](const json& t) {
            return t.is_string() && schema_type_name(t.get<std::string>()) == wanted;
        });
    }
    return false;
}

void collect_recipes(const json& v, std::vector<const json*>& out, int depth) {
    if (depth > MAX_DEPTH) return;
    if (v.is_array()) {
        for (const json& e : v) collect_recipes(e, out, depth + 1);
    } else if (v.is_object()) {
        if (has_type(v, "Recipe")) {
            out.push_back(&v);
            return;
        }
        for (const char* key : {"@graph", "mainEntity"}) {
            if (const json* inner = raw_member(v, key)) collect_recipes(*inner, out, depth + 1);
        }
    }
}

// ---- yields

struct YieldItem {
    std::optional<double> amount;
    std::string unit;
    std::string text;  // the text as the page gives it, when it says more than a number
};

bool has_letter(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
    });
}

std::string people_unit(const std::string& unit) {
    const std::string folded = norm(unit);
    for (const char* word : {"servings", "serving", "people", "persons", "person", "portions", "portion",
                             "personnes", "personne", "pers", "pers.", "couverts", "convives"}) {
        if (folded == word) return "personnes";
    }
    return unit;
}

YieldItem yield_from_text(const std::string& raw) {
    YieldItem item;
    const std::string s = one_line(raw);
    item.text = has_letter(s) ? s : std::string();
    std::size_t i = 0;
    while (i < s.size() && !is_digit(s[i])) ++i;
    if (i == s.size()) return item;
    std::size_t end = i;
    while (end < s.size() && is_digit(s[end])) ++end;
    if (end + 1 < s.size() && (s[end] == ',' || s[end] == '.') && is_digit(s[end + 1])) {
        ++end;
        while (end < s.size() && is_digit(s[end])) ++end;
    }
    item.amount = parse_amount(s.substr(i, end - i));
    // "4-6 portions", "4 à 6 parts": the first number counts.
    std::size_t rest = end;
    while (rest < s.size() && s[rest] == ' ') ++rest;
    for (std::string_view range : {"-", "\xE2\x80\x93", "à ", "a ", "to "}) {
        if (s.compare(rest, range.size(), range) == 0) {
            std::size_t after = rest + range.size();
            while (after < s.size() && s[after] == ' ') ++after;
            if (after < s.size() && is_digit(s[after])) {
                while (after < s.size() && (is_digit(s[after]) || s[after] == ',' || s[after] == '.'))
                    ++after;
                rest = after;
            }
            break;
        }
    }
    std::string unit = s.substr(rest);
    const std::size_t cut = unit.find_first_of("(,;\xE2");  // a bracket, a comma, a bullet or a dash
    if (cut != std::string::npos) unit = unit.substr(0, cut);
    item.unit = people_unit(trim(unit));
    return item;
}

struct YieldFields {
    double base_amount = 4.0;
    std::string target_unit = "personnes";
    std::string servings;
};

void add_yield_item(const json& v, std::vector<YieldItem>& items, const std::string& recipe, int depth) {
    element(v, "recipeYield");
    if (v.is_null()) return;
    if (v.is_number()) {
        YieldItem item;
        item.amount = v.get<double>();
        items.push_back(item);
    } else if (v.is_string()) {
        items.push_back(yield_from_text(clean(v.get<std::string>())));
    } else if (v.is_array() && depth == 0) {
        for (const json& e : v) add_yield_item(e, items, recipe, depth + 1);
    } else if (v.is_object() && depth <= 1) {
        // A QuantitativeValue: a value and the text of its unit.
        const json* value = member(v, "value", "recipeYield");
        const json* unit = member(v, "unitText", "recipeYield");
        if (value == nullptr || !(value->is_number() || value->is_string()))
            wrong_type(recipe, "recipeYield");
        if (unit != nullptr && !unit->is_string()) wrong_type(recipe, "recipeYield");
        const std::string text =
            (value->is_number() ? format_number_fr(value->get<double>()) : value->get<std::string>()) +
            (unit != nullptr ? " " + unit->get<std::string>() : "");
        items.push_back(yield_from_text(clean(text)));
    } else {
        wrong_type(recipe, "recipeYield");
    }
}

YieldFields read_yield(const json* v, const std::string& recipe) {
    YieldFields fields;
    if (v == nullptr) return fields;
    std::vector<YieldItem> items;
    add_yield_item(*v, items, recipe, 0);
    const auto usable = [](const YieldItem& i) {
        return i.amount && std::isfinite(*i.amount) && *i.amount > 0;
    };
    auto chosen = std::find_if(items.begin(), items.end(),
                               [&](const YieldItem& i) { return usable(i) && !i.unit.empty(); });
    if (chosen == items.end()) chosen = std::find_if(items.begin(), items.end(), usable);
    if (chosen != items.end()) {
        fields.base_amount = *chosen->amount;
        if (!chosen->unit.empty()) fields.target_unit = chosen->unit;
    }
    // The fullest text says most: ["8 parts", "Pour 8 parts • 1 moule de 26 cm"].
    const auto described = std::max_element(
        items.begin(), items.end(),
        [](const YieldItem& a, const YieldItem& b) { return a.text.size() < b.text.size(); });
    if (described != items.end() && !described->text.empty()) {
        fields.servings = described->text;
    } else if (chosen != items.end()) {
        fields.servings = "Pour " + format_number_fr(fields.base_amount) + " " + fields.target_unit;
    }
    return fields;
}

// ---- instructions

struct Steps {
    std::vector<std::string> lines;
    int number = 0;
    std::vector<std::string> tips;
};

void add_step(Steps& steps, const std::string& text) {
    for (const std::string& line : split_lines(text)) {
        const std::string step = without_step_number(line);
        if (step.empty()) continue;
        steps.lines.push_back(std::to_string(++steps.number) + ". " + step);
    }
}

void read_instructions(const json& v, Steps& steps, const std::string& recipe, int depth);

void read_instruction_item(const json& e, Steps& steps, const std::string& recipe, int depth) {
    element(e, "recipeInstructions");
    if (e.is_null()) return;
    if (e.is_string()) {
        add_step(steps, clean(e.get<std::string>()));
        return;
    }
    if (!e.is_object()) wrong_type(recipe, "recipeInstructions");
    const json* name = member(e, "name", "recipeInstructions");
    const json* text = member(e, "text", "recipeInstructions");
    if (name != nullptr && !name->is_string()) wrong_type(recipe, "recipeInstructions");
    if (text != nullptr && !text->is_string()) wrong_type(recipe, "recipeInstructions");

    if (has_type(e, "HowToSection") || has_type(e, "ItemList")) {
        // A section without its list of steps (or with another key for it) is passed over.
        const json* list = member(e, "itemListElement", "recipeInstructions");
        if (list == nullptr) return;
        Steps section;
        section.number = steps.number;
        read_instructions(*list, section, recipe, depth + 1);
        steps.tips.insert(steps.tips.end(), section.tips.begin(), section.tips.end());
        if (section.lines.empty()) return;
        if (name != nullptr) {
            const std::string heading = one_line(clean(name->get<std::string>()));
            if (!heading.empty()) steps.lines.push_back(heading.back() == ':' ? heading : heading + " :");
        }
        steps.lines.insert(steps.lines.end(), section.lines.begin(), section.lines.end());
        steps.number = section.number;
        return;
    }
    if (has_type(e, "HowToTip")) {
        const json* tip = text != nullptr ? text : name;
        if (tip != nullptr) steps.tips.push_back(one_line(clean(tip->get<std::string>())));
        return;
    }
    if (text != nullptr) {
        add_step(steps, clean(text->get<std::string>()));
    } else if (const json* inner = member(e, "itemListElement", "recipeInstructions")) {
        read_instructions(*inner, steps, recipe, depth + 1);  // a step told as directions
    } else if (name != nullptr) {
        add_step(steps, clean(name->get<std::string>()));
    }
}

void read_instructions(const json& v, Steps& steps, const std::string& recipe, int depth) {
    if (depth > 16) return;
    if (v.is_array()) {
        for (const json& e : v) read_instruction_item(e, steps, recipe, depth);
    } else {
        read_instruction_item(v, steps, recipe, depth);
    }
}

// ---- times

std::string read_time(const json& o, const std::string& recipe) {
    std::optional<CookingDuration> found[3];
    std::string raw_total;
    const char* keys[] = {"totalTime", "prepTime", "cookTime"};
    for (int i = 0; i < 3; ++i) {
        const json* v = member(o, keys[i]);
        if (v == nullptr) continue;
        if (!v->is_string()) wrong_type(recipe, keys[i]);
        found[i] = parse_iso_duration(v->get<std::string>());
        if (i == 0) raw_total = one_line(clean(v->get<std::string>()));
    }
    if (found[0]) return format_cooking_time(*found[0]);
    if (found[1] || found[2]) {
        CookingDuration sum;
        for (int i = 1; i < 3; ++i) {
            if (!found[i]) continue;
            sum.minutes += found[i]->minutes;
            sum.has_days = sum.has_days || found[i]->has_days;
        }
        return format_cooking_time(sum);
    }
    // A page that writes its time in words ("30 minutes") keeps it as written.
    return raw_total.size() <= 80 ? raw_total : std::string();
}

// ---- one recipe

bool same_folded(const std::string& a, const std::string& b) {
    return norm(a) == norm(b);
}

void read_categories(const json* v, Recipe& r) {
    std::vector<std::string> types;
    for (const std::string& text : texts(v, r.title, "recipeCategory")) {
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find(',', start), text.size());
            const std::string part = one_line(std::string_view(text).substr(start, end - start));
            start = end + 1;
            if (part.empty()) continue;
            // A family named as such sets it; a few common words point to one and stay the type.
            std::string family;
            bool named_family = false;
            for (std::size_t f = 1; f < CATEGORIES.size(); ++f) {
                if (same_folded(part, CATEGORIES[f])) family = CATEGORIES[f], named_family = true;
            }
            for (const char* word : {"dessert", "desserts", "gateau", "gateaux"}) {
                if (family.empty() && same_folded(part, word)) family = "Pâtisserie";
            }
            for (const char* word : {"pain", "pains", "bread", "viennoiserie"}) {
                if (family.empty() && same_folded(part, word)) family = "Boulangerie";
            }
            if (!family.empty() && r.category.empty()) {
                r.category = family;
                if (named_family) continue;
            }
            types.push_back(part);
        }
    }
    if (r.category.empty()) r.category = "Cuisine";
    r.type = join(types, ", ");
}

// A field of the program's namespace, by its compact name or its full address.
const json* own_member(const json& o, const char* name, std::string& key) {
    key = own_key(name);
    if (const json* v = member(o, key.c_str())) return v;
    key = std::string(NAMESPACE) + name;
    return member(o, key.c_str());
}

bool has_own_fields(const json& o) {
    std::string key;
    return std::any_of(std::begin(OWN_TEXTS), std::end(OWN_TEXTS),
                       [&](const OwnText& f) { return own_member(o, f.name, key) != nullptr; }) ||
           own_member(o, OWN_BASE_AMOUNT, key) != nullptr || own_member(o, OWN_PIECE_COUNT, key) != nullptr;
}

struct OwnYield {
    std::optional<std::string> type;
    std::optional<std::int64_t> pieces;
};

// The fields of this program's files; the yield type and piece count are set after the record is
// tidied, which would derive them from the unit.
OwnYield read_own_fields(const json& o, Recipe& r) {
    OwnYield yield;
    std::string key;
    for (const OwnText& field : OWN_TEXTS) {
        const json* v = own_member(o, field.name, key);
        if (v == nullptr) continue;
        if (!v->is_string()) wrong_type(r.title, key);
        if (field.member == &Recipe::yield_type) {
            yield.type = sanitize_utf8(v->get<std::string>());
            if (*yield.type != "personnes" && *yield.type != "pieces" && *yield.type != "poids")
                wrong_type(r.title, key);
        } else {
            r.*field.member = sanitize_utf8(v->get<std::string>());
        }
    }
    if (const json* amount = own_member(o, OWN_BASE_AMOUNT, key)) {
        if (!amount->is_number()) wrong_type(r.title, key);
        r.base_amount = amount->get<double>();
    }
    if (const json* pieces = own_member(o, OWN_PIECE_COUNT, key)) {
        if (!pieces->is_number_integer() || pieces->get<std::int64_t>() < 0) wrong_type(r.title, key);
        yield.pieces = pieces->get<std::int64_t>();
    }
    return yield;
}

void read_extension(const json& o, Recipe& r) {
    const json* own = member(o, OLD_EXTENSION);
    if (own == nullptr) return;
    if (!own->is_object()) wrong_type(r.title, OLD_EXTENSION);
    const std::pair<const char*, std::string*> fields[] = {
        {"region", &r.region},           {"category", &r.category}, {"type", &r.type},
        {"difficulty", &r.difficulty},   {"time", &r.time},         {"servings", &r.servings},
        {"target_unit", &r.target_unit}, {"steps", &r.steps},       {"shopping", &r.shopping},
    };
    for (const auto& [key, field] : fields) {
        const json* v = member(*own, key, OLD_EXTENSION);
        if (v == nullptr) continue;
        if (!v->is_string()) wrong_type(r.title, std::string(OLD_EXTENSION) + "." + key);
        *field = sanitize_utf8(v->get<std::string>());
    }
    if (const json* amount = member(*own, "base_amount", OLD_EXTENSION)) {
        if (!amount->is_number()) wrong_type(r.title, std::string(OLD_EXTENSION) + ".base_amount");
        r.base_amount = amount->get<double>();
    }
}

Recipe read_recipe(const json& o) {
    Recipe r;
    const bool html = !has_own_fields(o);
    const json* name = member(o, "name");
    if (name != nullptr && !name->is_string()) wrong_type(name->dump().substr(0, 40), "name");
    if (name != nullptr) r.title = one_line(clean(name->get<std::string>(), html));
    if (!has_visible_character(r.title))
        throw ExchangeError("Une recette du fichier n'a pas de nom (champ « name »).");

    r.country = join(texts(member(o, "recipeCuisine"), r.title, "recipeCuisine", html), " / ");
    read_categories(member(o, "recipeCategory"), r);
    const YieldFields yield = read_yield(member(o, "recipeYield"), r.title);
    r.base_amount = yield.base_amount;
    r.target_unit = yield.target_unit;
    r.servings = yield.servings;
    r.time = read_time(o, r.title);

    std::vector<std::string> keywords;
    for (const std::string& k : texts(member(o, "keywords"), r.title, "keywords", html))
        keywords.push_back(one_line(k));
    r.keywords = join(keywords, ", ");

    const char* ingredient_key =
        member(o, "recipeIngredient") != nullptr ? "recipeIngredient" : "ingredients";
    std::vector<std::string> ingredients;
    for (const std::string& text : texts(member(o, ingredient_key), r.title, ingredient_key, html)) {
        for (std::string& line : split_lines(text)) ingredients.push_back(std::move(line));
    }
    r.ingredients = join(ingredients, "\n");

    Steps steps;
    if (const json* instructions = member(o, "recipeInstructions"))
        read_instructions(*instructions, steps, r.title, 0);
    r.steps = join(steps.lines, "\n");

    std::vector<std::string> tips;
    if (const json* description = member(o, "description")) {
        if (!description->is_string()) wrong_type(r.title, "description");
        tips.push_back(trim(clean(description->get<std::string>(), html)));
    }
    tips.insert(tips.end(), steps.tips.begin(), steps.tips.end());
    r.tips = join(tips, "\n");

    read_extension(o, r);
    const OwnYield own = read_own_fields(o, r);
    Recipe tidy = normalized_own_recipe(r);
    if (own.type) tidy.yield_type = *own.type;
    if (own.pieces) tidy.piece_count = *own.pieces;
    return tidy;
}

// Builds the document from the parser's events. nlohmann's own parser with a callback looks
// through a whole list at the end of each of its objects, which makes a file of many recipes
// take a time that grows with the square of their number; this one is linear. It refuses deep
// nesting before it can cost memory or stack, and turns the marks of the numbers out of range
// into values of their own kind.
class DocumentBuilder {
public:
    DocumentBuilder(bool has_marks, const ReadProgress& progress)
        : has_marks_(has_marks), progress_(progress) {}

    json& document() { return root_; }
    std::size_t error_position() const { return error_position_; }

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(json::number_integer_t value) { return add(value); }
    bool number_unsigned(json::number_unsigned_t value) { return add(value); }
    bool number_float(json::number_float_t value, const std::string&) { return add(value); }
    bool string(std::string& value) {
        if (has_marks_ && value == OUT_OF_RANGE_TEXT) return add(json::binary({}));
        return add(std::move(value));
    }
    bool binary(json::binary_t& value) { return add(json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(json::value_t::object); }
    bool key(std::string& name) {
        member_ = &(*open_.back())[std::move(name)];  // a key given twice keeps its last value
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(json::value_t::array); }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        error_position_ = position;
        return false;
    }

private:
    // The new value's place: the document, the end of the open list, or the member just named.
    // Only the innermost open container grows, so the places kept in open_ stay valid.
    template <typename Value>
    json* place(Value&& value) {
        if (progress_ && ++values_ % PROGRESS_VALUES == 0 && !progress_()) throw ReadCancelled();
        if (open_.empty()) {
            root_ = json(std::forward<Value>(value));
            return &root_;
        }
        json& container = *open_.back();
        if (container.is_array()) {
            auto& list = container.get_ref<json::array_t&>();
            list.emplace_back(std::forward<Value>(value));
            return &list.back();
        }
        *member_ = json(std::forward<Value>(value));
        return member_;
    }
    template <typename Value>
    bool add(Value&& value) {
        place(std::forward<Value>(value));
        return true;
    }
    bool open(json::value_t kind) {
        if (open_.size() >= static_cast<std::size_t>(MAX_DEPTH)) {
            throw ExchangeError("Ce fichier est imbriqué trop profondément pour être une recette.");
        }
        open_.push_back(place(kind));
        return true;
    }

    static constexpr std::size_t PROGRESS_VALUES = 1 << 14;

    bool has_marks_;
    const ReadProgress& progress_;
    std::size_t values_ = 0;
    json root_;
    std::vector<json*> open_;
    json* member_ = nullptr;
    std::size_t error_position_ = 0;
};

json parse_json(std::string_view original, const ReadProgress& progress = {}) {
    const std::optional<MarkedText> marked = mark_numbers_out_of_range(original);
    const std::string_view text = marked ? std::string_view(marked->text) : original;
    DocumentBuilder builder(marked.has_value(), progress);
    bool parsed = false;
    try {
        parsed = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const json::exception&) {
        // No failure of the parser itself is expected; its words are not the cook's language.
        throw ExchangeError("Ce fichier n'est pas du JSON lisible.");
    }
    if (parsed) return std::move(builder.document());
    if (builder.error_position() >= text.size()) {
        throw ExchangeError("Ce fichier JSON est incomplet : il s'arrête avant la fin (fichier tronqué ?).");
    }
    // The offset in the file's own bytes, before the marks made the text longer.
    auto byte = static_cast<std::ptrdiff_t>(builder.error_position());
    if (marked) {
        std::ptrdiff_t grown = 0;
        for (const auto& [end, growth] : marked->growth) {
            if (static_cast<std::ptrdiff_t>(end) >= byte) break;
            grown = growth;
        }
        byte -= grown;
    }
    throw ExchangeError("Ce fichier n'est pas du JSON lisible (erreur à l'octet " + std::to_string(byte) +
                        ").");
}

// The name of a recipe object for the report, when it can be read at all.
std::string readable_name(const json& o) {
    const auto it = o.find("name");
    if (it == o.end() || !it->is_string()) return {};
    return one_line(clean(it->get<std::string>()));
}

std::string left_out_note(const json& o, const std::string& field) {
    const std::string name = readable_name(o);
    return (has_visible_character(name) ? guillemets(name) : std::string("Une recette sans nom lisible")) +
           " n'a pas été importée : son champ " + guillemets(field) +
           " contient un nombre trop grand pour être lu.";
}

// The recipes of a document, each read whole or left out with a note; a recipe that another
// failure refuses (a field of the wrong type) refuses the document with ExchangeError.
void recipes_in(const json& document, RecipeFileContent& content, const ReadProgress& progress = {}) {
    std::vector<const json*> found;
    collect_recipes(document, found, 0);
    content.recipes.reserve(content.recipes.size() + found.size());
    std::size_t read = 0;
    for (const json* o : found) {
        if (progress && ++read % 256 == 0 && !progress()) throw ReadCancelled();
        try {
            content.recipes.push_back(read_recipe(*o));
        } catch (const NumberOutOfRange& e) {
            content.skipped.push_back(left_out_note(*o, e.field));
        }
    }
}

// A content without a recipe: the file's words, or why its recipes were left out.
[[noreturn]] void nothing_readable(const RecipeFileContent& content, const std::string& none) {
    if (content.skipped.empty()) throw ExchangeError(none);
    std::string message = "Aucune recette n'a pu être lue : " + content.skipped.front();
    if (content.skipped.size() > 1) {
        message += " (et " + std::to_string(content.skipped.size() - 1) + " autres recettes de même)";
    }
    throw ExchangeError(message);
}

// A script block may hide its JSON in an HTML comment or a CDATA section.
std::string_view unwrapped_block(std::string_view block) {
    const auto strip = [&](std::string_view open, std::string_view close) {
        const std::string t = trim(block);
        const std::size_t start = block.find(open);
        const std::size_t end = block.rfind(close);
        if (t.rfind(open, 0) == 0 && start != std::string_view::npos && end != std::string_view::npos &&
            end > start) {
            block = block.substr(start + open.size(), end - start - open.size());
        }
    };
    strip("<!--", "-->");
    strip("//<![CDATA[", "//]]>");
    strip("<![CDATA[", "]]>");
    return block;
}

}  // namespace

std::string recipes_to_json_ld(const std::vector<Recipe>& recipes) {
    ordered_json document;
    document["@context"] = ordered_json::array({"https://schema.org", ordered_json{{PREFIX, NAMESPACE}}});
    if (recipes.size() == 1) {
        const ordered_json object = recipe_object(recipes.front());
        for (const auto& [key, value] : object.items()) document[key] = value;
    } else {
        ordered_json graph = ordered_json::array();
        for (const Recipe& r : recipes) graph.push_back(recipe_object(r));
        document["@graph"] = std::move(graph);
    }
    return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

RecipeFileContent read_json_ld_recipes(std::string_view text, const ReadProgress& progress) {
    if (trim(text).empty()) throw ExchangeError("Ce fichier est vide.");
    RecipeFileContent content;
    recipes_in(parse_json(text, progress), content, progress);
    if (content.recipes.empty()) {
        nothing_readable(content,
                         "Ce fichier ne contient aucune recette (aucun objet « Recipe » de schema.org).");
    }
    return content;
}

RecipeFileContent read_html_recipes(std::string_view html, const ReadProgress& progress) {
    RecipeFileContent content;
    for (const std::string& block : json_ld_blocks(html)) {
        // A bad block of a page (often not a recipe) hides none of the others.
        json document;
        try {
            document = parse_json(unwrapped_block(block), progress);
        } catch (const ExchangeError&) {
            continue;
        }
        RecipeFileContent found;
        try {
            recipes_in(document, found, progress);
        } catch (const ExchangeError& e) {
            content.skipped.push_back(std::string("Un bloc de la page a été passé : ") + e.what());
            continue;
        }
        content.recipes.insert(content.recipes.end(), std::make_move_iterator(found.recipes.begin()),
                               std::make_move_iterator(found.recipes.end()));
        content.skipped.insert(content.skipped.end(), found.skipped.begin(), found.skipped.end());
    }
    if (content.recipes.empty()) {
        nothing_readable(content,
                         "Cette page ne contient aucune recette lisible (aucun bloc JSON-LD « Recipe »).");
    }
    return content;
}

std::vector<Recipe> recipes_from_json_ld(std::string_view text) {
    RecipeFileContent content = read_json_ld_recipes(text);
    if (!content.skipped.empty()) {
        content.recipes.clear();
        nothing_readable(content, {});
    }
    return std::move(content.recipes);
}

std::vector<Recipe> recipes_from_html(std::string_view html) {
    return read_html_recipes(html).recipes;
}

RecipeFileContent read_recipe_file(const std::filesystem::path& path, const ReadProgress& progress) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) throw ExchangeError("Ce fichier est introuvable.");
    if (!std::filesystem::is_regular_file(status)) throw ExchangeError("Ce chemin n'est pas un fichier.");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const auto too_large = [](std::uintmax_t bytes) {
        return ExchangeError("Ce fichier est trop volumineux (" + std::to_string(bytes / (1024 * 1024)) +
                             " Mo) : un fichier de recettes fait au plus 10 Mo.");
    };
    if (!error && size > MAX_IMPORT_BYTES) throw too_large(size);

    std::ifstream in(path, std::ios::binary);
    if (!in) throw ExchangeError("Ce fichier ne peut pas être lu (accès refusé ?).");
    std::string bytes(MAX_IMPORT_BYTES + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) throw ExchangeError("Ce fichier ne peut pas être lu.");
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > MAX_IMPORT_BYTES) throw too_large(bytes.size());

    std::string_view content = bytes;
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    const std::size_t first = content.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && content[first] == '<') return read_html_recipes(content, progress);
    return read_json_ld_recipes(content, progress);
}

}  // namespace cuivrelle
