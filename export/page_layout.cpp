#include "export/page_layout.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "recipes/utf8.h"

namespace cuivrelle {

namespace {

bool is_line_boundary(char32_t c) {
    switch (c) {
        case U'\n':
        case U'\v':
        case U'\f':
        case U'\r':
        case U'\x1C':
        case U'\x1D':
        case U'\x1E':
        case U'\x85':
        case U'\u2028':
        case U'\u2029':
            return true;
        default:
            return false;
    }
}

struct Line {
    std::u32string text;
    bool heading = false;
};

std::vector<Line> document_lines(std::string_view text, std::size_t line_length) {
    std::u32string chars = decode_utf8(text);
    // A tab has no glyph in the font; it stands for a space between words, and breaks like one.
    for (char32_t& c : chars) {
        if (c == U'\t') c = U' ';
    }
    std::vector<Line> lines;
    const auto add_line = [&lines, line_length](std::u32string_view line) {
        const bool heading = line.size() <= line_length && is_heading_line(line);
        for (std::u32string& piece : cut_line(line, line_length))
            lines.push_back({std::move(piece), heading});
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (!is_line_boundary(chars[i])) continue;
        add_line(std::u32string_view(chars).substr(start, i - start));
        if (chars[i] == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
        start = i + 1;
    }
    if (start < chars.size()) add_line(std::u32string_view(chars).substr(start));
    return lines;
}

std::u32string page_foot(std::size_t page, std::size_t pages) {
    const std::string text = "Page " + std::to_string(page) + " / " + std::to_string(pages);
    return std::u32string(text.begin(), text.end());
}

}  // namespace

std::vector<std::u32string> cut_line(std::u32string_view line, std::size_t length) {
    std::vector<std::u32string> pieces;
    while (line.size() > length) {
        // The cut goes where a run of spaces starts, so that no piece ends with a space; a space
        // just after the 88th character still ends a piece of exactly 88.
        std::size_t cut = 0;
        for (std::size_t i = length; i >= 1; --i) {
            if (line[i] == U' ' && line[i - 1] != U' ') {
                cut = i;
                break;
            }
        }
        if (cut == 0) {
            pieces.emplace_back(line.substr(0, length));
            line.remove_prefix(length);
            continue;
        }
        pieces.emplace_back(line.substr(0, cut));
        while (cut < line.size() && line[cut] == U' ') ++cut;
        line.remove_prefix(cut);
        // Spaces that ended the line after a cut make no further empty line.
        if (line.empty()) return pieces;
    }
    pieces.emplace_back(line);
    return pieces;
}

bool is_heading_line(std::u32string_view line) {
    std::size_t letters = 0;
    for (const char32_t c : line) {
        const auto code = static_cast<UChar32>(c);
        if (!u_isalpha(code)) continue;
        if (u_isULowercase(code) || u_istitle(code) || !u_isUUppercase(code)) return false;
        ++letters;
    }
    return letters >= 2;
}

std::vector<std::u32string> pdf_lines(std::string_view text, std::size_t line_length) {
    std::vector<std::u32string> out;
    for (Line& line : document_lines(text, line_length)) out.push_back(std::move(line.text));
    return out;
}

PageFormat page_format(double width, double height) {
    PageFormat format;
    format.width = width;
    format.height = height;
    // The last line keeps one line step between its baseline and the foot's.
    const double last_baseline = height - FOOT_BASELINE - LINE_STEP;
    const double steps = std::floor((last_baseline - TOP_TO_FIRST_BASELINE) / LINE_STEP);
    const double lines = std::clamp(steps + 1, 1.0, static_cast<double>(LINES_PER_PAGE));
    format.lines_per_page = static_cast<std::size_t>(lines);
    const double room = width - 2.0 * LEFT_MARGIN;
    const double a4_room = A4_PAGE.width - 2.0 * LEFT_MARGIN;
    const double length = std::floor(static_cast<double>(LINE_LENGTH) * room / a4_room + 1e-9);
    format.line_length = static_cast<std::size_t>(std::clamp(length, 20.0, static_cast<double>(LINE_LENGTH)));
    return format;
}

std::vector<LaidOutPage> layout_pages(std::string_view text, const PageFormat& format) {
    const std::vector<Line> lines = document_lines(text, format.line_length);
    const std::size_t per_page = std::max<std::size_t>(format.lines_per_page, 1);
    std::vector<LaidOutPage> pages(1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::u32string>& page = pages.back().lines;
        const bool page_full = page.size() == per_page;
        const bool heading_at_foot =
            !page.empty() && page.size() == per_page - 1 && lines[i].heading && i + 1 < lines.size();
        const bool starts_page = page.empty() || page_full || heading_at_foot;
        // An empty line only separates; at the top of a page it would only push the text down.
        if (starts_page && lines[i].text.empty()) continue;
        if (page_full || heading_at_foot) pages.emplace_back();
        pages.back().lines.push_back(lines[i].text);
    }
    if (pages.size() > 1) {
        for (std::size_t n = 0; n < pages.size(); ++n) pages[n].foot = page_foot(n + 1, pages.size());
    }
    return pages;
}

}  // namespace cuivrelle
