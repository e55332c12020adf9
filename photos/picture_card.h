#pragma once
// The picture card as data: given what the card shows and the canvas size, the ordered list of items
// to draw. The canvas widget only paints this list, so tests compare lists and not pixels.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cuivrelle {

enum class ItemKind { Rectangle, Oval, PieSlice, Line, Text, Picture };
enum class Anchor { Center, Left, Right };

struct CardItem {
    ItemKind kind = ItemKind::Rectangle;
    // Box corners (rectangle, oval, arc), end points (line), or the anchor point in x1, y1 (text, picture).
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string fill = {};     // fill colour (#RRGGBB), or the colour of a line or text; empty: none
    std::string outline = {};  // outline colour; empty: no outline
    double width = 0;     // outline or line width
    double start = 0, extent = 0;  // arcs, degrees counter-clockwise from 3 o'clock
    std::string text = {};
    std::string font_family = {};
    int font_size = 0;  // points
    bool bold = false;
    Anchor anchor = Anchor::Center;

    bool operator==(const CardItem&) const = default;
};

enum class Illustration { Croissant, Gingerbread, Caramel, Sauerkraut, Maki, Pizza, Default };

struct CardInput {
    bool has_recipe = false;
    std::string title, category, country, target_unit;
    std::string quantity_text;  // the wanted-quantity field, exactly as typed
    double canvas_width = 0, canvas_height = 0;
    bool photo_loaded = false;  // the picture found by the lookup loaded
};

struct CardLayout {
    double width = 0, height = 0;  // at least 600 x 400
    bool photo_mode = false;
    Illustration illustration = Illustration::Default;
    std::vector<CardItem> items;
};

// The illustration chosen by the title's lower-cased substrings (accents kept).
Illustration choose_illustration(std::string_view title);

// The texts drawn for the card: the recipe's, or "Recette" / "Cuisine" / "Monde" without one.
std::string card_title(const CardInput& in);

CardLayout picture_card_items(const CardInput& in);

}  // namespace cuivrelle
