#pragma once
// UTF-8 helpers shared by the store, the folds and the PDF writer.

#include <string>
#include <string_view>
#include <vector>

namespace cuivrelle {

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD; well-formed text is unchanged.
std::string sanitize_utf8(std::string_view text);

// The length of the longest well-formed start of the text: its size when the whole text is well-formed.
std::size_t valid_utf8_prefix(std::string_view text);
inline bool is_valid_utf8(std::string_view text) {
    return valid_utf8_prefix(text) == text.size();
}

// The code points of a text; ill-formed sequences give U+FFFD.
std::u32string decode_utf8(std::string_view text);

// UTF-8 encoding of code points.
std::string encode_utf8(std::u32string_view text);

}  // namespace cuivrelle
