#include "sheets/selection.h"

#include <unicode/uchar.h>

#include "recipes/utf8.h"
#include "sheets/number_format.h"
#include "sheets/sheet_text.h"
#include "sheets/wanted_quantity.h"

namespace cuivrelle {

namespace {

bool is_unicode_space(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c)) || c == 0x180E;
}

// The length of the UTF-8 sequence that starts with this byte, or 0 for a byte that starts none.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::string trim_unicode_space(std::string_view text) {
    // Walks whole sequences from the front, and back from the end to the start of each sequence, so
    // that only well-formed white space is taken off and the rest stays byte for byte.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t length = sequence_length(static_cast<unsigned char>(text[start]));
        if (length == 0 || start + length > text.size()) break;
        const std::string_view sequence = text.substr(start, length);
        if (!is_valid_utf8(sequence)) break;
        const std::u32string code = decode_utf8(sequence);
        if (code.size() != 1 || !is_unicode_space(code[0])) break;
        start += length;
    }
    std::size_t end = text.size();
    while (end > start) {
        std::size_t lead = end - 1;
        while (lead > start && end - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
            --lead;
        const std::string_view sequence = text.substr(lead, end - lead);
        if (sequence_length(static_cast<unsigned char>(text[lead])) != sequence.size() ||
            !is_valid_utf8(sequence)) {
            break;
        }
        const std::u32string code = decode_utf8(sequence);
        if (code.size() != 1 || !is_unicode_space(code[0])) break;
        end = lead;
    }
    return std::string(text.substr(start, end - start));
}

bool is_welcome_search(std::string_view query, std::string_view country, std::string_view category) {
    return query.empty() && country == "Tous" && category == "Toutes";
}

std::optional<std::string> Selection::choose(Recipe recipe) {
    const bool same = current_ && current_->id == recipe.id;
    current_ = std::move(recipe);
    if (same) return std::nullopt;
    return initial_quantity_text(*current_);
}

void Selection::set_quantity(std::string quantity_text) {
    quantity_text_ = std::move(quantity_text);
    scaling_ = current_ ? quantity_scaling(*current_, quantity_text_) : std::nullopt;
}

void Selection::clear() {
    current_.reset();
    scaling_.reset();
}

CardInput Selection::card_input() const {
    CardInput in;
    in.has_recipe = current_.has_value();
    if (current_) {
        in.title = current_->title;
        in.category = current_->category;
        in.country = current_->country;
        in.target_unit = current_->target_unit;
        // The amount the sheets are shown at: the one the field holds once it is understood, else
        // the recipe's own (the sheets then keep their stored texts).
        const auto wanted = read_wanted_amount(quantity_text_, current_->target_unit);
        in.quantity_text =
            wanted && *wanted > 0 ? format_number_fr(*wanted) : initial_quantity_text(*current_);
    }
    return in;
}

}  // namespace cuivrelle
