/*
 * Turns what a picture card shows, its texts, the size of its photo and that of the canvas, into
 * the ordered list of items to paint, where a later item covers an earlier one. picture_card_items
 * is the entry: it raises the size to at least 600 x 400, shortens the texts, then builds either
 * the photo card, placed by picture_box, or the illustration card, whose drawing
 * choose_illustration picks and draw_illustration appends. No state is kept between calls, so
 * equal inputs give equal lists.
 */
#include "photos/picture_card.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

#include "recipes/recipe.h"
#include "recipes/utf8.h"

namespace cuivrelle {

namespace {

constexpr const char* FONT = "Segoe UI";

std::string lower_full(std::string_view text) {
    const std::string clean = sanitize_utf8(text);
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(clean);
    s.toLower(icu::Locale::getRoot());
    std::string out;
    s.toUTF8String(out);
    return out;
}

bool has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

CardItem shape(ItemKind kind, double x1, double y1, double x2, double y2, const char* fill,
               const char* outline, double width) {
    CardItem item;
    item.kind = kind;
    item.x1 = x1;
    item.y1 = y1;
    item.x2 = x2;
    item.y2 = y2;
    item.fill = fill;
    item.outline = outline;
    item.width = width;
    return item;
}

CardItem oval(double x1, double y1, double x2, double y2, const char* fill, const char* outline = "",
              double width = 0) {
    return shape(ItemKind::Oval, x1, y1, x2, y2, fill, outline, width);
}

CardItem line(double x1, double y1, double x2, double y2, const char* colour, double width) {
    return shape(ItemKind::Line, x1, y1, x2, y2, colour, "", width);
}

CardItem pie(double x1, double y1, double x2, double y2, double start, double extent, const char* fill,
             const char* outline, double width) {
    CardItem item = shape(ItemKind::PieSlice, x1, y1, x2, y2, fill, outline, width);
    item.start = start;
    item.extent = extent;
    return item;
}

CardItem text(double x, double y, std::string content, int size, bool bold, const char* colour,
              Anchor anchor = Anchor::Center, const char* family = FONT) {
    CardItem item;
    item.kind = ItemKind::Text;
    item.x1 = x;
    item.y1 = y;
    item.text = std::move(content);
    item.font_family = family;
    item.font_size = size;
    item.bold = bold;
    item.fill = colour;
    item.anchor = anchor;
    return item;
}

// Appends the drawing centred on cx, cy, then its caption 135 below the centre, clear of the
// plate, which ends at cy + 120. A new Illustration needs its own case here, or its caption stays
// empty.
void draw_illustration(std::vector<CardItem>& items, Illustration which, double cx, double cy) {
    const char* caption = "";
    const char* caption_colour = "#92400E";
    switch (which) {
        case Illustration::Croissant:
            // A slice from 25 to 155 degrees is centred on 90, the top, and so makes an even arch.
            // The smaller one comes second to lie over it.
            items.push_back(pie(cx - 150, cy - 85, cx + 150, cy + 105, 25, 130, "#D97706", "#92400E", 4));
            items.push_back(pie(cx - 100, cy - 45, cx + 100, cy + 85, 20, 140, "#F59E0B", "#92400E", 3));
            caption = "Croissant feuilleté au beurre";
            break;
        case Illustration::Gingerbread:
            items.push_back(
                shape(ItemKind::Rectangle, cx - 140, cy - 55, cx + 140, cy + 60, "#92400E", "#451A03", 4));
            items.push_back(oval(cx - 140, cy - 95, cx + 140, cy + 15, "#B45309", "#451A03", 4));
            caption = "Pain d'épices au miel";
            break;
        case Illustration::Caramel:
            items.push_back(oval(cx - 85, cy - 65, cx + 85, cy + 65, "#B45309", "#78350F", 4));
            items.push_back(line(cx - 120, cy - 90, cx + 110, cy + 80, "#F59E0B", 8));
            caption = "Caramel ambré";
            break;
        case Illustration::Sauerkraut:
            for (int i = 0; i < 10; ++i) {
                items.push_back(line(cx - 130 + 25 * i, cy - 45, cx - 60 + 25 * i, cy + 45, "#A3E635", 5));
            }
            items.push_back(oval(cx - 90, cy - 30, cx + 90, cy + 30, "#DC2626", "#7F1D1D", 3));
            caption = "Choucroute garnie";
            caption_colour = "#365314";
            break;
        case Illustration::Maki:
            // Four rolls, 80 apart from cx - 120 to cx + 120. Each goes from the largest oval to
            // the smallest, or the inner ones would be hidden.
            for (int i = 0; i < 4; ++i) {
                const double x = cx - 120 + 80 * i;
                items.push_back(oval(x - 28, cy - 28, x + 28, cy + 28, "#111827", "#030712", 3));
                items.push_back(oval(x - 20, cy - 20, x + 20, cy + 20, "#FFFFFF"));
                items.push_back(oval(x - 10, cy - 10, x + 10, cy + 10, "#F97316"));
            }
            caption = "Maki sushi";
            caption_colour = "#111827";
            break;
        case Illustration::Pizza:
            items.push_back(oval(cx - 120, cy - 90, cx + 120, cy + 90, "#F59E0B", "#92400E", 5));
            items.push_back(oval(cx - 95, cy - 68, cx + 95, cy + 68, "#DC2626"));
            for (int i = 0; i < 8; ++i) {
                // Two rows of four: i = 5 is column 1, row 1, a spot from cx - 30 to cx - 10 and
                // from cy + 10 to cy + 30.
                const int column = i % 4, row = i / 4;
                items.push_back(oval(cx - 80 + 50 * column, cy - 45 + 55 * row, cx - 60 + 50 * column,
                                     cy - 25 + 55 * row, "#FDE68A"));
            }
            caption = "Pizza artisanale";
            break;
        case Illustration::Default:
            items.push_back(oval(cx - 110, cy - 75, cx + 110, cy + 75, "#F59E0B", "#92400E", 4));
            items.push_back(
                text(cx, cy, "\U0001F37D\uFE0F", 54, false, "#111827", Anchor::Center, "Segoe UI Emoji"));
            caption = "Plat représentatif";
            caption_colour = "#111827";
            break;
    }
    items.push_back(text(cx, cy + 135, caption, 14, true, caption_colour));
}

}  // namespace

PictureBox picture_box(double pw, double ph, double w, double h) {
    w = std::max(w, 600.0);
    h = std::max(h, 400.0);
    PictureBox box;
    // A size not known yet gives an empty box at the centre and keeps zeros out of the divisions
    // below.
    if (pw <= 0 || ph <= 0) {
        box.x1 = box.x2 = std::floor(w / 2);
        box.y1 = box.y2 = std::floor(h / 2);
        return box;
    }
    const double area_w = w, area_h = h - CARD_BAND_HEIGHT;
    // The larger ratio is the one that covers the area both ways. On a 900 x 600 card the area is
    // 900 x 495: an 1800 x 1200 photo has ratios 0.5 and 0.4125, takes 0.5, and is shown at 900 x
    // 600 from y 52 to 652, so it runs under the band and past the bottom. A 400 x 300 photo gets
    // 2.25 and keeps its size, from y 150 to 450.
    const double scale = std::max(area_w / pw, area_h / ph);
    double shown_w = pw, shown_h = ph, centre_y = h / 2;
    if (scale < 1) {
        // Rounded up, so that the picture reaches every edge of the area.
        shown_w = std::min(pw, std::ceil(pw * scale - 1e-9));
        // Taking off 1e-9 stops a product a hair above 600 from rounding up to 601; the minimum
        // keeps the result within the natural size.
        shown_h = std::min(ph, std::ceil(ph * scale - 1e-9));
        centre_y = CARD_BAND_HEIGHT + area_h / 2;
    }
    box.x1 = std::floor(w / 2 - shown_w / 2);
    box.y1 = std::floor(centre_y - shown_h / 2);
    box.x2 = box.x1 + shown_w;
    box.y2 = box.y1 + shown_h;
    return box;
}

std::string shorten_for_card(std::string_view text) {
    // Counting code points needs no decoding: every byte but a continuation byte starts one.
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // The 301st code point starts at i, so the cut never splits one. A text of exactly 300
        // does not get here and is returned unchanged.
        if (count == CARD_TEXT_MAX) return sanitize_utf8(text.substr(0, i)) + "…";
        ++count;
    }
    return std::string(text);
}

// The first match wins, so the order matters: "Pizza au caramel" gets the caramel. The two
// gingerbread words may stand anywhere in the title, but both are needed, and "épices" must have
// its accent.
Illustration choose_illustration(std::string_view title) {
    const std::string t = lower_full(title);
    if (has(t, "croissant")) return Illustration::Croissant;
    if (has(t, "pain") && has(t, "épices")) return Illustration::Gingerbread;
    if (has(t, "caramel")) return Illustration::Caramel;
    if (has(t, "choucroute")) return Illustration::Sauerkraut;
    if (has(t, "sushi") || has(t, "maki")) return Illustration::Maki;
    if (has(t, "pizza")) return Illustration::Pizza;
    return Illustration::Default;
}

// Gives the whole title: the choice of illustration and the view's photo lookup use it uncut, and
// only the drawn text is shortened.
std::string card_title(const CardInput& in) {
    return in.has_recipe ? in.title : std::string("Recette");
}

CardLayout picture_card_items(const CardInput& in) {
    CardLayout out;
    const double w = std::max(in.canvas_width, 600.0);
    const double h = std::max(in.canvas_height, 400.0);
    out.width = w;
    out.height = h;
    const std::string title = shorten_for_card(card_title(in));
    const std::string category = shorten_for_card(in.has_recipe ? in.category : std::string("Cuisine"));
    const std::string country = shorten_for_card(in.has_recipe ? in.country : std::string("Monde"));
    const std::string footer =
        in.has_recipe ? "Quantité : " + in.quantity_text + " " + in.target_unit : std::string();
    auto& items = out.items;

    items.push_back(shape(ItemKind::Rectangle, 0, 0, w, h, "#F8FAFC", "", 0));

    // photo_loaded can be true while the size is still 0. The picture's box is then empty, but the
    // card already has its photo layout and does not pass through the illustration.
    if (in.photo_loaded) {
        out.photo_mode = true;
        CardItem picture;
        picture.kind = ItemKind::Picture;
        const PictureBox box = picture_box(in.photo_width, in.photo_height, w, h);
        picture.x1 = box.x1;
        picture.y1 = box.y1;
        picture.x2 = box.x2;
        picture.y2 = box.y2;
        items.push_back(picture);
        // Comes after the picture, which can reach above y 105, and before the titles that lie on
        // it. Its height equals CARD_BAND_HEIGHT, which picture_box uses, so the two must change
        // together.
        items.push_back(shape(ItemKind::Rectangle, 0, 0, w, 105, "#FFFFFF", "", 0));
        items.push_back(text(w / 2, 40, title, 26, true, "#111827"));
        items.push_back(text(w / 2, 75, country + " \u2022 " + category + " \u2022 photo représentative", 13,
                             true, "#475569"));
        items.push_back(text(20, h - 25, footer, 11, true, "#FFFFFF", Anchor::Left));
        items.push_back(text(w - 20, h - 25, COMPANY, 11, true, "#FFFFFF", Anchor::Right));
        return out;
    }

    items.push_back(text(w / 2, 40, title, 26, true, "#111827"));
    items.push_back(text(w / 2, 75, country + " \u2022 " + category + " \u2022 image représentative", 13,
                         true, "#475569"));
    const double cx = w / 2;
    // The 30 keeps the plate away from the titles. At the smallest height, 400, cy is 230 and the
    // plate spans 110 to 350, under the line of text at y 101.
    const double cy = h / 2 + 30;
    items.push_back(oval(cx - 220, cy - 120, cx + 220, cy + 120, "#E5E7EB", "#94A3B8", 4));
    items.push_back(oval(cx - 170, cy - 85, cx + 170, cy + 85, "#FFFFFF", "#CBD5E1", 2));
    out.illustration = choose_illustration(card_title(in));
    draw_illustration(items, out.illustration, cx, cy);
    items.push_back(text(20, h - 25, footer, 11, true, "#64748B", Anchor::Left));
    items.push_back(text(w - 20, h - 25, COMPANY, 11, true, "#64748B", Anchor::Right));
    // The drawing is not a photo of this dish: the card says how to give it one, under its titles
    // and above the plate even on the smallest card.
    if (in.has_recipe) items.push_back(text(w / 2, 101, CARD_CHOOSE_PHOTO_TEXT, 11, false, "#B45309"));
    return out;
}

}  // namespace cuivrelle
