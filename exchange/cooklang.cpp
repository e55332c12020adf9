// Cooklang texts: steps in paragraphs with their ingredients (@farine{250%g}), cookware
// (#casserole{}) and timers (~{10%minutes}) written inside; metadata in ">> key: value" lines or
// a YAML front matter between "---" lines; "= Part" lines; "> " notes; "-- " and "[- -]"
// comments, which are left out.
#include <algorithm>
#include <cctype>
#include <optional>

#include "exchange/foreign_formats.h"
#include "exchange/schema_recipe.h"
#include "recipes/search_fold.h"

namespace cuivrelle {

namespace {

using nlohmann::json;

// Bytes from 0x80 up count as letters, so a UTF-8 name such as "blé" stays whole. The cast to
// unsigned char is needed because isalnum is undefined for negative values.
bool is_word_byte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || std::isalnum(b) || c == '_' || c == '\'' || c == '-';
}

// Where the reader stands, for error messages only. The code that moves through the lines must set
// `line` before calling anything that may fail.
struct Reading {
    std::string file;
    std::size_t line = 0;  // the line being read, from 0
};

// Adds 1 because lines are counted from 0 and shown from 1. Without a file name the message starts
// at "ligne".
[[noreturn]] void format_error(const Reading& r, const std::string& why) {
    throw ExchangeError((r.file.empty() ? std::string() : "« " + r.file + " », ") + "ligne " +
                        std::to_string(r.line + 1) + " : " + why);
}

// What stands between an item's braces. Either part may be empty, and both are for "{}".
struct Amount {
    std::string quantity;
    std::string unit;
};

// Splits at the first "%": "250%g" gives quantity "250" and unit "g". Without "%", the whole text
// is the quantity, since substr with npos takes everything. A lone "*" leaves the quantity empty.
Amount amount_of(std::string_view inside) {
    Amount a;
    const auto percent = inside.find('%');
    a.quantity = trimmed(inside.substr(0, percent));
    if (percent != std::string_view::npos) a.unit = trimmed(inside.substr(percent + 1));
    if (a.quantity == "*") a.quantity.clear();
    return a;
}

// One ingredient, cookware or timer. `amount` is unset when the item was written without braces,
// and set but empty for "{}". `note` is filled only when the caller asks for notes.
struct Item {
    std::string name;
    std::optional<Amount> amount;
    std::string note;
};

// The item that starts after its sign at `i`; `i` then points past it.
Item read_item(std::string_view line, std::size_t& i, const Reading& r, bool has_note) {
    // Two forms are tried. In "@crème fraîche{20%cl}" the brace comes before another sign, so the
    // name is "crème fraîche". In "@sel dans la #casserole{}" the next sign comes first, so the
    // brace belongs to the casserole and the name is just "sel".
    Item item;
    while (i < line.size() && (line[i] == '&' || line[i] == '?' || line[i] == '+' || line[i] == '@')) ++i;
    // A name of several words runs to its braces, when they come before the next sign.
    std::size_t brace = line.find('{', i);
    const std::size_t next_sign = line.find_first_of("@#~", i);
    if (brace != std::string_view::npos && (next_sign == std::string_view::npos || brace < next_sign)) {
        const std::string_view before = line.substr(i, brace - i);
        // Only when the words reach the brace without punctuation that ends a sentence.
        if (before.find_first_of(".,;:!?") == std::string_view::npos) {
            item.name = trimmed(before);
            // The search stays within one line, as `line` is a single trimmed line, so braces
            // opened on one line and closed on the next are an error.
            const std::size_t close = line.find('}', brace);
            if (close == std::string_view::npos) format_error(r, "une accolade « { » n'est pas refermée.");
            item.amount = amount_of(line.substr(brace + 1, close - brace - 1));
            i = close + 1;
            // The note must touch the closing brace, as in "@farine{250%g}(tamisée)". After a
            // space, the parenthesis remains ordinary step text.
            if (has_note && i < line.size() && line[i] == '(') {
                const std::size_t end = line.find(')', i);
                if (end == std::string_view::npos)
                    format_error(r, "une parenthèse « ( » n'est pas refermée.");
                item.note = trimmed(line.substr(i + 1, end - i - 1));
                i = end + 1;
            }
            return item;
        }
    }
    // One-word form: the name stops at the first byte that is not a word byte, and `amount` stays
    // unset. The name is empty if no word byte follows.
    const std::size_t start = i;
    while (i < line.size() && is_word_byte(line[i])) ++i;
    item.name = std::string(line.substr(start, i - start));
    return item;
}

// Joins with a space only when both parts exist: "250" and "g" give "250 g", while a missing
// quantity gives just the unit.
std::string amount_text(const Amount& a) {
    std::string t = a.quantity;
    if (!a.unit.empty()) t += (t.empty() ? "" : " ") + a.unit;
    return t;
}

// Amount, name, then note: "@farine{250%g}(tamisée)" becomes "250 g farine, tamisée". The result
// is also the key by which cooklang_recipe spots repeated ingredients.
std::string ingredient_line(const Item& i) {
    std::string line = i.amount ? amount_text(*i.amount) : std::string();
    line += (line.empty() ? "" : " ") + i.name;
    if (!i.note.empty()) line += ", " + i.note;
    return line;
}

// Block comments become spaces, their line breaks kept so that the lines keep their numbers.
std::string without_block_comments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "[-") == 0) {
            const std::size_t end = text.find("-]", i + 2);
            // A comment that is never closed blanks everything to the end of the text. Otherwise
            // `stop` lies just past "-]".
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + 2;
            for (; i < stop; ++i) out += text[i] == '\n' ? '\n' : ' ';
            continue;
        }
        out += text[i++];
    }
    return out;
}

// Metadata keys are compared in lower case, so "Title" and "title" are the same key.
std::string lower_ascii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Three signs are accepted: an opening "---" with an "@" or ">>" anywhere, an "@" with a "{" later
// on its own line, or a line starting with ">>". An opening "---" settles the answer alone,
// because other texts may begin with a front matter too.
bool looks_like_cooklang(std::string_view text) {
    if (trimmed(text).starts_with("---"))
        return text.find('@') != std::string_view::npos || text.find(">>") != std::string_view::npos;
    std::size_t at = 0;
    while ((at = text.find('@', at)) != std::string_view::npos) {
        const std::size_t brace = text.find('{', at);
        const std::size_t line_end = text.find('\n', at);
        if (brace != std::string_view::npos && (line_end == std::string_view::npos || brace < line_end))
            return true;
        ++at;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        // find gives npos on a last line without a line break, and min turns that into the text's
        // end. `start` then passes the size and the loop stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (trimmed(text.substr(start, end - start)).starts_with(">>")) return true;
        start = end + 1;
    }
    return false;
}

// Works in three passes: the text is cut into lines, the lines are sorted into metadata,
// ingredients, steps, notes and cookware, and the schema.org object is built from these. Metadata
// is applied last because it may come from the front matter and from ">>" lines anywhere in the
// text.
ForeignRecipe cooklang_recipe(std::string_view bytes, const std::string& file, const std::string& stem) {
    // Conversion comes first so that everything after it handles UTF-8. Comments are removed from
    // the whole text, before it is cut, because a block comment may span several lines.
    const std::string text = without_block_comments(utf8_from_legacy(bytes));
    std::vector<std::string> lines;
    // The "<=" lets a text that ends in a line break yield a final empty line, and an empty text
    // yield one empty line, so `lines` is never empty.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }

    Reading r{file, 0};
    std::vector<std::pair<std::string, std::string>> metadata;
    // The last key read, which "- " lines add to: "tags:" followed by "- dessert" and "- rapide"
    // gives two "tags" entries.
    std::string list_key;
    std::size_t first = 0;
    while (first < lines.size() && trimmed(lines[first]).empty()) ++first;
    if (first < lines.size() && trimmed(lines[first]) == "---") {
        std::size_t i = first + 1;
        for (; i < lines.size() && trimmed(lines[i]) != "---"; ++i) {
            const std::string t = trimmed(lines[i]);
            if (t.empty() || t.starts_with("#")) continue;
            if (t.starts_with("- ") && !list_key.empty()) {
                metadata.emplace_back(list_key, trimmed(std::string_view(t).substr(2)));
                continue;
            }
            // Only the first colon separates, so "time: 1:30" keeps the value "1:30".
            const auto colon = t.find(':');
            if (colon == std::string::npos) {
                r.line = i;
                format_error(r, "une ligne des métadonnées n'a pas la forme « clé: valeur ».");
            }
            list_key = lower_ascii(trimmed(std::string_view(t).substr(0, colon)));
            std::string value = trimmed(std::string_view(t).substr(colon + 1));
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            // An inline list becomes one entry per part under the same key, empty parts skipped:
            // "tags: [dessert, , rapide]" gives "dessert" and "rapide".
            if (value.size() >= 2 && value.front() == '[' && value.back() == ']') {
                const std::string inner = value.substr(1, value.size() - 2);
                for (std::size_t from = 0; from <= inner.size();) {
                    const std::size_t comma = std::min(inner.find(',', from), inner.size());
                    if (const std::string part = trimmed(std::string_view(inner).substr(from, comma - from));
                        !part.empty())
                        metadata.emplace_back(list_key, part);
                    from = comma + 1;
                }
            } else if (!value.empty()) {
                metadata.emplace_back(list_key, value);
            }
        }
        if (i == lines.size()) {
            // Points the error at the opening "---", since by now `i` is past the last line.
            r.line = first;
            format_error(r, "les métadonnées ouvertes par « --- » ne sont pas refermées.");
        }
        first = i + 1;
    } else {
        // There is no front matter, so the body starts from the very first line.
        first = 0;
    }

    json ingredients = json::array();
    std::vector<std::string> ingredient_lines;  // to write each one once
    json steps = json::array();
    // Points into `steps`, so growing `steps` while a part is open could leave it dangling. This
    // holds because steps go into the part itself while `section` is set, and opening a new part
    // sets the pointer again right after its push_back.
    json* section = nullptr;
    std::vector<std::string> cookware;
    std::vector<std::string> notes;
    std::string paragraph;
    std::string pending_heading;  // a part's name, written before its first ingredient

    // Turns the gathered lines into one step, in the open part if there is one. It does nothing on
    // an empty paragraph, so several blank lines in a row add no empty steps.
    const auto end_paragraph = [&] {
        const std::string p = trimmed(paragraph);
        paragraph.clear();
        if (p.empty()) return;
        add_how_to_step(steps, section, p);
    };

    for (std::size_t n = first; n < lines.size(); ++n) {
        r.line = n;
        std::string line = lines[n];
        // Needs the block comments gone already: in "[- a -- b -] Mélanger" the "--" would
        // otherwise cut off the instruction too.
        if (const auto comment = line.find("--"); comment != std::string::npos) line.erase(comment);
        const std::string t = trimmed(line);
        if (t.empty()) {
            end_paragraph();
            continue;
        }
        // Must be tested before ">", which would take these lines as notes. A metadata line does
        // not end the paragraph around it, and one without a colon is ignored.
        if (t.starts_with(">>")) {
            const std::string body = trimmed(std::string_view(t).substr(2));
            const auto colon = body.find(':');
            if (colon != std::string::npos)
                metadata.emplace_back(lower_ascii(trimmed(std::string_view(body).substr(0, colon))),
                                      trimmed(std::string_view(body).substr(colon + 1)));
            continue;
        }
        if (t.starts_with(">")) {
            end_paragraph();
            notes.push_back(trimmed(std::string_view(t).substr(1)));
            continue;
        }
        if (t.starts_with("=")) {
            end_paragraph();
            std::string name = t;
            while (!name.empty() && name.front() == '=') name.erase(0, 1);
            while (!name.empty() && name.back() == '=') name.pop_back();
            name = trimmed(name);
            // A line made only of "=" closes the current part, and the steps after it go directly
            // into `steps`.
            if (name.empty()) {
                section = nullptr;
                continue;
            }
            // The heading ends in a colon in either case: "= Pâte" gives "Pâte :", and "= Pâte:"
            // stays "Pâte:".
            const std::string heading = name.back() == ':' ? name : name + " :";
            steps.push_back({{"@type", "HowToSection"},
                             {"name", html_escaped(heading)},
                             {"itemListElement", json::array()}});
            section = &steps.back()["itemListElement"];
            pending_heading = heading;
            continue;
        }
        // A step's line: its items written out as words, the ingredients gathered.
        std::string out;
        const std::string_view view(t);
        for (std::size_t i = 0; i < view.size();) {
            const char c = view[i];
            // A sign counts only when something that can start an item follows, so the "~" in "~
            // 10 minutes" or a "#" at the end of the line stays in the text.
            const bool sign = (c == '@' || c == '#' || c == '~') && i + 1 < view.size() &&
                              (is_word_byte(view[i + 1]) || view[i + 1] == '{' || view[i + 1] == '&' ||
                               view[i + 1] == '?' || view[i + 1] == '+');
            if (!sign) {
                out += c;
                ++i;
                continue;
            }
            // Steps over the sign, then read_item moves `i` past the rest of the item. This
            // guarantees progress even when the item turns out empty.
            ++i;
            const Item item = read_item(view, i, r, c == '@');
            if (c == '@') {
                out += item.name;
                const std::string ingredient = ingredient_line(item);
                // Compares the whole line, so "250 g farine" used twice is listed once, while "250
                // g farine" and "50 g farine" both stay.
                if (std::find(ingredient_lines.begin(), ingredient_lines.end(), ingredient) ==
                    ingredient_lines.end()) {
                    // The heading is written with the part's first new ingredient and then
                    // cleared, so that it appears once.
                    if (!pending_heading.empty()) {
                        ingredients.push_back(html_escaped(pending_heading));
                        pending_heading.clear();
                    }
                    ingredient_lines.push_back(ingredient);
                    ingredients.push_back(html_escaped(ingredient));
                }
            } else if (c == '#') {
                out += item.name;
                if (std::find(cookware.begin(), cookware.end(), item.name) == cookware.end())
                    cookware.push_back(item.name);
            } else {
                // A timer shows its duration, and its name only when it has none:
                // "~repos{1%heure}" reads "1 heure".
                const std::string duration = item.amount ? amount_text(*item.amount) : std::string();
                out += duration.empty() ? item.name : duration;
            }
        }
        // Lines of one paragraph are joined by a space into a single step.
        paragraph += (paragraph.empty() ? "" : " ") + trimmed(out);
    }
    // The last paragraph may have no blank line after it to end it.
    end_paragraph();

    ForeignRecipe result;
    json& o = result.object;
    o["@type"] = "Recipe";
    std::string title;
    json tags = json::array();
    std::vector<std::string> tips;
    std::string total, prep, cook;
    // Entries are taken in reading order, so for single values such as the title a later entry
    // replaces an earlier one, while tags and sources add up.
    for (const auto& [key, value] : metadata) {
        if (key == "title") {
            title = value;
        } else if (key == "servings" || key == "serves" || key == "yield") {
            o["recipeYield"] = html_escaped(value);
        } else if (key == "tags") {
            tags.push_back(html_escaped(value));
        } else if (key == "cuisine") {
            o["recipeCuisine"] = html_escaped(value);
        } else if (key == "course" || key == "category") {
            o["recipeCategory"] = html_escaped(value);
        } else if (key == "time" || key == "duration" || key == "total time" || key == "time.total") {
            total = value;
        } else if (key == "prep time" || key == "time.prep" || key == "prep_time") {
            prep = value;
        } else if (key == "cook time" || key == "time.cook" || key == "cook_time") {
            cook = value;
        } else if (key == "description" || key == "introduction") {
            // Inserted at the front so that the description comes before any source or author,
            // wherever it stood in the metadata.
            tips.insert(tips.begin(), value);
        } else if (key == "source" || key == "source.url" || key == "source.name" || key == "author") {
            tips.push_back((key == "author" ? "Auteur : " : "Source : ") + value);
        }
    }
    // A given total wins, and the parts are then dropped. Otherwise "10 min" and "30 min" give "10
    // min de préparation + 30 min de cuisson".
    if (total.empty() && (!prep.empty() || !cook.empty())) {
        total = prep.empty() ? "" : prep + " de préparation";
        if (!cook.empty()) total += (total.empty() ? "" : " + ") + cook + " de cuisson";
    }
    if (!total.empty()) o["totalTime"] = html_escaped(total);
    if (!tags.empty()) o["keywords"] = tags;
    o["name"] = html_escaped(title.empty() ? stem : title);
    o["recipeIngredient"] = ingredients;
    o["recipeInstructions"] = steps;
    // Fixes the order of the description: metadata texts, then the notes, then the cookware.
    tips.insert(tips.end(), notes.begin(), notes.end());
    if (!cookware.empty()) {
        std::string line = "Ustensiles : ";
        for (std::size_t i = 0; i < cookware.size(); ++i) line += (i ? ", " : "") + cookware[i];
        tips.push_back(line + ".");
    }
    std::string description;
    for (const std::string& tip : tips) description += (description.empty() ? "" : "\n") + tip;
    // The tips are kept raw until here and escaped once as a whole; escaping them earlier as well
    // would turn "&" into "&amp;amp;".
    if (!description.empty()) o["description"] = html_escaped(description);
    return result;
}

}  // namespace cuivrelle
