// Mealie's export: one JSON object a recipe, its ingredients in parts (quantity, unit, food,
// note) and its instructions under optional titles. Both its snake_case keys and the camelCase
// ones of its API are read.
#include "exchange/foreign_formats.h"
#include "exchange/schema_recipe.h"
#include "sheets/number_format.h"

namespace cuivrelle {

namespace {

using nlohmann::json;

// The order of the keys is their priority. A key holding null counts as absent, so a null
// snake_case key lets the camelCase one answer. The pointer leads into `o` and lasts no longer
// than it.
const json* find_any(const json& o, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto it = o.find(key);
        if (it != o.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

// Numbers are written the French way; booleans, lists and objects give an empty text, which
// callers treat as a missing field.
std::string text(const json* v) {
    if (v == nullptr) return {};
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number()) return format_number_fr(v->get<double>());
    return {};
}

// A unit or a food: an object with a name, or a text.
std::string named(const json* v) {
    if (v == nullptr) return {};
    if (v->is_object()) return trimmed(text(find_any(*v, {"name"})));
    return trimmed(text(v));
}

// Builds one line from the parts: quantity 200, unit "g", food "farine" and note "tamisée" give
// "200 g farine, tamisée". An entry with nothing usable gives an empty line, which the caller
// leaves out.
std::string ingredient_line(const json& e) {
    if (e.is_string()) return trimmed(e.get<std::string>());
    if (!e.is_object()) return {};
    std::string line;
    const auto add = [&](const std::string& part) {
        if (!part.empty()) line += (line.empty() ? "" : " ") + part;
    };
    const json* quantity = find_any(e, {"quantity"});
    // A quantity of 0, or one that is not a number, is left out of the line instead of being
    // printed.
    const bool counted = quantity != nullptr && quantity->is_number() && quantity->get<double>() > 0;
    const std::string food = named(find_any(e, {"food"}));
    const std::string note = trimmed(text(find_any(e, {"note"})));
    if (food.empty()) {
        // An ingredient never parsed into parts: its text as typed.
        const std::string typed = trimmed(text(find_any(e, {"original_text", "originalText", "display"})));
        // Used only when no amount was given; with an amount but no food, the line is still built
        // from quantity, unit and note.
        if (!typed.empty() && !counted) return typed;
    }
    if (counted) add(format_number_fr(quantity->get<double>()));
    // A unit alone, with neither amount nor food, says nothing and is dropped.
    if (counted || !food.empty()) add(named(find_any(e, {"unit"})));
    add(food);
    // The comma is needed only after an amount or a food; otherwise the note is the whole line.
    if (!note.empty()) line += (food.empty() && !counted ? "" : ", ") + note;
    if (line.starts_with(", ")) line.erase(0, 2);
    return line;
}

// Entries may be objects with a name or plain texts; nameless ones are dropped, and anything but a
// list gives no names.
std::vector<std::string> names_of(const json* list) {
    std::vector<std::string> out;
    if (list == nullptr || !list->is_array()) return out;
    for (const json& e : *list) {
        if (const std::string n = named(&e); !n.empty()) out.push_back(n);
    }
    return out;
}

}  // namespace

// The camelCase keys are also those of a schema.org recipe, so "@type", which JSON-LD carries, is
// what tells the two apart. A name alone is not enough: ingredients or instructions must be there
// under one of their spellings.
bool is_mealie_object(const json& object) {
    return object.is_object() && object.contains("name") && !object.contains("@type") &&
           (object.contains("recipe_ingredient") || object.contains("recipeIngredient") ||
            object.contains("recipe_instructions") || object.contains("recipeInstructions"));
}

ForeignRecipe mealie_recipe(const json& o, const std::string& file) {
    (void)file;
    ForeignRecipe out;
    // The result is put together as a schema.org Recipe object, under that vocabulary's keys,
    // whichever spelling the export used.
    json& r = out.object;
    r["@type"] = "Recipe";
    r["name"] = html_escaped(trimmed(text(find_any(o, {"name"}))));

    json ingredients = json::array();
    if (const json* list = find_any(o, {"recipe_ingredient", "recipeIngredient"}); list && list->is_array()) {
        for (const json& e : *list) {
            // A titled ingredient opens a part of the list.
            if (e.is_object()) {
                // The title becomes a line of its own ending in a colon: "Pâte" gives "Pâte :",
                // and "Pâte:" is kept as it is. The same entry's ingredient, if it has one,
                // follows on the next line.
                if (const std::string title = trimmed(text(find_any(e, {"title"}))); !title.empty())
                    ingredients.push_back(html_escaped(title.back() == ':' ? title : title + " :"));
            }
            if (const std::string line = ingredient_line(e); !line.empty())
                ingredients.push_back(html_escaped(line));
        }
    }
    r["recipeIngredient"] = ingredients;

    json steps = json::array();
    // Null until the first title, so steps before it belong to no section. Afterwards it points to
    // the step list of the section opened last.
    json* section = nullptr;
    if (const json* list = find_any(o, {"recipe_instructions", "recipeInstructions"});
        list && list->is_array()) {
        for (const json& e : *list) {
            const std::string step = e.is_string()   ? trimmed(e.get<std::string>())
                                     : e.is_object() ? trimmed(text(find_any(e, {"text"})))
                                                     : "";
            const std::string title = e.is_object() ? trimmed(text(find_any(e, {"title"}))) : "";
            // A title without text still opens its section, and the untitled steps that follow are
            // added with that section until another title comes.
            if (!title.empty()) {
                steps.push_back({{"@type", "HowToSection"},
                                 {"name", html_escaped(title)},
                                 {"itemListElement", json::array()}});
                // Taken again after each push_back, which may move the elements of `steps` and
                // leave an older pointer dangling.
                section = &steps.back()["itemListElement"];
            }
            if (step.empty()) continue;
            add_how_to_step(steps, section, step);
        }
    }
    r["recipeInstructions"] = steps;

    std::string yield = trimmed(text(find_any(o, {"recipe_yield", "recipeYield"})));
    // The yield's own text wins; the number of servings only fills the gap, 4 giving "4
    // personnes". A count of 0 is taken as not given.
    if (yield.empty()) {
        if (const json* servings = find_any(o, {"recipe_servings", "recipeServings"});
            servings && servings->is_number() && servings->get<double>() > 0)
            yield = format_number_fr(servings->get<double>()) + " personnes";
    }
    if (!yield.empty()) r["recipeYield"] = html_escaped(yield);

    const std::string total = trimmed(text(find_any(o, {"total_time", "totalTime"})));
    const std::string prep = trimmed(text(find_any(o, {"prep_time", "prepTime"})));
    const std::string cook =
        trimmed(text(find_any(o, {"perform_time", "performTime", "cook_time", "cookTime"})));
    // Looks only at the first letter, to tell "PT20M" from a time typed as text such as "20 min";
    // it does not check the rest.
    const auto iso = [](const std::string& t) { return t.size() > 1 && (t[0] == 'P' || t[0] == 'p'); };
    // A total given by the export wins, and the preparation and cooking times are then not passed
    // on.
    if (!total.empty()) {
        r["totalTime"] = html_escaped(total);
    } else if (iso(prep) || iso(cook)) {
        // One ISO time is enough to keep the two apart in their own fields.
        if (!prep.empty()) r["prepTime"] = prep;
        if (!cook.empty()) r["cookTime"] = cook;
    } else if (!prep.empty() || !cook.empty()) {
        // Typed times are joined into one text: "20 min" and "1 h" give "20 min de préparation + 1
        // h de cuisson", the form that iso_times can split again into total, preparation and
        // cooking.
        std::string time = prep.empty() ? "" : prep + " de préparation";
        if (!cook.empty()) time += (time.empty() ? "" : " + ") + cook + " de cuisson";
        r["totalTime"] = html_escaped(time);
    }

    json categories = json::array();
    for (const std::string& c : names_of(find_any(o, {"recipe_category", "recipeCategory"})))
        categories.push_back(html_escaped(c));
    // An empty list is left out, so that the key is present only when it names something.
    if (!categories.empty()) r["recipeCategory"] = categories;
    json keywords = json::array();
    for (const std::string& t : names_of(find_any(o, {"tags"}))) keywords.push_back(html_escaped(t));
    if (!keywords.empty()) r["keywords"] = keywords;
    if (const json* cuisine = find_any(o, {"recipeCuisine", "recipe_cuisine"}))
        r["recipeCuisine"] = html_escaped(named(cuisine));

    // Description, notes and source address share one field, in that order and one below the
    // other; each adds its line break only when something stands before it.
    std::string tips = trimmed(text(find_any(o, {"description"})));
    if (const json* notes = find_any(o, {"notes"}); notes && notes->is_array()) {
        for (const json& n : *notes) {
            if (!n.is_object()) continue;
            const std::string title = trimmed(text(find_any(n, {"title"})));
            const std::string body = trimmed(text(find_any(n, {"text"})));
            // A note with both parts gives "title : body"; with one of them, that part alone.
            const std::string line = title.empty() ? body : body.empty() ? title : title + " : " + body;
            if (!line.empty()) tips += (tips.empty() ? "" : "\n") + line;
        }
    }
    if (const std::string url = trimmed(text(find_any(o, {"org_url", "orgURL"}))); !url.empty())
        tips += (tips.empty() ? "" : "\n") + ("Source : " + url);
    if (!tips.empty()) r["description"] = html_escaped(tips);
    return out;
}

}  // namespace cuivrelle
