// The picture card painted offscreen: a few pixels of each mode, read back from an image.
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "photo_test_support.h"
#include "photos/photo_lookup.h"
#include "photos/picture_canvas.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::testing::ui;

using cuivrelle::App;
using cuivrelle::CardInput;
using cuivrelle::CardLayout;
using cuivrelle::RecordingDesktop;

// Draws one card into an image in memory, so pixels can be read without a window on screen. The
// cast drops fractions of the card's size. A null picture goes with cards in illustration mode; a
// photo card needs the photo passed in.
QImage paint(const CardLayout& card, const QImage& picture) {
    QImage image(static_cast<int>(card.width), static_cast<int>(card.height), QImage::Format_RGB32);
    image.fill(QColor("#FF00FF"));  // a colour that no card uses: unpainted pixels show
    QPainter painter(&image);
    cuivrelle::PictureCanvas::paint_card(painter, card, picture);
    // Painting is closed here because the painter must let go of the image before it is handed to
    // the caller.
    painter.end();
    return image;
}

// Rounds to the nearest pixel and returns "#RRGGBB" in capitals, so expected colours must be
// written in capitals too. The rounded point has to lie inside the image: on a 900 pixel wide
// image x = 899.6 becomes 900, which is already outside.
std::string colour_at(const QImage& image, double x, double y) {
    return QColor(image.pixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))))
        .name(QColor::HexRgb)
        .toUpper()
        .toStdString();
}

CardInput no_recipe_input(double w, double h) {
    CardInput in;
    in.has_recipe = false;
    in.canvas_width = w;
    in.canvas_height = h;
    in.photo_loaded = false;
    return in;
}

// Everything but the title and the canvas size is fixed, so when two cards of one size differ, the
// title is the cause. No photo is loaded, which leads to an illustration.
CardInput recipe_input(const char* title, double w, double h) {
    CardInput in;
    in.has_recipe = true;
    in.title = title;
    in.category = "Pâtisserie";
    in.country = "France";
    in.target_unit = "personnes";
    in.quantity_text = "8";
    in.canvas_width = w;
    in.canvas_height = h;
    in.photo_loaded = false;
    return in;
}

// The fixture has the same name as the class it tests, so the tests write cuivrelle::PictureCanvas
// in full to reach the real one.
class PictureCanvas : public ::testing::Test {
protected:
    void SetUp() override { ui(app).notebook->setCurrentWidget(ui(app).tab_picture); }
    // The cook puts a copy of the installed default picture into their own photo folder.
    void put_own_default_picture() {
        namespace fs = std::filesystem;
        const fs::path own = appdata.data_dir() / "images_recettes";
        fs::create_directories(own);
        // Overwriting lets a test call this when the file is already there; without it copy_file
        // throws. It also throws if the build folder lacks the installed picture, and the test
        // then fails.
        fs::copy_file(fs::path(CUIVRELLE_BINARY_DIR) / "share" / "cuivrelle" / "images_recettes" /
                          cuivrelle::DEFAULT_PICTURE_NAME,
                      own / cuivrelle::DEFAULT_PICTURE_NAME, fs::copy_options::overwrite_existing);
    }
    // Must stay declared before app: members are built in order and destroyed in reverse, so the
    // temporary data folder exists before the App starts and is still there while it shuts down.
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};
};

TEST_F(PictureCanvas, PhotoModeWithTheCooksOwnDefaultPicture) {
    // The installed default picture shows another dish: it is not shown on its own.
    ASSERT_FALSE(cuivrelle::recipe_image_path("Recette").has_value());
    // This first draw, without the cook's file, sets the starting point: the photo mode seen later
    // can then be put down to the copied file.
    cuivrelle::testing::redraw_and_wait(app);
    ASSERT_FALSE(ui(app).canvas->card().photo_mode);
    // The cook's own copy of it in their photo folder is.
    put_own_default_picture();
    ASSERT_TRUE(cuivrelle::recipe_image_path("Recette").has_value());

    cuivrelle::testing::redraw_and_wait(app);
    ASSERT_TRUE(ui(app).canvas->card().photo_mode);
    ASSERT_FALSE(ui(app).card->shown_photo().isNull());

    // The texts of the no-recipe card in photo mode.
    std::vector<std::string> texts;
    for (const cuivrelle::CardItem& item : ui(app).canvas->card().items) {
        if (item.kind == cuivrelle::ItemKind::Text) texts.push_back(item.text);
    }
    // The comparison covers order and number as well as wording. The empty third string is a text
    // item of its own with nothing in it, so dropping that item from the card would fail here.
    EXPECT_EQ(texts, (std::vector<std::string>{"Recette", "Monde \u2022 Cuisine \u2022 photo représentative",
                                               "", "Orvaleine"}));

    // A canvas larger than the picture, so that the background shows around it.
    const int canvas_w = 2400 + 400, canvas_h = 1500 + 400;
    // 2800 by 1900 leaves a margin of 200 pixels on each side of the 2400 by 1500 picture, which
    // is where the background probes at x = 5 and x = 2795 land.
    ui(app).canvas->resize(canvas_w, canvas_h);
    cuivrelle::testing::redraw_and_wait(app);
    ASSERT_EQ(ui(app).card->shown_photo().size(), QSize(2400, 1500))
        << "a smaller picture is shown at its natural size";
    const CardLayout& card = ui(app).canvas->card();
    ASSERT_TRUE(card.photo_mode);
    EXPECT_EQ(card.width, canvas_w);
    EXPECT_EQ(card.height, canvas_h);

    const QImage image = paint(card, ui(app).card->shown_photo());
    const double w = card.width, h = card.height;
    EXPECT_EQ(colour_at(image, 10, 10), "#FFFFFF") << "the title band";
    EXPECT_EQ(colour_at(image, w - 10, 100), "#FFFFFF") << "the title band";
    EXPECT_EQ(colour_at(image, 5, h / 2), "#F8FAFC") << "the background left of the picture";
    EXPECT_EQ(colour_at(image, w - 5, h / 2 + 50), "#F8FAFC") << "the background right of the picture";

    // The picture sits at its natural size, centred: its middle pixel lands in the canvas's middle.
    const QColor expected = ui(app).card->shown_photo().pixelColor(ui(app).card->shown_photo().width() / 2,
                                                                   ui(app).card->shown_photo().height() / 2);
    // The canvas middle is (1400, 950). Less the 200 pixel margins that is (1200, 750) in the
    // picture, the very pixel read into expected.
    const QColor painted = image.pixelColor(static_cast<int>(w / 2), static_cast<int>(h / 2));
    // Each channel may be off by up to 16, so the check is about position, not an exact colour
    // match.
    EXPECT_LE(std::abs(expected.red() - painted.red()), 16);
    EXPECT_LE(std::abs(expected.green() - painted.green()), 16);
    EXPECT_LE(std::abs(expected.blue() - painted.blue()), 16);
    // Just outside the picture's edge the background shows again.
    const double right_edge = w / 2 + ui(app).card->shown_photo().width() / 2.0;
    // The right edge is at 1400 + 1200 = 2600, so this reads x = 2603. A picture stretched to fill
    // the canvas would cover it.
    EXPECT_EQ(colour_at(image, right_edge + 3, h / 2), "#F8FAFC");
}

TEST_F(PictureCanvas, IllustrationModePlateAndBackground) {
    const double w = 900, h = 600;
    const CardLayout card = cuivrelle::picture_card_items(no_recipe_input(w, h));
    ASSERT_FALSE(card.photo_mode);
    const QImage image = paint(card, QImage());
    // The plate's centre lies 30 pixels below the canvas's middle, here at (450, 330). The probes
    // below step inwards from it along one row: x = 250 for the rim, 300 for the plate, 350 for
    // the dish.
    const double cx = w / 2, cy = h / 2 + 30;

    EXPECT_EQ(colour_at(image, cx - 200, cy), "#E5E7EB") << "the plate's rim";
    EXPECT_EQ(colour_at(image, cx - 150, cy), "#FFFFFF") << "the plate's centre";
    EXPECT_EQ(colour_at(image, 5, h - 5), "#F8FAFC") << "the background";
    EXPECT_EQ(colour_at(image, w - 5, 5), "#F8FAFC") << "the background";
    EXPECT_EQ(colour_at(image, cx - 100, cy), "#F59E0B") << "the default illustration's dish";
}

TEST_F(PictureCanvas, IllustrationShapesArePaintedWhereTheyBelong) {
    const double w = 900, h = 600;
    const double cx = w / 2, cy = h / 2 + 30;
    // One point to read, with the colour expected there and the words shown when it differs.
    struct Probe {
        double x, y;
        const char* colour;
        const char* what;
    };
    struct Case {
        const char* title;
        std::vector<Probe> probes;
    };
    // With w = 900 and h = 600 the centre is (450, 330). The croissant's probes are then at y =
    // 265, 310 and 390 on one vertical line; slices opening downwards would colour the last one,
    // which must stay white. The sushi probes move outwards from the roll's centre at x = 330:
    // filling, rice at 345, seaweed at 354.
    const std::vector<Case> cases = {
        // Pie slices open upwards: angles run counter-clockwise from 3 o'clock.
        {"Croissants au beurre",
         {{cx, cy - 65, "#D97706", "outer slice above the inner one"},
          {cx, cy - 20, "#F59E0B", "inner slice"},
          {cx, cy + 60, "#FFFFFF", "the plate below the slices' centre"}}},
        // A rectangle with an outline is filled too.
        {"Pain d'épices traditionnel",
         {{cx, cy + 40, "#92400E", "the loaf"}, {cx, cy - 60, "#B45309", "the glazed top"}}},
        {"Choucroute garnie", {{cx, cy, "#DC2626", "the sausage"}}},
        {"Pizza napolitaine",
         {{cx - 110, cy, "#F59E0B", "the crust"}, {cx, cy - 60, "#DC2626", "the sauce"}}},
        {"Sushi maki saumon",
         {{cx - 120, cy, "#F97316", "the first roll's filling"},
          {cx - 120 + 15, cy, "#FFFFFF", "its rice"},
          {cx - 120 + 24, cy, "#111827", "its seaweed"}}},
    };
    for (const Case& c : cases) {
        // Adds the title to any failure message, since the same expectations run for every case.
        SCOPED_TRACE(c.title);
        const CardLayout card = cuivrelle::picture_card_items(recipe_input(c.title, w, h));
        const QImage image = paint(card, QImage());
        for (const Probe& p : c.probes) EXPECT_EQ(colour_at(image, p.x, p.y), p.colour) << p.what;
        EXPECT_EQ(colour_at(image, 5, h - 5), "#F8FAFC");
    }
}

TEST_F(PictureCanvas, RecipeWithoutItsPhotoShowsTheIllustrationNotAnotherDish) {
    ui(app).search_var->setText(QStringLiteral("Tarte Tatin"));
    ui(app).search();
    ASSERT_TRUE(cuivrelle::testing::wait_for_picture(app));
    ASSERT_EQ(app.selection().current()->title, "Tarte Tatin");
    const CardLayout& card = ui(app).canvas->card();
    EXPECT_FALSE(card.photo_mode);
    EXPECT_TRUE(ui(app).card->shown_photo().isNull());
    // This title has no drawing of its own, so the card falls back to the default illustration.
    EXPECT_EQ(card.illustration, cuivrelle::Illustration::Default);
    EXPECT_EQ(card.items.back().text, cuivrelle::CARD_CHOOSE_PHOTO_TEXT)
        << "the cook is invited to choose one";

    // With the cook's own default picture in their folder, that one.
    put_own_default_picture();
    // The selected recipe stays the same and just the folder has changed, so the switch to photo
    // mode comes from the new file.
    ui(app).card->draw();
    ASSERT_TRUE(cuivrelle::testing::wait_for_picture(app));
    EXPECT_TRUE(ui(app).canvas->card().photo_mode);
    EXPECT_FALSE(ui(app).card->shown_photo().isNull());
}

TEST_F(PictureCanvas, RecipePhotoFoundBySlugElseTheCooksDefaultPicture) {
    // Needed for the last case, which has no photo of its own and falls back to this copy. The
    // first two must still find their own file although the default is present.
    put_own_default_picture();
    const QString folder = QStringLiteral(CUIVRELLE_BINARY_DIR "/share/cuivrelle/images_recettes/");
    // The file names show the slug rule: lower case, accents dropped, spaces turned into
    // underscores, as in "Crème pâtissière" and creme_patissiere.png.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Croissants au beurre"), QStringLiteral("croissants_au_beurre.png")},
        {QStringLiteral("Crème pâtissière"), QStringLiteral("creme_patissiere.png")},
        {QStringLiteral("Tarte Tatin"), QStringLiteral("plat_representatif.png")},
    };
    for (const auto& [title, file] : cases) {
        SCOPED_TRACE(title.toStdString());
        ui(app).search_var->setText(title);
        ui(app).search();
        ASSERT_TRUE(cuivrelle::testing::wait_for_picture(app));
        ASSERT_TRUE(app.selection().current().has_value());
        ASSERT_EQ(QString::fromStdString(app.selection().current()->title), title);
        ASSERT_TRUE(ui(app).canvas->card().photo_mode);
        // Decoded at the size it is shown: compared with the file scaled alike.
        const QImage expected =
            QImage(folder + file)
                .scaled(ui(app).card->shown_photo().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
        // A file that cannot be read gives a null image, and scaling and converting keep it null,
        // so this one check covers the whole chain.
        ASSERT_FALSE(expected.isNull()) << "cannot read " << file.toStdString();
        const QImage shown = ui(app).card->shown_photo().convertToFormat(QImage::Format_RGB32);
        long difference = 0;
        // Reading every seventh pixel in both directions is about one in 49, enough to tell two
        // pictures apart without a slow full comparison.
        for (int y = 0; y < shown.height(); y += 7) {
            for (int x = 0; x < shown.width(); x += 7) {
                const QColor a = shown.pixelColor(x, y), b = expected.pixelColor(x, y);
                difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                              std::abs(a.blue() - b.blue());
            }
        }
        // Whole-number division plus one for the pixel at 0: a width of 1000 gives 143 columns, x
        // = 0 to 994. The added one also keeps the divisor above zero.
        const long samples = long(shown.width() / 7 + 1) * (shown.height() / 7 + 1);
        // The difference sums three channels, so 6.0 allows about 2 levels per channel on average,
        // room for small scaling differences.
        EXPECT_LT(double(difference) / samples, 6.0) << "another picture is shown";
    }
}

TEST_F(PictureCanvas, LinesEndAtTheirPoints) {
    // The caramel's line runs from (cx - 120, cy - 90) to (cx + 110, cy + 80), 8 pixels wide: with
    // flat ends nothing of it lies beyond its end points along its direction.
    const double w = 900, h = 600, cx = w / 2, cy = h / 2 + 30;
    const CardLayout card = cuivrelle::picture_card_items(recipe_input("Sauce caramel beurre salé", w, h));
    const QImage image = paint(card, QImage());
    // The steps between the end points: 110 + 120 = 230 across and 80 + 90 = 170 down, about 286
    // pixels in length.
    const double dx = 230, dy = 170, length = std::hypot(dx, dy);
    // Gives the point t pixels from the line's start, measured along the line; a negative t lies
    // before the start.
    const auto along = [&](double t) {
        return QPointF(cx - 120 + dx * t / length, cy - 90 + dy * t / length);
    };
    // A square or round cap would add half the line's width, 4 pixels, at each end. Points 3
    // pixels beyond the ends would then take the line's colour, while flat ends leave them free.
    const QPointF inside = along(2), before = along(-3), after = along(length + 3);
    EXPECT_EQ(colour_at(image, inside.x(), inside.y()), "#F59E0B");
    EXPECT_NE(colour_at(image, before.x(), before.y()), "#F59E0B") << "the line runs past its start";
    EXPECT_NE(colour_at(image, after.x(), after.y()), "#F59E0B") << "the line runs past its end";
}

TEST_F(PictureCanvas, AMegabyteTitleWithoutSpacesIsShownWithinASecond) {
    // As another program may write it into the store: a million characters without a space.
    cuivrelle::Recipe huge;
    // A pasted address: letters, digits and punctuation of every kind, no space.
    const std::string piece = "https://exemple.fr/recettes?id=42&tri=nom%C3%A9_Cr%C3%A8me-br%C3%BBl%C3%A9e/";
    while (huge.title.size() < 1'000'000) huge.title += piece;
    // The loop adds whole pieces and may overshoot, so this cuts to exactly a million. The piece
    // is plain ASCII, so the cut cannot split a character.
    huge.title.resize(1'000'000);
    huge.country = "France";
    huge.category = "Cuisine";
    ui(app).canvas->resize(1100, 700);
    QElapsedTimer timer;
    // Started before the card is built, so the second covers layout, the offscreen painting and
    // the canvas's own repaint.
    timer.start();
    cuivrelle::testing::show_on_card(app, huge);
    QImage image(1100, 700, QImage::Format_RGB32);
    QPainter painter(&image);
    cuivrelle::PictureCanvas::paint_card(painter, ui(app).canvas->card(), ui(app).card->shown_photo());
    painter.end();
    // Unlike update(), repaint() does not queue its work for later, so its cost falls within the
    // measured time.
    ui(app).canvas->repaint();
    EXPECT_LT(timer.elapsed(), 1000);
    std::string title;
    for (const cuivrelle::CardItem& item : ui(app).canvas->card().items) {
        // The title is recognised by its vertical position, 40. If no text item sits there, the
        // string stays empty and the checks below fail.
        if (item.kind == cuivrelle::ItemKind::Text && item.y1 == 40) title = item.text;
    }
    EXPECT_TRUE(title.ends_with("\u2026")) << "the shortened title does not say so";
    // Sizes count bytes: 300 ASCII characters take 300, and the ellipsis takes 3 in UTF-8.
    EXPECT_EQ(title.size(), 300U + 3U);
    EXPECT_EQ(title.substr(0, 300), huge.title.substr(0, 300));
}

TEST_F(PictureCanvas, SmallCanvasIsLaidOutAsSixHundredByFourHundred) {
    // Both sides are below the smallest layout of 600 by 400, so the card ends up larger than the
    // canvas showing it.
    ui(app).canvas->resize(500, 300);
    ui(app).card->draw();
    EXPECT_EQ(ui(app).canvas->card().width, 600);
    EXPECT_EQ(ui(app).canvas->card().height, 400);
}

}  // namespace
