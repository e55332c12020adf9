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
    // Box corners (rectangle, oval, arc, picture), end points (line), or the anchor point in x1, y1 (text).
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string fill = {};         // fill colour (#RRGGBB), or the colour of a line or text; empty: none
    std::string outline = {};      // outline colour; empty: no outline
    double width = 0;              // outline or line width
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
    std::string quantity_text;  // the amount the sheets are shown at, before the unit ("12", "1,5")
    double canvas_width = 0, canvas_height = 0;
    bool photo_loaded = false;  // the picture found by the lookup loaded (or is being decoded)
    // The picture's size as shown upright, before any scaling; 0 while it is not known yet.
    double photo_width = 0, photo_height = 0;
};

struct CardLayout {
    double width = 0, height = 0;  // at least 600 x 400
    bool photo_mode = false;
    Illustration illustration = Illustration::Default;
    std::vector<CardItem> items;
};

// Where a picture of this upright size is drawn on a card of w x h (at least 600 x 400): one larger
// than the area under the white band in both directions is scaled down, keeping its proportions, to
// the smallest size that covers that area, and centred on it; any other stays at its natural size,
// centred on the card. The box is in whole pixels.
struct PictureBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width() const { return static_cast<int>(x2 - x1); }
    int height() const { return static_cast<int>(y2 - y1); }
    bool operator==(const PictureBox&) const = default;
};
PictureBox picture_box(double photo_width, double photo_height, double w, double h);

// The height of the white title band at the top of the photo mode.
inline constexpr double CARD_BAND_HEIGHT = 105;

// A title, country or family longer than this many code points is cut there on the card and ends
// with "…": a text that long cannot fit the card anyway, and laying it out whole would hold the
// window. The recipe itself keeps its whole text.
inline constexpr std::size_t CARD_TEXT_MAX = 300;
std::string shorten_for_card(std::string_view text);

// The illustration chosen by the title's lower-cased substrings (accents kept).
Illustration choose_illustration(std::string_view title);

// The texts drawn for the card: the recipe's, or "Recette" / "Cuisine" / "Monde" without one.
std::string card_title(const CardInput& in);

// The line of a recipe's card in illustration mode, last of its items: the drawing stands in for
// a photo that the cook can choose.
inline constexpr const char* CARD_CHOOSE_PHOTO_TEXT =
    "Pas encore de photo de ce plat : choisis-en une dans le menu Photos, ou dépose-la ici.";

CardLayout picture_card_items(const CardInput& in);

}  // namespace cuivrelle
