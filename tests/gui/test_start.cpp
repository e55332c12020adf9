// The start of the program: a store that cannot be opened is told on standard error and in an error
// box, in French, and the program ends with exit status 1.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "files/leftovers.h"
#include "recipes/recipe_db.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "ui/app.h"
#include "ui/start.h"

namespace {

using cuivrelle::RecordingDesktop;

// What open_main_window writes on its error stream.
class CapturedStream {
public:
    // The stream is open for both writing and reading, and the system deletes the file once it is
    // closed.
    CapturedStream() : file_(std::tmpfile()) {}
    ~CapturedStream() { std::fclose(file_); }
    std::FILE* get() { return file_; }
    // Gives the whole text again on a repeated call, since it goes back to the start before
    // reading and removes nothing from the file.
    std::string text() {
        // The flush brings out what is still in the write buffer; C also asks for a flush or a
        // repositioning between writing and reading on one stream.
        std::fflush(file_);
        std::rewind(file_);
        std::string out;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) out.append(buffer, n);
        return out;
    }

private:
    // Opened by the constructor and closed by the destructor, so code that borrows it through
    // get() must leave it open.
    std::FILE* file_;
};

// The tail of the message after the path of the database; the leading space belongs to it, as
// French puts one before the colon.
const std::string NOT_A_FOLDER =
    " : le dossier de données ne peut pas être créé, un élément du chemin n'est pas un dossier";

TEST(Start, StoreThatCannotBeOpenedGivesOneLineAndTheSameMessageInAnErrorBox) {
    cuivrelle::testing::TempAppData appdata;
    // A plain file now stands where the data path needs a folder. The temporary stream is closed
    // at the end of this statement, so the file is complete before the start is tried.
    std::ofstream(appdata.root() / "Orvaleine") << "not a folder";
    const std::string message =
        "Impossible d'ouvrir la base de recettes " + appdata.db_file().string() + NOT_A_FOLDER;

    RecordingDesktop desktop;
    CapturedStream err;
    EXPECT_EQ(cuivrelle::open_main_window(desktop, true, err.get()), nullptr);
    EXPECT_EQ(err.text(), "Cuivrelle : " + message + "\n");
    // A fatal check, because messages[0] is read on the next lines.
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].kind, QStringLiteral("error"));
    EXPECT_EQ(desktop.messages[0].title, QStringLiteral("Cuivrelle"));
    EXPECT_EQ(desktop.messages[0].text.toStdString(), message);

    // Without a display there is no box, only the line.
    RecordingDesktop headless;
    CapturedStream headless_err;
    EXPECT_EQ(cuivrelle::open_main_window(headless, false, headless_err.get()), nullptr);
    EXPECT_EQ(headless_err.text(), "Cuivrelle : " + message + "\n");
    EXPECT_TRUE(headless.messages.empty());
    EXPECT_FALSE(cuivrelle::display_available()) << "the tests draw offscreen, where no one sees a box";
}

TEST(Start, UsableStoreGivesTheWindowAndNoMessage) {
    cuivrelle::testing::TempAppData appdata;
    RecordingDesktop desktop;
    CapturedStream err;
    const std::unique_ptr<cuivrelle::App> app = cuivrelle::open_main_window(desktop, true, err.get());
    ASSERT_NE(app, nullptr);
    // The window comes back hidden; showing it is left to the caller.
    EXPECT_FALSE(app->isVisible());
    EXPECT_TRUE(err.text().empty());
    EXPECT_TRUE(desktop.messages.empty());
}

// The real program, in a process of its own, with its data under `appdata`.
struct ProgramRun {
    // Stays -1 when the program did not start or had to be killed, so a test that expects 1 fails
    // in those cases too.
    int exit_code = -1;
    bool crashed = false;
    std::string err;
};

// The word after the script of -c becomes $0, so the prefix "ulimit -f 8 &&" gives the script:
// ulimit -f 8 && exec "$0". Because of exec the program takes over the shell's process, and the
// exit code, a signal and kill() concern the program itself. An empty prefix sets no limit.
ProgramRun run_program(const std::filesystem::path& appdata, const QString& shell_prefix = {}) {
    const std::filesystem::path runtime = appdata / "runtime";
    std::filesystem::create_directories(runtime);
    // Qt warns on standard error about a runtime folder with wider permissions, and the tests
    // compare that stream to the letter.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), QString::fromStdString(appdata.string()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    QProcess program;
    program.setProcessEnvironment(env);
    // The shell sets the limits, then becomes the program.
    program.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), shell_prefix + QStringLiteral(" exec \"$0\""),
                   QStringLiteral(CUIVRELLE_EXECUTABLE)});
    ProgramRun run;
    if (!program.waitForStarted(10000)) return run;
    if (!program.waitForFinished(30000)) {
        program.kill();
        // Lets the killed process end before the QProcess is destroyed at the return.
        program.waitForFinished(5000);
        run.err = "still running after 30 s";
        return run;
    }
    // An end by a signal counts as a crash, and the exit code then means nothing; the tests look
    // at both.
    run.crashed = program.exitStatus() != QProcess::NormalExit;
    run.exit_code = program.exitCode();
    run.err = QString::fromUtf8(program.readAllStandardError()).toStdString();
    return run;
}

TEST(Start, LockedStoreEndsTheProgramWithAFrenchLine) {
    cuivrelle::testing::TempAppData appdata;
    { cuivrelle::RecipeDB first; }
    // OPEN_READWRITE without OPEN_CREATE needs an existing file, which the RecipeDB of the block
    // above has made and closed again.
    SQLite::Database other(appdata.db_file().string(), SQLite::OPEN_READWRITE);
    // EXCLUSIVE takes the lock at once; a plain BEGIN would take none until the first read or
    // write.
    other.exec("BEGIN EXCLUSIVE");
    const ProgramRun run = run_program(appdata.root());
    other.exec("ROLLBACK");
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "Cuivrelle : Impossible d'ouvrir la base de recettes " + appdata.db_file().string() +
                           " : la base est utilisée par un autre programme (réessaie dans un instant)\n");
}

// A second copy started while the first writes a long import (its write transaction open) is told
// so after a short wait instead of freezing.
TEST(Start, ASecondCopyDuringALongWriteGetsTheLockMessageSoon) {
    cuivrelle::testing::TempAppData appdata;
    { cuivrelle::RecipeDB first; }
    cuivrelle::RecipeDB first;
    // Not committed: SQLiteCpp rolls it back when it goes out of scope, which happens before the
    // store closes because it was declared later.
    SQLite::Transaction writing = first.write_transaction();
    first.statement("INSERT INTO recipes(title) VALUES('Pendant l''import')").exec();
    QElapsedTimer timer;
    timer.start();
    const ProgramRun run = run_program(appdata.root());
    // Read after the process has ended, so it counts the program's start as well as its wait for
    // the lock.
    const qint64 elapsed = timer.elapsed();
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("la base est utilisée par un autre programme (réessaie dans un instant)"),
              std::string::npos)
        << run.err;
    EXPECT_LT(elapsed, 4000) << "the wait before the message";
}

// The start removes what a stopped run left in the data folder and the photo folder, and notes the
// folders of this run's writes for the next start.
TEST(Start, TheLeftoversOfAStoppedRunAreRemoved) {
    cuivrelle::testing::TempAppData appdata;
    const std::filesystem::path photos = appdata.data_dir() / "images_recettes";
    std::filesystem::create_directories(photos);
    // The time is set back after the write, since writing sets it to now.
    const auto left = [](const std::filesystem::path& path, const std::string& bytes) {
        cuivrelle::testing::write_file(path, bytes);
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    };
    left(photos / ".cuivrelle-tmp-tarte_tatin.png.AbC123", std::string("\x89PNG\r\n\x1a\n", 8));
    left(photos / ".tarte_tatin.png.Qw3rTy", std::string("\x89PNG\r\n\x1a\n", 8));  // an earlier version's
    left(appdata.data_dir() / ".cuivrelle-tmp-sauvegarde_x1Y2z3", "PK");
    // Ends like a leftover but lacks the leading dot, so it counts as the cook's own file and must
    // survive the start.
    left(photos / "ma_photo.png.AbC123", "pas à moi");
    RecordingDesktop desktop;
    CapturedStream err;
    {
        // The window lives for this block alone and is gone again before the folders are looked
        // at.
        const std::unique_ptr<cuivrelle::App> app = cuivrelle::open_main_window(desktop, false, err.get());
        ASSERT_NE(app, nullptr);
    }
    cuivrelle::note_temporaries_in({});
    EXPECT_FALSE(std::filesystem::exists(photos / ".cuivrelle-tmp-tarte_tatin.png.AbC123"));
    EXPECT_FALSE(std::filesystem::exists(photos / ".tarte_tatin.png.Qw3rTy"));
    EXPECT_FALSE(std::filesystem::exists(appdata.data_dir() / ".cuivrelle-tmp-sauvegarde_x1Y2z3"));
    EXPECT_TRUE(std::filesystem::exists(photos / "ma_photo.png.AbC123"));
    EXPECT_TRUE(std::filesystem::exists(appdata.data_dir() / cuivrelle::TEMPORARIES_JOURNAL_NAME));
}

TEST(Start, StoreThatCannotGrowUnderAFileSizeLimitIsReportedAsAFullDisk) {
    // No store is made beforehand, unlike in the lock tests, so the program has to create it under
    // the limit of 8 x 512 = 4096 bytes per file.
    cuivrelle::testing::TempAppData appdata;
    // 8 blocks of 512 bytes: enough for the first pages of the database, not for the recipes.
    const ProgramRun run = run_program(appdata.root(), QStringLiteral("ulimit -f 8 &&"));
    // Going over a file size limit raises SIGXFSZ, which ends a process by default; the program
    // has to meet the failed write as an error instead.
    EXPECT_FALSE(run.crashed) << "ended by a signal";
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.err, "Cuivrelle : Impossible d'ouvrir la base de recettes " + appdata.db_file().string() +
                           " : le disque est plein\n");
}

}  // namespace
