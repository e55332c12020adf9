#include "shopping/shopping_pages.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>

#include "recipes/utf8.h"
#include "sheets/scale_ingredients.h"

namespace cuivrelle {

namespace {

std::u32string upper_french(std::string_view text) {
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    s.toUpper(icu::Locale::getFrench());
    std::string out;
    s.toUTF8String(out);
    return decode_utf8(out);
}

// Lines of one paragraph, cut between words; the pieces after the first indented by `indent`.
void add_cut(std::vector<std::u32string>& out, std::u32string_view line, std::u32string_view indent) {
    bool first = true;
    for (std::u32string piece : cut_line(line)) {
        if (!first) {
            // The indented piece may need cutting again.
            for (std::u32string& again : cut_line(std::u32string(indent) + piece))
                out.push_back(std::move(again));
        } else {
            out.push_back(std::move(piece));
        }
        first = false;
    }
}

// One aisle: its heading and its lines.
struct Block {
    std::u32string heading;
    std::vector<std::u32string> lines;
};

std::vector<LaidOutPage> paginate(const std::vector<std::u32string>& head, const std::vector<Block>& blocks,
                                  bool blank_between) {
    std::vector<LaidOutPage> pages(1);
    const auto room = [&] { return LINES_PER_PAGE - pages.back().lines.size(); };
    const auto new_page = [&] { pages.emplace_back(); };
    for (const std::u32string& line : head) {
        if (room() == 0) new_page();
        pages.back().lines.push_back(line);
    }
    for (const Block& block : blocks) {
        const bool blank = blank_between && !pages.back().lines.empty();
        const std::size_t needed = block.lines.size() + 1 + (blank ? 1 : 0);
        if (needed > room() && block.lines.size() + 1 <= LINES_PER_PAGE) new_page();
        // A heading with at least one of its lines, else the next page.
        if (room() < (blank ? 3u : 2u)) new_page();
        if (blank_between && !pages.back().lines.empty()) pages.back().lines.emplace_back();
        pages.back().lines.push_back(block.heading);
        for (std::size_t k = 0; k < block.lines.size(); ++k) {
            if (room() == 0) {
                new_page();
                pages.back().lines.push_back(block.heading + U" (SUITE)");
            }
            pages.back().lines.push_back(block.lines[k]);
        }
    }
    if (pages.size() > 1) {
        for (std::size_t n = 0; n < pages.size(); ++n) {
            const std::string foot = "Page " + std::to_string(n + 1) + " / " + std::to_string(pages.size());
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
        add_cut(head, decode_utf8(for_whom), U"  ");
    }

    std::vector<Block> blocks;
    for (const AisleGroup& group : state.groups) {
        Block block{upper_french(aisle_name(group.aisle)), {}};
        for (const ShoppingLine& line : group.lines) {
            if (state.ticked.count(line.key)) continue;
            add_cut(block.lines, decode_utf8("• " + line.text()), U"  ");
        }
        if (!block.lines.empty()) blocks.push_back(std::move(block));
    }
    if (blocks.empty()) {
        head.emplace_back();
        head.push_back(state.list.entries().empty() ? U"La liste est vide." : U"Tout est dans le panier.");
    }

    std::vector<LaidOutPage> spaced = paginate(head, blocks, true);
    if (spaced.size() == 1) return spaced;
    std::vector<LaidOutPage> tight = paginate(head, blocks, false);
    return tight.size() == 1 ? tight : spaced;
}

}  // namespace cuivrelle
