// Loading the photo for the picture card: decoded at the size it is shown, upright, off the
// window's thread, cached by the file's stamp; pictures that cannot be shown lead to the
// illustration at once, and a picture replaced on disk is never shown stale.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <thread>

#include "photo_test_support.h"
#include "photos/photo_cache.h"
#include "photos/picture_canvas.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

using cuivrelle::testing::ui;

namespace fs = std::filesystem;

// A JPEG segment that tells viewers to turn the stored picture 90 degrees clockwise (EXIF
// orientation 6), as phones write it for a portrait photo taken with the sensor on its side.
QByteArray orientation_segment(int orientation) {
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01\0", 9);
    tiff += char(orientation);
    tiff += QByteArray("\0\0\0\0\0\0", 6);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    return segment + payload;
}

QByteArray jpeg_bytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

class PhotoLoading : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testing::make_temp_dir("cuivrelle-photo-loading");
        folder_ = root_ / "bin" / "images_recettes";
        fs::create_directories(folder_);
        app_ = std::make_unique<App>(std::make_unique<RecordingDesktop>());
        // The pictures stand in the cook's own folder, where a default picture is shown too.
        app_->set_program_folders({root_ / "bin", root_ / "bin", folder_});
        app_->resize(1450, 900);
        ui(*app_).notebook->setCurrentWidget(ui(*app_).tab_picture);
        ui(*app_).canvas->resize(1100, 700);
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
    void write_bytes(const std::string& name, const std::string& bytes) {
        testing::write_file(folder_ / name, bytes);
    }
    // Puts a new file in the picture's place, as a copy or an unzip does: another file, renamed over it.
    void replace_picture(const std::string& name, QColor colour, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString((root_ / "staged.png").string())));
        fs::rename(root_ / "staged.png", folder_ / name);
    }
    const CardLayout& redraw() {
        testing::redraw_and_wait(*app_);
        return ui(*app_).canvas->card();
    }
    const CardItem& picture_item() {
        for (const CardItem& item : ui(*app_).canvas->card().items) {
            if (item.kind == ItemKind::Picture) return item;
        }
        throw std::runtime_error("no picture on the card");
    }

    testing::TempAppData appdata_;
    fs::path root_, folder_;
    std::unique_ptr<App> app_;
};

TEST_F(PhotoLoading, PicturesThatCannotBeShownGiveTheIllustrationAtOnce) {
    save_picture("plat_representatif.png", Qt::red);
    ASSERT_TRUE(redraw().photo_mode);
    ASSERT_FALSE(ui(*app_).card->shown_photo().isNull());

    const std::string png = testing::read_file(folder_ / "plat_representatif.png");
    const QByteArray jpeg = jpeg_bytes(QImage(800, 600, QImage::Format_RGB32));
    // A real 110-megapixel PNG, a few kilobytes of zlib over one colour: decoding it would take
    // 440 MB and seconds.
    const fs::path bomb_file = root_ / "bomb.png";
    {
        QImage bomb_image(11000, 10000, QImage::Format_Mono);
        bomb_image.fill(0);
        ASSERT_TRUE(bomb_image.save(QString::fromStdString(bomb_file.string())));
    }
    const std::string bomb = testing::read_file(bomb_file);
    const std::pair<const char*, std::string> damaged[] = {
        {"a PNG cut in half", png.substr(0, png.size() / 2)},
        {"a JPEG cut in half", std::string(jpeg.constData(), std::size_t(jpeg.size() / 2))},
        {"a text named .png", "pas une image"},
        {"an empty file", ""},
        {"110 megapixels", bomb},
    };
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        write_bytes("plat_representatif.png", bytes);
        QElapsedTimer timer;
        timer.start();
        const CardLayout& card = redraw();
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_FALSE(card.photo_mode);
        EXPECT_TRUE(ui(*app_).card->shown_photo().isNull());
        EXPECT_EQ(card.illustration, Illustration::Default);
    }

    // A folder and a FIFO in the picture's place: refused by their type, before anything is opened.
    for (const char* what : {"folder", "fifo"}) {
        SCOPED_TRACE(what);
        fs::remove_all(folder_ / "plat_representatif.png");
        if (std::string(what) == "folder") {
            fs::create_directory(folder_ / "plat_representatif.png");
        } else {
            ASSERT_EQ(::mkfifo((folder_ / "plat_representatif.png").c_str(), 0644), 0);
        }
        QElapsedTimer timer;
        timer.start();
        ui(*app_).card->draw();
        EXPECT_FALSE(ui(*app_).card->loader().busy()) << "nothing to decode";
        EXPECT_FALSE(ui(*app_).canvas->card().photo_mode);
        EXPECT_TRUE(ui(*app_).card->shown_photo().isNull());
        EXPECT_LT(timer.elapsed(), 1000);
    }
}

TEST_F(PhotoLoading, DamagedRecipePhotoDoesNotFallBackToTheDefaultPicture) {
    save_picture("plat_representatif.png", Qt::blue);
    write_bytes("recette.png", "\x89PNG\r\n\x1a\n broken");
    const CardLayout& card = redraw();
    EXPECT_FALSE(card.photo_mode);
    EXPECT_TRUE(ui(*app_).card->shown_photo().isNull());
}

TEST_F(PhotoLoading, GifPicturesLoad) {
    // A minimal 1 x 1 GIF written by hand: Qt reads GIF but does not write it.
    const unsigned char bytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                   0x00, 0x00, 0x0A, 0xC8, 0x0A, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                   0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    write_bytes("recette.gif", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    EXPECT_TRUE(redraw().photo_mode);
    EXPECT_EQ(ui(*app_).card->shown_photo().size(), QSize(1, 1));
}

TEST_F(PhotoLoading, ACameraPhotoIsDecodedAtTheSizeThatCoversTheAreaUnderTheBand) {
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor("#2563EB"));
    QPainter(&photo).fillRect(1000, 750, 2000, 1500, QColor("#F59E0B"));
    const QByteArray jpeg = jpeg_bytes(photo);
    write_bytes("recette.jpg", std::string(jpeg.constData(), std::size_t(jpeg.size())));

    const CardLayout& card = redraw();
    ASSERT_TRUE(card.photo_mode);
    ASSERT_EQ(card.width, 1100);
    ASSERT_EQ(card.height, 700);
    // 4000 x 3000 scaled by 1100 / 4000: 1100 x 825, covering 1100 x 595 under the band.
    EXPECT_EQ(ui(*app_).card->shown_photo().size(), QSize(1100, 825));
    const CardItem& box = picture_item();
    EXPECT_LE(box.x1, 0);
    EXPECT_GE(box.x2, 1100);
    EXPECT_LE(box.y1, 105);
    EXPECT_GE(box.y2, 700);

    // Painted: the dish in the middle, the blue edges of the photo at the card's edges, no background.
    QImage painted(1100, 700, QImage::Format_RGB32);
    painted.fill(QColor("#FF00FF"));
    QPainter painter(&painted);
    PictureCanvas::paint_card(painter, card, ui(*app_).card->shown_photo());
    painter.end();
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
               std::abs(a.blue() - b.blue()) < 24;
    };
    EXPECT_TRUE(near(painted.pixelColor(550, 402), QColor("#F59E0B")));
    for (const QPoint p : {QPoint(2, 108), QPoint(1097, 108), QPoint(2, 697), QPoint(1097, 697)}) {
        EXPECT_TRUE(near(painted.pixelColor(p), QColor("#2563EB"))) << p.x() << "," << p.y();
    }
}

TEST_F(PhotoLoading, AStoredOrientationIsHonoured) {
    // Stored lying on its side: 400 x 200 with its top (red) at the left; orientation 6 stands it up.
    QImage stored(400, 200, QImage::Format_RGB32);
    stored.fill(QColor("#1E3A8A"));
    QPainter(&stored).fillRect(0, 0, 100, 200, QColor("#DC2626"));
    const QByteArray plain = jpeg_bytes(stored);
    const QByteArray turned = plain.left(2) + orientation_segment(6) + plain.mid(2);
    write_bytes("recette.jpg", std::string(turned.constData(), std::size_t(turned.size())));

    ASSERT_TRUE(redraw().photo_mode);
    ASSERT_EQ(ui(*app_).card->shown_photo().size(), QSize(200, 400));
    const QColor top = ui(*app_).card->shown_photo().pixelColor(100, 20);
    const QColor bottom = ui(*app_).card->shown_photo().pixelColor(100, 380);
    EXPECT_GT(top.red(), 180) << "the top is not at the top";
    EXPECT_LT(bottom.red(), 80);
}

TEST_F(PhotoLoading, ReplacedPictureIsShownAtTheNextRedraw) {
    save_picture("plat_representatif.png", Qt::red, 300, 200);
    redraw();
    ASSERT_EQ(ui(*app_).card->shown_photo().pixelColor(5, 5), QColor(Qt::red));

    // Replaced by a file of the same size and the same modification time, as cp -p or unzip do.
    const fs::path file = folder_ / "plat_representatif.png";
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const fs::path other = root_ / "other.png";
    QImage green(300, 200, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(QString::fromStdString(other.string())));
    std::string bytes = testing::read_file(other);
    ASSERT_EQ(bytes.size(), std::size_t(before.st_size)) << "two flat pictures of one size compress alike";
    testing::write_file(root_ / "staged.png", bytes);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (root_ / "staged.png").c_str(), times, 0), 0);
    fs::rename(root_ / "staged.png", file);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    redraw();
    EXPECT_EQ(ui(*app_).card->shown_photo().pixelColor(5, 5), QColor(Qt::green));

    // A photo of the recipe's own dropped into the folder wins at the next redraw.
    save_picture("recette.png", Qt::yellow, 120, 80);
    redraw();
    EXPECT_EQ(ui(*app_).card->shown_photo().size(), QSize(120, 80));
    fs::remove(folder_ / "recette.png");
    redraw();
    EXPECT_EQ(ui(*app_).card->shown_photo().size(), QSize(300, 200));
}

// The card's cache keeps no decode of a picture that was replaced on disk: neither the images nor
// their bytes, whatever sizes the old file was decoded at, and the pictures of other files stay.
TEST_F(PhotoLoading, AReplacedPictureLeavesNoOldDecodeInTheCache) {
    save_picture("tarte_tatin.png", Qt::blue, 200, 100);
    Recipe tarte;
    tarte.title = "Tarte Tatin";
    testing::show_on_card(*app_, tarte);
    ASSERT_TRUE(testing::wait_for_picture(*app_));
    redraw();
    ASSERT_EQ(ui(*app_).card->shown_photo().size(), QSize(200, 100));
    const std::size_t tarte_bytes = std::size_t(ui(*app_).card->shown_photo().sizeInBytes());

    // The card of no recipe shows recette.png, decoded at two sizes of the card.
    save_picture("recette.png", Qt::red, 1600, 1200);
    testing::show_no_recipe_on_card(*app_);
    ASSERT_TRUE(testing::wait_for_picture(*app_));
    redraw();
    ASSERT_EQ(ui(*app_).card->shown_photo().size(), QSize(1100, 825));
    const std::size_t large_bytes = std::size_t(ui(*app_).card->shown_photo().sizeInBytes());
    ui(*app_).canvas->resize(800, 500);
    redraw();
    ASSERT_EQ(ui(*app_).card->shown_photo().size(), QSize(800, 600));
    const std::size_t small_bytes = std::size_t(ui(*app_).card->shown_photo().sizeInBytes());
    PhotoCache& cache = ui(*app_).card->loader().cache();
    ASSERT_EQ(cache.entries(), 3U);
    ASSERT_EQ(cache.bytes(), tarte_bytes + large_bytes + small_bytes);
    const FileStamp red = *stamp_of(folder_ / "recette.png");

    // Replaced by a green one: only its decode at the card's size is kept, with the tarte's.
    replace_picture("recette.png", Qt::green, 1600, 1200);
    redraw();
    ASSERT_EQ(ui(*app_).card->shown_photo().size(), QSize(800, 600));
    EXPECT_EQ(ui(*app_).card->shown_photo().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(cache.entries(), 2U);
    EXPECT_EQ(cache.bytes(), tarte_bytes + std::size_t(ui(*app_).card->shown_photo().sizeInBytes()));
    EXPECT_FALSE(cache.known(red).has_value());
    EXPECT_TRUE(cache.any(red).isNull());
    const FileStamp green = *stamp_of(folder_ / "recette.png");
    ASSERT_NE(green, red);

    // Replaced by a file that cannot be shown: the green decode goes too, and nothing of it is counted.
    write_bytes("recette.png", "pas une image");
    EXPECT_FALSE(redraw().photo_mode);
    EXPECT_EQ(cache.entries(), 2U);
    EXPECT_EQ(cache.bytes(), tarte_bytes);
    EXPECT_FALSE(cache.known(green).has_value());
    // The tarte's picture is still there, without a decode.
    testing::show_on_card(*app_, tarte);
    EXPECT_FALSE(ui(*app_).card->loader().busy());
    EXPECT_EQ(ui(*app_).card->shown_photo().size(), QSize(200, 100));
}

TEST_F(PhotoLoading, GoingBackAndForthDecodesNothingAndHiddenTabDecodesNothing) {
    save_picture("plat_representatif.png", Qt::red, 300, 200);
    save_picture("recette.png", Qt::blue, 200, 100);
    redraw();
    ASSERT_EQ(ui(*app_).card->shown_photo().size(), QSize(200, 100));
    Recipe tarte;
    tarte.title = "Tarte Tatin";
    testing::show_on_card(*app_, tarte);
    // Its first decode may outlast the few milliseconds that a redraw waits for it.
    ASSERT_TRUE(testing::wait_for_picture(*app_));
    ASSERT_EQ(ui(*app_).card->shown_photo().size(), QSize(300, 200));
    // Both are kept: switching back is answered from the cache, without a decode.
    testing::show_no_recipe_on_card(*app_);
    EXPECT_FALSE(ui(*app_).card->loader().busy());
    EXPECT_EQ(ui(*app_).card->shown_photo().size(), QSize(200, 100));

    // With the picture tab hidden, a picture not decoded yet stays undecoded until the tab opens.
    ui(*app_).notebook->setCurrentWidget(ui(*app_).tab_recipe);
    save_picture("tarte_tatin.png", Qt::green, 150, 150);
    testing::show_on_card(*app_, tarte);
    EXPECT_FALSE(ui(*app_).card->loader().busy());
    EXPECT_TRUE(ui(*app_).card->shown_photo().isNull());
    ui(*app_).notebook->setCurrentWidget(ui(*app_).tab_picture);
    ASSERT_TRUE(testing::wait_for_picture(*app_));
    EXPECT_EQ(ui(*app_).card->shown_photo().size(), QSize(150, 150));
}

TEST(PhotoStart, TheWelcomeCardDecodesNothingWhileItsTabIsHidden) {
    testing::TempAppData appdata;
    // The welcome card shows a picture only from the cook's own folder: a copy of the installed
    // default picture there.
    fs::create_directories(appdata.data_dir() / "images_recettes");
    fs::copy_file(
        fs::path(CUIVRELLE_BINARY_DIR) / "share" / "cuivrelle" / "images_recettes" / "plat_representatif.png",
        appdata.data_dir() / "images_recettes" / "plat_representatif.png");
    App app(std::make_unique<RecordingDesktop>());
    ASSERT_TRUE(recipe_image_path("Recette", app.program_folders())) << "the default picture is missing";
    EXPECT_NE(ui(app).notebook->currentWidget(), ui(app).tab_picture);
    EXPECT_FALSE(ui(app).card->loader().busy());
    EXPECT_EQ(ui(app).card->loader().cache().entries(), 0U);
    EXPECT_TRUE(ui(app).card->shown_photo().isNull());
    // Opening the tab decodes it.
    ui(app).notebook->setCurrentWidget(ui(app).tab_picture);
    ASSERT_TRUE(testing::wait_for_picture(app));
    EXPECT_FALSE(ui(app).card->shown_photo().isNull());
    EXPECT_TRUE(ui(app).canvas->card().photo_mode);
}

TEST(PhotoCacheBound, TheMemoryBoundHoldsAndTheNewestStays) {
    PhotoCache cache(4u << 20);  // 4 MiB: four 1 MiB pictures
    const auto stamp = [](int i) {
        FileStamp s;
        s.path = "/photos/" + std::to_string(i) + ".png";
        s.size = 100;
        s.inode = std::uint64_t(i);
        return s;
    };
    for (int i = 0; i < 10; ++i) {
        QImage image(512, 512, QImage::Format_RGB32);  // 1 MiB
        image.fill(Qt::white);
        cache.store(stamp(i), image.size(), image);
        EXPECT_LE(cache.bytes(), cache.max_bytes());
    }
    EXPECT_EQ(cache.entries(), 4U);
    EXPECT_TRUE(cache.find(stamp(0), QSize(512, 512)).isNull()) << "the oldest went first";
    EXPECT_FALSE(cache.find(stamp(9), QSize(512, 512)).isNull());
    // Using one makes it recent: it outlives the ones stored after it.
    EXPECT_FALSE(cache.find(stamp(6), QSize(512, 512)).isNull());
    for (int i = 10; i < 13; ++i)
        cache.store(stamp(i), QSize(512, 512), QImage(512, 512, QImage::Format_RGB32));
    EXPECT_FALSE(cache.find(stamp(6), QSize(512, 512)).isNull());
    EXPECT_TRUE(cache.find(stamp(7), QSize(512, 512)).isNull());

    // One picture larger than the bound is still kept, alone: it is the one on the card.
    cache.store(stamp(20), QSize(2048, 1024), QImage(2048, 1024, QImage::Format_RGB32));
    EXPECT_EQ(cache.entries(), 1U);

    // A new version of a file replaces the old one's decodes.
    FileStamp newer = stamp(20);
    newer.ctime_ns = 1;
    cache.store(newer, QSize(10, 10), QImage(10, 10, QImage::Format_RGB32));
    EXPECT_FALSE(cache.known(stamp(20)).has_value());
    EXPECT_EQ(cache.entries(), 1U);
}

FileStamp stamp_for(const std::string& name, std::uint64_t inode) {
    FileStamp s;
    s.path = "/photos/" + name;
    s.size = 100;
    s.inode = inode;
    return s;
}

// The picture file numbered i, each one a file of its own.
FileStamp numbered(int i) {
    return stamp_for(std::to_string(i) + ".png", std::uint64_t(i));
}

QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// However small the pictures, and for files that cannot be shown (which weigh nothing), the cache
// keeps 64 of them: the 64 used last.
TEST(PhotoCacheBound, AtMostSixtyFourFilesAreKeptTheOnesUsedLast) {
    for (const bool failures : {false, true}) {
        SCOPED_TRACE(failures ? "files that cannot be shown" : "pictures of 64 bytes");
        PhotoCache cache;  // 64 MiB: the memory bound stays far away
        const auto keep = [&](int i) {
            if (failures) {
                cache.store_failure(numbered(i));
            } else {
                cache.store(numbered(i), QSize(4, 4), picture(4, 4));
            }
        };
        for (int i = 0; i < 100; ++i) {
            keep(i);
            EXPECT_LE(cache.entries(), 64U) << i;
        }
        EXPECT_EQ(cache.entries(), 64U);
        EXPECT_EQ(cache.bytes(), failures ? 0U : 64U * 64U);
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(cache.known(numbered(i)).has_value(), i >= 36) << i;
        }
        // Asked for again, the oldest one kept becomes recent and outlives the next one.
        if (!failures) {
            EXPECT_FALSE(cache.find(numbered(36), QSize(4, 4)).isNull());
            keep(100);
            EXPECT_TRUE(cache.known(numbered(36)).has_value());
            EXPECT_FALSE(cache.known(numbered(37)).has_value());
            EXPECT_EQ(cache.entries(), 64U);
        }
    }
}

// A new version of a file (another inode, size or time) takes every decode of the old one away, at
// any size, with its bytes; other files keep theirs.
TEST(PhotoCacheVersions, ANewVersionOfAFileTakesTheOldDecodesAndTheirBytesAway) {
    const FileStamp flan = stamp_for("flan.png", 1);
    const FileStamp old_tarte = stamp_for("tarte.png", 2);
    FileStamp new_tarte = old_tarte;
    new_tarte.inode = 3;
    struct Case {
        const char* what;
        bool shown;
    };
    for (const Case& c : {Case{"decoded", true}, Case{"cannot be shown", false}}) {
        SCOPED_TRACE(c.what);
        PhotoCache cache;
        cache.store(flan, QSize(100, 100), picture(100, 100));       // 40 000 bytes
        cache.store(old_tarte, QSize(600, 400), picture(600, 400));  // 960 000 bytes
        cache.store(old_tarte, QSize(600, 400), picture(300, 200));  // 240 000 bytes
        ASSERT_EQ(cache.entries(), 3U);
        ASSERT_EQ(cache.bytes(), 1240000U);
        if (c.shown) {
            cache.store(new_tarte, QSize(60, 40), picture(60, 40));  // 9 600 bytes
        } else {
            cache.store_failure(new_tarte);
        }
        EXPECT_EQ(cache.entries(), 2U);
        EXPECT_EQ(cache.bytes(), c.shown ? 49600U : 40000U);
        EXPECT_FALSE(cache.known(old_tarte).has_value());
        EXPECT_TRUE(cache.any(old_tarte).isNull());
        EXPECT_TRUE(cache.find(old_tarte, QSize(600, 400)).isNull());
        EXPECT_TRUE(cache.find(old_tarte, QSize(300, 200)).isNull());
        ASSERT_TRUE(cache.known(new_tarte).has_value());
        EXPECT_EQ(cache.known(new_tarte)->failed, !c.shown);
        EXPECT_FALSE(cache.find(flan, QSize(100, 100)).isNull());
    }
}

// A picture replaced again and again, as one being retouched and saved, never counts more than its
// last decode: the other pictures stay under the memory bound.
TEST(PhotoCacheVersions, APictureSavedAgainAndAgainDoesNotPushTheOthersOut) {
    PhotoCache cache(4u << 20);  // four 1 MiB pictures
    for (int i = 0; i < 3; ++i) cache.store(numbered(i), QSize(512, 512), picture(512, 512));
    FileStamp retouched = stamp_for("retouche.png", 10);
    for (int version = 0; version < 20; ++version) {
        retouched.mtime_ns = version;
        cache.store(retouched, QSize(512, 512), picture(512, 512));
        // The same version decoded again at the same size replaces its decode too.
        cache.store(retouched, QSize(512, 512), picture(512, 512));
    }
    EXPECT_EQ(cache.entries(), 4U);
    EXPECT_EQ(cache.bytes(), std::size_t(4) << 20);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(cache.find(numbered(i), QSize(512, 512)).isNull()) << i;
    }
}

}  // namespace
}  // namespace cuivrelle
