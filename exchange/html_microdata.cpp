/*
 * Walks a page's parsed tree for schema.org recipe items and turns each into a JSON object.
 * find_recipes hands a recipe's element to item_object, which gathers its properties through
 * collect_properties, property_value and add_property; a property that is itself an item leads
 * back to item_object. While an object is being filled, a repeated property sits in a marked
 * wrapper that unwrap_lists removes before the object is returned. The depth passed along bounds
 * the recursion on deeply nested pages.
 */
#include "exchange/html_microdata.h"

#include <climits>
#include <memory>
#include <string>

#include "exchange/foreign_formats.h"
#include "exchange/html_tree.h"
#include "recipes/utf8.h"

namespace cuivrelle {

namespace {

using nlohmann::json;

// The text of an element: each line's white space collapsed, blank lines dropped.
std::string element_text(xmlNode* node) {
    std::string raw;
    // The children are passed, not the node itself: collect_html_text also walks siblings, which
    // would bring in the text after the element.
    collect_html_text(node->children, raw);
    std::string out, line;
    bool space = false;
    const auto end_line = [&] {
        if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
        line.clear();
        space = false;
    };
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        const bool nbsp = static_cast<unsigned char>(c) == 0xC2 && i + 1 < raw.size() &&
                          static_cast<unsigned char>(raw[i + 1]) == 0xA0;
        if (c == '\n') {
            end_line();
        } else if (c == ' ' || c == '\t' || c == '\r' || nbsp) {
            if (nbsp) ++i;
            // White space is only remembered here and written before the next character, so none
            // is left at either end of a line: "  a   b " gives "a b".
            space = !line.empty();
        } else {
            if (space) line += ' ';
            space = false;
            line += c;
        }
    }
    end_line();
    return out;
}

std::string type_name(const std::string& itemtype) {
    const std::string first = itemtype.substr(0, itemtype.find(' '));
    const auto slash = first.find_last_of('/');
    return slash == std::string::npos ? first : first.substr(slash + 1);
}

bool is_schema_recipe(const std::string& itemtype) {
    std::size_t start = 0;
    while (start < itemtype.size()) {
        std::size_t end = itemtype.find(' ', start);
        if (end == std::string::npos) end = itemtype.size();
        std::string t = itemtype.substr(start, end - start);
        start = end + 1;
        for (const char* prefix : {"http://", "https://"}) {
            if (t.rfind(prefix, 0) == 0) t = t.substr(std::char_traits<char>::length(prefix));
        }
        if (t.rfind("www.", 0) == 0) t = t.substr(4);
        if (t == "schema.org/Recipe") return true;
    }
    return false;
}

json item_object(xmlNode* scope, int depth);

json property_value(xmlNode* n, int depth) {
    // Tested before the tag: an element with itemscope becomes a nested object even where its src
    // or href would otherwise be the value.
    if (has_html_attribute(n, "itemscope")) return item_object(n, depth + 1);
    std::string value;
    if (is_html_tag(n, "meta")) {
        value = html_attribute(n, "content");
    } else if (is_html_tag(n, "img") || is_html_tag(n, "audio") || is_html_tag(n, "video") ||
               is_html_tag(n, "source") || is_html_tag(n, "embed")) {
        value = html_attribute(n, "src");
    } else if (is_html_tag(n, "a") || is_html_tag(n, "link") || is_html_tag(n, "area")) {
        value = html_attribute(n, "href");
    } else if (is_html_tag(n, "time") && has_html_attribute(n, "datetime")) {
        value = html_attribute(n, "datetime");
    } else if ((is_html_tag(n, "data") || is_html_tag(n, "meter")) && has_html_attribute(n, "value")) {
        value = html_attribute(n, "value");
    } else if (has_html_attribute(n, "content")) {
        // Reached also by a time, data or meter element without its own attribute, since those
        // tests ask for the attribute too; an image or a link without its attribute gives an empty
        // text instead.
        value = html_attribute(n, "content");
    } else {
        value = element_text(n);
    }
    // sanitize_utf8 comes first because nlohmann's dump, through which the importer passes these
    // objects, throws on a string that is not valid UTF-8.
    return html_escaped(sanitize_utf8(value));
}

void add_property(json& object, const std::string& names, json value) {
    std::size_t start = 0;
    while (start < names.size()) {
        std::size_t end = names.find(' ', start);
        if (end == std::string::npos) end = names.size();
        std::string name = names.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        // "http://schema.org/name" is "name".
        if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
            name = name.substr(slash + 1);
        json& slot = object[name];
        if (slot.is_null()) {
            slot = value;
        } else {
            // The marker tells a list being built from a value that is an object itself. Values a,
            // b, c for one name go: a alone, then the wrapper around [a, b], then around [a, b,
            // c].
            if (!(slot.is_object() && slot.contains("@microdata-list"))) {
                // Lists are built in a marked wrapper, unwrapped at the end.
                slot = json{{"@microdata-list", json::array({slot})}};
            }
            slot["@microdata-list"].push_back(value);
        }
    }
}

void collect_properties(xmlNode* node, json& object, int depth) {
    if (depth > 64) return;
    for (xmlNode* n = node; n != nullptr; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        const std::string names = html_attribute(n, "itemprop");
        if (!names.empty()) add_property(object, names, property_value(n, depth));
        // A nested item's properties are its own.
        if (!has_html_attribute(n, "itemscope") && n->children != nullptr)
            collect_properties(n->children, object, depth + 1);
    }
}

void unwrap_lists(json& object) {
    for (auto& [key, value] : object.items()) {
        // Parentheses, not braces, around the copied list: braces could wrap it in a second array.
        if (value.is_object() && value.contains("@microdata-list")) value = json(value["@microdata-list"]);
    }
}

json item_object(xmlNode* scope, int depth) {
    json object = json::object();
    const std::string itemtype = html_attribute(scope, "itemtype");
    if (!itemtype.empty()) object["@type"] = type_name(itemtype);
    // The depth counts element levels and nested items together, so an item beyond 16 keeps just
    // its "@type" and its contents are not read.
    if (depth <= 16) collect_properties(scope->children, object, depth);
    unwrap_lists(object);
    return object;
}

void find_recipes(xmlNode* node, std::vector<json>& out, int depth) {
    if (depth > 256) return;
    for (xmlNode* n = node; n != nullptr; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (has_html_attribute(n, "itemscope") && is_schema_recipe(html_attribute(n, "itemtype"))) {
            json recipe = item_object(n, 0);
            recipe["@type"] = "Recipe";
            // One name, one description, one time: the first given.
            for (const char* single : {"name", "description", "totalTime", "prepTime", "cookTime"}) {
                if (recipe.contains(single) && recipe[single].is_array())
                    recipe[single] = json(recipe[single].front());
                // What is still no text, such as a name marked up as a nested item, is dropped.
                if (recipe.contains(single) && !recipe[single].is_string()) recipe.erase(single);
            }
            out.push_back(std::move(recipe));
            continue;
        }
        if (n->children != nullptr) find_recipes(n->children, out, depth + 1);
    }
}

}  // namespace

std::vector<json> microdata_recipes(std::string_view html) {
    std::vector<json> out;
    const HtmlDoc doc = parse_html(html);
    if (!doc) return out;
    find_recipes(xmlDocGetRootElement(doc.get()), out, 0);
    return out;
}

}  // namespace cuivrelle
