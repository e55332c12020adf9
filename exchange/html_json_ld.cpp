/*
 * Uses libxml2 to pull the JSON-LD scripts out of a page and to reduce HTML fragments to plain
 * text. Both entry points parse into a document that HtmlDoc holds, then walk the tree from its
 * root. When parsing fails, the first returns no blocks and the second returns its input
 * unchanged.
 */
#include "exchange/html_json_ld.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "exchange/html_tree.h"

namespace cuivrelle {

namespace {

std::string lower_trimmed(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}

// libxml2 hands over an allocated string, so it is copied and then released with xmlFree.
std::string node_content(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    if (content == nullptr) return {};
    std::string out(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return out;
}

bool is_json_ld_type(const std::string& type) {
    const std::string t = lower_trimmed(type);
    // Parameters are allowed after a semicolon, as in "application/ld+json; charset=utf-8", but a
    // longer type name is not.
    return t == "application/ld+json" || t.rfind("application/ld+json;", 0) == 0;
}

// Siblings are looped over and only children recurse, so the limit bounds nesting and stack use,
// not page length.
void collect_blocks(xmlNode* node, std::vector<std::string>& out, int depth) {
    if (depth > 256) return;
    for (xmlNode* n = node; n != nullptr; n = n->next) {
        if (n->type == XML_ELEMENT_NODE &&
            xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar*>("script")) == 0 &&
            is_json_ld_type(html_attribute(n, "type"))) {
            out.push_back(node_content(n));
            continue;
        }
        if (n->children != nullptr) collect_blocks(n->children, out, depth + 1);
    }
}

}  // namespace

std::vector<std::string> json_ld_blocks(std::string_view html) {
    std::vector<std::string> blocks;
    const HtmlDoc doc = parse_html(html);
    if (!doc) return blocks;
    collect_blocks(xmlDocGetRootElement(doc.get()), blocks, 0);
    return blocks;
}

std::string html_fragment_text(std::string_view fragment) {
    // Without "<" or "&" there is nothing to decode, so the parser is skipped.
    if (fragment.find_first_of("<&") == std::string_view::npos) return std::string(fragment);
    const std::string page = "<html><body>" + std::string(fragment) + "</body></html>";
    const HtmlDoc doc = parse_html(page);
    if (!doc) return std::string(fragment);
    std::string out;
    collect_html_text(xmlDocGetRootElement(doc.get()), out, 0);
    // A no-break space from "&nbsp;" is a space in a recipe's text.
    std::string tidy;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // In UTF-8 the no-break space is the byte pair C2 A0, so both bytes are consumed for one
        // space.
        if (static_cast<unsigned char>(out[i]) == 0xC2 && i + 1 < out.size() &&
            static_cast<unsigned char>(out[i + 1]) == 0xA0) {
            tidy += ' ';
            ++i;
        } else {
            tidy += out[i];
        }
    }
    return tidy;
}

}  // namespace cuivrelle
