/*
 * Checks PDFs through outside tools: the text from pdftotext is cut into pages, then into
 * non-empty lines, while qpdf judges the file's structure.
 */
#include "support/pdf_read_back.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/shell.h"

namespace cuivrelle::testing {

// Keeps empty parts, so n separators give n + 1 parts: "a,,b" gives "a", "" and "b", and empty
// text gives one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string> without_empty(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (!line.empty()) kept.push_back(line);
    }
    return kept;
}

PdfPages pdf_text_pages(const std::filesystem::path& pdf) {
    int status = 0;
    const std::string output = run("pdftotext -enc UTF-8 " + quoted(pdf) + " - 2>&1", status);
    EXPECT_EQ(status, 0) << output;
    // Two pages "A\fB\f" split into "A", "B" and "", and that last part is not a page.
    std::vector<std::string> pages = split(output, '\f');
    EXPECT_EQ(pages.back(), "");  // each page ends with a form feed
    pages.pop_back();
    PdfPages result;
    for (const std::string& page : pages) result.push_back(without_empty(split(page, '\n')));
    return result;
}

void expect_qpdf_accepts(const std::filesystem::path& pdf) {
    int status = 0;
    const std::string output = run("qpdf --check " + quoted(pdf) + " 2>&1", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_THAT(output, ::testing::HasSubstr("No syntax or stream encoding errors found"));
}

// A failed ASSERT leaves only this function, so the calling test goes on unless it checks for a
// fatal failure itself.
void require_tool(const std::string& tool) {
    ASSERT_EQ(std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()), 0)
        << tool << " is missing: run scripts/setup";
}

}  // namespace cuivrelle::testing
