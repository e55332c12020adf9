#pragma once
// What a saved web page holds for the recipe importer, read with libxml2's HTML parser: the
// contents of its <script type="application/ld+json"> blocks, and the plain text of HTML
// fragments (entities decoded, tags dropped) that pages put inside their JSON strings.

#include <string>
#include <string_view>
#include <vector>

namespace cuivrelle {

// The text of every JSON-LD script block, in page order.
std::vector<std::string> json_ld_blocks(std::string_view html);

// The text of an HTML fragment: entities decoded, tags dropped, a line break after every
// paragraph, list item and <br>. A text without "<" or "&" comes back unchanged.
std::string html_fragment_text(std::string_view fragment);

}  // namespace cuivrelle
