#pragma once
// The program's own minimal PDF writer: the pages of the page layout in Helvetica 12 pt on A4,
// WinAnsi text, page numbers at the foot of a document of several pages.

#include <stdexcept>
#include <string>
#include <string_view>

namespace cuivrelle {

// A file that could not be written; the description is French and names the file.
struct PdfError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The bytes of a text in the font's WinAnsi encoding: one byte per character, "?" for every
// character the encoding cannot hold (control characters included).
std::string encode_winansi(std::u32string_view text);

// The text as the PDF shows it: every character that encode_winansi writes as "?" becomes "?".
std::u32string winansi_shown(std::u32string_view text);

// The whole file, in memory.
std::string build_basic_pdf(std::string_view text);

}  // namespace cuivrelle
