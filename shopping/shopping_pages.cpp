/*
 * Turns a ShoppingState into laid-out pages in two steps: shopping_pages builds the head and one
 * block per aisle, then paginate pours the blocks into columns and pairs the columns into pages.
 * Text is handled as UTF-32, so lengths count code points and not bytes. A block is made only of
 * unticked lines and is kept only when it has one, so paginate never meets a heading with nothing
 * under it. The pouring may run twice, with and without blank lines between aisles, and the page
 * counts decide which result is returned.
 */
#include "shopping/shopping_pages.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>

#include "recipes/utf8.h"
#include "sheets/scale_ingredients.h"

namespace cuivrelle {

namespace {

// ICU does the case mapping because the names are UTF-8 with accents, which a byte-wise toupper
// would leave as they are: "é" becomes "É".
std::u32string upper_french(std::string_view text) {
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    s.toUpper(icu::Locale::getFrench());
    std::string out;
    s.toUTF8String(out);
    return decode_utf8(out);
}

// Lines of one paragraph, cut between words at `length`; the pieces after the first indented.
void add_cut(std::vector<std::u32string>& out, std::u32string_view line, std::size_t length) {
    const std::u32string indent = U"  ";
    bool first = true;
    std::u32string rest;
    for (std::u32string piece : cut_line(line, length)) {
        if (first) {
            out.push_back(std::move(piece));
            first = false;
            continue;
        }
        // The pieces after the first are cut again once indented, so that none passes `length`.
        rest += rest.empty() ? piece : U" " + piece;
    }
    if (!rest.empty()) {
        for (std::u32string& piece : cut_line(indent + rest, length)) {
            out.push_back(piece.starts_with(indent) ? std::move(piece) : indent + piece);
        }
    }
}

// One aisle: its heading and its lines.
struct Block {
    std::u32string heading;
    std::vector<std::u32string> lines;
};

struct Column {
    std::vector<std::u32string> lines;
    // Rows the column may hold; the two columns of the first page have fewer, as the head stands
    // above them.
    std::size_t capacity = 0;
};

// The aisles poured into columns, two to a page, the first two under the list's head.
std::vector<LaidOutPage> paginate(const std::vector<std::u32string>& head, const std::vector<Block>& blocks,
                                  bool blank_between) {
    const std::size_t head_rows = head.size() + 1;  // and a blank line under it
    std::vector<Column> columns;
    const auto new_column = [&] {
        // The size is read before the push, so columns 0 and 1 get the reduced height and later
        // ones the full page.
        columns.push_back({{}, columns.size() < 2 ? LINES_PER_PAGE - head_rows : LINES_PER_PAGE});
    };
    new_column();
    // Unsigned, so a line may be pushed only after a check that room is left; otherwise the
    // difference would wrap round.
    const auto room = [&] { return columns.back().capacity - columns.back().lines.size(); };
    for (const Block& block : blocks) {
        const bool blank = blank_between && !columns.back().lines.empty();
        const std::size_t needed = block.lines.size() + 1 + (blank ? 1 : 0);
        // An aisle that fits a column is never split; a heading comes with at least one line.
        if (needed > room() && block.lines.size() + 1 <= LINES_PER_PAGE - head_rows) new_column();
        // Three rows are a blank, the heading and one line; two are enough at the top of a column.
        // The test for an empty column is made afresh because the line above may just have opened
        // one.
        if (room() < (blank_between && !columns.back().lines.empty() ? 3u : 2u)) new_column();
        if (blank_between && !columns.back().lines.empty()) columns.back().lines.emplace_back();
        columns.back().lines.push_back(block.heading);
        for (const std::u32string& line : block.lines) {
            if (room() == 0) {
                new_column();
                columns.back().lines.push_back(block.heading + U" (SUITE)");
            }
            columns.back().lines.push_back(line);
        }
    }

    std::vector<LaidOutPage> pages;
    // Columns go in pairs, left then right; with an odd number of them the last page has no second
    // column.
    for (std::size_t c = 0; c < columns.size(); c += 2) {
        LaidOutPage page;
        if (c == 0) {
            page.lines = head;
            page.lines.emplace_back();
            page.second_from = head_rows;
        }
        page.lines.insert(page.lines.end(), columns[c].lines.begin(), columns[c].lines.end());
        if (c + 1 < columns.size()) page.second = columns[c + 1].lines;
        pages.push_back(std::move(page));
    }
    if (pages.size() > 1) {
        for (std::size_t n = 0; n < pages.size(); ++n) {
            const std::string foot = "Page " + std::to_string(n + 1) + " / " + std::to_string(pages.size());
            // The foot is plain ASCII, so widening it char by char gives the right code points.
            pages[n].foot = std::u32string(foot.begin(), foot.end());
        }
    }
    return pages;
}

}  // namespace

std::vector<LaidOutPage> shopping_pages(const ShoppingState& state) {
    std::vector<std::u32string> head = {U"MA LISTE DE COURSES"};
    if (!state.list.entries().empty()) {
        std::string for_whom = "Pour : ";
        bool first = true;
        for (const ShoppingList::Entry& entry : state.list.entries()) {
            if (!first) for_whom += ", ";
            for_whom +=
                entry.recipe.title + " (" + yield_amount_text(entry.recipe.target_unit, entry.wanted) + ")";
            first = false;
        }
        add_cut(head, decode_utf8(for_whom), LINE_LENGTH);
    }

    std::vector<Block> blocks;
    for (const AisleGroup& group : state.groups) {
        Block block{upper_french(aisle_name(group.aisle)), {}};
        for (const ShoppingLine& line : group.lines) {
            if (state.ticked.count(line.key)) continue;
            add_cut(block.lines, decode_utf8("• " + line.text()), COLUMN_LENGTH);
        }
        if (!block.lines.empty()) blocks.push_back(std::move(block));
    }
    // Reached with no recipe chosen, or with recipes whose lines are all ticked or absent; the
    // entries tell which message to show.
    if (blocks.empty()) {
        head.emplace_back();
        head.push_back(state.list.entries().empty() ? U"La liste est vide." : U"Tout est dans le panier.");
        LaidOutPage page;
        page.lines = head;
        return {page};
    }

    std::vector<LaidOutPage> spaced = paginate(head, blocks, true);
    if (spaced.size() == 1) return spaced;
    std::vector<LaidOutPage> tight = paginate(head, blocks, false);
    // The tight layout is kept only if it saves the list from a second page; a list that needs
    // several pages either way keeps its blank lines.
    return tight.size() == 1 ? tight : spaced;
}

}  // namespace cuivrelle
