#include "export/export_text.h"

#include <initializer_list>
#include <string_view>

#include "sheets/sheet_text.h"

namespace cuivrelle {

std::string build_export_text(const Recipe& recipe) {
    return build_export_text(recipe, std::nullopt);
}

std::string build_export_text(const Recipe& recipe, const std::optional<QuantityScaling>& scaling) {
    const std::string note = scaling ? recalculated_line(recipe, *scaling) : std::string();
    const std::string ingredients = scaling ? scaled_ingredients(recipe, *scaling) : recipe.ingredients;
    const std::string steps = scaling ? scaled_method(recipe, *scaling) : recipe.steps;
    const std::string shopping =
        scaling ? scale_ingredients_text(recipe.shopping, scaling->factor) : recipe.shopping;
    std::string text;
    const auto line = [&text](std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts) text += part;
        text += '\n';
    };
    line({APP_NAME, " - ", COMPANY});
    line({});
    line({recipe.title});
    for (const std::string& field : field_lines(recipe, scaled_quantity_line(recipe, scaling))) line({field});
    // A heading with nothing under it is left out, and the blank line before it.
    std::string tail;
    const auto section = [&](std::string_view heading, const std::string& body,
                             std::string_view note_line = {}) {
        if (is_blank(body)) return;
        tail += tail.empty() ? "" : "\n\n";
        tail += heading;
        tail += '\n';
        if (!note_line.empty()) {
            tail += note_line;
            tail += '\n';
        }
        tail += body;
    };
    section("INGRÉDIENTS", ingredients);
    section("MÉTHODE", steps);
    section("CONSEILS", recipe.tips);
    // The shopping list says its recalculation only when it changed.
    section("LISTE COURSES", shopping,
            shopping != recipe.shopping ? std::string_view(note) : std::string_view());
    line({});
    // The file ends with the last section itself: a final line break would add an empty line.
    text += tail;
    return text;
}

std::string suggested_pdf_name(const std::string& title) {
    // ".pdf" alone would name a hidden file.
    if (title.empty()) return "recette.pdf";
    std::string name = title;
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Only ASCII bytes are replaced, so the multi-byte characters of the title stay whole.
        if (byte == ' ' || byte == '/' || byte < 0x20 || byte == 0x7F) c = '_';
    }
    return name + ".pdf";
}

}  // namespace cuivrelle
