// Choosing a photo for the current recipe, from the menu's file dialog (the recording desktop
// answers it) or by dropping a file onto the card.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>

#include "photo_test_support.h"
#include "photos/picture_canvas.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

using cuivrelle::testing::ui;

namespace fs = std::filesystem;

// Drives a whole application window against a desktop double that answers the file dialog from
// open_answer and records the requests and messages it receives. Tests search for a recipe to make
// it current, then either set an answer and run the command, or send drag events to the canvas.
// They compare the recorded messages with what landed in the user's photo folder. Pictures are
// decoded in the background, so wait_for_picture has to come before checks on the shown photo.
class PhotoChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is computed but the folder is not made here, because the first test checks that
        // it stays absent; tests that need a file in it beforehand create it themselves.
        own_ = appdata.data_dir() / "images_recettes";
        elsewhere_ = appdata.root() / "camera";
        fs::create_directories(elsewhere_);
        // Larger than the sample photos, so that they can be compared at their own pixel size.
        ui(app).canvas->resize(1100, 700);
    }

    // The cast holds because app is built below with a RecordingDesktop.
    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }

    // The button has to be pressed, as changing the text alone leaves the current recipe as it
    // was. Callers check selection().current() afterwards.
    void search(const QString& text) {
        ui(app).search_var->setText(text);
        app.findChild<QPushButton*>(QStringLiteral("search_button"))->click();
    }

    // Compares menu titles without the '&' that marks a keyboard mnemonic, and returns null when
    // the menu or the entry is absent.
    QAction* choose_entry() {
        for (QAction* menu : app.menuBar()->actions()) {
            if (menu->text().remove(QLatin1Char('&')) != QStringLiteral("Photos") || menu->menu() == nullptr)
                continue;
            for (QAction* action : menu->menu()->actions()) {
                if (action->text() == QStringLiteral("Choisir une photo pour cette recette\u2026"))
                    return action;
            }
        }
        return nullptr;
    }

    // A photo as a camera names it, elsewhere on the disk.
    fs::path camera_photo(const std::string& name, QColor colour, int w, int h, const char* format) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const fs::path path = elsewhere_ / name;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function returns a path. The format is explicit, so the extension in the name does not
        // choose it.
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), format));
        return path;
    }

    std::vector<std::string> own_files() const {
        std::vector<std::string> names;
        // The iterator promises no order, hence the sort before comparing with a fixed list. It
        // also lists subfolders, and throws when the folder does not exist.
        for (const auto& e : fs::directory_iterator(own_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before app, so it is constructed first and destroyed last: the application starts
    // and ends with the temporary data folder in place.
    testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};
    fs::path own_, elsewhere_;
};

TEST_F(PhotoChooserTest, NoRecipeGivesTheUsualMessageAndNoDialog) {
    QAction* choose = choose_entry();
    ASSERT_NE(choose, nullptr);
    choose->trigger();
    ASSERT_EQ(desktop().messages.size(), 1U);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("information"));
    EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Photo"));
    EXPECT_EQ(desktop().messages[0].text, QStringLiteral("Choisis d'abord une recette."));
    EXPECT_TRUE(desktop().open_requests.empty());
    // The recipe check has to come before the folder is made on demand.
    EXPECT_FALSE(fs::exists(own_));
}

TEST_F(PhotoChooserTest, ChosenPhotoLandsUnderTheExpectedNameAndShowsAtOnce) {
    search(QStringLiteral("Tarte Tatin"));
    ASSERT_TRUE(app.selection().current().has_value());
    ASSERT_EQ(app.selection().current()->title, "Tarte Tatin");
    // An older photo of the recipe in the user's folder, under an extension the lookup tries first.
    fs::create_directories(own_);
    camera_photo("old.png", Qt::red, 50, 50, "PNG");
    // A rename moves the file, so the user's folder starts with the PNG alone.
    fs::rename(elsewhere_ / "old.png", own_ / "tarte_tatin.png");

    // Neither the base name nor the capitals of the extension may survive: IMG_0042.JPG has to be
    // stored as tarte_tatin.jpg.
    const fs::path chosen = camera_photo("IMG_0042.JPG", QColor("#22C55E"), 640, 480, "JPG");
    desktop().open_answer = QString::fromStdString(chosen.string());
    choose_entry()->trigger();

    ASSERT_EQ(desktop().open_requests.size(), 1U);
    EXPECT_EQ(desktop().open_requests[0].title, QStringLiteral("Choisir une photo pour « Tarte Tatin »"));
    for (const char* pattern : {"*.png", "*.gif", "*.jpg", "*.jpeg"}) {
        EXPECT_TRUE(desktop().open_requests[0].filter.contains(QLatin1String(pattern))) << pattern;
    }
    // The streamed text is evaluated when the check fails, which is when messages[0] exists.
    EXPECT_TRUE(desktop().messages.empty()) << desktop().messages[0].text.toStdString();
    // The old PNG must be gone: being tried before .jpg, it would go on hiding the new photo. The
    // note appears even though the test made the folder itself.
    EXPECT_EQ(own_files(), (std::vector<std::string>{"README_PHOTOS.txt", "tarte_tatin.jpg"}));
    // Equal bytes show that the photo is stored as it is, without being encoded again.
    EXPECT_EQ(testing::read_file(own_ / "tarte_tatin.jpg"), testing::read_file(chosen));
    EXPECT_TRUE(fs::exists(chosen)) << "the chosen file is copied, not moved";

    // The card is shown, with the new photo.
    EXPECT_EQ(ui(app).notebook->currentWidget(), ui(app).tab_picture);
    ASSERT_TRUE(testing::wait_for_picture(app));
    ASSERT_TRUE(ui(app).canvas->card().photo_mode);
    EXPECT_EQ(ui(app).card->shown_photo().size(), QSize(640, 480));
    // JPEG shifts colours slightly, hence a threshold: #22C55E has a green value of 197, the old
    // red picture 0.
    EXPECT_GT(ui(app).card->shown_photo().pixelColor(10, 10).green(), 150);
}

TEST_F(PhotoChooserTest, AFailedCopyLeavesTheOldPhotoInPlace) {
    search(QStringLiteral("Tarte Tatin"));
    ASSERT_TRUE(app.selection().current().has_value());
    fs::create_directories(own_);
    const fs::path old = camera_photo("old.png", Qt::red, 50, 50, "PNG");
    // Copied rather than moved, so that the original remains for the byte comparison below.
    fs::copy_file(old, own_ / "tarte_tatin.png");
    // The new photo's name is taken by a folder that cannot be replaced.
    fs::create_directories(own_ / "tarte_tatin.jpg" / "inside");

    desktop().open_answer = QString::fromStdString(camera_photo("new.jpg", Qt::blue, 64, 48, "JPG").string());
    ui(app).photos->choose_photo();
    ASSERT_EQ(desktop().messages.size(), 1U);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Photo"));
    EXPECT_TRUE(desktop().messages[0].text.contains(QString::fromStdString(own_.string())))
        << desktop().messages[0].text.toStdString();
    // The old photo may go once the new one is in place; in the reverse order this failure would
    // leave the recipe without a photo.
    EXPECT_EQ(testing::read_file(own_ / "tarte_tatin.png"), testing::read_file(old));
    // Here tarte_tatin.jpg is the blocking folder, still in place.
    EXPECT_EQ(own_files(),
              (std::vector<std::string>{"README_PHOTOS.txt", "tarte_tatin.jpg", "tarte_tatin.png"}))
        << "no temporary file is left behind";
}

TEST_F(PhotoChooserTest, FilesThatAreNotPhotosAreRefusedWithAMessage) {
    search(QStringLiteral("Tarte Tatin"));
    ASSERT_TRUE(app.selection().current().has_value());
    testing::write_file(elsewhere_ / "notes.png", "pas une image");
    // Opening a FIFO to read blocks until a writer appears, and none does here, so its type has to
    // be checked before it is opened.
    ASSERT_EQ(::mkfifo((elsewhere_ / "pipe.jpg").c_str(), 0644), 0);
    fs::create_directories(elsewhere_ / "dossier.jpg");
    {
        // At one bit a pixel the image takes about 14 MB here; at four bytes a pixel the same
        // dimensions would need 440 MB.
        QImage huge(11000, 10000, QImage::Format_Mono);  // 110 megapixels, a few kilobytes as PNG
        huge.fill(0);
        ASSERT_TRUE(huge.save(QString::fromStdString((elsewhere_ / "huge.png").string())));
    }
    // No file is made for absent.jpg, which covers a path that leads nowhere.
    for (const char* name : {"notes.png", "pipe.jpg", "dossier.jpg", "absent.jpg", "huge.png"}) {
        SCOPED_TRACE(name);
        desktop().messages.clear();
        desktop().open_answer = QString::fromStdString((elsewhere_ / name).string());
        QElapsedTimer timer;
        timer.start();
        ui(app).photos->choose_photo();
        EXPECT_LT(timer.elapsed(), 2000);
        ASSERT_EQ(desktop().messages.size(), 1U);
        EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("warning"));
        EXPECT_TRUE(desktop().messages[0].text.contains(QString::fromUtf8(name)));
    }
    EXPECT_FALSE(fs::exists(own_ / "tarte_tatin.png"));
    EXPECT_FALSE(fs::exists(own_ / "tarte_tatin.jpg"));

    // A cancelled dialog does nothing at all.
    desktop().messages.clear();
    desktop().open_answer.clear();
    ui(app).photos->choose_photo();
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_F(PhotoChooserTest, DroppingAPictureOnTheCardChoosesIt) {
    search(QStringLiteral("Crème pâtissière"));
    ASSERT_TRUE(app.selection().current().has_value());
    ASSERT_EQ(app.selection().current()->title, "Crème pâtissière");
    const fs::path dropped = camera_photo("gateau.png", QColor("#A855F7"), 320, 240, "PNG");
    app.show();
    ui(app).notebook->setCurrentWidget(ui(app).tab_picture);
    QApplication::processEvents();

    // The drag and drop events keep a pointer to this object, so it has to outlive them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped.string()))});
    // As the window system delivers it: the drag enters the card, which accepts it, then the drop.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ui(app).canvas, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the card refuses a picture file";
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ui(app).canvas, &drop);

    EXPECT_TRUE(desktop().messages.empty());
    EXPECT_EQ(testing::read_file(own_ / "creme_patissiere.png"), testing::read_file(dropped));
    ASSERT_TRUE(testing::wait_for_picture(app));
    // The user's photo comes before the installed one of the same name.
    EXPECT_EQ(ui(app).card->shown_photo().size(), QSize(320, 240));

    // Dropping with no recipe gives the usual message.
    search(QString());
    ASSERT_FALSE(app.selection().current().has_value());
    QDragEnterEvent enter_again(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ui(app).canvas, &enter_again);
    QDropEvent again(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ui(app).canvas, &again);
    // The list was empty before, so entering and dropping together give one message, not one each.
    ASSERT_EQ(desktop().messages.size(), 1U);
    EXPECT_EQ(desktop().messages[0].text, QStringLiteral("Choisis d'abord une recette."));
}

}  // namespace
}  // namespace cuivrelle
