// The page layout on other paper than A4: lines per page from the paper's height, the foot below
// the last line, the line length from its width, and no line lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/page_layout.h"

namespace cuivrelle {
namespace {

struct Paper {
    const char* name;
    double width, height;
    std::size_t lines_per_page, line_length;
};

const Paper PAPERS[] = {
    {"A4", 595, 842, 42, 88},
    {"Letter", 612, 792, 41, 88},
    {"A5", 420, 595, 30, 56},
    {"A5 landscape", 595, 420, 19, 88},
};

// A recipe text far longer than a page, with headings, empty lines and lines to cut.
std::string long_text() {
    std::string text = "Gâteau très long\nPays : France\n\nINGRÉDIENTS\n";
    for (int i = 1; i <= 40; ++i) text += std::to_string(i * 10) + " g de farine tamisée\n";
    text += "\nMÉTHODE\n";
    for (int i = 1; i <= 60; ++i) {
        text +=
            std::to_string(i) +
            ". Incorporer délicatement le beurre pommade à la pâte jusqu'à consistance lisse, puis laisser "
            "reposer au frais une bonne heure.\n";
        if (i % 7 == 0) text += "\n";
    }
    text += "\nCONSEILS\nSe garde trois jours.";
    return text;
}

TEST(PageFormat, FollowsThePapersHeightAndWidth) {
    for (const Paper& p : PAPERS) {
        SCOPED_TRACE(p.name);
        const PageFormat format = page_format(p.width, p.height);
        EXPECT_EQ(format.lines_per_page, p.lines_per_page);
        EXPECT_EQ(format.line_length, p.line_length);
        // The last line's baseline keeps a line step above the foot's.
        EXPECT_LE(line_baseline(format.lines_per_page - 1), p.height - FOOT_BASELINE - LINE_STEP);
        // And no further line would (A4 holds the export's 42 lines, with room to spare).
        if (format.lines_per_page < LINES_PER_PAGE) {
            EXPECT_GT(line_baseline(format.lines_per_page), p.height - FOOT_BASELINE - LINE_STEP);
        }
    }
    EXPECT_EQ(page_format(595, 842), A4_PAGE);
    // A paper too small for anything still takes one line of 20 characters.
    EXPECT_EQ(page_format(50, 60).lines_per_page, 1u);
    EXPECT_EQ(page_format(50, 60).line_length, 20u);
}

TEST(PageFormat, EveryLineIsOnAPageAndWithinItsRoom) {
    const std::string text = long_text();
    for (const Paper& p : PAPERS) {
        SCOPED_TRACE(p.name);
        const PageFormat format = page_format(p.width, p.height);
        const std::vector<LaidOutPage> pages = layout_pages(text, format);
        ASSERT_GT(pages.size(), 2u);
        std::vector<std::u32string> laid_out;
        for (std::size_t n = 0; n < pages.size(); ++n) {
            EXPECT_LE(pages[n].lines.size(), format.lines_per_page) << "page " << n + 1;
            const std::string foot = "Page " + std::to_string(n + 1) + " / " + std::to_string(pages.size());
            EXPECT_EQ(pages[n].foot, std::u32string(foot.begin(), foot.end())) << "page " << n + 1;
            for (const std::u32string& line : pages[n].lines) {
                EXPECT_LE(line.size(), format.line_length);
                if (!line.empty()) laid_out.push_back(line);
            }
        }
        // Nothing lost, nothing doubled: the lines of the text cut at the paper's length, in order
        // (the empty lines at a page's top are the only ones left out).
        std::vector<std::u32string> expected;
        for (std::u32string& line : pdf_lines(text, format.line_length)) {
            if (!line.empty()) expected.push_back(std::move(line));
        }
        EXPECT_EQ(laid_out, expected);
    }
    // A4 is the export's own layout.
    EXPECT_EQ(layout_pages(text, page_format(595, 842)).size(), layout_pages(text).size());
    for (std::size_t n = 0; n < layout_pages(text).size(); ++n) {
        EXPECT_EQ(layout_pages(text, page_format(595, 842))[n].lines, layout_pages(text)[n].lines);
    }
}

}  // namespace
}  // namespace cuivrelle
