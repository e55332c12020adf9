/*
 * Writes the list aisle by aisle, gathering the unticked lines in a block first, so that the
 * aisle's name and the blank line before it are added only when the block has something in it.
 */
#include "shopping/shopping_text.h"

namespace cuivrelle {

std::string shopping_text(std::span<const AisleGroup> groups, const std::set<std::string>& ticked) {
    std::string text;
    for (const AisleGroup& group : groups) {
        std::string block;
        for (const ShoppingLine& line : group.lines) {
            if (ticked.contains(line.key)) continue;
            block += "• ";
            block += line.text();
            block += '\n';
        }
        if (block.empty()) continue;
        if (!text.empty()) text += '\n';
        text += aisle_name(group.aisle);
        text += '\n';
        text += block;
    }
    return text;
}

}  // namespace cuivrelle
