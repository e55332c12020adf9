#include "exchange/html_json_ld.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "recipes/utf8.h"

namespace cuivrelle {

namespace {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// Pages saved by a browser are UTF-8 nearly always, often without saying so; only a page that is
// not valid UTF-8 is left to the parser's own detection (its <meta charset>).
Doc parse_html(std::string_view html) {
    if (html.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    const bool utf8 = sanitize_utf8(html) == html;
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    return Doc(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, utf8 ? "UTF-8" : nullptr,
                              options));
}

std::string lower_trimmed(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}

std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

std::string node_content(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    if (content == nullptr) return {};
    std::string out(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return out;
}

bool is_json_ld_type(const std::string& type) {
    const std::string t = lower_trimmed(type);
    return t == "application/ld+json" || t.rfind("application/ld+json;", 0) == 0;
}

void collect_blocks(xmlNode* node, std::vector<std::string>& out, int depth) {
    if (depth > 256) return;
    for (xmlNode* n = node; n != nullptr; n = n->next) {
        if (n->type == XML_ELEMENT_NODE &&
            xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar*>("script")) == 0 &&
            is_json_ld_type(attribute(n, "type"))) {
            out.push_back(node_content(n));
            continue;
        }
        if (n->children != nullptr) collect_blocks(n->children, out, depth + 1);
    }
}

bool breaks_line(const xmlChar* name) {
    for (const char* tag : {"br", "p", "li", "div", "ol", "ul", "h1", "h2", "h3", "h4", "tr"}) {
        if (xmlStrcasecmp(name, reinterpret_cast<const xmlChar*>(tag)) == 0) return true;
    }
    return false;
}

void collect_text(xmlNode* node, std::string& out, int depth) {
    if (depth > 256) return;
    for (xmlNode* n = node; n != nullptr; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            if (n->content != nullptr) out += reinterpret_cast<const char*>(n->content);
        } else if (n->type == XML_ELEMENT_NODE) {
            if (xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar*>("script")) == 0 ||
                xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar*>("style")) == 0) {
                continue;
            }
            if (n->children != nullptr) collect_text(n->children, out, depth + 1);
            if (breaks_line(n->name)) out += '\n';
        }
    }
}

}  // namespace

std::vector<std::string> json_ld_blocks(std::string_view html) {
    std::vector<std::string> blocks;
    const Doc doc = parse_html(html);
    if (!doc) return blocks;
    collect_blocks(xmlDocGetRootElement(doc.get()), blocks, 0);
    return blocks;
}

std::string html_fragment_text(std::string_view fragment) {
    if (fragment.find_first_of("<&") == std::string_view::npos) return std::string(fragment);
    const std::string page = "<html><body>" + std::string(fragment) + "</body></html>";
    const Doc doc = parse_html(page);
    if (!doc) return std::string(fragment);
    std::string out;
    collect_text(xmlDocGetRootElement(doc.get()), out, 0);
    // A no-break space from "&nbsp;" is a space in a recipe's text.
    std::string tidy;
    for (std::size_t i = 0; i < out.size(); ++i) {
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
