/*
 * Wraps the libxml2 calls that the page readers need: parsing into an owned tree, reading
 * attributes and tags, and gathering text. The other functions take nodes of that tree, so the
 * HtmlDoc from parse_html must outlive each use of them.
 */
#include "exchange/html_tree.h"

#include <climits>

#include "recipes/utf8.h"

namespace cuivrelle {

HtmlDoc parse_html(std::string_view html) {
    // htmlReadMemory takes its length as an int, so a larger size would not survive the cast
    // below.
    if (html.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    const bool utf8 = is_valid_utf8(html);
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    return HtmlDoc(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr,
                                  utf8 ? "UTF-8" : nullptr, options));
}

std::string html_attribute(xmlNode* node, const char* name) {
    // xmlGetProp hands over an allocated copy, which is freed here once its text is in out.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

bool has_html_attribute(xmlNode* node, const char* name) {
    return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

bool is_html_tag(xmlNode* node, const char* tag) {
    return xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(tag)) == 0;
}

namespace {

bool breaks_line(xmlNode* node) {
    for (const char* tag : {"br", "p", "li", "div", "ol", "ul", "tr", "h1", "h2", "h3", "h4", "h5", "h6"}) {
        if (is_html_tag(node, tag)) return true;
    }
    return false;
}

}  // namespace

void collect_html_text(xmlNode* node, std::string& out, int depth) {
    if (depth > 256) return;
    for (xmlNode* n = node; n != nullptr; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            if (n->content != nullptr) out += reinterpret_cast<const char*>(n->content);
        } else if (n->type == XML_ELEMENT_NODE && !is_html_tag(n, "script") && !is_html_tag(n, "style")) {
            if (n->children != nullptr) collect_html_text(n->children, out, depth + 1);
            // The line feed comes after the content: two list items Sel and Poivre give "Sel", a
            // feed, "Poivre", a feed.
            if (breaks_line(n)) out += '\n';
        }
    }
}

}  // namespace cuivrelle
