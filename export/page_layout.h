#pragma once
// The page layout of an exported or printed recipe: the text cut into lines between words and the
// lines put onto pages, with the page feet. The PDF writer and the printing both draw these pages,
// at the positions given here, so that the paper and the file hold the same thing; the printing
// lays the text out for the printer's paper (PageFormat), which on A4 gives the PDF's own pages.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cuivrelle {

// At most this many characters (code points) on one line.
constexpr std::size_t LINE_LENGTH = 88;
// At most this many lines on one page.
constexpr std::size_t LINES_PER_PAGE = 42;

// Where the lines go, in points: the page's left edge to the start of every line, the top edge to
// the baseline of the first line, one baseline to the next, and the bottom edge to the baseline of
// the foot.
constexpr int LEFT_MARGIN = 50;
constexpr int TOP_TO_FIRST_BASELINE = 42;
constexpr int LINE_STEP = 17;
constexpr int FOOT_BASELINE = 40;
// Font sizes in points: the text, and the page numbers of the foot.
constexpr int TEXT_SIZE = 12;
constexpr int FOOT_SIZE = 9;

// A page of two columns (a shopping list): the second starts at this distance from the page's
// left edge, and a line of either holds at most COLUMN_LENGTH characters.
constexpr int SECOND_COLUMN_X = 310;
constexpr std::size_t COLUMN_LENGTH = 38;

struct LaidOutPage {
    std::vector<std::u32string> lines;
    // "Page n / N" when the document has more than one page, otherwise empty.
    std::u32string foot;
    // The lines of a second column, the first of them level with line `second_from` of `lines`;
    // from that line on, the lines of the first column end before the second column. Empty for a
    // page of one column.
    std::vector<std::u32string> second;
    std::size_t second_from = 0;
};

// The paper a document is laid out for, in points, and how much of the text fits on one page.
struct PageFormat {
    double width = 595;
    double height = 842;
    std::size_t line_length = LINE_LENGTH;
    std::size_t lines_per_page = LINES_PER_PAGE;
    bool operator==(const PageFormat&) const = default;
};

// A4, the paper of the PDF export: 88 characters on a line, 42 lines on a page.
inline constexpr PageFormat A4_PAGE{};

// What fits a paper of that size, in points, at the places above: as many lines as have their
// baseline at least one line step above the foot's (never more than LINES_PER_PAGE, never fewer
// than 1), and a line length in proportion to the width between the margins, A4's being
// LINE_LENGTH (never more, never fewer than 20 characters). A4 gives A4_PAGE.
PageFormat page_format(double width, double height);

// The baseline of line `k` (from 0) of a page, from the page's top edge, in points.
constexpr double line_baseline(std::size_t k) {
    return TOP_TO_FIRST_BASELINE + static_cast<double>(k) * LINE_STEP;
}

// The lines of the document: the text split at every line boundary (LF, CR, CR LF, VT, FF, U+001C
// to U+001E, NEL, U+2028, U+2029; a boundary at the very end starts no further line), tabs as
// spaces, and every line longer than LINE_LENGTH cut between words.
std::vector<std::u32string> pdf_lines(std::string_view text, std::size_t line_length = LINE_LENGTH);

// A line longer than `length` cut into pieces: each piece ends at the last space within `length`
// characters, the spaces at a cut go to neither piece, and a word longer than a whole line is cut
// at `length`.
std::vector<std::u32string> cut_line(std::u32string_view line, std::size_t length = LINE_LENGTH);

// A section heading: a line written wholly in capitals, as the export text writes "INGRÉDIENTS",
// "MÉTHODE", "CONSEILS" and "LISTE COURSES" (at least two letters and no lower-case one).
bool is_heading_line(std::u32string_view line);

// The pages of the document, never none: the format's lines on a page (cut at its line length),
// except that a heading never ends a page when a line follows it (it goes to the next page with
// that line) and that a page never starts with an empty line (the empty line is left out).
std::vector<LaidOutPage> layout_pages(std::string_view text, const PageFormat& format = A4_PAGE);

}  // namespace cuivrelle
