// The system desktop's own file dialogs, answered by a timer so that nothing waits on them: where
// they open and how large they are.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "desktop/desktop.h"
#include "support/scoped_env.h"
#include "support/temp_appdata.h"

namespace {

namespace fs = std::filesystem;

// What a dialog showed at the moment it was answered. If no dialog came up, the folder stays
// empty, the size invalid and the view List, and the first test's checks on them fail.
struct Seen {
    QString folder;
    QSize size;
    QFileDialog::ViewMode view = QFileDialog::List;
};

// Runs `open` while a timer answers the dialog it shows: `answer` accepts it (true) or cancels it,
// after noting what the dialog showed.
Seen answered(const std::function<void()>& open, const std::function<bool(QFileDialog&)>& answer) {
    Seen seen;
    QTimer timer;
    timer.setInterval(10);
    int ticks = 0;
    // This runs inside the event loop of the dialog that open() is waiting in, which is how a
    // blocking dialog can be answered from the same thread.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            // The dialog object may exist before it is on screen; it is left for a later tick
            // until it is visible.
            if (dialog == nullptr || !dialog->isVisible()) continue;
            // Noted before `answer` runs, since selecting a file there can move the dialog to
            // another folder. The canonical path resolves links, so it can be compared with the
            // paths the test builds.
            seen.folder = QDir(dialog->directory()).canonicalPath();
            seen.size = dialog->size();
            seen.view = dialog->viewMode();
            // Stopped before the answer, so that no further tick answers the same dialog again.
            timer.stop();
            // Through QDialog, where accepting is public: the file dialog's own accept() checks the
            // chosen name as its button does.
            QDialog* box = dialog;
            if (answer(*dialog)) {
                box->accept();
            } else {
                box->reject();
            }
            return;
        }
        // 500 ticks of 10 ms, about 5 seconds.
        if (ticks > 500) timer.stop();  // never reached while dialogs show: the test then fails
    });
    // Has to come before open(), which returns only when its dialog is closed.
    timer.start();
    open();
    return seen;
}

TEST(SystemDialogs, FileDialogsOpenAtHomeThenWhereTheirCommandLastEnded) {
    const fs::path home = cuivrelle::testing::make_temp_dir("cuivrelle-home");
    // Qt takes the home folder from HOME on Unix, so this must be set before the first dialog asks
    // for it.
    const cuivrelle::testing::ScopedEnv env("HOME", home.c_str());
    fs::create_directories(home / "recettes");
    const QString file = QString::fromStdString((home / "recettes" / "tarte.json").string());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString home_path = QDir(QString::fromStdString(home.string())).canonicalPath();
    const QString recettes = QDir(QString::fromStdString((home / "recettes").string())).canonicalPath();
    cuivrelle::SystemDesktop desktop;
    // The second call repeats this title and must open in the folder reached; the third has
    // another title and must open at home.
    const QString title = QStringLiteral("Importer (essai des dialogues)");

    QString chosen;
    Seen first = answered([&] { chosen = desktop.open_file_name(nullptr, title, QStringLiteral("*.json")); },
                          [&](QFileDialog& d) {
                              // Selecting by full path takes the dialog from home into "recettes",
                              // the folder where this command then ends.
                              d.selectFile(file);
                              return true;
                          });
    EXPECT_EQ(first.folder, home_path) << "the first dialog opens in the home folder";
    EXPECT_GE(first.size.width(), 900);
    EXPECT_GE(first.size.height(), 600);
    EXPECT_EQ(first.view, QFileDialog::Detail) << "its columns: name, size, kind, date";
    EXPECT_EQ(QDir(QFileInfo(chosen).absolutePath()).canonicalPath(), recettes);

    // The same command opens where it ended; another one still at home.
    Seen again = answered([&] { desktop.open_file_name(nullptr, title, QStringLiteral("*.json")); },
                          [](QFileDialog&) { return false; });
    EXPECT_EQ(again.folder, recettes);
    Seen other = answered(
        [&] {
            desktop.open_file_name(nullptr, QStringLiteral("Autre commande (essai)"), QStringLiteral("*"));
        },
        [](QFileDialog&) { return false; });
    EXPECT_EQ(other.folder, home_path);

    // A save dialog for a file name alone opens at home too.
    Seen save = answered(
        [&] {
            desktop.save_file_name(nullptr, QStringLiteral("Tarte Tatin.pdf"), QStringLiteral("PDF (*.pdf)"),
                                   QStringLiteral("pdf"));
        },
        [](QFileDialog&) { return false; });
    EXPECT_EQ(save.folder, home_path);
    EXPECT_GE(save.size.width(), 900);
    fs::remove_all(home);
}

TEST(SystemDialogs, ThePrintPreviewOpensLargeWithThePageAsWideAsTheView) {
    cuivrelle::SystemDesktop desktop;
    QPrinter printer(QPrinter::HighResolution);
    QSize size;
    // Starts at a mode other than the expected one, so a preview widget that is not found fails
    // the last check.
    QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
    bool seen = false;
    QTimer timer;
    timer.setInterval(10);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(w);
            if (dialog == nullptr || !dialog->isVisible()) continue;
            seen = true;
            size = dialog->size();
            if (auto* view = dialog->findChild<QPrintPreviewWidget*>()) zoom = view->zoomMode();
            timer.stop();
            // Closes the preview, which lets print_preview() below return.
            dialog->reject();
            return;
        }
        if (++ticks > 500) timer.stop();
    });
    timer.start();
    desktop.print_preview(nullptr, printer, [](QPrinter& target) {
        QPainter painter(&target);
        painter.drawText(QPointF(100, 100), QStringLiteral("Tarte Tatin"));
    });
    // Without a dialog the size would be the invalid default, so the checks below would say
    // nothing useful.
    ASSERT_TRUE(seen);
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // The bound follows the screen: with 1920 x 1080 available it is min(1536, 800) = 800 wide and
    // min(972, 600) = 600 high; with 800 x 600 it is 640 wide and 540 high.
    EXPECT_GE(size.width(), std::min(room.width() * 4 / 5, 800));
    EXPECT_GE(size.height(), std::min(room.height() * 9 / 10, 600));
    EXPECT_EQ(zoom, QPrintPreviewWidget::FitToWidth);
}

}  // namespace
