// Paprika's recipes: one JSON object each, gzip-compressed, in a zip for an export of several.
#include "exchange/foreign_formats.h"
#include "exchange/schema_recipe.h"

namespace cuivrelle {

namespace {

using nlohmann::json;

// A member's text: a string as it is, a number written out, nothing for null or another kind.
std::string text_of(const json& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    // Whole numbers only: 4 gives "4", while 4.5 falls through to the empty text.
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    return {};
}

}  // namespace

bool is_paprika_object(const json& object) {
    // An "@type" marks schema.org data, which also has a "name". The other keys are tested for
    // presence, so a null value counts.
    return object.is_object() && object.contains("name") && !object.contains("@type") &&
           (object.contains("directions") || object.contains("photo_data") || object.contains("uid"));
}

ForeignRecipe paprika_recipe(const json& o, const std::string& file) {
    ForeignRecipe out;
    json& r = out.object;
    r["@type"] = "Recipe";
    // Texts are escaped because read_recipe decodes the strings of an object without this
    // program's own fields as HTML.
    r["name"] = html_escaped(text_of(o, "name"));
    r["recipeIngredient"] = html_escaped(text_of(o, "ingredients"));
    r["recipeInstructions"] = html_escaped(text_of(o, "directions"));
    // Without a yield, read_yield falls back to 4 "personnes".
    if (const std::string servings = trimmed(text_of(o, "servings")); !servings.empty())
        r["recipeYield"] = html_escaped(servings);

    // The times as the cook typed them; the reader keeps a text that is no ISO duration.
    const std::string total = trimmed(text_of(o, "total_time"));
    const std::string prep = trimmed(text_of(o, "prep_time"));
    const std::string cook = trimmed(text_of(o, "cook_time"));
    // The total wins; otherwise "10 min" and "1 h" give "10 min de préparation + 1 h de cuisson".
    // It goes under totalTime because read_time keeps wording that is no duration for that key
    // alone, up to 80 bytes.
    std::string time = total;
    if (time.empty()) {
        if (!prep.empty()) time = prep + " de préparation";
        if (!cook.empty()) time += (time.empty() ? "" : " + ") + cook + " de cuisson";
    }
    if (!time.empty()) r["totalTime"] = html_escaped(time);

    json categories = json::array();
    if (const auto it = o.find("categories"); it != o.end() && it->is_array()) {
        for (const json& c : *it) {
            if (c.is_string()) categories.push_back(html_escaped(c.get<std::string>()));
        }
    }
    if (!categories.empty()) r["recipeCategory"] = categories;

    // Description, notes and source share one text, a line break between them, since read_recipe
    // fills the tips from "description".
    std::string tips;
    const auto add_tip = [&](const std::string& line) {
        if (line.empty()) return;
        tips += (tips.empty() ? "" : "\n") + line;
    };
    add_tip(trimmed(text_of(o, "description")));
    add_tip(trimmed(text_of(o, "notes")));
    const std::string source = trimmed(text_of(o, "source"));
    const std::string url = trimmed(text_of(o, "source_url"));
    if (!source.empty() || !url.empty()) {
        // The dash appears when both are present; one alone follows "Source : " directly.
        add_tip("Source : " + source + (!source.empty() && !url.empty() ? " — " : "") + url);
    }
    if (!tips.empty()) r["description"] = html_escaped(tips);

    if (const std::string photo = text_of(o, "photo_data"); !photo.empty()) {
        try {
            out.photo = base64_decoded(photo);
        } catch (const ExchangeError& e) {
            // Rethrown with the file's name, so an unreadable photo refuses the whole recipe.
            throw ExchangeError("« " + file + " » : " + e.what() + ".");
        }
    }
    return out;
}

}  // namespace cuivrelle
