// The start of the program: a store that cannot be opened is told on standard error and in an error
// box, in French, and the program ends with exit status 1.
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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
    CapturedStream() : file_(std::tmpfile()) {}
    ~CapturedStream() { std::fclose(file_); }
    std::FILE* get() { return file_; }
    std::string text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string out;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) out.append(buffer, n);
        return out;
    }

private:
    std::FILE* file_;
};

const std::string NOT_A_FOLDER =
    " : le dossier de données ne peut pas être créé, un élément du chemin n'est pas un dossier";

TEST(Start, StoreThatCannotBeOpenedGivesOneLineAndTheSameMessageInAnErrorBox) {
    cuivrelle::testing::TempAppData appdata;
    std::ofstream(appdata.root() / "Orvaleine") << "not a folder";
    const std::string message =
        "Impossible d'ouvrir la base de recettes " + appdata.db_file().string() + NOT_A_FOLDER;

    RecordingDesktop desktop;
    CapturedStream err;
    EXPECT_EQ(cuivrelle::open_main_window(desktop, true, err.get()), nullptr);
    EXPECT_EQ(err.text(), "Cuivrelle : " + message + "\n");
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
    EXPECT_FALSE(app->isVisible());
    EXPECT_TRUE(err.text().empty());
    EXPECT_TRUE(desktop.messages.empty());
}

// The real program, in a process of its own, with its data under `appdata`.
struct ProgramRun {
    int exit_code = -1;
    bool crashed = false;
    std::string err;
};

ProgramRun run_program(const std::filesystem::path& appdata, const QString& shell_prefix = {}) {
    const std::filesystem::path runtime = appdata / "runtime";
    std::filesystem::create_directories(runtime);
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
        program.waitForFinished(5000);
        run.err = "still running after 30 s";
        return run;
    }
    run.crashed = program.exitStatus() != QProcess::NormalExit;
    run.exit_code = program.exitCode();
    run.err = QString::fromUtf8(program.readAllStandardError()).toStdString();
    return run;
}

TEST(Start, LockedStoreEndsTheProgramWithAFrenchLine) {
    cuivrelle::testing::TempAppData appdata;
    { cuivrelle::RecipeDB first; }
    SQLite::Database other(appdata.db_file().string(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    const ProgramRun run = run_program(appdata.root());
    other.exec("ROLLBACK");
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "Cuivrelle : Impossible d'ouvrir la base de recettes " + appdata.db_file().string() +
                           " : la base est verrouillée par un autre programme, peut-être une autre copie de "
                           "Cuivrelle\n");
}

TEST(Start, StoreThatCannotGrowUnderAFileSizeLimitIsReportedAsAFullDisk) {
    cuivrelle::testing::TempAppData appdata;
    // 8 blocks of 512 bytes: enough for the first pages of the database, not for the recipes.
    const ProgramRun run = run_program(appdata.root(), QStringLiteral("ulimit -f 8 &&"));
    EXPECT_FALSE(run.crashed) << "ended by a signal";
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.err, "Cuivrelle : Impossible d'ouvrir la base de recettes " + appdata.db_file().string() +
                           " : le disque est plein\n");
}

}  // namespace
