#pragma once
// PDF files read back by the real readers: pdftotext for their text, qpdf for their structure.

#include <filesystem>
#include <string>
#include <vector>

namespace cuivrelle::testing {

// The pieces of `text` between the separators, empty ones included.
std::vector<std::string> split(const std::string& text, char separator);

// The lines that are not empty.
std::vector<std::string> without_empty(const std::vector<std::string>& lines);

using PdfPages = std::vector<std::vector<std::string>>;

// The text pdftotext reads back, page by page. Without -layout it leaves out empty lines, so they
// are left out here too.
PdfPages pdf_text_pages(const std::filesystem::path& pdf);

// qpdf finds no syntax or stream encoding error in the file.
void expect_qpdf_accepts(const std::filesystem::path& pdf);

// Fails the test when the tool cannot be found (call it through ASSERT_NO_FATAL_FAILURE).
void require_tool(const std::string& tool);

}  // namespace cuivrelle::testing
