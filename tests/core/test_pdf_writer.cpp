/*
 * Checks the PDF built from a text in stages: lines split and cut, lines laid out on pages,
 * characters encoded, then the bytes of the file. The helpers at the top are a small strict PDF
 * reader: read_layout finds the objects from the end of the file, page_streams walks from the
 * catalog to the content streams, and shown_lines and shown_foot take those streams apart. They
 * hold expectations of their own, so a test that merely reads a file also checks its structure.
 * The PdfReaders tests then write files to a temporary directory and put them to qpdf and
 * pdftotext, which must be installed.
 */
#include "export/pdf_writer.h"
#include "support/pdf_read_back.h"
#include "support/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "export/export_text.h"
#include "export/page_layout.h"
#include "recipes/collection.h"
#include "recipes/recipe.h"
#include "recipes/utf8.h"
#include "support/temp_appdata.h"

namespace {

using cuivrelle::testing::expect_qpdf_accepts;
using cuivrelle::testing::pdf_text_pages;
using cuivrelle::testing::quoted;
using cuivrelle::testing::require_tool;
using cuivrelle::testing::run;
using cuivrelle::testing::split;
using cuivrelle::testing::without_empty;

namespace fs = std::filesystem;
using cuivrelle::build_basic_pdf;
using cuivrelle::cut_line;
using cuivrelle::encode_winansi;
using cuivrelle::is_heading_line;
using cuivrelle::layout_pages;
using cuivrelle::pdf_lines;
using cuivrelle::winansi_shown;

// Reads decimal digits from pos and leaves pos on the first byte that is not one: for "413\n" at 0
// it returns 413 and moves pos to 3. Without a digit it records a failure, returns 0 and leaves
// pos where it was, so the caller goes on.
std::size_t parse_number(const std::string& s, std::size_t& pos) {
    std::size_t value = 0;
    const std::size_t start = pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') value = value * 10 + (s[pos++] - '0');
    EXPECT_GT(pos, start) << "number expected at byte " << start;
    return value;
}

// What a reader takes from the end of the file to find the objects.
struct Layout {
    std::vector<std::size_t> offsets;  // offsets[n - 1] is the offset of object n
    // Byte offset of the word "xref", which is also where the last object ends.
    std::size_t xref = 0;
    // Object number of the catalog, from /Root in the trailer, not a byte offset.
    std::size_t root = 0;
};

// Follows the file the way a reader does: startxref to the table, the table to each object.
// Everything between the objects has to be exactly where the table says.
void read_layout(const std::string& pdf, Layout& layout) {
    // ASSERT macros return from the function they stand in, which GoogleTest allows only where the
    // return type is void. That is why the result goes out through a reference, and why callers
    // look for a fatal failure before they use a layout that may be half filled.
    ASSERT_TRUE(pdf.starts_with("%PDF-1.4\n"));
    ASSERT_TRUE(pdf.ends_with("\n%%EOF"));
    const std::size_t startxref = pdf.rfind("\nstartxref\n");
    ASSERT_NE(startxref, std::string::npos);
    // The 11 bytes are "\nstartxref\n" itself, so pos lands on the first digit of the offset.
    std::size_t pos = startxref + 11;
    layout.xref = parse_number(pdf, pos);
    ASSERT_EQ(pdf.substr(pos), "\n%%EOF");

    // The table starts with entry 0, and the number read next is the count of entries, the free
    // entry 0 included. An offset past the end of the file makes compare throw, which fails the
    // test as well.
    ASSERT_EQ(pdf.compare(layout.xref, 7, "xref\n0 "), 0) << "startxref does not point at the table";
    pos = layout.xref + 7;
    const std::size_t size = parse_number(pdf, pos);
    ASSERT_EQ(pdf[pos++], '\n');
    // Two entries mean at least one real object, which the look at offsets.front() further down
    // relies on.
    ASSERT_GE(size, 2u);
    // Entries are exactly 20 bytes: 10 digits, a space, 5 digits, a space, the letter, and a space
    // with a line feed. Readers compute the place of an entry from that width, so one byte more or
    // less would shift the entries after it.
    ASSERT_EQ(pdf.compare(pos, 20, "0000000000 65535 f \n"), 0);
    pos += 20;
    for (std::size_t n = 1; n < size; ++n) {
        const std::string entry = pdf.substr(pos, 20);
        // substr gives a shorter text near the end of the file, so a truncated table is caught
        // here.
        ASSERT_EQ(entry.size(), 20u);
        ASSERT_EQ(entry.substr(10), " 00000 n \n") << "entry " << n;
        ASSERT_TRUE(
            std::all_of(entry.begin(), entry.begin() + 10, [](char c) { return c >= '0' && c <= '9'; }));
        std::size_t digits = 0;
        // Parsing stops at the space after the tenth digit; leading zeros do no harm, "0000000106"
        // gives 106.
        const std::size_t offset = parse_number(entry, digits);
        const std::string header = std::to_string(n) + " 0 obj\n";
        // The offset has to hit the object's own header: entry 2 must point at "2 0 obj\n", not
        // just at some object.
        ASSERT_EQ(pdf.compare(offset, header.size(), header), 0) << "entry " << n << " points at " << offset;
        layout.offsets.push_back(offset);
        pos += 20;
    }
    // The header "%PDF-1.4\n" is 9 bytes long, so object 1 follows it with nothing between.
    ASSERT_EQ(layout.offsets.front(), 9u);
    for (std::size_t n = 1; n < layout.offsets.size(); ++n) {
        ASSERT_LT(layout.offsets[n - 1], layout.offsets[n]);
        // "\nendobj\n" is 8 bytes, so object n ends right where the next one starts. Index n holds
        // the offset of object n + 1, which is why the message names n. object_text relies on this
        // gapless order to find where an object ends.
        ASSERT_EQ(pdf.compare(layout.offsets[n] - 8, 8, "\nendobj\n"), 0) << "object " << n;
    }
    ASSERT_EQ(pdf.compare(layout.xref - 8, 8, "\nendobj\n"), 0);

    // The loop has left pos just behind the last entry, where the trailer must begin. /Size
    // repeats the table's count, which is one more than the number of objects: 6 for five objects.
    const std::string trailer_start = "trailer\n<< /Size " + std::to_string(size) + " /Root ";
    ASSERT_EQ(pdf.compare(pos, trailer_start.size(), trailer_start), 0);
    pos += trailer_start.size();
    layout.root = parse_number(pdf, pos);
    // startxref is the index of the line feed before that word; the + 1 takes this line feed into
    // the compared text.
    ASSERT_EQ(pdf.substr(pos, startxref + 1 - pos), " 0 R >>\n");
}

// The text between "n 0 obj\n" and "\nendobj\n".
std::string object_text(const std::string& pdf, const Layout& layout, std::size_t n) {
    // The 7 bytes are " 0 obj\n", and the digits of n come on top. In the PDF of an empty text
    // object 1 starts at 9 and object 2 at 106, so the text runs from 9 + 1 + 7 = 17 to 106 - 8 =
    // 98, which is 81 bytes. Object 0 or a number past the last makes at() throw.
    const std::size_t start = layout.offsets.at(n - 1) + std::to_string(n).size() + 7;
    const std::size_t end = (n < layout.offsets.size() ? layout.offsets[n] : layout.xref) - 8;
    return pdf.substr(start, end - start);
}

// Returns n from the "n 0 R" that follows the first occurrence of key, so the key must carry its
// trailing space. A missing key gives 0, which stands for no object: object_text throws on it
// instead of reading a wrong one.
std::size_t reference_after(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    EXPECT_NE(at, std::string::npos) << key << " missing in " << text;
    if (at == std::string::npos) return 0;
    std::size_t pos = at + key.size();
    const std::size_t n = parse_number(text, pos);
    EXPECT_EQ(text.compare(pos, 4, " 0 R"), 0);
    return n;
}

// The stream text of a content stream object, after checking that /Length counts its bytes.
std::string stream_text(const std::string& object) {
    // "<< /Length " is 11 bytes, and so is " >>\nstream\n" behind the number.
    std::size_t pos = 11;
    EXPECT_EQ(object.compare(0, pos, "<< /Length "), 0) << object;
    const std::size_t length = parse_number(object, pos);
    EXPECT_EQ(object.compare(pos, 11, " >>\nstream\n"), 0);
    pos += 11;
    EXPECT_TRUE(object.ends_with("\nendstream"));
    // The last 10 bytes are "\nendstream"; the line feed in front of that word is not part of the
    // counted stream. For the empty page the object has 59 bytes and the stream starts at 11 + 2 +
    // 11 = 24, which leaves 59 - 24 - 10 = 25, the /Length written there.
    const std::string text = object.substr(pos, object.size() - pos - 10);
    EXPECT_EQ(length, text.size());
    return text;
}

// The stream texts of the pages, found through the catalog, the page tree and each page's /Contents.
std::vector<std::string> page_streams(const std::string& pdf) {
    Layout layout;
    read_layout(pdf, layout);
    // This function returns a value, so it cannot use ASSERT itself. It asks GoogleTest whether
    // read_layout gave up and returns no streams rather than follow offsets that were not all
    // read.
    if (::testing::Test::HasFatalFailure()) return {};
    const std::size_t tree = reference_after(object_text(pdf, layout, layout.root), "/Type /Catalog /Pages ");
    const std::string tree_text = object_text(pdf, layout, tree);
    std::vector<std::string> streams;
    std::size_t pos = tree_text.find("/Kids [");
    EXPECT_NE(pos, std::string::npos);
    pos += 7;
    // Walks the references of "/Kids [4 0 R 5 0 R]": a number, the four bytes " 0 R", then a space
    // unless the bracket closes. The order of the references is the page order, so the streams
    // come back in reading order.
    while (pos < tree_text.size() && tree_text[pos] != ']') {
        const std::size_t page = parse_number(tree_text, pos);
        EXPECT_EQ(tree_text.compare(pos, 4, " 0 R"), 0);
        pos += 4;
        if (tree_text[pos] == ' ') ++pos;
        const std::string page_text = object_text(pdf, layout, page);
        // The links must hold in both directions, the page naming the tree that lists it, and its
        // font must be object 1, which the pages share.
        EXPECT_EQ(reference_after(page_text, "/Parent "), tree);
        EXPECT_EQ(reference_after(page_text, "/F1 "), 1u);
        streams.push_back(stream_text(object_text(pdf, layout, reference_after(page_text, "/Contents "))));
    }
    // pos stands on the closing bracket here, so this compares the rest of the tree and checks
    // /Count against the pages really found.
    EXPECT_EQ(tree_text.substr(pos), "] /Count " + std::to_string(streams.size()) + " >>");
    return streams;
}

// A page's stream: the text object of its lines, then that of its foot when it has one.
struct StreamParts {
    std::string lines;
    std::string foot;
};

// The first text object keeps its closing "ET" (split + 3) and the second starts at its own "BT"
// (split + 4, past the line feed). A stream with one text object comes back whole as lines, with
// an empty foot.
StreamParts stream_parts(const std::string& stream) {
    const std::size_t split = stream.find("\nET\nBT\n");
    if (split == std::string::npos) return {stream, {}};
    return {stream.substr(0, split + 3), stream.substr(split + 4)};
}

// The page number at the foot of a stream, still escaped, after checking its operators; empty
// when there is none.
std::string shown_foot(const std::string& stream) {
    const std::string foot = stream_parts(stream).foot;
    if (foot.empty()) return {};
    const std::string start = "BT\n/F1 9 Tf\n";
    EXPECT_TRUE(foot.starts_with(start)) << foot;
    std::size_t pos = start.size();
    const std::size_t x = parse_number(foot, pos);
    // Centred on the page, which is 595 points wide.
    EXPECT_GT(x, 260u);
    // A wider text starts further left. In 9-point Helvetica "Page 1 / 2" is about 41 points wide,
    // so centred it starts near (595 - 41) / 2 = 277, inside the range.
    EXPECT_LT(x, 280u);
    // The foot's baseline is 40 points above the lower edge of the page.
    EXPECT_EQ(foot.compare(pos, 6, " 40 Td"), 0) << foot;
    const std::size_t open = foot.find("\n(", pos);
    EXPECT_NE(open, std::string::npos);
    if (open == std::string::npos) return {};
    EXPECT_TRUE(foot.ends_with(") Tj\nET")) << foot;
    // open is the line feed before the bracket, so the text starts two bytes on; the 7 bytes cut
    // at the end are ") Tj\nET".
    return foot.substr(open + 2, foot.size() - open - 2 - 7);
}

// The scale stays at 100 when the stream sets none, as that is the horizontal scaling a PDF page
// starts with.
struct ShownLine {
    std::string text;         // still escaped
    std::size_t scale = 100;  // the horizontal scaling in percent: below 100 for a narrowed line
};

// The lines shown by a content stream, after checking the operators around them.
std::vector<ShownLine> shown_lines_scaled(const std::string& stream) {
    const std::string text = stream_parts(stream).lines;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts are kept, and the last part, which has no line feed behind it, is added after
    // the loop. The checks below go by position, so a dropped part would shift them.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    parts.push_back(text.substr(start));
    std::vector<ShownLine> lines;
    // Four parts are the least a page can have: BT, the font, the starting position and ET. An
    // empty page has exactly these, and the loop below then finds nothing to read.
    EXPECT_GE(parts.size(), 4u);
    if (parts.size() < 4) return lines;
    EXPECT_EQ(parts[0], "BT");
    EXPECT_EQ(parts[1], "/F1 12 Tf");
    EXPECT_EQ(parts[2], "50 800 Td");
    EXPECT_EQ(parts.back(), "ET");
    // The loop moves i itself because lines differ in length: a plain line takes two parts, the
    // text and the move down, a narrowed one four, with a Tz before and after the text.
    for (std::size_t i = 3; i + 1 < parts.size();) {
        ShownLine line;
        if (parts[i].ends_with(" Tz")) {
            std::size_t pos = 0;
            line.scale = parse_number(parts[i], pos);
            EXPECT_EQ(parts[i].substr(pos), " Tz");
            // A scaling of 100 or more would be needless or would widen the line, so it must not
            // be written.
            EXPECT_LT(line.scale, 100u);
            ++i;
        }
        EXPECT_TRUE(parts[i].starts_with("(") && parts[i].ends_with(") Tj")) << parts[i];
        // Cuts the opening bracket and the four bytes ") Tj".
        line.text = parts[i].substr(1, parts[i].size() - 5);
        ++i;
        if (line.scale != 100) {
            // Tz stays in force until it is set again, so without this reset the lines after a
            // narrowed one would be narrowed too.
            EXPECT_EQ(parts.at(i++), "100 Tz");
        }
        // Td moves relative to the start of the current line, so x stays 0 and the step is 17
        // points down. at() throws when a part is missing instead of reading past the end.
        EXPECT_EQ(parts.at(i++), "0 -17 Td");
        lines.push_back(line);
    }
    return lines;
}

// Drops the scaling but still runs the operator checks of shown_lines_scaled.
std::vector<std::string> shown_lines(const std::string& stream) {
    std::vector<std::string> lines;
    for (const ShownLine& line : shown_lines_scaled(stream)) lines.push_back(line.text);
    return lines;
}

// The line feed after the last line opens no further line, so pdf_lines finds exactly count lines
// in the result.
std::string numbered_lines(std::size_t count) {
    std::string text;
    for (std::size_t i = 1; i <= count; ++i) text += "L" + std::to_string(i) + "\n";
    return text;
}

// --- Lines ---------------------------------------------------------------------------------------

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::u32string> lines;
};

// GoogleTest finds this overload by the type of its argument, so it must stay in the namespace of
// SplitCase. A failure then shows the case by name.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class LinesSplit : public ::testing::TestWithParam<SplitCase> {};

// pdf_lines is called without a length and so uses its default, the 88 characters tested further
// down.
TEST_P(LinesSplit, GivesTheLinesBetweenBoundaries) {
    EXPECT_EQ(pdf_lines(GetParam().text), GetParam().lines);
}

// The lambda turns the case name into the test's name, so names must be unique and made of
// letters, digits and underscores. Literals such as "b\x1F" "c" are split because a hex escape
// swallows the hex digits that follow: "\x1Fc" would be a single character.
INSTANTIATE_TEST_SUITE_P(
    Pdf, LinesSplit,
    ::testing::Values(SplitCase{"empty", "", {}}, SplitCase{"no_boundary", "abc", {U"abc"}},
                      SplitCase{"final_boundary_starts_nothing", "a\n\nb\n", {U"a", U"", U"b"}},
                      SplitCase{"lone_boundary", "\n", {U""}},
                      SplitCase{"two_boundaries", "\n\n", {U"", U""}},
                      SplitCase{"leading_boundary", "\na", {U"", U"a"}},
                      SplitCase{"crlf_is_one", "a\r\nb\r\n", {U"a", U"b"}},
                      SplitCase{"cr_cr", "a\r\rb", {U"a", U"", U"b"}},
                      SplitCase{"lf_cr_is_two", "a\n\rb", {U"a", U"", U"b"}},
                      SplitCase{"cr_then_crlf", "a\r\r\nb", {U"a", U"", U"b"}},
                      SplitCase{"tab_is_a_space_us_stays",
                                "a\tb\x1F"
                                "c",
                                {U"a b\x1F"
                                 U"c"}},
                      SplitCase{"accents_kept", "crème\nbrûlée", {U"crème", U"brûlée"}},
                      SplitCase{"invalid_utf8",
                                "a\xFF"
                                "b",
                                {U"a\uFFFD"
                                 U"b"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(PdfLines, SplitsAtEveryBoundaryCharacter) {
    // "\r\n" is listed as one boundary, so the doubled form below must give one empty line, not
    // three. "\xC2\x85" is U+0085 in UTF-8; its neighbours U+0084 and U+0086 are tested below as
    // ordinary characters.
    const std::vector<std::string> boundaries = {"\n",   "\r",   "\r\n",     "\v",     "\f",    "\x1C",
                                                 "\x1D", "\x1E", "\xC2\x85", "\u2028", "\u2029"};
    for (const std::string& b : boundaries) {
        SCOPED_TRACE(::testing::PrintToString(b));
        EXPECT_EQ(pdf_lines("a" + b + "b"), (std::vector<std::u32string>{U"a", U"b"}));
        EXPECT_EQ(pdf_lines("a" + b + b + "b"), (std::vector<std::u32string>{U"a", U"", U"b"}));
        // A boundary ends a line and does not start one, so the text has no empty last line.
        EXPECT_EQ(pdf_lines("a" + b), (std::vector<std::u32string>{U"a"}));
    }
    // Neighbours of the boundaries that are ordinary characters.
    for (const std::string other : {"\x1F", "\xC2\x84", "\xC2\x86", "\u2027", "\u202A"}) {
        SCOPED_TRACE(::testing::PrintToString(other));
        EXPECT_EQ(pdf_lines("a" + other + "b").size(), 1u);
    }
}

// Without a space there is nowhere to break, so the cut falls at exactly 88. A text of 176 gives
// two full pieces and no empty third one; 177 leaves one character over.
TEST(PdfLines, CutsLongLinesIntoPiecesOf88CodePoints) {
    const std::u32string a88(88, U'a');
    EXPECT_EQ(pdf_lines(std::string(88, 'a')), (std::vector<std::u32string>{a88}));
    EXPECT_EQ(pdf_lines(std::string(89, 'a')), (std::vector<std::u32string>{a88, U"a"}));
    EXPECT_EQ(pdf_lines(std::string(176, 'a')), (std::vector<std::u32string>{a88, a88}));
    EXPECT_EQ(pdf_lines(std::string(177, 'a')), (std::vector<std::u32string>{a88, a88, U"a"}));

    // Counting is by code point, so two-byte and four-byte characters are not cut apart.
    std::string accents;
    for (int i = 0; i < 89; ++i) accents += "é";
    EXPECT_EQ(pdf_lines(accents), (std::vector<std::u32string>{std::u32string(88, U'é'), U"é"}));
    std::string emoji;
    for (int i = 0; i < 90; ++i) emoji += "😀";
    // 90 characters of four bytes each give 88 and 2; counting bytes would cut after 22 of them.
    EXPECT_EQ(pdf_lines(emoji), (std::vector<std::u32string>{std::u32string(88, U'😀'), U"😀😀"}));

    // Each line is cut on its own: the count starts again after a boundary.
    EXPECT_EQ(pdf_lines(std::string(89, 'a') + "\n" + std::string(88, 'b') + "\n\n"),
              (std::vector<std::u32string>{a88, U"a", std::u32string(88, U'b'), U""}));
}

struct CutCase {
    const char* name;
    std::u32string line;
    std::vector<std::u32string> pieces;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

std::u32string repeat(char32_t c, std::size_t n) {
    return std::u32string(n, c);
}

// Runs each CutCase through cut_line alone and then through pdf_lines.
class LinesCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(LinesCut, BreaksBetweenWords) {
    EXPECT_EQ(cut_line(GetParam().line), GetParam().pieces);
    // The same through the whole splitting, in a line among others.
    std::vector<std::u32string> expected = {U"avant"};
    // With a line before and after, a piece that was lost, doubled or joined to its neighbour
    // would shift the whole list.
    expected.insert(expected.end(), GetParam().pieces.begin(), GetParam().pieces.end());
    expected.push_back(U"après");
    EXPECT_EQ(pdf_lines("avant\n" + cuivrelle::encode_utf8(GetParam().line) + "\naprès"), expected);
}

// The lengths sit right at the limit. In space_at_88_is_the_last_within the 88th character is the
// space, so 87 letters stay and "bc" moves on. In word_of_100_after_a_word the break after "mot"
// comes first, then 88 letters, and the remaining 12 share a line with "fin". In
// indent_kept_on_the_first_piece a break at the indent would leave a blank piece, so the word
// itself is cut after 4 + 84 characters.
INSTANTIATE_TEST_SUITE_P(
    Pdf, LinesCut,
    ::testing::Values(
        CutCase{"short_line_whole", U"jusqu'à consistance", {U"jusqu'à consistance"}},
        CutCase{"exactly_88",
                repeat(U'a', 40) + U" " + repeat(U'b', 47),
                {repeat(U'a', 40) + U" " + repeat(U'b', 47)}},
        CutCase{"break_at_last_space_within_88",
                repeat(U'a', 50) + U" " + repeat(U'b', 30) + U" jusqu'à",
                {repeat(U'a', 50) + U" " + repeat(U'b', 30), U"jusqu'à"}},
        CutCase{"space_just_after_88", repeat(U'a', 88) + U" suite", {repeat(U'a', 88), U"suite"}},
        CutCase{"space_at_88_is_the_last_within", repeat(U'a', 87) + U" bc", {repeat(U'a', 87), U"bc"}},
        CutCase{"word_of_100", repeat(U'x', 100), {repeat(U'x', 88), repeat(U'x', 12)}},
        CutCase{"word_of_100_after_a_word",
                U"mot " + repeat(U'x', 100) + U" fin",
                {U"mot", repeat(U'x', 88), repeat(U'x', 12) + U" fin"}},
        CutCase{
            "punctuation_stays_with_its_word", repeat(U'a', 83) + U" mots.", {repeat(U'a', 83), U"mots."}},
        CutCase{"lone_full_stop_stays", repeat(U'a', 86) + U" b.", {repeat(U'a', 86), U"b."}},
        CutCase{"several_spaces_go_to_neither_piece",
                repeat(U'a', 60) + U"     " + repeat(U'b', 30),
                {repeat(U'a', 60), repeat(U'b', 30)}},
        CutCase{
            "spaces_across_the_88th", repeat(U'a', 86) + U"      " + U"bout", {repeat(U'a', 86), U"bout"}},
        CutCase{"trailing_spaces_make_no_line", repeat(U'a', 88) + U"    ", {repeat(U'a', 88)}},
        CutCase{"indent_kept_on_the_first_piece",
                U"    " + repeat(U'a', 90),
                {U"    " + repeat(U'a', 84), repeat(U'a', 6)}},
        CutCase{"non_breaking_space_does_not_break",
                repeat(U'a', 80) + U" ok\u00A0:" + repeat(U'c', 10),
                {repeat(U'a', 80), U"ok\u00A0:" + repeat(U'c', 10)}},
        CutCase{"three_pieces",
                repeat(U'a', 70) + U" " + repeat(U'b', 70) + U" " + repeat(U'c', 70),
                {repeat(U'a', 70), repeat(U'b', 70), repeat(U'c', 70)}}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST(PdfLines, NoPieceIsLongerThan88OrEndsWithASpace) {
    // A long French sentence, cut again and again: every word comes back whole and in order.
    std::u32string text;
    for (int i = 0; i < 40; ++i)
        text += U"Pétrir jusqu'à obtenir une pâte lisse, puis l'aplatir (voir 2.) ; ";
    // Takes off the final space, which a cut would drop and the comparison at the end would miss.
    text.pop_back();
    const std::vector<std::u32string> pieces = cut_line(text);
    std::u32string joined;
    for (const std::u32string& piece : pieces) {
        EXPECT_LE(piece.size(), 88u);
        EXPECT_FALSE(piece.empty());
        EXPECT_NE(piece.back(), U' ');
        EXPECT_NE(piece.front(), U' ');
        // A break removes the space it falls on. The sentence has single spaces only, so putting
        // one back between pieces must give the text again.
        if (!joined.empty()) joined += U' ';
        joined += piece;
    }
    EXPECT_EQ(joined, text);
}

// Digits, spaces and signs do not spoil a heading, but one small letter does, as in "INGRÉDIENTs".
// "T45" shows that a single capital beside digits is not enough, and "ǅ" is a titlecase letter,
// neither capital nor small. layout_pages relies on this test to decide what may not stand last on
// a page.
TEST(PdfLines, TellsHeadingsByTheirCapitals) {
    for (const std::u32string heading :
         {U"INGRÉDIENTS", U"MÉTHODE", U"CONSEILS", U"LISTE COURSES", U"ÉTAPE 2", U"CRÈME & ŒUFS :"}) {
        EXPECT_TRUE(is_heading_line(heading)) << cuivrelle::encode_utf8(heading);
    }
    for (const std::u32string other :
         {U"", U"Pour la pâte", U"INGRÉDIENTs", U"T45", U"12 €", U"• 9 g sel", U"ǅǅ"}) {
        EXPECT_FALSE(is_heading_line(other)) << cuivrelle::encode_utf8(other);
    }
}

// --- Pages ---------------------------------------------------------------------------------------

// A document described line by line: "-" an empty line, "H" a heading, "T" a line of text; the
// lines get numbers so that each page's lines can be told apart.
std::string document(const std::string& kinds) {
    std::string text;
    // The number is the line's place in the text counted from 1, empty lines included, so "--T"
    // after 42 lines gives "ligne 45".
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == 'H') text += "TITRE " + std::to_string(i + 1);
        if (kinds[i] == 'T') text += "ligne " + std::to_string(i + 1);
        text += '\n';
    }
    return text;
}

std::string repeat_kind(char kind, std::size_t n) {
    return std::string(n, kind);
}

// One character of kinds stands for one line of the text that document() builds.
struct PagesCase {
    const char* name;
    std::string kinds;
    // For each page: the number of its lines, and its first line.
    std::vector<std::pair<std::size_t, std::string>> pages;
};

void PrintTo(const PagesCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutPages : public ::testing::TestWithParam<PagesCase> {};

TEST_P(LayoutPages, KeepsHeadingsWithTheirTextAndStartsNoPageEmpty) {
    const auto pages = layout_pages(document(GetParam().kinds));
    // Fatal, because the loop below indexes both lists by the same n.
    ASSERT_EQ(pages.size(), GetParam().pages.size());
    for (std::size_t n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        EXPECT_EQ(pages[n].lines.size(), GetParam().pages[n].first);
        const std::string first =
            pages[n].lines.empty() ? "" : cuivrelle::encode_utf8(pages[n].lines.front());
        EXPECT_EQ(first, GetParam().pages[n].second);
        EXPECT_LE(pages[n].lines.size(), 42u);
        if (!pages[n].lines.empty()) {
            EXPECT_FALSE(pages[n].lines.front().empty());
        }
        // The last page is left out: a heading that ends the text has nothing to move along with.
        if (n + 1 < pages.size()) {
            EXPECT_FALSE(is_heading_line(pages[n].lines.back()));
        }
        const std::string foot =
            pages.size() > 1 ? "Page " + std::to_string(n + 1) + " / " + std::to_string(pages.size()) : "";
        EXPECT_EQ(cuivrelle::encode_utf8(pages[n].foot), foot);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pdf, LayoutPages,
    ::testing::Values(
        PagesCase{"empty_text", "", {{0, ""}}}, PagesCase{"only_empty_lines", "---", {{0, ""}}},
        PagesCase{"one_page_full", repeat_kind('T', 42), {{42, "ligne 1"}}},
        PagesCase{"heading_on_line_42_goes_with_its_text",
                  repeat_kind('T', 41) + "HTT",
                  {{41, "ligne 1"}, {3, "TITRE 42"}}},
        PagesCase{"empty_line_and_heading_at_the_foot",
                  repeat_kind('T', 40) + "-HT",
                  {{41, "ligne 1"}, {2, "TITRE 42"}}},
        PagesCase{
            "heading_on_line_41_stays", repeat_kind('T', 40) + "HTT", {{42, "ligne 1"}, {1, "ligne 43"}}},
        PagesCase{"heading_that_ends_the_text_stays", repeat_kind('T', 41) + "H", {{42, "ligne 1"}}},
        PagesCase{"text_line_on_42_stays", repeat_kind('T', 43), {{42, "ligne 1"}, {1, "ligne 43"}}},
        PagesCase{"empty_line_at_a_page_start_left_out",
                  repeat_kind('T', 42) + "--T",
                  {{42, "ligne 1"}, {1, "ligne 45"}}},
        PagesCase{"empty_lines_after_the_last_page_add_none", repeat_kind('T', 42) + "--", {{42, "ligne 1"}}},
        PagesCase{"empty_first_line_left_out", "-TT", {{2, "ligne 2"}}},
        PagesCase{"heading_on_line_42_of_page_2",
                  repeat_kind('T', 83) + "HT",
                  {{42, "ligne 1"}, {41, "ligne 43"}, {2, "TITRE 84"}}},
        PagesCase{
            "three_pages", repeat_kind('T', 100), {{42, "ligne 1"}, {42, "ligne 43"}, {16, "ligne 85"}}}),
    [](const ::testing::TestParamInfo<PagesCase>& info) { return info.param.name; });

TEST(PdfPages, RecipeHeadingAtThePageFootMovesWithItsText) {
    // "LISTE COURSES" on line 42 of page 1, as a long method puts it.
    cuivrelle::Recipe r;
    r.title = "Essai";
    r.country = "France";
    r.region = "Bretagne";
    r.category = "Cuisine";
    r.type = "Plat";
    r.difficulty = "Facile";
    r.time = "1 h";
    r.servings = "4";
    r.ingredients = "farine";
    std::string steps;
    for (int i = 1; i <= 22; ++i) steps += std::to_string(i) + ". Mélanger.\n";
    r.steps = steps + "23. Cuire.";
    r.tips = "Servir tiède.";
    r.shopping = "Farine.";
    const std::string text = cuivrelle::build_export_text(r);
    ASSERT_EQ(pdf_lines(text).at(41), U"LISTE COURSES") << "the heading is no longer on line 42";
    const auto pages = layout_pages(text);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].lines.size(), 41u);
    EXPECT_EQ(pages[0].lines.back(), U"");
    EXPECT_EQ(pages[1].lines, (std::vector<std::u32string>{U"LISTE COURSES", U"Farine."}));
}

// --- Encoding ------------------------------------------------------------------------------------

TEST(PdfEncoding, MapsEveryWinAnsiCharacterToItsByte) {
    // The 27 characters whose byte differs from their code point. They fill the range 0x80 to 0x9F
    // except for 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
    const std::vector<std::pair<char32_t, unsigned char>> high = {
        {U'€', 0x80}, {U'‚', 0x82}, {U'ƒ', 0x83}, {U'„', 0x84}, {U'…', 0x85}, {U'†', 0x86}, {U'‡', 0x87},
        {U'ˆ', 0x88}, {U'‰', 0x89}, {U'Š', 0x8A}, {U'‹', 0x8B}, {U'Œ', 0x8C}, {U'Ž', 0x8E}, {U'‘', 0x91},
        {U'’', 0x92}, {U'“', 0x93}, {U'”', 0x94}, {U'•', 0x95}, {U'–', 0x96}, {U'—', 0x97}, {U'˜', 0x98},
        {U'™', 0x99}, {U'š', 0x9A}, {U'›', 0x9B}, {U'œ', 0x9C}, {U'ž', 0x9E}, {U'Ÿ', 0x9F}};
    for (const auto& [c, byte] : high) {
        EXPECT_EQ(encode_winansi(std::u32string(1, c)), std::string(1, static_cast<char>(byte)))
            << "U+" << std::hex << static_cast<unsigned>(c);
    }
    // Outside 0x7F to 0x9F the byte equals the code point, as in Latin-1.
    for (char32_t c = 0x20; c <= 0xFF; ++c) {
        if (c >= 0x7F && c <= 0x9F) continue;
        EXPECT_EQ(encode_winansi(std::u32string(1, c)), std::string(1, static_cast<char>(c)))
            << "U+" << std::hex << static_cast<unsigned>(c);
    }

    // Nothing else gets a byte of its own: scanning all of Unicode finds exactly these characters.
    std::u32string all(0x110000, U'\0');
    for (char32_t c = 0; c < all.size(); ++c) all[c] = c;
    const std::string bytes = encode_winansi(all);
    ASSERT_EQ(bytes.size(), all.size());
    // One byte per code point, so the bytes that are not a question mark can be counted. Expected
    // are 95 printable ASCII characters less "?" itself, which cannot be told from a replacement,
    // then 96 from U+00A0 to U+00FF and the 27 above: 94 + 96 + 27 = 217.
    EXPECT_EQ(
        static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](char b) { return b != '?'; })),
        (0x7E - 0x20 + 1 - 1) + (0xFF - 0xA0 + 1) + high.size());
}

TEST(PdfEncoding, ShowsAQuestionMarkForWhatTheFontCannotShow) {
    EXPECT_EQ(encode_winansi(U"\t\x01\x1F\x7F"), "????");
    // A code point such as U+0080 must not slip through as byte 0x80, which would show a euro
    // sign.
    EXPECT_EQ(encode_winansi(U"\x80\x81\x8D\x8F\x90\x9D\x9F"), "???????");
    // "ƀ" is U+0180 and "ł" is U+0142: keeping just the low byte would give 0x80 and "B" instead
    // of a question mark.
    EXPECT_EQ(encode_winansi(U"ł😀\uFFFDƀ"), "????");
    EXPECT_EQ(encode_winansi(U"Aé?"), "A\xE9?");
}

// --- The file ------------------------------------------------------------------------------------

TEST(PdfBuild, EmptyTextGivesOneEmptyPageExactly) {
    const std::string pdf = build_basic_pdf("");
    // Written out byte for byte, so a change of one space moves the offsets in the table. /Length
    // 25 is 3 bytes for "BT\n", 10 for the font, 10 for the position and 2 for "ET".
    const std::string expected =
        "%PDF-1.4\n"
        "1 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n"
        "2 0 obj\n<< /Length 25 >>\nstream\nBT\n/F1 12 Tf\n50 800 Td\nET\nendstream\nendobj\n"
        "3 0 obj\n<< /Type /Page /Parent 4 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 1 0 R >> "
        ">> "
        "/Contents 2 0 R >>\nendobj\n"
        "4 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
        "5 0 obj\n<< /Type /Catalog /Pages 4 0 R >>\nendobj\n"
        "xref\n0 6\n"
        "0000000000 65535 f \n"
        "0000000009 00000 n \n"
        "0000000106 00000 n \n"
        "0000000181 00000 n \n"
        "0000000307 00000 n \n"
        "0000000364 00000 n \n"
        "trailer\n<< /Size 6 /Root 5 0 R >>\nstartxref\n413\n%%EOF";
    EXPECT_EQ(pdf, expected);

    Layout layout;
    ASSERT_NO_FATAL_FAILURE(read_layout(pdf, layout));
    // The same numbers stand in the literal above, so this also checks read_layout, on which the
    // later tests depend.
    EXPECT_EQ(layout.offsets, (std::vector<std::size_t>{9, 106, 181, 307, 364}));
    EXPECT_EQ(layout.xref, 413u);
    EXPECT_EQ(layout.root, 5u);
    // The file's length in bytes, which merely happens to equal the page's width in points.
    EXPECT_EQ(pdf.size(), 595u);
    const std::vector<std::string> streams = page_streams(pdf);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].size(), 25u);
    EXPECT_TRUE(shown_lines(streams[0]).empty());
}

TEST(PdfBuild, WritesEachLineThenMovesDown) {
    // The empty line is still written, as "() Tj", and the move down also follows the last line,
    // so each line of the text takes the same steps.
    const std::vector<std::string> streams = page_streams(build_basic_pdf("a\n\nb\n"));
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0],
              "BT\n/F1 12 Tf\n50 800 Td\n(a) Tj\n0 -17 Td\n() Tj\n0 -17 Td\n(b) Tj\n0 -17 Td\nET");
}

struct PagingCase {
    std::size_t lines;
    std::vector<std::size_t> per_page;
};

void PrintTo(const PagingCase& c, std::ostream* os) {
    *os << c.lines << " lines";
}

class BuildPaging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(BuildPaging, Puts42LinesOnEachPageInOrder) {
    const std::string pdf = build_basic_pdf(numbered_lines(GetParam().lines));
    const std::vector<std::string> streams = page_streams(pdf);
    ASSERT_EQ(streams.size(), GetParam().per_page.size());
    // Counts on across the pages, so a line lost or doubled at a page break shows up on the next
    // page.
    std::size_t next = 1;
    for (std::size_t page = 0; page < streams.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const std::vector<std::string> lines = shown_lines(streams[page]);
        ASSERT_EQ(lines.size(), GetParam().per_page[page]);
        for (const std::string& line : lines) EXPECT_EQ(line, "L" + std::to_string(next++));
        // A single page carries no number; each page of several carries its own.
        EXPECT_EQ(shown_foot(streams[page]),
                  streams.size() == 1
                      ? ""
                      : "Page " + std::to_string(page + 1) + " / " + std::to_string(streams.size()));
    }

    // Objects in their numbering: font, the P streams, the P pages, the tree, the catalog.
    const std::size_t p = streams.size();
    Layout layout;
    ASSERT_NO_FATAL_FAILURE(read_layout(pdf, layout));
    // With P pages there are 2P + 3 objects. For two pages: font 1, streams 2 and 3, pages 4 and
    // 5, tree 6, catalog 7.
    ASSERT_EQ(layout.offsets.size(), 2 * p + 3);
    EXPECT_EQ(layout.root, 2 * p + 3);
    EXPECT_TRUE(object_text(pdf, layout, 1).starts_with("<< /Type /Font "));
    for (std::size_t k = 0; k < p; ++k) {
        EXPECT_TRUE(object_text(pdf, layout, 2 + k).starts_with("<< /Length "));
        // Page k is object P + 2 + k and must use stream 2 + k, so the two runs of objects stay in
        // step.
        EXPECT_EQ(reference_after(object_text(pdf, layout, p + 2 + k), "/Contents "), 2 + k);
    }
    EXPECT_TRUE(object_text(pdf, layout, 2 * p + 2).starts_with("<< /Type /Pages "));
}

// The counts lie on both sides of a full page: 84 lines fill two pages without opening a third, 85
// open it, and 200 leave 200 - 4 * 42 = 32 for the fifth.
INSTANTIATE_TEST_SUITE_P(Pdf, BuildPaging,
                         ::testing::Values(PagingCase{1, {1}}, PagingCase{41, {41}}, PagingCase{42, {42}},
                                           PagingCase{43, {42, 1}}, PagingCase{84, {42, 42}},
                                           PagingCase{85, {42, 42, 1}},
                                           PagingCase{200, {42, 42, 42, 42, 32}}));

TEST(PdfBuild, FortyThreeLinesNumberTheObjectsOfTwoPages) {
    const std::string pdf = build_basic_pdf(numbered_lines(43));
    Layout layout;
    ASSERT_NO_FATAL_FAILURE(read_layout(pdf, layout));
    ASSERT_EQ(layout.offsets.size(), 7u);
    // The page objects differ in nothing but their /Contents reference, so the shared middle part
    // is built once.
    const std::string page = " /MediaBox [0 0 595 842] /Resources << /Font << /F1 1 0 R >> >> /Contents ";
    EXPECT_EQ(object_text(pdf, layout, 4), "<< /Type /Page /Parent 6 0 R" + page + "2 0 R >>");
    EXPECT_EQ(object_text(pdf, layout, 5), "<< /Type /Page /Parent 6 0 R" + page + "3 0 R >>");
    EXPECT_EQ(object_text(pdf, layout, 6), "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>");
    EXPECT_EQ(object_text(pdf, layout, 7), "<< /Type /Catalog /Pages 6 0 R >>");
    // Seven objects and the free entry 0 make a /Size of 8.
    EXPECT_NE(pdf.find("trailer\n<< /Size 8 /Root 7 0 R >>\n"), std::string::npos);
}

TEST(PdfBuild, LongLinesBecomeSeveralLinesOfTheStream) {
    for (const std::size_t length : {88u, 89u, 177u}) {
        SCOPED_TRACE(length);
        const std::vector<std::string> streams = page_streams(build_basic_pdf(std::string(length, 'x')));
        ASSERT_EQ(streams.size(), 1u);
        const std::vector<std::string> lines = shown_lines(streams[0]);
        // Division rounded up: 88 gives 175 / 88 = 1, 89 gives 2 and 177 gives 264 / 88 = 3 lines.
        ASSERT_EQ(lines.size(), (length + 87) / 88);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The last line holds what is left: for 177 letters that is 177 - 88 * 2 = 1.
            EXPECT_EQ(lines[i], std::string(i + 1 < lines.size() ? 88 : length - 88 * i, 'x'));
        }
    }
}

TEST(PdfBuild, EscapesAndEncodesEachLine) {
    struct Case {
        std::string line;
        std::string shown;
    };
    // The backslash must be escaped along with the brackets: the two characters "\(" become four,
    // "\\\(". "c\x92" is kept apart from "est" because "e" would be read as another hex digit of
    // the escape.
    const std::vector<Case> cases = {
        {"Bœuf (à la) \\ crème • 1",
         "B\x9C"
         "uf \\(\xE0 la\\) \\\\ cr\xE8me \x95 1"},
        {"\\(", "\\\\\\("},
        {"))((", "\\)\\)\\(\\("},
        {"😀 ł", "? ?"},
        {"tab\there", "tab here"},
        {"bad \xFF byte", "bad ? byte"},
        {"12 € – c’est « prêt »",
         "12 \x80 \x96 c\x92"
         "est \xAB pr\xEAt \xBB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<std::string> streams = page_streams(build_basic_pdf(c.line));
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(shown_lines(streams[0]), std::vector<std::string>{c.shown});
    }
    const std::string pdf = build_basic_pdf("Bœuf (à la) \\ crème • 1");
    // Looks at the raw bytes of the file, without the helpers that take the stream apart.
    EXPECT_NE(pdf.find("(B\x9C"
                       "uf \\(\xE0 la\\) \\\\ cr\xE8me \x95 1) Tj"),
              std::string::npos);
}

TEST(PdfBuild, NarrowsOnlyLinesWiderThanThePageBetweenItsMargins) {
    struct Case {
        std::string line;
        std::size_t scale;
    };
    // Helvetica at 12 pt: "W" is 11.328 points wide, "m" 9.996, "i" 2.664; the room is 495 points.
    const std::vector<Case> cases = {
        {std::string(88, 'i'), 100},         {std::string(43, 'W'), 100},  // 487 points
        {std::string(44, 'W'), 99},                                        // 498.4 points
        {std::string(88, 'W'), 49},                                        // 996.9 points
        {std::string(88, 'm'), 56},                                        // 879.6 points
        {std::string(60, 'm') + "(\\)", 81},  // escapes are not shown, so they take no room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<std::string> streams = page_streams(build_basic_pdf(c.line));
        ASSERT_EQ(streams.size(), 1u);
        const std::vector<ShownLine> lines = shown_lines_scaled(streams[0]);
        ASSERT_EQ(lines.size(), 1u);
        // The percentage is the room divided by the width, rounded down. For 88 "W" 495 / 996.9 is
        // 49.7 %; at 50 % the line would still take 498.4 points and pass the margin. The last
        // case is about 611 points wide and gives 81; counting its three escaping backslashes as
        // well would make 621 points and 79.
        EXPECT_EQ(lines[0].scale, c.scale);
    }
}

TEST(PdfBuild, LengthCountsTheEncodedBytes) {
    // Multi-byte characters and escapes make the UTF-8, code point and byte counts all differ.
    const std::string line = "Crème brûlée (œufs) • 😀 \\";
    const std::vector<std::string> streams = page_streams(build_basic_pdf(line + "\n" + line));
    ASSERT_EQ(streams.size(), 1u);
    // The expected text is spelled in code points because WinAnsi takes one byte for each. The
    // emoji counts as the "?" that replaces it, and escaping backslashes count too: 28 in all.
    const std::size_t shown = std::u32string(U"Crème brûlée \\(œufs\\) • ? \\\\").size();
    // The opening operators take 23 bytes. Around each text stand 15 more, for "(", ") Tj\n" and
    // "0 -17 Td\n", and the closing "ET" takes 2: 23 + 2 * (28 + 15) + 2 = 111. stream_text has
    // already compared the same size with /Length.
    EXPECT_EQ(streams[0].size(), 23 + 2 * (shown + 15) + 2);
}

// --- Real readers --------------------------------------------------------------------------------

cuivrelle::Recipe realistic_recipe() {
    cuivrelle::Recipe r;
    r.title = "Bœuf bourguignon";
    r.country = "France";
    r.region = "Bourgogne";
    r.category = "Cuisine";
    r.type = "Plat mijoté";
    r.difficulty = "Moyenne";
    r.time = "3 h 30";
    r.servings = "6 personnes • 1 cocotte";
    r.ingredients =
        "• 1,5 kg de bœuf à braiser (paleron, joue)\n• 75 cl de vin rouge de Bourgogne\n"
        "• 200 g de lardons fumés\n• 2 carottes, 1 oignon, 1 bouquet garni";
    r.steps =
        "1. Couper le bœuf en cubes de 5 cm et le faire mariner une nuit.\n"
        "2. Faire revenir les lardons, puis la viande à feu vif — c’est essentiel.\n"
        "3. Mouiller au vin, ajouter la garniture et cuire 3 h à couvert.";
    // At 86 characters this still fits on one line. ReadTheRecipeBack compares line by line, so a
    // text of more than 88 here would be cut and no longer match.
    r.tips = "Encore meilleur réchauffé le lendemain ; « à la bourguignonne » signifie au vin rouge.";
    r.shopping = "Bœuf (paleron)\nVin rouge\nLardons\nCarottes, oignon";
    return r;
}

// Needs qpdf and pdftotext on the machine. Each test gets a directory of its own, removed
// afterwards.
class PdfReaders : public ::testing::Test {
protected:
    void SetUp() override {
        // require_tool reports a missing tool as a fatal failure; this passes it on and leaves
        // SetUp, and GoogleTest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(require_tool("qpdf"));
        ASSERT_NO_FATAL_FAILURE(require_tool("pdftotext"));
        dir_ = cuivrelle::testing::make_temp_dir("cuivrelle-pdf");
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static void write_basic_pdf(const fs::path& path, const std::string& text) {
        cuivrelle::testing::write_file(path, build_basic_pdf(text));
    }

    fs::path dir_;
};

TEST_F(PdfReaders, ReadTheRecipeBack) {
    const std::string text = cuivrelle::build_export_text(realistic_recipe());
    // The file name holds a letter outside ASCII, so the path is put to the tools along with the
    // content.
    const fs::path pdf = dir_ / "Bœuf_bourguignon.pdf";
    write_basic_pdf(pdf, text);
    expect_qpdf_accepts(pdf);
    const auto pages = pdf_text_pages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    // A recipe on one page has no foot, so the lines read back are those of the text with the
    // empty ones left out.
    EXPECT_EQ(pages[0], without_empty(split(text, '\n')));
}

TEST_F(PdfReaders, ReadSeveralPagesBackInOrder) {
    std::string text;
    std::vector<std::vector<std::string>> expected;
    for (int i = 1; i <= 110; ++i) {
        const std::string line = "Ligne " + std::to_string(i) + " : crème brûlée, œufs • 12 € « prêt »";
        if ((i - 1) % 42 == 0) expected.emplace_back();
        expected.back().push_back(line);
        text += line + "\n";
    }
    // Must hold before the feet are added, as they name a total of 3.
    ASSERT_EQ(expected.size(), 3u);
    for (std::size_t n = 0; n < expected.size(); ++n)
        expected[n].push_back("Page " + std::to_string(n + 1) + " / 3");
    const fs::path pdf = dir_ / "long.pdf";
    write_basic_pdf(pdf, text);
    expect_qpdf_accepts(pdf);
    EXPECT_EQ(pdf_text_pages(pdf), expected);
}

// The words of a text, in order: what stands between white space.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        // A byte-wise test is enough for UTF-8: the bytes of a multi-byte character are 0x80 or
        // above and cannot be taken for white space. A non-breaking space therefore stays inside
        // its word.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // A text that ends without white space still has its last word pending here.
    if (!word.empty()) words.push_back(word);
    return words;
}

// Every built-in recipe holds only characters of the PDF's font and no word longer than a line, so
// its file reads back with the words of its export text, each whole and in order, whatever lines
// they were put on.
TEST_F(PdfReaders, EveryBuiltInRecipeReadsBackWithItsWordsWhole) {
    // The two flags prove that the loop really went over the collection; with an empty list it
    // would pass without checking a thing.
    bool croissants = false;
    bool pain_d_epices = false;
    for (const cuivrelle::Recipe& recipe : cuivrelle::RECIPES) {
        SCOPED_TRACE(recipe.title);
        croissants = croissants || recipe.title == "Croissants au beurre";
        pain_d_epices = pain_d_epices || recipe.title == "Pain d'épices traditionnel";
        const std::string text = cuivrelle::build_export_text(recipe);
        const fs::path pdf = dir_ / "recette.pdf";
        write_basic_pdf(pdf, text);
        expect_qpdf_accepts(pdf);
        int status = 0;
        // The lone dash sends the text to standard output, and error messages are joined to it so
        // that a failure can show them.
        const std::string read = run("pdftotext -layout -enc UTF-8 " + quoted(pdf) + " - 2>&1", status);
        ASSERT_EQ(status, 0) << read;
        // The reader ends every page with a form feed.
        std::vector<std::string> pages = split(read, '\f');
        ASSERT_FALSE(pages.empty());
        // Splitting after the final form feed leaves one empty part, which is checked and then
        // removed so that the count of parts is the count of pages.
        ASSERT_EQ(pages.back(), "") << "no form feed after the last page";
        pages.pop_back();
        ASSERT_FALSE(pages.empty());
        // Page numbers are the only words the text did not hold: on each page, when there are several.
        std::vector<std::string> words;
        for (std::size_t n = 1; n <= pages.size(); ++n) {
            std::vector<std::string> page = words_of(pages[n - 1]);
            if (pages.size() > 1) {
                const std::vector<std::string> foot = {"Page", std::to_string(n), "/",
                                                       std::to_string(pages.size())};
                // Takes the last match, since the foot is the lowest text of the page and a recipe
                // could hold the same four words higher up.
                const auto at = std::find_end(page.begin(), page.end(), foot.begin(), foot.end());
                ASSERT_NE(at, page.end()) << "no foot on page " << n;
                page.erase(at, at + 4);
            }
            words.insert(words.end(), page.begin(), page.end());
        }
        // Words are compared instead of lines because cutting a long line moves its words to new
        // lines but must not change them or their order.
        EXPECT_EQ(words, words_of(text));
    }
    EXPECT_TRUE(croissants && pain_d_epices);
}

TEST_F(PdfReaders, ReadCutLinesAndTheEmptyPage) {
    // Narrow letters, so that the cut is all there is to see; wide ones are narrowed (below).
    std::string line, first, rest;
    // 100 characters without a space, cut at 88: 44 pairs on the first line and the other 6 pairs
    // on the second.
    for (int i = 0; i < 50; ++i) line += "îl";
    for (int i = 0; i < 44; ++i) first += "îl";
    for (int i = 0; i < 6; ++i) rest += "îl";
    const fs::path cut = dir_ / "cut.pdf";
    write_basic_pdf(cut, line);
    expect_qpdf_accepts(cut);
    EXPECT_EQ(pdf_text_pages(cut), (std::vector<std::vector<std::string>>{{first, rest}}));

    // A line of wide letters would run past the right edge, where readers clip it.
    const fs::path wide = dir_ / "wide.pdf";
    write_basic_pdf(wide, std::string(88, 'W'));
    expect_qpdf_accepts(wide);
    // The line is narrowed, not cut, so the 88 letters come back on one line.
    EXPECT_EQ(pdf_text_pages(wide), (std::vector<std::vector<std::string>>{{std::string(88, 'W')}}));

    const fs::path empty = dir_ / "empty.pdf";
    write_basic_pdf(empty, "");
    expect_qpdf_accepts(empty);
    // One page without lines, which is not the same as a file without pages.
    EXPECT_EQ(pdf_text_pages(empty), (std::vector<std::vector<std::string>>{{}}));
}

}  // namespace
