// MealMaster texts: recipes between a header line ("MMMMM----- Recipe via Meal-Master…" or
// "---------- Recipe via Meal-Master…") and an end line ("MMMMM" or "-----"); a few header
// fields; ingredients in fixed columns (amount 7, unit 2, text from column 12), one or two of
// them a line, lines of a part ("MMMMM-----PÂTE-----") and continuation lines ("-" in the text
// column); then the directions in paragraphs.
#include <algorithm>
#include <cctype>
#include <optional>

#include "exchange/foreign_formats.h"
#include "exchange/schema_recipe.h"
#include "recipes/search_fold.h"

namespace cuivrelle {

namespace {

using nlohmann::json;

std::string lower_ascii(std::string s) {
    // The cast is needed because bytes of accented letters can be negative as plain char, and
    // std::tolower is undefined for negative values other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool starts_marker(std::string_view line) {
    return line.starts_with("MMMMM") || line.starts_with("-----");
}

bool is_header(std::string_view line) {
    return starts_marker(line) && lower_ascii(std::string(line)).find("meal-master") != std::string::npos;
}

bool is_end(std::string_view line) {
    // The whole trimmed line must match, so a longer run of dashes such as "----------" does not
    // end a recipe.
    const std::string t = trimmed(line);
    return t == "MMMMM" || t == "-----";
}

// The name of a part's line ("MMMMM-----GARNITURE-----" gives "GARNITURE"), or nothing.
std::optional<std::string> section_name(std::string_view line) {
    if (!starts_marker(line) || is_header(line)) return std::nullopt;
    const auto first = line.find_first_not_of("M-");
    // A line of nothing but markers, such as "MMMMM----------", names no part.
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = line.find_last_not_of("-");
    const std::string name = trimmed(line.substr(first, last - first + 1));
    if (name.empty()) return std::nullopt;
    return name;
}

// A part's name as the program writes a heading: "GARNITURE" as "Garniture :".
std::string heading(const std::string& name) {
    std::string h = name;
    // One lower-case ASCII letter is enough to keep the name's case as typed: "Pour la sauce" is
    // left alone.
    const bool shouting = std::none_of(h.begin(), h.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (shouting) {
        // Lower-case all but the first letter; UTF-8 capitals of French (É, È…) are 0xC3 0x80-0x9E.
        for (std::size_t i = 1; i < h.size(); ++i) {
            const auto c = static_cast<unsigned char>(h[i]);
            if (c >= 'A' && c <= 'Z') h[i] = static_cast<char>(c + 32);
            // The small letter's second byte lies 0x20 above the capital's: the Â of "PÂTE" is
            // 0xC3 0x82 and becomes 0xC3 0xA2, for "Pâte :". An initial É stays a capital, since
            // the loop starts on its second byte, which matches neither test.
            if (c == 0xC3 && i + 1 < h.size() && static_cast<unsigned char>(h[i + 1]) >= 0x80 &&
                static_cast<unsigned char>(h[i + 1]) <= 0x9E && i > 0) {
                h[i + 1] = static_cast<char>(static_cast<unsigned char>(h[i + 1]) + 0x20);
                ++i;
            }
        }
    }
    // A colon already typed goes first, so "SAUCE:" and "SAUCE :" both end as "Sauce :" and not
    // with two colons.
    if (!h.empty() && h.back() == ':') h.pop_back();
    return trimmed(h) + " :";
}

// MealMaster's two-letter units, in the program's French.
const char* french_unit(const std::string& unit) {
    static const std::pair<const char*, const char*> UNITS[] = {
        {"x", ""},           {"ea", ""},          {"sm", "petit"},    {"md", "moyen"},
        {"lg", "gros"},      {"cn", "boîte"},     {"pk", "paquet"},   {"pn", "pincée"},
        {"dr", "goutte"},    {"ds", "trait"},     {"ct", "carton"},   {"bn", "botte"},
        {"sl", "tranche"},   {"ts", "c. à café"}, {"t", "c. à café"}, {"tb", "c. à soupe"},
        {"T", "c. à soupe"}, {"fl", "fl oz"},     {"c", "tasse"},     {"pt", "pinte"},
        {"qt", "quart"},     {"ga", "gallon"},    {"oz", "once"},     {"lb", "livre"},
        {"ml", "ml"},        {"cb", "cm³"},       {"cl", "cl"},       {"dl", "dl"},
        {"l", "l"},          {"mg", "mg"},        {"cg", "cg"},       {"dg", "dg"},
        {"g", "g"},          {"kg", "kg"},
    };
    // The comparison respects case, because "t" is the small spoon and "T" the large one; folding
    // the unit first would mix them up.
    for (const auto& [abbreviation, french] : UNITS) {
        if (unit == abbreviation) return french;
    }
    // Null means an unknown unit, unlike the empty text of "x" and "ea", which are known units
    // with no word to print. ingredient_column relies on the difference to refuse a column.
    return nullptr;
}

// The unit is already in French here. A continuation line arrives as a text starting with "-" with
// the other two fields empty.
struct Ingredient {
    std::string amount;
    std::string unit;
    std::string text;
};

// One column of an ingredient line, or nothing when the text does not have that layout.
std::optional<Ingredient> ingredient_column(std::string_view column) {
    if (trimmed(column).empty()) return std::nullopt;
    // Counting from 0, the amount is at 0-6, the unit at 8-9 and the text from 11, with blanks at
    // 7 and 10. "      2 c  Farine" gives "2", "tasse" and "Farine". The strictness is what
    // separates ingredients from prose: a letter among the first seven characters refuses the
    // column, and read_one may then take the line as the start of the directions.
    const std::string_view amount = column.substr(0, std::min<std::size_t>(7, column.size()));
    if (!std::all_of(amount.begin(), amount.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == '/' || c == '.' ||
                   c == ',' || c == '-';
        })) {
        return std::nullopt;
    }
    if (column.size() > 7 && column[7] != ' ') return std::nullopt;
    Ingredient out;
    out.amount = trimmed(amount);
    const std::string unit = column.size() > 8 ? trimmed(column.substr(8, 2)) : std::string();
    if (column.size() > 10 && column[10] != ' ') return std::nullopt;
    if (!unit.empty()) {
        const char* french = french_unit(unit);
        if (french == nullptr) return std::nullopt;
        out.unit = french;
    }
    out.text = column.size() > 11 ? trimmed(column.substr(11)) : std::string();
    // Still possible after the blank test above: a lone "x" in the unit columns translates to an
    // empty unit.
    if (out.amount.empty() && out.unit.empty() && out.text.empty()) return std::nullopt;
    if (out.amount == "-") return std::nullopt;
    return out;
}

std::string line_of(const Ingredient& i) {
    std::string line = i.amount;
    for (const std::string* part : {&i.unit, &i.text}) {
        // Empty fields add no space, so an ingredient without an amount or unit does not start
        // with a blank.
        if (!part->empty()) line += (line.empty() ? "" : " ") + *part;
    }
    return line;
}

// The cursor is shared: mealmaster_recipes moves it to a header, read_one moves it past that
// recipe's end line, and the search resumes there.
struct Reading {
    std::string file;
    std::vector<std::string> lines;
    std::size_t at = 0;  // the next line
};

[[noreturn]] void format_error(const Reading& r, std::size_t line, const std::string& why) {
    // Line indexes count from 0 in the code and from 1 in the message.
    throw ExchangeError((r.file.empty() ? std::string() : "« " + r.file + " », ") + "ligne " +
                        std::to_string(line + 1) + " : " + why);
}

ForeignRecipe read_one(Reading& r) {
    // The caller must have placed the cursor on a header line. Its index is kept so that errors
    // point to where the recipe begins, not to where reading stopped.
    const std::size_t start = r.at++;
    std::string title;
    json categories = json::array();
    std::string yield;

    // The header's fields, up to the first line that is none.
    while (r.at < r.lines.size()) {
        const std::string t = trimmed(r.lines[r.at]);
        const auto field = [&](const char* name) -> std::optional<std::string> {
            const std::string prefix = std::string(name) + ":";
            // Field names match in either case; substr stops at the end of a line shorter than the
            // prefix.
            if (lower_ascii(t.substr(0, prefix.size())) != lower_ascii(prefix)) return std::nullopt;
            return trimmed(std::string_view(t).substr(prefix.size()));
        };
        // Blank lines are passed over until a title is found. After it, a blank line matches no
        // field and ends the header.
        if (t.empty() && title.empty()) {
            ++r.at;
            continue;
        }
        if (auto v = field("Title")) {
            title = *v;
        } else if (auto c = field("Categories")) {
            std::size_t from = 0;
            // The bound includes the size so that the last part is read too: in "Soupes, None,
            // Pain" the final search finds no comma, the part runs to the end, and the next start
            // lies beyond the size.
            while (from <= c->size()) {
                const std::size_t comma = std::min(c->find(',', from), c->size());
                const std::string part = trimmed(std::string_view(*c).substr(from, comma - from));
                if (!part.empty() && lower_ascii(part) != "none") categories.push_back(html_escaped(part));
                from = comma + 1;
            }
        } else if (auto y = field("Yield")) {
            yield = *y;
        } else if (auto s = field("Servings")) {
            yield = *s;
        } else {
            break;
        }
        ++r.at;
    }
    if (title.empty())
        format_error(r, start, "cette recette MealMaster n'a pas de titre (ligne « Title: » attendue).");

    json ingredients = json::array();
    json steps = json::array();
    // Step list of the latest part in the directions, null before the first one. It points into
    // steps, so it is taken again after each new section is pushed, which may move the elements.
    json* section = nullptr;
    // Index of the latest ingredient in the left and right columns, for continuation lines.
    // Indexes stay right when the array grows, where pointers might not.
    std::optional<std::size_t> last[2];
    std::string paragraph;
    // Goes from false to true once and does not return: later lines that look like ingredients are
    // read as directions.
    bool directions = false;
    const auto end_paragraph = [&] {
        // An empty paragraph adds no step, so several blank lines in a row, or one just before the
        // end line, do no harm.
        const std::string p = trimmed(paragraph);
        paragraph.clear();
        if (p.empty()) return;
        add_how_to_step(steps, section, p);
    };

    for (; r.at < r.lines.size(); ++r.at) {
        const std::string& line = r.lines[r.at];
        if (is_end(line)) {
            // The last paragraph may have no blank line after it, so it is closed here.
            end_paragraph();
            ++r.at;
            ForeignRecipe out;
            out.object = {{"@type", "Recipe"},
                          {"name", html_escaped(title)},
                          {"recipeIngredient", ingredients},
                          {"recipeInstructions", steps}};
            if (!categories.empty()) out.object["recipeCategory"] = categories;
            if (!yield.empty()) out.object["recipeYield"] = html_escaped(yield);
            return out;
        }
        // Reading on would mix the next recipe into this one, so a header before the end line is
        // an error.
        if (is_header(line)) {
            format_error(
                r, start,
                "la recette « " + title +
                    " » commencée ici n'a pas de fin (ligne « MMMMM » attendue avant la recette suivante).");
        }
        if (const auto name = section_name(line)) {
            // Among the ingredients a part becomes one more entry of the flat list, and the
            // columns forget their last ingredient so that a continuation cannot reach across it.
            // In the directions it opens a section.
            if (!directions) {
                ingredients.push_back(html_escaped(heading(*name)));
                last[0].reset();
                last[1].reset();
            } else {
                end_paragraph();
                steps.push_back({{"@type", "HowToSection"},
                                 {"name", html_escaped(heading(*name))},
                                 {"itemListElement", json::array()}});
                section = &steps.back()["itemListElement"];
            }
            continue;
        }
        if (!directions) {
            if (trimmed(line).empty()) continue;
            // The right column starts at 41 and repeats the left one's layout, so both go through
            // the same function.
            const std::string_view view(line);
            std::optional<Ingredient> columns[2] = {
                ingredient_column(view.substr(0, std::min<std::size_t>(41, view.size()))),
                view.size() > 41 ? ingredient_column(view.substr(41)) : std::nullopt};
            // The right column counts by itself when the left is blank; beside a left half that is
            // neither blank nor an ingredient, it does not make this an ingredient line.
            if (columns[0] ||
                (trimmed(view.substr(0, std::min<std::size_t>(41, view.size()))).empty() && columns[1])) {
                for (int c = 0; c < 2; ++c) {
                    if (!columns[c]) continue;
                    const Ingredient& i = *columns[c];
                    // Under "1 moyen Oignon", the text "-haché" gives "1 moyen Oignon haché". With
                    // no ingredient above it in that column since the last part line, the text
                    // becomes an entry of its own.
                    if (i.amount.empty() && i.unit.empty() && i.text.starts_with("-") && last[c]) {
                        // A continuation line: the text goes on the ingredient above it.
                        std::string& above = ingredients[*last[c]].get_ref<std::string&>();
                        above += " " + html_escaped(trimmed(std::string_view(i.text).substr(1)));
                        continue;
                    }
                    ingredients.push_back(html_escaped(line_of(i)));
                    last[c] = ingredients.size() - 1;
                }
                continue;
            }
            // No continue here: this first line of the directions must still go into the paragraph
            // below.
            directions = true;
        }
        const std::string t = trimmed(line);
        if (t.empty()) {
            end_paragraph();
        } else {
            // Line breaks within a paragraph become single spaces, so one paragraph makes one
            // step.
            paragraph += (paragraph.empty() ? "" : " ") + t;
        }
    }
    // Reached when the lines run out before an end line.
    format_error(r, start,
                 "la recette « " + title + " » commencée ici n'a pas de fin (ligne « MMMMM » attendue).");
}

}  // namespace

bool looks_like_mealmaster(std::string_view text) {
    std::size_t start = 0;
    int looked = 0;
    // The search gives up after 200 lines, which bounds the work on large files of another format.
    while (start < text.size() && looked++ < 200) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (is_header(text.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

std::vector<ForeignRecipe> mealmaster_recipes(std::string_view bytes, const std::string& file) {
    Reading r;
    r.file = file;
    // Converted before the lines are cut, since heading() works on UTF-8 bytes.
    const std::string text = utf8_from_legacy(bytes);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        r.lines.push_back(std::move(line));
        start = end + 1;
    }
    std::vector<ForeignRecipe> recipes;
    // Text outside recipes is skipped. An error in one recipe leaves this loop by exception, so
    // the ones already read are not returned.
    while (r.at < r.lines.size()) {
        if (is_header(r.lines[r.at])) {
            recipes.push_back(read_one(r));
        } else {
            ++r.at;
        }
    }
    if (recipes.empty()) throw ExchangeError("aucune recette MealMaster n'a été trouvée.");
    return recipes;
}

}  // namespace cuivrelle
