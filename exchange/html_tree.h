#pragma once
// The saved web page as libxml2's HTML parser gives it, and the few readings of its tree that the
// JSON-LD blocks and the microdata share: attributes, tag names and the plain text of an element.

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace cuivrelle {

struct HtmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using HtmlDoc = std::unique_ptr<xmlDoc, HtmlDocFree>;

// Pages saved by a browser are UTF-8 nearly always, often without saying so; only a page that is
// not valid UTF-8 is left to the parser's own detection (its <meta charset>). Null for a page the
// parser cannot take (larger than it reads).
HtmlDoc parse_html(std::string_view html);

// The attribute's value, or an empty text without it.
std::string html_attribute(xmlNode* node, const char* name);
bool has_html_attribute(xmlNode* node, const char* name);
// The element's tag is `tag`, whatever its case.
bool is_html_tag(xmlNode* node, const char* tag);

// The text under `node` and its siblings as a browser would lay it out in lines: text nodes in
// order, a line feed after every block (paragraph, list, item, heading, row, <br>), scripts and
// styles left out.
void collect_html_text(xmlNode* node, std::string& out, int depth = 0);

}  // namespace cuivrelle
