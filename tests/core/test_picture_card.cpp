// The picture card's item lists, compared with the drawing tables.
#include <gtest/gtest.h>

#include "photos/picture_card.h"

namespace cuivrelle {
namespace {

// Builds card inputs, runs them through picture_card_items and checks the returned layout by
// index, by position or by geometry. Most tests start from this helper, whose fixed 1000 x 700
// canvas is the source of the expected coordinates: titles centre on 500 and footers sit at 675,
// 25 above the bottom edge. A layout has two forms, one around a photo and one around a drawn
// illustration, and photo_loaded selects between them. The pieces behind the layout, picture_box,
// shorten_for_card and choose_illustration, are also called directly, then checked again through a
// whole card. The helper leaves the photo's pixel size unset.
CardInput recipe_input(const std::string& title, bool photo = false) {
    CardInput in;
    in.has_recipe = true;
    in.title = title;
    in.category = "Pâtisserie";
    in.country = "France";
    in.target_unit = "croissants";
    in.quantity_text = "12";
    in.canvas_width = 1000;
    in.canvas_height = 700;
    in.photo_loaded = photo;
    return in;
}

// Finds a text by its exact anchor point, so a text laid out one pixel off counts as missing.
// Exact comparison of doubles works because the expected positions are whole numbers. It throws
// instead of returning a fallback, which makes a missing item fail the test. The result refers
// into the card: with a temporary card, use it within the same expression, as the footer checks
// do; to keep it longer, the card needs a name.
const CardItem& text_at(const CardLayout& card, double x, double y) {
    for (const CardItem& item : card.items) {
        if (item.kind == ItemKind::Text && item.x1 == x && item.y1 == y) return item;
    }
    throw std::runtime_error("no text item there");
}

// The order is part of what is checked: background, picture, white band, title, subtitle, then the
// two footer texts. The picture may reach above y 105, so the band has to come after it in the
// list.
TEST(PictureCard, PhotoModeItemsInOrder) {
    const CardLayout card = picture_card_items(recipe_input("Croissants au beurre", true));
    ASSERT_TRUE(card.photo_mode);
    // A fatal assertion, because the lines below index up to 6 and would read past the end of a
    // shorter list.
    ASSERT_EQ(card.items.size(), 7u);
    const auto& it = card.items;
    // Whole items are compared, so fields not named here must hold their defaults: x1 and y1 are 0
    // and there is no outline.
    EXPECT_EQ(it[0], (CardItem{.kind = ItemKind::Rectangle, .x2 = 1000, .y2 = 700, .fill = "#F8FAFC"}));
    EXPECT_EQ(it[1].kind, ItemKind::Picture);
    // Both corners fall on 1000 / 2 and 700 / 2, the centre of the whole card rather than of the
    // area under the band.
    EXPECT_EQ(it[1].x1, 500);  // size not known yet: an empty box in the middle
    EXPECT_EQ(it[1].y1, 350);
    EXPECT_EQ(it[1].x2, 500);
    EXPECT_EQ(it[2], (CardItem{.kind = ItemKind::Rectangle, .x2 = 1000, .y2 = 105, .fill = "#FFFFFF"}));
    EXPECT_EQ(it[3], (CardItem{.kind = ItemKind::Text,
                               .x1 = 500,
                               .y1 = 40,
                               .fill = "#111827",
                               .text = "Croissants au beurre",
                               .font_family = "Segoe UI",
                               .font_size = 26,
                               .bold = true}));
    EXPECT_EQ(it[4].text, "France \u2022 Pâtisserie \u2022 photo représentative");
    EXPECT_EQ(it[4].font_size, 13);
    EXPECT_EQ(it[4].fill, "#475569");
    // The footer texts stand 20 in from the sides, at x 20 and 1000 - 20 = 980. The left one is
    // anchored on its left and the right one on its right, so both grow inwards whatever their
    // length.
    EXPECT_EQ(it[5], (CardItem{.kind = ItemKind::Text,
                               .x1 = 20,
                               .y1 = 675,
                               .fill = "#FFFFFF",
                               .text = "Quantité : 12 croissants",
                               .font_family = "Segoe UI",
                               .font_size = 11,
                               .bold = true,
                               .anchor = Anchor::Left}));
    EXPECT_EQ(it[6], (CardItem{.kind = ItemKind::Text,
                               .x1 = 980,
                               .y1 = 675,
                               .fill = "#FFFFFF",
                               .text = "Orvaleine",
                               .font_family = "Segoe UI",
                               .font_size = 11,
                               .bold = true,
                               .anchor = Anchor::Right}));
}

TEST(PictureCard, PicturesLargerThanTheAreaUnderTheBandAreScaledToCoverIt) {
    struct Case {
        const char* what;
        double pw, ph, w, h;
        PictureBox box;
    };
    // The expected boxes are whole pixels. A covering picture is centred on the area under the
    // band: on a 700 high card the middle is 105 + 595 / 2 = 402.5, so a height of 825 starts at
    // 402.5 - 412.5 = -10. For the small canvas the middle is 252.5 and the height 450, which
    // gives 27.5, and the box starts at 27.
    const Case cases[] = {
        // 4000 x 3000 on 1100 x 700: scaled by 1100 / 4000 to 1100 x 825, centred under the band.
        {"camera photo", 4000, 3000, 1100, 700, {0, -10, 1100, 815}},
        // A tall one is scaled by the width too: 1100 / 3000 gives 1100 x 1467.
        {"portrait", 3000, 4000, 1100, 700, {0, -331, 1100, 1136}},
        // Height-bound: 2400 x 1000 on 1100 x 700 gives 1428 x 595, filling the height exactly.
        {"panorama", 2400, 1000, 1100, 700, {-164, 105, 1264, 700}},
        // Smaller than the area: natural size, centred on the card.
        {"small", 600, 400, 1100, 700, {250, 150, 850, 550}},
        // Larger in one direction only: natural size, cut at the edges as before.
        {"wide strip", 2000, 300, 1100, 700, {-450, 200, 1550, 500}},
        // The card is laid out as at least 600 x 400.
        {"small canvas", 4000, 3000, 500, 300, {0, 27, 600, 477}},
        // A wide card is height-bound only for pictures wider than it: 1700 x 900 with 2400 x 1500.
        {"wide card", 2400, 1500, 1700, 900, {0, -29, 1700, 1034}},
    };
    // The stream operator prints the actual box, so that a failure shows the computed corners
    // beside the case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureBox box = picture_box(c.pw, c.ph, c.w, c.h);
        EXPECT_EQ(box, c.box) << box.x1 << " " << box.y1 << " " << box.x2 << " " << box.y2;
        // Repeats the 600 x 400 minimum so that the checks below measure against the card as laid
        // out, not the canvas passed in.
        const double w = std::max(c.w, 600.0), h = std::max(c.h, 400.0);
        // Only pictures larger than the area in both directions are scaled. Of the cases above,
        // "small" and "wide strip" skip these checks: the strip is 2000 wide but only 300 high,
        // less than 595.
        if (c.pw > w && c.ph > h - 105) {
            EXPECT_LE(box.x1, 0);
            EXPECT_GE(box.x2, w);
            EXPECT_LE(box.y1, 105);
            EXPECT_GE(box.y2, h);
            // Covering with the least cropping: one direction fits exactly.
            EXPECT_TRUE(box.width() == w || box.height() == h - 105);
            // Rounding to whole pixels shifts the proportions slightly: the portrait becomes 1100
            // x 1467, a ratio of 0.7498 instead of 0.75. The tolerance allows for that but not for
            // a stretched picture.
            EXPECT_NEAR(double(box.width()) / box.height(), c.pw / c.ph, 0.01);
        }
    }

    // The card's picture item is that box.
    CardInput in = recipe_input("Tarte Tatin", true);
    // Only the width changes; the height stays at the helper's 700, which makes this the "camera
    // photo" case again.
    in.canvas_width = 1100;
    in.photo_width = 4000;
    in.photo_height = 3000;
    const CardLayout card = picture_card_items(in);
    EXPECT_EQ(card.items[1].kind, ItemKind::Picture);
    // The extra parentheses keep the macro from taking the commas inside the braces as argument
    // separators.
    EXPECT_EQ((PictureBox{card.items[1].x1, card.items[1].y1, card.items[1].x2, card.items[1].y2}),
              (PictureBox{0, -10, 1100, 815}));
}

TEST(PictureCard, AGiganticTitleIsShortenedAndSaysSo) {
    // A million characters without a space, as another program may write into the store.
    std::string title(1'000'000, 'x');
    // Nine characters replace nine, so the length stays at a million while the title gains a word
    // that selects an illustration.
    title.replace(0, 9, "croissant");
    CardInput in = recipe_input(title);
    const CardLayout card = picture_card_items(in);
    const std::string& shown = text_at(card, 500, 40).text;
    // 300 characters of the title are kept and the ellipsis is added after them, so the shown text
    // has 301.
    EXPECT_EQ(shown, std::string(300, 'x').replace(0, 9, "croissant") + "\u2026");
    EXPECT_EQ(card.illustration, Illustration::Croissant);
    // Cut between code points, never inside one.
    std::string accents;
    // In UTF-8 "é" takes two bytes. The limit counts characters, so 300 of the 400 are kept, which
    // is the first 600 bytes; a limit counted in bytes would keep only 150.
    for (int i = 0; i < 400; ++i) accents += "é";
    EXPECT_EQ(shorten_for_card(accents), accents.substr(0, 600) + "\u2026");
    // Titles that fit stay whole.
    std::string fits;
    // Exactly at the limit: 300 characters in 600 bytes come back unchanged, without an ellipsis.
    for (int i = 0; i < 300; ++i) fits += "é";
    EXPECT_EQ(shorten_for_card(fits), fits);
}

TEST(PictureCard, NoRecipeUsesPlaceholderTextsAndEmptyFooter) {
    CardInput in;
    in.canvas_width = 800;
    in.canvas_height = 500;
    // Set on purpose to show that the quantity is left out when has_recipe is not set, even if the
    // field holds text.
    in.quantity_text = "ignored";
    for (bool photo : {true, false}) {
        in.photo_loaded = photo;
        const CardLayout card = picture_card_items(in);
        EXPECT_EQ(text_at(card, 400, 40).text, "Recette");
        EXPECT_EQ(text_at(card, 400, 75).text, std::string("Monde \u2022 Cuisine \u2022 ") +
                                                   (photo ? "photo" : "image") + " représentative");
        // The quantity item is still in the list with an empty text; if it were dropped, text_at
        // would throw.
        EXPECT_EQ(text_at(card, 20, 475).text, "");
        EXPECT_EQ(text_at(card, 780, 475).text, "Orvaleine");
        // The footer is white over a photo and grey on the plain background of an illustration.
        EXPECT_EQ(text_at(card, 780, 475).fill, photo ? "#FFFFFF" : "#64748B");
    }
    in.photo_loaded = false;
    EXPECT_EQ(picture_card_items(in).illustration, Illustration::Default);
}

// The footer joins the label, the quantity as typed, one space and the unit. An empty quantity
// therefore leaves two spaces after the colon, and " 3,5 " keeps its own spaces next to the added
// ones.
TEST(PictureCard, QuantityFooterIsNotTrimmed) {
    CardInput in = recipe_input("Tarte Tatin");
    in.quantity_text = "";
    in.target_unit = "parts";
    EXPECT_EQ(text_at(picture_card_items(in), 20, 675).text, "Quantité :  parts");
    in.quantity_text = " 3,5 ";
    EXPECT_EQ(text_at(picture_card_items(in), 20, 675).text, "Quantité :  3,5  parts");
}

// The table also fixes precedence and spelling. "Pizza au caramel" matches two subjects and
// caramel wins. Case is ignored, even for the accented "É", but accents are not: "Pain aux epices"
// without its accent gets the default.
TEST(PictureCard, IllustrationChosenByTitle) {
    const std::pair<const char*, Illustration> cases[] = {
        {"Croissants au beurre", Illustration::Croissant},
        {"Pain d'épices traditionnel", Illustration::Gingerbread},
        {"Pain russe", Illustration::Default},
        {"Caramel à sec", Illustration::Caramel},
        {"Crème caramel", Illustration::Caramel},
        {"Gâteau de riz au caramel", Illustration::Caramel},
        {"Sauce caramel beurre salé", Illustration::Caramel},
        {"Choucroute garnie", Illustration::Sauerkraut},
        {"Sushi maki saumon", Illustration::Maki},
        {"Pizza napolitaine", Illustration::Pizza},
        {"Pizza margherita", Illustration::Pizza},
        {"Pizza romaine pâte fine", Illustration::Pizza},
        {"Tarte Tatin", Illustration::Default},
        {"Pizza au caramel", Illustration::Caramel},
        {"Pain aux epices", Illustration::Default},
        {"PAIN AUX ÉPICES", Illustration::Gingerbread},
        {"CROISSANT", Illustration::Croissant},
        {"", Illustration::Default},
    };
    for (const auto& [title, expected] : cases) {
        EXPECT_EQ(choose_illustration(title), expected) << title;
        // Goes through the whole card as well, so that the layout cannot choose differently from
        // the function.
        EXPECT_EQ(picture_card_items(recipe_input(title)).illustration, expected) << title;
    }
}

TEST(PictureCard, IllustrationOfARecipeInvitesTheCookToChooseAPhoto) {
    // Last, under the titles and above the plate even on the smallest card.
    for (const auto& [w, h] : {std::pair{1000.0, 700.0}, std::pair{600.0, 400.0}, std::pair{500.0, 300.0}}) {
        CardInput in = recipe_input("Tarte Tatin");
        in.canvas_width = w;
        in.canvas_height = h;
        const CardLayout card = picture_card_items(in);
        ASSERT_FALSE(card.photo_mode);
        // The invitation has to be the last item; anything appended after it breaks this lookup.
        const CardItem& line = card.items.back();
        EXPECT_EQ(line.text, CARD_CHOOSE_PHOTO_TEXT);
        EXPECT_EQ(line.text,
                  "Pas encore de photo de ce plat : choisis-en une dans le menu Photos, ou dépose-la ici.");
        EXPECT_EQ(line.font_size, 11);
        EXPECT_EQ(line.x1, card.width / 2);
        // The plate's centre lies 30 below the card's middle and its upper edge 120 above that
        // centre. This gives 260 on a 700 high card, the y1 of the outer oval in the table test,
        // and 110 on a 400 high one.
        const double plate_top = card.height / 2 + 30 - 120;
        const double subtitle = 75;
        // Half a line's height is estimated as 0.7 of the font size. On the smallest card the
        // subtitle ends at 75 + 9.1 = 84.1 and the plate starts at 110, so the 11 point line must
        // be centred between 91.8 and 102.3. There is little room to move it or to enlarge its
        // font.
        EXPECT_GT(line.y1 - line.font_size * 0.7, subtitle + 13 * 0.7) << "clear of the subtitle";
        EXPECT_LT(line.y1 + line.font_size * 0.7, plate_top) << "clear of the plate";
    }
    // No recipe, or a photo: no such line.
    CardInput none;
    none.canvas_width = 1000;
    none.canvas_height = 700;
    // This card is in illustration mode too, but with no recipe there is nothing to attach a photo
    // to.
    for (const CardItem& item : picture_card_items(none).items) EXPECT_NE(item.text, CARD_CHOOSE_PHOTO_TEXT);
    for (const CardItem& item : picture_card_items(recipe_input("Tarte Tatin", true)).items)
        EXPECT_NE(item.text, CARD_CHOOSE_PHOTO_TEXT);
}

// Common frame of the lists: 0 background, 1 title, 2 subtitle, 3 and 4 the plate, from 5 the
// dish's shapes and its caption, then quantity, brand and invitation. Here there is no white band,
// so the title is item 1 rather than 3. Adding an item to the frame shifts the indices used below.
TEST(PictureCard, IllustrationModeShapesFollowTheTables) {
    // cx = 500, cy = 380 on a 1000 x 700 canvas.
    const CardLayout croissant = picture_card_items(recipe_input("Croissants au beurre"));
    ASSERT_FALSE(croissant.photo_mode);
    const auto& c = croissant.items;
    // Five frame items, two slices, the caption and the last three items: 5 + 2 + 1 + 3 = 11.
    ASSERT_EQ(c.size(), 11u);
    EXPECT_EQ(c[1].text, "Croissants au beurre");
    EXPECT_EQ(c[2].text, "France \u2022 Pâtisserie \u2022 image représentative");
    // The plate is centred on (cx, cy): the outer oval reaches 220 sideways and 120 up and down,
    // the inner one 170 and 85.
    EXPECT_EQ(c[3], (CardItem{.kind = ItemKind::Oval,
                              .x1 = 280,
                              .y1 = 260,
                              .x2 = 720,
                              .y2 = 500,
                              .fill = "#E5E7EB",
                              .outline = "#94A3B8",
                              .width = 4}));
    EXPECT_EQ(c[4], (CardItem{.kind = ItemKind::Oval,
                              .x1 = 330,
                              .y1 = 295,
                              .x2 = 670,
                              .y2 = 465,
                              .fill = "#FFFFFF",
                              .outline = "#CBD5E1",
                              .width = 2}));
    // The corners bound the full ellipse, not just the visible slice. The slice runs from 25 to 25
    // + 130 = 155, as far from 180 as its start is from 0, so it is symmetric. The smaller slice
    // does the same with 20 and 160.
    EXPECT_EQ(c[5], (CardItem{.kind = ItemKind::PieSlice,
                              .x1 = 350,
                              .y1 = 295,
                              .x2 = 650,
                              .y2 = 485,
                              .fill = "#D97706",
                              .outline = "#92400E",
                              .width = 4,
                              .start = 25,
                              .extent = 130}));
    EXPECT_EQ(c[6], (CardItem{.kind = ItemKind::PieSlice,
                              .x1 = 400,
                              .y1 = 335,
                              .x2 = 600,
                              .y2 = 465,
                              .fill = "#F59E0B",
                              .outline = "#92400E",
                              .width = 3,
                              .start = 20,
                              .extent = 140}));
    // The caption is centred 135 below cy, at 380 + 135 = 515, just under the plate's lower edge
    // at 500.
    EXPECT_EQ(c[7], (CardItem{.kind = ItemKind::Text,
                              .x1 = 500,
                              .y1 = 515,
                              .fill = "#92400E",
                              .text = "Croissant feuilleté au beurre",
                              .font_family = "Segoe UI",
                              .font_size = 14,
                              .bold = true}));
    EXPECT_EQ(c[8], (CardItem{.kind = ItemKind::Text,
                              .x1 = 20,
                              .y1 = 675,
                              .fill = "#64748B",
                              .text = "Quantité : 12 croissants",
                              .font_family = "Segoe UI",
                              .font_size = 11,
                              .bold = true,
                              .anchor = Anchor::Left}));
    EXPECT_EQ(c[9], (CardItem{.kind = ItemKind::Text,
                              .x1 = 980,
                              .y1 = 675,
                              .fill = "#64748B",
                              .text = "Orvaleine",
                              .font_family = "Segoe UI",
                              .font_size = 11,
                              .bold = true,
                              .anchor = Anchor::Right}));

    // Binding to the items member keeps a layout returned by value alive as long as the reference,
    // so no named card is needed. This would not hold through a function that returns a reference,
    // such as text_at.
    const auto& g = picture_card_items(recipe_input("Pain d'épices traditionnel")).items;
    EXPECT_EQ(g[5], (CardItem{.kind = ItemKind::Rectangle,
                              .x1 = 360,
                              .y1 = 325,
                              .x2 = 640,
                              .y2 = 440,
                              .fill = "#92400E",
                              .outline = "#451A03",
                              .width = 4}));
    // The oval spans 285 to 395 and the rectangle starts at 325, so they overlap and the oval
    // forms the rounded top of the loaf.
    EXPECT_EQ(g[6], (CardItem{.kind = ItemKind::Oval,
                              .x1 = 360,
                              .y1 = 285,
                              .x2 = 640,
                              .y2 = 395,
                              .fill = "#B45309",
                              .outline = "#451A03",
                              .width = 4}));
    EXPECT_EQ(g[7].text, "Pain d'épices au miel");

    const auto& k = picture_card_items(recipe_input("Caramel à sec")).items;
    // For a line the two points are its ends, not a bounding box, and its colour is in fill while
    // outline stays unset.
    EXPECT_EQ(k[6], (CardItem{.kind = ItemKind::Line,
                              .x1 = 380,
                              .y1 = 290,
                              .x2 = 610,
                              .y2 = 460,
                              .fill = "#F59E0B",
                              .width = 8}));
    EXPECT_EQ(k[7].text, "Caramel ambré");

    const auto& s = picture_card_items(recipe_input("Choucroute garnie")).items;
    // Ten parallel strokes, 25 apart, each running 70 to the right and 90 down. The last one, i =
    // 9, goes from x 595 to 665.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s[5 + i], (CardItem{.kind = ItemKind::Line,
                                      .x1 = 370.0 + 25 * i,
                                      .y1 = 335,
                                      .x2 = 440.0 + 25 * i,
                                      .y2 = 425,
                                      .fill = "#A3E635",
                                      .width = 5}));
    }
    // Follows the strokes, which fill indices 5 to 14, and leaves 16 for the caption.
    EXPECT_EQ(s[15], (CardItem{.kind = ItemKind::Oval,
                               .x1 = 410,
                               .y1 = 350,
                               .x2 = 590,
                               .y2 = 410,
                               .fill = "#DC2626",
                               .outline = "#7F1D1D",
                               .width = 3}));
    EXPECT_EQ(s[16].fill, "#365314");

    const auto& m = picture_card_items(recipe_input("Sushi maki saumon")).items;
    // Five frame items, four rolls of three ovals, the caption and the last three items: 5 + 12 +
    // 1 + 3 = 21.
    ASSERT_EQ(m.size(), 21u);
    for (int i = 0; i < 4; ++i) {
        // The roll centres are 380, 460, 540 and 620, evenly placed around cx = 500. Each roll
        // takes three consecutive items from the largest oval to the smallest, so the last one
        // uses 14 to 16 and the caption is 17.
        const double x = 380 + 80 * i;
        EXPECT_EQ(m[5 + 3 * i], (CardItem{.kind = ItemKind::Oval,
                                          .x1 = x - 28,
                                          .y1 = 352,
                                          .x2 = x + 28,
                                          .y2 = 408,
                                          .fill = "#111827",
                                          .outline = "#030712",
                                          .width = 3}));
        EXPECT_EQ(m[6 + 3 * i], (CardItem{.kind = ItemKind::Oval,
                                          .x1 = x - 20,
                                          .y1 = 360,
                                          .x2 = x + 20,
                                          .y2 = 400,
                                          .fill = "#FFFFFF"}));
        EXPECT_EQ(m[7 + 3 * i], (CardItem{.kind = ItemKind::Oval,
                                          .x1 = x - 10,
                                          .y1 = 370,
                                          .x2 = x + 10,
                                          .y2 = 390,
                                          .fill = "#F97316"}));
    }
    EXPECT_EQ(m[17].text, "Maki sushi");
    EXPECT_EQ(m[17].fill, "#111827");

    const auto& p = picture_card_items(recipe_input("Pizza napolitaine")).items;
    EXPECT_EQ(p[5], (CardItem{.kind = ItemKind::Oval,
                              .x1 = 380,
                              .y1 = 290,
                              .x2 = 620,
                              .y2 = 470,
                              .fill = "#F59E0B",
                              .outline = "#92400E",
                              .width = 5}));
    EXPECT_EQ(
        p[6],
        (CardItem{.kind = ItemKind::Oval, .x1 = 405, .y1 = 312, .x2 = 595, .y2 = 448, .fill = "#DC2626"}));
    for (int i = 0; i < 8; ++i) {
        // Two rows of four pieces, filled row by row. For i = 5 the column is 1 and the row 1, so
        // the oval starts at (470, 390) and is item 12.
        const int col = i % 4, row = i / 4;
        EXPECT_EQ(p[7 + i], (CardItem{.kind = ItemKind::Oval,
                                      .x1 = 420.0 + 50 * col,
                                      .y1 = 335.0 + 55 * row,
                                      .x2 = 440.0 + 50 * col,
                                      .y2 = 355.0 + 55 * row,
                                      .fill = "#FDE68A"}));
    }
    EXPECT_EQ(p[15].text, "Pizza artisanale");

    const auto& d = picture_card_items(recipe_input("Tarte Tatin")).items;
    EXPECT_EQ(d[5], (CardItem{.kind = ItemKind::Oval,
                              .x1 = 390,
                              .y1 = 305,
                              .x2 = 610,
                              .y2 = 455,
                              .fill = "#F59E0B",
                              .outline = "#92400E",
                              .width = 4}));
    // U+FE0F after the plate sign asks for its emoji form rather than the plain text one. The sign
    // stands exactly on (cx, cy) and, unlike the captions, is not bold.
    EXPECT_EQ(d[6], (CardItem{.kind = ItemKind::Text,
                              .x1 = 500,
                              .y1 = 380,
                              .fill = "#111827",
                              .text = "\U0001F37D\uFE0F",
                              .font_family = "Segoe UI Emoji",
                              .font_size = 54}));
    EXPECT_EQ(d[7].text, "Plat représentatif");
    EXPECT_EQ(d[7].fill, "#111827");
}

// The minimum applies to each side separately and moves everything with it: the brand is found at
// 600 - 20 and 400 - 25, positions that do not exist on a 500 x 300 card.
TEST(PictureCard, SmallCanvasIsLaidOutAs600By400) {
    CardInput in = recipe_input("Tarte Tatin");
    in.canvas_width = 500;
    in.canvas_height = 300;
    const CardLayout card = picture_card_items(in);
    EXPECT_EQ(card.width, 600);
    EXPECT_EQ(card.height, 400);
    EXPECT_EQ(text_at(card, 580, 375).text, "Orvaleine");
    EXPECT_EQ(text_at(card, 20, 375).anchor, Anchor::Left);
    // Odd sizes give half pixels.
    in.canvas_width = 901;
    // Item 1 is the title in illustration mode. Its centre is 901 / 2 = 450.5, which a double
    // holds exactly, so plain equality is enough.
    EXPECT_EQ(picture_card_items(in).items[1].x1, 450.5);
}

}  // namespace
}  // namespace cuivrelle
