// Loading the photo for the picture card: pictures that cannot be shown lead to the illustration,
// and a picture replaced on disk is never shown stale.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <thread>

#include "photos/picture_canvas.h"
#include "support/temp_appdata.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;

class PhotoLoading : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testing::make_temp_dir("cuivrelle-photo-loading");
        folder_ = root_ / "bin" / "images_recettes";
        fs::create_directories(folder_);
        app_ = std::make_unique<App>(std::make_unique<RecordingDesktop>());
        app_->set_program_folders({root_ / "bin", root_ / "bin"});
    }
    void TearDown() override {
        app_.reset();
        fs::remove_all(root_);
    }

    void save_picture(const std::string& name, QColor colour, int width = 300, int height = 200) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString((folder_ / name).string())));
    }
    void write_bytes(const std::string& name, const std::string& bytes) { testing::write_file(folder_ / name, bytes); }
    const CardLayout& redraw() {
        app_->draw_picture();
        return app_->canvas->card();
    }

    testing::TempAppData appdata_;
    fs::path root_, folder_;
    std::unique_ptr<App> app_;
};

TEST_F(PhotoLoading, UnreadablePicturesLeadToTheIllustrationWithNoPictureKept) {
    save_picture("plat_representatif.png", Qt::red);
    ASSERT_TRUE(redraw().photo_mode);
    ASSERT_FALSE(app_->_photo_img.isNull());

    // A PNG cut in half, a text file named .png, an empty file, and a folder standing in its place.
    const std::string good = testing::read_file(folder_ / "plat_representatif.png");
    const std::string damaged[] = {good.substr(0, good.size() / 2), "pas une image", ""};
    for (const std::string& bytes : damaged) {
        write_bytes("plat_representatif.png", bytes);
        const CardLayout& card = redraw();
        EXPECT_FALSE(card.photo_mode) << bytes.size();
        EXPECT_TRUE(app_->_photo_img.isNull());
        EXPECT_EQ(card.illustration, Illustration::Default);
    }
    fs::remove(folder_ / "plat_representatif.png");
    fs::create_directory(folder_ / "plat_representatif.png");
    EXPECT_FALSE(redraw().photo_mode);
    EXPECT_TRUE(app_->_photo_img.isNull());
}

TEST_F(PhotoLoading, DamagedRecipePhotoDoesNotFallBackToTheDefaultPicture) {
    save_picture("plat_representatif.png", Qt::blue);
    write_bytes("recette.png", "\x89PNG\r\n\x1a\n broken");
    const CardLayout& card = redraw();
    EXPECT_FALSE(card.photo_mode);
    EXPECT_TRUE(app_->_photo_img.isNull());
}

TEST_F(PhotoLoading, GifPicturesLoad) {
    // Qt reads GIF through its plugin; the picture must show like a PNG.
    QImage image(40, 30, QImage::Format_Indexed8);
    image.setColorCount(2);
    image.setColor(0, qRgb(10, 200, 10));
    image.fill(0);
    const QString gif = QString::fromStdString((folder_ / "recette.gif").string());
    if (!image.save(gif, "GIF")) {
        // No GIF writer here: write a minimal 1 x 1 GIF by hand.
        const unsigned char bytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                       0x00, 0x0A, 0xC8, 0x0A, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                       0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
        write_bytes("recette.gif", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    }
    EXPECT_TRUE(redraw().photo_mode);
    EXPECT_FALSE(app_->_photo_img.isNull());
}

TEST_F(PhotoLoading, ReplacedPictureIsShownAtTheNextRedraw) {
    save_picture("plat_representatif.png", Qt::red, 300, 200);
    redraw();
    ASSERT_EQ(app_->_photo_img.pixelColor(5, 5), QColor(Qt::red));
    // Same size on disk is likely for two flat pictures: the modification time must tell them apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    save_picture("plat_representatif.png", Qt::green, 300, 200);
    redraw();
    EXPECT_EQ(app_->_photo_img.pixelColor(5, 5), QColor(Qt::green));
    // A photo of the recipe's own dropped into the folder wins at the next redraw.
    save_picture("recette.png", Qt::yellow, 120, 80);
    redraw();
    EXPECT_EQ(app_->_photo_img.size(), QSize(120, 80));
    fs::remove(folder_ / "recette.png");
    redraw();
    EXPECT_EQ(app_->_photo_img.size(), QSize(300, 200));
}

}  // namespace
}  // namespace cuivrelle
