#pragma once
// The program's own minimal PDF writer: Helvetica 12 pt, lines of at most 88 characters,
// 42 lines on each A4 page, WinAnsi text.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cuivrelle {

struct PdfError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The lines of the PDF: the text split at every line boundary, long lines cut into 88-character pieces.
std::vector<std::u32string> pdf_lines(std::string_view text);

// The bytes of a text in the font's WinAnsi encoding: one byte per character, "?" for every
// character the encoding cannot hold (control characters included).
std::string encode_winansi(std::u32string_view text);

// The whole file, in memory.
std::string build_basic_pdf(std::string_view text);

// Writes the file atomically: a temporary file beside the target, flushed, then renamed over it.
// Throws PdfError with a readable description; an existing file is left intact on failure.
void write_basic_pdf(const std::filesystem::path& path, std::string_view text);

}  // namespace cuivrelle
