#pragma once
// The schema.org Recipe items that a page marks up in microdata (itemscope, itemtype, itemprop)
// rather than in a JSON-LD block, read with libxml2's HTML parser, as JSON-LD objects that the
// recipe reader reads as it reads a block.

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

namespace cuivrelle {

// Every item whose itemtype is schema.org's Recipe (http or https, with or without "www."), in
// page order: its properties as members, a property given several times as a list, a nested item
// as an object with its "@type", texts escaped for the reader's HTML decoding.
std::vector<nlohmann::json> microdata_recipes(std::string_view html);

}  // namespace cuivrelle
