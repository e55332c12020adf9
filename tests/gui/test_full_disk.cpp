// Every command that writes a file, on a disk that fills up at one step or another: the old file
// stays byte for byte, the message is an error in French that says why, and no command says that
// it exported anything.
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "photos/photo_lookup.h"
#include "planner/week_menu_view.h"
#include "recipes/own_recipes.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ui;
using testing::write_file;

// A disk that takes the first `room` bytes of each file, then fails every write with ENOSPC; or
// whose sync or rename fails (the writes themselves seemed to go through, as with a disk that
// fills up only when the data is flushed).
struct FullDisk {
    // The step that fails. The others go on to the real system calls.
    enum class Step { write, fsync, rename };
    // The state is static because these functions take the plain arguments of the system calls and
    // have no object to read it from. One setting therefore serves the whole process at a time.
    static inline Step step = Step::write;
    // Zero here, so the first write of one byte or more already fails.
    static inline long long room = 0;
    // Adds up the bytes of the successful writes since the last call of calls().
    static inline long long written = 0;

    static ssize_t write(int fd, const void* data, std::size_t size) {
        // A write that would pass the limit is refused whole, with no partial write. With room 0
        // and written 0, a write of 5 bytes gives 5 > 0 and fails with ENOSPC.
        if (step == Step::write && written + static_cast<long long>(size) > room) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t n = ::write(fd, data, size);
        // The system may take fewer bytes than asked, or return -1, so the count follows its
        // result and not size.
        if (n > 0) written += n;
        return n;
    }
    // When this step fails the data has already gone to a real file, so the command has something
    // to clean up.
    static int fsync(int fd) {
        if (step == Step::fsync) {
            errno = ENOSPC;
            return -1;
        }
        return ::fsync(fd);
    }
    // The last moment to fail: the new content is complete, and only its taking the place of the
    // old file is refused.
    static int rename(const char* from, const char* to) {
        if (step == Step::rename) {
            errno = ENOSPC;
            return -1;
        }
        return ::rename(from, to);
    }
    // Sets the failing step and starts the byte count afresh, so each pass of a loop begins with
    // an empty disk. Closing stays the real call. The order of the braces, write, fsync, close,
    // rename, has to follow the fields of WriteCalls.
    static WriteCalls calls(Step failing) {
        step = failing;
        written = 0;
        return {write, fsync, system_write_calls().close, rename};
    }
};

// The name labels a failure through SCOPED_TRACE, as each test runs the same checks for several
// steps.
const std::pair<const char*, FullDisk::Step> STEPS[] = {
    {"full at the first write", FullDisk::Step::write},
    {"full when flushed", FullDisk::Step::fsync},
    {"full at the rename", FullDisk::Step::rename},
};

// Sorted because a directory is listed in no fixed order. Comparing the whole list with the one
// expected name also reveals a temporary file left behind, whatever it is called.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test puts an old file in place, runs a command under a failing disk, then checks the
// message, the old bytes and the folder's listing. The real application runs; its desktop is
// replaced by one that records messages and gives the prepared answers.
class FullDiskCommands : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(out_dir); }

    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }

    // Searches as the user would and requires some recipe to be selected, without checking that
    // its title is the one asked for.
    void show(const QString& title) {
        ui(app).search_var->setText(title);
        app.findChild<QPushButton*>(QStringLiteral("search_button"))->click();
        ASSERT_TRUE(app.selection().current().has_value());
    }

    // The one message of the last command: an error that says the disk is full, in French, and
    // nothing that would tell the cook the file was written.
    void expect_full_disk_error(const QString& title) {
        ASSERT_EQ(desktop().messages.size(), 1u);
        const RecordingDesktop::Message& m = desktop().messages[0];
        EXPECT_EQ(m.title, title);
        // An error and a warning are both accepted; what is excluded is the kind used for a
        // success.
        EXPECT_NE(m.kind, QStringLiteral("information"));
        EXPECT_TRUE(m.text.contains(QStringLiteral("le disque est plein"))) << m.text.toStdString();
        for (const char* success : {"exporté", "généré", "importé"}) {
            EXPECT_FALSE(m.text.contains(QString::fromUtf8(success))) << m.text.toStdString();
        }
        // Fragments of English system or library messages, which would show that the raw reason
        // reached the user untranslated.
        for (const char* english : {"Unknown error", "No space", "error"}) {
            EXPECT_FALSE(m.text.contains(QString::fromUtf8(english))) << m.text.toStdString();
        }
        // Leaves the record empty for the next step of the loop, where a count of one is expected
        // again.
        desktop().messages.clear();
    }

    // Built before app and destroyed after it, so the data folder outlives the application.
    testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};
    fs::path out_dir = testing::make_temp_dir("cuivrelle-full-disk");
};

TEST_F(FullDiskCommands, ThePdfExportKeepsTheOldFile) {
    show(QStringLiteral("Tarte Tatin"));
    const fs::path target = out_dir / "Tarte_Tatin.pdf";
    const std::string before = "%PDF-1.4 l'export de la semaine dernière";
    // The old content only has to be recognisable: it is compared byte for byte and never opened
    // as a PDF.
    write_file(target, before);
    desktop().save_answer = QString::fromStdString(target.string());
    for (const auto& [name, step] : STEPS) {
        SCOPED_TRACE(name);
        {
            // The inner block ends the replacement of the write calls before the checks, and
            // before the export after the loop, which needs a working disk.
            const ScopedWriteCalls disk(FullDisk::calls(step));
            ui(app).exports->export_pdf_simple();
        }
        expect_full_disk_error(QStringLiteral("Export PDF"));
        EXPECT_EQ(read_file(target), before);
        EXPECT_EQ(entries(out_dir), std::vector<std::string>{"Tarte_Tatin.pdf"});
    }
    // With room on the disk, the same export goes through.
    ui(app).exports->export_pdf_simple();
    // The loop cleared its own messages, so this one comes from the last export.
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("information"));
    EXPECT_TRUE(read_file(target).starts_with("%PDF-1.4\n"));
}

TEST_F(FullDiskCommands, TheJsonExportKeepsTheOldFile) {
    // An own recipe is stored first so that the export has something to write.
    Recipe mine;
    mine.title = "Velouté de potimarron";
    mine.category = "Cuisine";
    mine.base_amount = 4;
    mine.ingredients = "1 potimarron";
    insert_own_recipe(app.store(), mine);
    const fs::path target = out_dir / "mes_recettes.json";
    const std::string before = "{\n  \"@context\": \"l'export d'avant\"\n}\n";
    write_file(target, before);
    desktop().save_answer = QString::fromStdString(target.string());
    // Any confirmation the export asks for is answered yes, so it goes on to the writing.
    desktop().confirm_answer = true;
    for (const auto& [name, step] : STEPS) {
        SCOPED_TRACE(name);
        {
            const ScopedWriteCalls disk(FullDisk::calls(step));
            ui(app).editor->export_recipes();
        }
        expect_full_disk_error(QStringLiteral("Exporter mes recettes"));
        EXPECT_EQ(read_file(target), before);
        EXPECT_EQ(entries(out_dir), std::vector<std::string>{"mes_recettes.json"});
    }
}

// Not a stand-in: the system's file-size limit fails the writes as a full disk does (a 3 MB export
// where 1 MB fits).
TEST_F(FullDiskCommands, AnExportLargerThanTheRoomLeftIsRefusedInFrench) {
    std::vector<Recipe> many;
    for (int i = 0; i < 300; ++i) {
        Recipe r;
        r.title = "Recette " + std::to_string(i);
        r.category = "Cuisine";
        r.base_amount = 4;
        // 300 recipes with 10,000 bytes of steps each make 3,000,000 bytes before the rest is
        // counted, well above the limit of 1,048,576 set below.
        r.steps = std::string(10000, 'e');
        many.push_back(r);
    }
    insert_imported_recipes(app.store(), many);
    const fs::path target = out_dir / "toutes.json";
    write_file(target, "{}");
    desktop().save_answer = QString::fromStdString(target.string());
    desktop().confirm_answer = true;

    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Passing the file-size limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write fails with an error the program can report.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // without special rights.
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ui(app).editor->export_recipes();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // The handler comes back after the limit, so no write can meet the small limit while the
    // signal is deadly again. The limit holds for the whole process, hence its removal before the
    // checks.
    std::signal(SIGXFSZ, previous_handler);

    expect_full_disk_error(QStringLiteral("Exporter mes recettes"));
    EXPECT_EQ(read_file(target), "{}");
    EXPECT_EQ(entries(out_dir), std::vector<std::string>{"toutes.json"});
}

TEST_F(FullDiskCommands, AChosenPhotoKeepsTheOldOne) {
    show(QStringLiteral("Tarte Tatin"));
    const fs::path photos = appdata.data_dir() / "images_recettes";
    fs::create_directories(photos);
    // The old photo is a PNG and the chosen one a JPEG, so a replacement would change the
    // extension as well as the bytes. The test watches both names.
    QImage old(40, 30, QImage::Format_RGB32);
    old.fill(Qt::red);
    ASSERT_TRUE(old.save(QString::fromStdString((photos / "tarte_tatin.png").string()), "PNG"));
    const std::string before = read_file(photos / "tarte_tatin.png");
    QImage chosen(400, 300, QImage::Format_RGB32);
    chosen.fill(Qt::blue);
    const fs::path source = out_dir / "nouvelle.jpg";
    ASSERT_TRUE(chosen.save(QString::fromStdString(source.string()), "JPG"));
    desktop().open_answer = QString::fromStdString(source.string());
    for (const auto& [name, step] : STEPS) {
        SCOPED_TRACE(name);
        {
            const ScopedWriteCalls disk(FullDisk::calls(step));
            ui(app).photos->choose_photo();
        }
        expect_full_disk_error(QStringLiteral("Photo"));
        EXPECT_EQ(read_file(photos / "tarte_tatin.png"), before);
        // A new photo stored beside the old one would be half a replacement, so its name must not
        // exist either.
        EXPECT_FALSE(fs::exists(photos / "tarte_tatin.jpg"));
        // Other files are allowed in this folder, unlike in out_dir; only names the program
        // recognises as temporary are refused.
        for (const std::string& file : entries(photos)) EXPECT_FALSE(is_temporary_name(file)) << file;
    }
}

TEST_F(FullDiskCommands, TheShoppingListPdfKeepsTheOldFile) {
    show(QStringLiteral("Tarte Tatin"));
    ui(app).notebook->setCurrentWidget(ui(app).tab_shop);
    testing::named<QPushButton>(app, "add_to_shopping_list")->click();
    // Lets events queued by the click run before the list is exported.
    QApplication::processEvents();
    const fs::path target = out_dir / "ma_liste_de_courses.pdf";
    const std::string before = "%PDF-1.4 la liste de samedi";
    write_file(target, before);
    desktop().save_answer = QString::fromStdString(target.string());
    // Messages from choosing the recipe or filling the list must not count in the first pass.
    desktop().messages.clear();
    for (const auto& [name, step] : STEPS) {
        SCOPED_TRACE(name);
        {
            const ScopedWriteCalls disk(FullDisk::calls(step));
            testing::named<QPushButton>(app, "export_list_pdf")->click();
        }
        expect_full_disk_error(QStringLiteral("Export PDF"));
        EXPECT_EQ(read_file(target), before);
        EXPECT_EQ(entries(out_dir), std::vector<std::string>{"ma_liste_de_courses.pdf"});
    }
}

TEST_F(FullDiskCommands, TheWeeksPdfKeepsTheOldFile) {
    // The week's view is called directly; no recipe needs to be selected for this export.
    auto* week = testing::named<WeekMenuView>(app, "week_menu");
    const fs::path target = out_dir / "menu_de_la_semaine.pdf";
    const std::string before = "%PDF-1.4 le menu de la semaine dernière";
    write_file(target, before);
    desktop().save_answer = QString::fromStdString(target.string());
    for (const auto& [name, step] : STEPS) {
        SCOPED_TRACE(name);
        {
            const ScopedWriteCalls disk(FullDisk::calls(step));
            week->export_week_pdf();
        }
        expect_full_disk_error(QStringLiteral("Export PDF"));
        EXPECT_EQ(read_file(target), before);
        EXPECT_EQ(entries(out_dir), std::vector<std::string>{"menu_de_la_semaine.pdf"});
    }
    // With room on the disk, the same export goes through, whole.
    week->export_week_pdf();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("information"));
    const std::string written = read_file(target);
    EXPECT_TRUE(written.starts_with("%PDF-")) << written.substr(0, 20);
    // The end marker may be followed by other bytes here; its presence shows that the file was not
    // cut short.
    EXPECT_NE(written.rfind("%%EOF"), std::string::npos);
    EXPECT_EQ(entries(out_dir), std::vector<std::string>{"menu_de_la_semaine.pdf"});
}

// The archive is filled by the zip library and committed by the program's writer: a disk full at
// the library's writes (the system's file-size limit), at the sync or at the rename keeps the old
// archive and leaves no temporary file.
TEST_F(FullDiskCommands, SaveEverythingKeepsTheOldArchive) {
    const fs::path photos = photos_dir(app.program_folders());
    fs::create_directories(photos);
    // The photo has to resist compression. 256 KiB of zeros would shrink to far less than the 64
    // KiB limit used below, and the library's writes would never fail.
    std::string noise(256 * 1024, '\0');
    unsigned state = 12345;
    for (char& c : noise) {
        // A linear congruential generator, wrapping at the width of unsigned. The fixed seed gives
        // the same bytes on each run, and the top byte is taken because the low bits of such a
        // generator repeat quickly.
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    // The eight bytes of the PNG signature make the file look like a photo from its start; the
    // rest is noise and not a decodable image.
    write_file(photos / "far_breton.png", "\x89PNG\r\n\x1a\n" + noise);
    const fs::path target = out_dir / "cuivrelle_sauvegarde.zip";
    const std::string before = "PK l'archive de la semaine dernière";
    write_file(target, before);
    desktop().save_answer = QString::fromStdString(target.string());
    QAction* save_everything = testing::named<QAction>(app, "action_save_everything");
    const QString title = QStringLiteral("Sauvegarder tout");

    for (const auto& [name, step] : STEPS) {
        if (step == FullDisk::Step::write) continue;  // the library's writes: below
        SCOPED_TRACE(name);
        {
            const ScopedWriteCalls disk(FullDisk::calls(step));
            save_everything->trigger();
        }
        expect_full_disk_error(title);
        EXPECT_EQ(read_file(target), before);
        EXPECT_EQ(entries(out_dir), std::vector<std::string>{"cuivrelle_sauvegarde.zip"});
    }

    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // 65,536 bytes, a quarter of the 262,144 bytes of noise, so the limit is met while the archive
    // is being filled.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    save_everything->trigger();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_handler);
    expect_full_disk_error(title);
    EXPECT_EQ(read_file(target), before);
    EXPECT_EQ(entries(out_dir), std::vector<std::string>{"cuivrelle_sauvegarde.zip"});

    // With the limit lifted, the same command on the same target succeeds, so the refusals above
    // came from the lack of room.
    save_everything->trigger();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("information"));
    // The old content also begins with "PK", so the two bytes after it are needed to tell a real
    // zip entry header from the old file.
    EXPECT_TRUE(read_file(target).starts_with("PK\x03\x04"));
}

}  // namespace
}  // namespace cuivrelle
