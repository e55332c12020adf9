#include "export/pdf_writer.h"

#include <array>
#include <charconv>

#include "export/page_layout.h"

namespace cuivrelle {

namespace {

constexpr int PAGE_WIDTH = 595;
constexpr int PAGE_HEIGHT = 842;

constexpr std::string_view FONT_OBJECT =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five codes that hold no character.
constexpr std::array<char32_t, 32> WINANSI_HIGH = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char winansi_byte(char32_t c) {
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < WINANSI_HIGH.size(); ++i) {
        if (WINANSI_HIGH[i] != 0 && WINANSI_HIGH[i] == c) return static_cast<char>(0x80 + i);
    }
    // Helvetica has no glyph for control characters, so they are shown like any other unknown one.
    return '?';
}

void append_number(std::string& out, std::size_t value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void append_offset(std::string& out, std::size_t value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    const auto digits = static_cast<std::size_t>(result.ptr - buffer.data());
    if (digits < 10) out.append(10 - digits, '0');
    out.append(buffer.data(), result.ptr);
}

std::u32string escape_pdf_string(std::u32string_view line) {
    std::u32string out;
    out.reserve(line.size());
    for (char32_t c : line) {
        if (c == U'\\' || c == U'(' || c == U')') out += U'\\';
        out += c;
    }
    return out;
}

// Helvetica's advance widths in thousandths of the font size, for the WinAnsi bytes from 0x20 on
// (the bytes that no character takes are written "?" and never shown).
// clang-format off
constexpr std::array<int, 224> HELVETICA_WIDTHS = {
     278,  278,  355,  556,  556,  889,  667,  191,  333,  333,  389,  584,  278,  333,  278,  278,  // 0x20
     556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  278,  278,  584,  584,  584,  556,  // 0x30
    1015,  667,  667,  722,  722,  667,  611,  778,  722,  278,  500,  667,  556,  833,  722,  778,  // 0x40
     667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  278,  278,  278,  469,  556,  // 0x50
     333,  556,  556,  500,  556,  556,  278,  556,  556,  222,  222,  500,  222,  833,  556,  556,  // 0x60
     556,  556,  333,  500,  278,  556,  500,  722,  500,  500,  500,  334,  260,  334,  584,  556,  // 0x70
     556,  556,  222,  556,  333, 1000,  556,  556,  333, 1000,  667,  333, 1000,  556,  611,  556,  // 0x80
     556,  222,  222,  333,  333,  350,  556, 1000,  333, 1000,  500,  333,  944,  556,  500,  667,  // 0x90
     278,  333,  556,  556,  556,  556,  260,  556,  333,  737,  370,  556,  584,  333,  737,  333,  // 0xA0
     400,  584,  333,  333,  333,  556,  537,  278,  333,  333,  365,  556,  834,  834,  834,  611,  // 0xB0
     667,  667,  667,  667,  667,  667, 1000,  722,  667,  667,  667,  667,  278,  278,  278,  278,  // 0xC0
     722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,  // 0xD0
     556,  556,  556,  556,  556,  556,  889,  500,  556,  556,  556,  556,  278,  278,  278,  278,  // 0xE0
     556,  556,  556,  556,  556,  556,  556,  584,  611,  556,  556,  556,  556,  500,  556,  500,  // 0xF0
};
// clang-format on

// The width of WinAnsi bytes in thousandths of the font size.
int helvetica_width(std::string_view bytes) {
    int width = 0;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        width += code >= 0x20 ? HELVETICA_WIDTHS[code - 0x20] : HELVETICA_WIDTHS['?' - 0x20];
    }
    return width;
}

// The room for a line between the left margin and as much again on the right, in thousandths of
// a point.
constexpr int LINE_ROOM = (PAGE_WIDTH - 2 * LEFT_MARGIN) * 1000;

// The room of a column of a page of two: the first ends a little before the second starts.
constexpr int FIRST_COLUMN_ROOM = (SECOND_COLUMN_X - LEFT_MARGIN - 10) * 1000;
constexpr int SECOND_COLUMN_ROOM = (PAGE_WIDTH - LEFT_MARGIN - SECOND_COLUMN_X) * 1000;

// One column's text object: its lines one under the other from (x, y), each in `room(k)`.
template <typename Room>
void append_column(std::string& text, const std::vector<std::u32string>& lines, std::size_t x, std::size_t y,
                   Room room) {
    text += "BT\n/F1 ";
    append_number(text, TEXT_SIZE);
    text += " Tf\n";
    append_number(text, x);
    text += ' ';
    append_number(text, y);
    text += " Td\n";
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::u32string& line = lines[k];
        // A line of wide letters (capitals, "m", "W") can be wider than the page: it is narrowed
        // to fit, rather than cut off at the page's edge.
        const int width = helvetica_width(encode_winansi(line)) * TEXT_SIZE;
        const int line_room = room(k);
        const bool narrowed = width > line_room;
        if (narrowed) {
            append_number(text, static_cast<std::size_t>(static_cast<long long>(line_room) * 100 / width));
            text += " Tz\n";
        }
        text += '(';
        text += encode_winansi(escape_pdf_string(line));
        text += ") Tj\n";
        if (narrowed) text += "100 Tz\n";
        text += "0 -";
        append_number(text, LINE_STEP);
        text += " Td\n";
    }
    text += "ET";
}

std::string content_stream(const LaidOutPage& page) {
    std::string text;
    const bool two = !page.second.empty();
    append_column(text, page.lines, LEFT_MARGIN, PAGE_HEIGHT - TOP_TO_FIRST_BASELINE, [&](std::size_t k) {
        return two && k >= page.second_from ? FIRST_COLUMN_ROOM : LINE_ROOM;
    });
    if (two) {
        text += '\n';
        append_column(text, page.second, SECOND_COLUMN_X,
                      PAGE_HEIGHT - TOP_TO_FIRST_BASELINE - page.second_from * LINE_STEP,
                      [](std::size_t) { return SECOND_COLUMN_ROOM; });
    }

    if (!page.foot.empty()) {
        // The page number stands centred under the text, in a text object of its own so that it
        // does not depend on where the lines ended.
        const int width = helvetica_width(encode_winansi(page.foot));
        const int x = (PAGE_WIDTH * 1000 - width * FOOT_SIZE + 1000) / 2000;
        text += "\nBT\n/F1 ";
        append_number(text, FOOT_SIZE);
        text += " Tf\n";
        append_number(text, x);
        text += ' ';
        append_number(text, FOOT_BASELINE);
        text += " Td\n(";
        text += encode_winansi(page.foot);
        text += ") Tj\nET";
    }

    std::string object = "<< /Length ";
    append_number(object, text.size());
    object += " >>\nstream\n";
    object += text;
    object += "\nendstream";
    return object;
}

}  // namespace

std::string encode_winansi(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out += winansi_byte(c);
    return out;
}

std::u32string winansi_shown(std::u32string_view text) {
    std::u32string out(text);
    for (char32_t& c : out) {
        if (winansi_byte(c) == '?') c = U'?';
    }
    return out;
}

std::string build_basic_pdf(std::string_view text) {
    return build_pdf(layout_pages(text));
}

std::string build_pdf(std::span<const LaidOutPage> laid_out) {
    const std::size_t pages = laid_out.size();

    std::vector<std::string> objects;
    objects.reserve(2 * pages + 3);
    objects.emplace_back(FONT_OBJECT);
    const std::size_t font_number = objects.size();

    for (const LaidOutPage& page : laid_out) objects.push_back(content_stream(page));

    // Each page names its parent, so the tree's number has to be known before the pages exist.
    const std::size_t tree_number = objects.size() + 1 + pages;
    std::string kids;
    for (std::size_t page = 0; page < pages; ++page) {
        std::string object = "<< /Type /Page /Parent ";
        append_number(object, tree_number);
        object += " 0 R /MediaBox [0 0 ";
        append_number(object, PAGE_WIDTH);
        object += ' ';
        append_number(object, PAGE_HEIGHT);
        object += "] /Resources << /Font << /F1 ";
        append_number(object, font_number);
        object += " 0 R >> >> /Contents ";
        append_number(object, font_number + 1 + page);
        object += " 0 R >>";
        objects.push_back(std::move(object));
        if (!kids.empty()) kids += ' ';
        append_number(kids, objects.size());
        kids += " 0 R";
    }

    std::string tree = "<< /Type /Pages /Kids [" + kids + "] /Count ";
    append_number(tree, pages);
    tree += " >>";
    objects.push_back(std::move(tree));

    std::string catalog = "<< /Type /Catalog /Pages ";
    append_number(catalog, tree_number);
    catalog += " 0 R >>";
    objects.push_back(std::move(catalog));
    const std::size_t catalog_number = objects.size();

    std::string file = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    offsets.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        append_number(file, i + 1);
        file += " 0 obj\n";
        file += objects[i];
        file += "\nendobj\n";
    }

    const std::size_t xref_offset = file.size();
    file += "xref\n0 ";
    append_number(file, objects.size() + 1);
    file += "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        append_offset(file, offset);
        file += " 00000 n \n";
    }

    file += "trailer\n<< /Size ";
    append_number(file, objects.size() + 1);
    file += " /Root ";
    append_number(file, catalog_number);
    file += " 0 R >>\nstartxref\n";
    append_number(file, xref_offset);
    file += "\n%%EOF";
    return file;
}

}  // namespace cuivrelle
