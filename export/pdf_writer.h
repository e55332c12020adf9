#pragma once
// The program's own minimal PDF writer: the pages of the page layout in Helvetica 12 pt on A4,
// WinAnsi text, page numbers at the foot of a document of several pages.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "export/page_layout.h"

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

// The whole file, in memory: the text laid out by layout_pages.
std::string build_basic_pdf(std::string_view text);

// The whole file of pages laid out elsewhere (at least one), each line drawn where layout_pages
// would draw it.
std::string build_pdf(std::span<const LaidOutPage> pages);

}  // namespace cuivrelle
