// The backups as the cook meets them: the start's daily copy and its failure that stops nothing,
// the start's offer on a damaged store, "Sauvegarder tout…" and "Restaurer une sauvegarde…" of the
// menu "Projet", and the undo of a delete.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "backup/backup_names.h"
#include "backup/store_copy.h"
#include "photos/photo_lookup.h"
#include "planner/week_menu_view.h"
#include "recipes/collection.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "support/cook_data.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"
#include "ui/start.h"

namespace {

namespace fs = std::filesystem;
using cuivrelle::App;
using cuivrelle::RecordingDesktop;
using cuivrelle::testing::TempAppData;

// What open_main_window writes on its error stream.
class Captured {
public:
    // The temporary file has no name to clean up; the system removes it when it is closed.
    Captured() : file_(std::tmpfile()) {}
    ~Captured() { std::fclose(file_); }
    std::FILE* get() { return file_; }
    // Reads from the start to the end of the file, which leaves the position at the end. It can
    // therefore be called again and again, as the tests do in their failure messages, and later
    // writes still go after the earlier ones.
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
    // Owned here and only lent out by get(), so a Captured must outlive the call that writes to
    // it.
    std::FILE* file_;
};

fs::path backups_of(const TempAppData& appdata) {
    return appdata.data_dir() / cuivrelle::BACKUPS_FOLDER_NAME;
}

// Emits aboutToShow by hand, since no menu is really opened in a test, so that whatever the window
// does at that moment is done before the entry is looked up. Call it again after each change
// instead of keeping an old entry's text or state.
QAction* projet_action(App& app, const char* name) {
    auto* menu = app.findChild<QMenu*>("menu_projet");
    emit menu->aboutToShow();
    return cuivrelle::testing::named<QAction>(app, name);
}

// Moves on by one character after each hit, so overlapping occurrences count too. The tests use it
// to show that a sentence was said exactly once.
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The old store is made by hand with a plain recipes table. The copy must equal the dump taken
// before the first start, which holds only if copying comes before migrating.
TEST(StartBackup, TheDaysCopyIsTakenBeforeTheStoreIsOpenedAndOnlyOnce) {
    TempAppData appdata;
    // A store of an earlier version, which the opening migrates: its copy must be the old one.
    fs::create_directories(appdata.data_dir());
    {
        // SQLite creates the file but not its folder, hence the folder made above. The block
        // closes this connection before the program starts.
        SQLite::Database db(appdata.db_file(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(
            "CREATE TABLE recipes(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, country TEXT, region "
            "TEXT,"
            " category TEXT, type TEXT, difficulty TEXT, time TEXT, servings TEXT, keywords TEXT,"
            " ingredients TEXT, steps TEXT, tips TEXT, shopping TEXT);"
            "INSERT INTO recipes(title, category) VALUES('Soupe de grand-mère', 'Cuisine')");
    }
    const std::vector<std::string> before = cuivrelle::testing::store_dump(appdata.db_file());
    // The window is destroyed at the end of each round, so the second start meets a closed store
    // that is already migrated.
    for (int start = 0; start < 2; ++start) {
        RecordingDesktop desktop;
        Captured err;
        const std::unique_ptr<App> app = cuivrelle::open_main_window(desktop, true, err.get());
        ASSERT_NE(app, nullptr) << err.text();
        EXPECT_TRUE(err.text().empty()) << err.text();
        // isVisibleTo asks whether the bar would show if the window did, so the answer does not
        // depend on the window being on screen.
        EXPECT_FALSE(cuivrelle::testing::named<QToolBar>(*app, "backup_notice_bar")->isVisibleTo(app.get()));
    }
    const std::vector<cuivrelle::BackupCopy> copies = cuivrelle::list_backups(backups_of(appdata));
    ASSERT_EQ(copies.size(), 1u) << "two starts on one day, one copy";
    EXPECT_TRUE(copies[0].stamp.same_day(cuivrelle::current_stamp()));
    EXPECT_EQ(cuivrelle::testing::store_dump(copies[0].file), before)
        << "the store as it was before its migration";
    // Shows that the opening really changed the store. Without this, the equality above could not
    // tell a copy made before the migration from one made after it.
    EXPECT_NE(cuivrelle::testing::store_dump(appdata.db_file()), before);
}

TEST(StartBackup, ACopyThatCannotBeMadeIsSaidOnceAndTheCookStillSaves) {
    TempAppData appdata;
    { cuivrelle::RecipeDB first; }
    // A plain file takes the path where the backups folder belongs, so the folder cannot be
    // created and the copy has to fail.
    cuivrelle::testing::write_bytes(backups_of(appdata), "un fichier à la place du dossier");

    RecordingDesktop desktop;
    Captured err;
    const std::unique_ptr<App> app = cuivrelle::open_main_window(desktop, true, err.get());
    ASSERT_NE(app, nullptr) << "the program goes on";
    EXPECT_EQ(count_of(err.text(), "La sauvegarde automatique"), 1u) << err.text();
    // The failure goes to the error stream and to the bar in the window, and must not stop the
    // cook with a box.
    EXPECT_TRUE(desktop.messages.empty()) << "no box to click away";
    auto* bar = cuivrelle::testing::named<QToolBar>(*app, "backup_notice_bar");
    EXPECT_TRUE(bar->isVisibleTo(app.get()));
    const QString notice = cuivrelle::testing::named<QLabel>(*app, "backup_notice_text")->text();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("La sauvegarde automatique"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("Cuivrelle continue sans elle")));
    // The same notice text also announces deletes, so the undo button must stay hidden when
    // nothing has been deleted.
    EXPECT_FALSE(cuivrelle::testing::named<QPushButton>(*app, "undo_delete_button")->isVisibleTo(app.get()));

    // A real write proves that the store is in use despite the failed copy.
    const std::int64_t id =
        cuivrelle::insert_own_recipe(app->store(), cuivrelle::testing::own_recipe("Tarte du jour"));
    EXPECT_TRUE(cuivrelle::recipe_by_id(app->store(), id).has_value());
    cuivrelle::testing::named<QAbstractButton>(*app, "close_notice_button")->click();
    EXPECT_FALSE(bar->isVisibleTo(app.get()));
}

// Another program holds the store through the start's look at it, and lets go while the store
// opens: the day's copy is skipped, said once, and the program goes on. Held for good, the start
// ends with the lock's words alone, no copy made.
TEST(StartBackup, AStoreHeldByAnotherProgramSkipsTheCopyAndSaysSoOnce) {
    TempAppData appdata;
    { cuivrelle::RecipeDB first; }
    // Tells the test that the lock has been taken. Without this wait the start could come first,
    // and the copy would be made after all.
    std::promise<void> held;
    std::thread other([&] {
        SQLite::Database db(appdata.db_file().string(), SQLite::OPEN_READWRITE);
        // BEGIN EXCLUSIVE takes the lock at once, not at the first write, so the promise is
        // fulfilled only when the store is truly held.
        db.exec("BEGIN EXCLUSIVE");
        held.set_value();
        // Longer than the backup's short wait, shorter than the store's own.
        std::this_thread::sleep_for(std::chrono::milliseconds(cuivrelle::BACKUP_BUSY_MS * 2));
        db.exec("ROLLBACK");
    });
    held.get_future().wait();
    RecordingDesktop desktop;
    Captured err;
    const std::unique_ptr<App> app = cuivrelle::open_main_window(desktop, true, err.get());
    // Joined before any ASSERT: a failing one returns from the test, and destroying a thread that
    // is still joinable ends the whole process.
    other.join();
    ASSERT_NE(app, nullptr) << err.text();
    EXPECT_TRUE(cuivrelle::list_backups(backups_of(appdata)).empty());
    EXPECT_EQ(count_of(err.text(), "La sauvegarde automatique"), 1u) << err.text();
    EXPECT_NE(err.text().find("la base est utilisée par un autre programme"), std::string::npos)
        << err.text();
    const QString notice = cuivrelle::testing::named<QLabel>(*app, "backup_notice_text")->text();
    EXPECT_TRUE(notice.contains(QStringLiteral("n'a pas été faite"))) << notice.toStdString();
    EXPECT_TRUE(desktop.messages.empty());

    // Held for good: the lock's sentence, once, and no copy.
    SQLite::Database db(appdata.db_file().string(), SQLite::OPEN_READWRITE);
    // This time the lock is held by the test itself for the whole call, so no waiting helps and no
    // window comes back.
    db.exec("BEGIN EXCLUSIVE");
    Captured again;
    EXPECT_EQ(cuivrelle::open_main_window(desktop, false, again.get()), nullptr);
    db.exec("ROLLBACK");
    // The program's prefix occurs once, so the lock is reported in a single message and not once
    // by the backup and again by the store.
    EXPECT_EQ(count_of(again.text(), "Cuivrelle : "), 1u) << again.text();
    EXPECT_NE(again.text().find("la base est utilisée par un autre programme"), std::string::npos)
        << again.text();
    EXPECT_TRUE(cuivrelle::list_backups(backups_of(appdata)).empty());
    for (const auto& entry : fs::directory_iterator(backups_of(appdata).parent_path())) {
        // rfind with position 0 returns 0 only when the name begins with the prefix. No half-made
        // temporary file may stay in the data folder after the failed start.
        EXPECT_NE(entry.path().filename().string().rfind(".cuivrelle-tmp-", 0), 0u) << entry.path();
    }
}

// A data folder whose store is then damaged, with yesterday's good copy beside it.
struct DamagedFolder {
    // Declared first and so built before the constructor's body, where RecipeDB is opened without
    // a path and its file is then read as this folder's store.
    TempAppData appdata;
    // The dump of the undamaged store, which a restore has to reproduce exactly.
    std::vector<std::string> good;
    cuivrelle::BackupStamp copy_stamp;  // an evening of an earlier day
    // Leaves a good store and a good copy; each test then overwrites the store with its own
    // damage. The inner block closes the store before it is dumped and copied. The check is an
    // EXPECT because an ASSERT returns from its function, which a constructor does not allow.
    DamagedFolder() {
        {
            cuivrelle::RecipeDB db;
            const auto ids = cuivrelle::testing::add_own_recipes(db, {"Far breton", "Kouign-amann"});
            cuivrelle::testing::fill_cook_tables(db.path(), ids, 2);
        }
        good = cuivrelle::testing::store_dump(appdata.db_file());
        // A fixed stamp on an earlier day, so that the test can look for exactly this date in the
        // offer's text.
        copy_stamp = {2024, 5, 16, 21, 15, 0};
        EXPECT_EQ(cuivrelle::take_backup(appdata.db_file(), backups_of(appdata), copy_stamp).status,
                  cuivrelle::BackupResult::Status::Taken);
    }
    // Finds the damaged stores that were set aside, by the beginning of their names. An empty
    // result means that none was moved.
    std::vector<fs::path> aside_files() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(appdata.data_dir())) {
            if (entry.path().filename().string().rfind("recettes-endommagee_", 0) == 0)
                files.push_back(entry.path());
        }
        return files;
    }
};

// Each kind of damage gets a fresh folder and must lead to the same single question, the same
// restored content and the same kept file.
TEST(StartOnADamagedStore, TheOfferRestoresTheNewestGoodCopyAndKeepsTheDamagedFileAside) {
    struct Damage {
        const char* what;
        // Gets the bytes of the good store and returns what is written in its place.
        std::function<std::string(const std::string&)> make;
    };
    const std::vector<Damage> damages = {
        {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"bytes overwritten in the middle",
         [](const std::string& good) {
             std::string bytes = good;
             // Overwrites 8192 bytes around the middle and leaves the start of the file alone: for
             // a store of 40960 bytes, those from 18432 up to 26624. The store must have at least
             // 12288 bytes for the range to stay inside it.
             for (std::size_t k = good.size() / 2 - 2048; k < good.size() / 2 + 6144; ++k) bytes[k] = '\xA5';
             return bytes;
         }},
        {"not a database", [](const std::string&) { return std::string(9000, '*'); }},
    };
    for (const Damage& damage : damages) {
        DamagedFolder folder;
        const std::string damaged = damage.make(cuivrelle::testing::file_bytes(folder.appdata.db_file()));
        cuivrelle::testing::write_bytes(folder.appdata.db_file(), damaged);

        RecordingDesktop desktop;
        // The answer is the index of the choice, so 0 takes the first one, here the only one; -1
        // stands for a refusal.
        desktop.choose_answer = 0;
        Captured err;
        const std::unique_ptr<App> app = cuivrelle::open_main_window(desktop, true, err.get());
        ASSERT_NE(app, nullptr) << damage.what << ": " << err.text();
        ASSERT_EQ(desktop.choices_asked.size(), 1u) << damage.what;
        const auto& offer = desktop.choices_asked[0];
        EXPECT_EQ(offer.choices, QStringList{QStringLiteral("Restaurer la sauvegarde")});
        const std::string text = offer.text.toStdString();
        EXPECT_NE(text.find("est endommagée"), std::string::npos) << text;
        EXPECT_NE(text.find(cuivrelle::french_date_time(folder.copy_stamp)), std::string::npos) << text;
        // The offer says what the copy holds, so that the cook can judge it before accepting. The
        // counts match the two recipes the folder was filled with.
        EXPECT_NE(text.find("2 recettes à toi"), std::string::npos) << text;
        EXPECT_NE(text.find("2 recettes de la liste de courses"), std::string::npos) << text;
        EXPECT_TRUE(desktop.messages.empty()) << damage.what;

        const std::vector<fs::path> aside = folder.aside_files();
        ASSERT_EQ(aside.size(), 1u) << damage.what;
        // The name given in the question must be the one the file really gets, because the cook
        // may look for it later.
        EXPECT_NE(text.find(aside[0].filename().string()), std::string::npos) << "the box names it: " << text;
        // Compared byte by byte: the damaged file is moved aside as it is, with no attempt to
        // repair it.
        EXPECT_EQ(cuivrelle::testing::file_bytes(aside[0]), damaged) << damage.what << ": kept as it was";
        EXPECT_EQ(cuivrelle::testing::store_dump(folder.appdata.db_file()), folder.good) << damage.what;
        EXPECT_EQ(cuivrelle::own_recipes(app->store()).size(), 2u);
    }
}

// Three starts share one folder, and their order matters: the refusal and the start without a
// display must leave the damaged store in place for the next one.
TEST(StartOnADamagedStore, ARefusedOfferChangesNothingAndNoCopyOffersANewStore) {
    DamagedFolder folder;
    const std::string damaged(9000, '*');
    cuivrelle::testing::write_bytes(folder.appdata.db_file(), damaged);
    {
        RecordingDesktop desktop;
        desktop.choose_answer = -1;
        Captured err;
        EXPECT_EQ(cuivrelle::open_main_window(desktop, true, err.get()), nullptr);
        // The refusal ends the start without a further box, but the reason still reaches the error
        // stream.
        EXPECT_TRUE(desktop.messages.empty()) << "the cook said no: no second box";
        EXPECT_NE(err.text().find("est endommagée"), std::string::npos) << err.text();
        EXPECT_EQ(cuivrelle::testing::file_bytes(folder.appdata.db_file()), damaged);
        EXPECT_TRUE(folder.aside_files().empty());
    }
    {
        // Without a display nothing is asked; the line names the good copy.
        RecordingDesktop desktop;
        Captured err;
        EXPECT_EQ(cuivrelle::open_main_window(desktop, false, err.get()), nullptr);
        EXPECT_TRUE(desktop.choices_asked.empty());
        EXPECT_NE(err.text().find("sauvegarde en bon état"), std::string::npos) << err.text();
    }
    {
        // With the copies gone, the same answer 0 now means starting with a new store, as that is
        // the only choice left.
        fs::remove_all(backups_of(folder.appdata));
        RecordingDesktop desktop;
        desktop.choose_answer = 0;
        Captured err;
        const std::unique_ptr<App> app = cuivrelle::open_main_window(desktop, true, err.get());
        ASSERT_NE(app, nullptr) << err.text();
        ASSERT_EQ(desktop.choices_asked.size(), 1u);
        EXPECT_EQ(desktop.choices_asked[0].choices, QStringList{QStringLiteral("Repartir d'une base neuve")});
        EXPECT_TRUE(
            desktop.choices_asked[0].text.contains(QStringLiteral("aucune sauvegarde"), Qt::CaseInsensitive));
        ASSERT_EQ(folder.aside_files().size(), 1u);
        // Even when starting afresh, the damaged bytes are kept aside and not deleted.
        EXPECT_EQ(cuivrelle::testing::file_bytes(folder.aside_files()[0]), damaged);
        EXPECT_TRUE(cuivrelle::own_recipes(app->store()).empty());
    }
}

// A round trip: everything saved to an archive, the data folder deleted, then the archive restored
// through the menu. Store and photos must come back equal to what was recorded before the save.
TEST(ProjectMenuBackups, SaveEverythingThenRestoreIntoAnEmptyDataFolder) {
    TempAppData appdata;
    // Lies outside the data folder, so that it survives when that folder is deleted below.
    const fs::path archive = appdata.root() / "tout.zip";
    std::vector<std::string> store_before;
    std::map<std::string, std::string> photos_before;
    {
        // The window owns the desktop it is given, so the test reaches the recorded questions and
        // messages through the window. The block ends the window, and with it its hold on the
        // store, before the folder is removed.
        App app(std::make_unique<RecordingDesktop>());
        auto& desktop = static_cast<RecordingDesktop&>(app.desktop());
        const auto ids = cuivrelle::testing::add_own_recipes(
            app.store(), {"Far breton", "Kouign-amann", "Crêpes de froment"});
        cuivrelle::testing::fill_cook_tables(app.store().path(), ids, 3);
        const fs::path photos = cuivrelle::photos_dir(app.program_folders());
        cuivrelle::testing::write_bytes(photos / "far_breton.png", cuivrelle::testing::png_bytes(1));
        // Both are recorded after the store is filled and the photo written, but before the save.
        store_before = cuivrelle::testing::store_dump(app.store().path());
        photos_before = cuivrelle::testing::folder_files(photos);

        // The dialog's answer has to be set before the entry is triggered, because the command
        // asks for it while it runs.
        desktop.save_answer = QString::fromStdString(archive.string());
        projet_action(app, "action_save_everything")->trigger();
        ASSERT_EQ(desktop.save_requests.size(), 1u);
        EXPECT_TRUE(
            desktop.save_requests[0].suggested_name.startsWith(QStringLiteral("cuivrelle_sauvegarde_")));
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].kind, QStringLiteral("information"));
        EXPECT_TRUE(desktop.messages[0].text.contains(QStringLiteral("3 recettes à toi, 1 photo")))
            << desktop.messages[0].text.toStdString();
        EXPECT_TRUE(fs::is_regular_file(archive));
    }
    // The data folder is lost.
    fs::remove_all(appdata.data_dir());

    App app(std::make_unique<RecordingDesktop>());
    auto& desktop = static_cast<RecordingDesktop&>(app.desktop());
    desktop.open_answer = QString::fromStdString(archive.string());
    desktop.choose_answer = 0;
    projet_action(app, "action_restore_backup")->trigger();
    ASSERT_EQ(desktop.choices_asked.size(), 1u);
    EXPECT_EQ(desktop.choices_asked[0].choices, QStringList{QStringLiteral("Restaurer")});
    // The question already gives the result, three recipes added, before the cook agrees to it.
    EXPECT_TRUE(desktop.choices_asked[0].text.contains(QStringLiteral("3 recettes ajoutées")))
        << desktop.choices_asked[0].text.toStdString();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].kind, QStringLiteral("information"))
        << desktop.messages[0].text.toStdString();
    // Compares the dump of the whole store, so the cook's own tables have to return along with the
    // recipes.
    EXPECT_EQ(cuivrelle::testing::store_dump(app.store().path()), store_before);
    EXPECT_EQ(cuivrelle::testing::folder_files(cuivrelle::photos_dir(app.program_folders())), photos_before);
    EXPECT_EQ(cuivrelle::list_backups(backups_of(appdata)).size(), 1u) << "the state before, copied first";

    // A damaged archive: refused, nothing changed.
    std::string bytes = cuivrelle::testing::file_bytes(archive);
    // Blanks bytes 30 to 199 and keeps the file's length, so only its content gives the damage
    // away. The second condition stops at the end of a shorter file.
    for (std::size_t k = 30; k < 200 && k < bytes.size(); ++k) bytes[k] = '\x00';
    cuivrelle::testing::write_bytes(archive, bytes);
    // Empties the records of the first restore, so that the counts below speak of the second one
    // alone.
    desktop.messages.clear();
    desktop.choices_asked.clear();
    projet_action(app, "action_restore_backup")->trigger();
    // The archive is checked before anything is asked: a damaged one brings a warning and no
    // offer.
    EXPECT_TRUE(desktop.choices_asked.empty());
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].kind, QStringLiteral("warning"));
    EXPECT_TRUE(desktop.messages[0].text.contains(QStringLiteral("Rien n'a été changé")));
    EXPECT_EQ(cuivrelle::testing::store_dump(app.store().path()), store_before);
}

TEST(UndoDelete, ADeletedRecipeComesBackUnderItsKeyAndTheLastCopyHoldsIt) {
    TempAppData appdata;
    App app(std::make_unique<RecordingDesktop>());
    auto& desktop = static_cast<RecordingDesktop&>(app.desktop());
    const auto parts = cuivrelle::testing::WindowParts(app);
    const auto ids =
        cuivrelle::testing::add_own_recipes(app.store(), {"Velouté de poireaux", "Gratin de blettes"});
    cuivrelle::testing::fill_cook_tables(app.store().path(), {ids[0]}, 1);
    // Read before the delete, to compare the restored recipe with it as a whole and not just by
    // its title.
    const std::optional<cuivrelle::Recipe> velvet = cuivrelle::recipe_by_id(app.store(), ids[0]);
    // Works as the cook does: search for the title so that the recipe is shown, then delete it
    // from the menu with the confirmation already answered.
    const auto delete_shown = [&](const QString& title) {
        parts.search_var->setText(title);
        parts.search();
        desktop.confirm_answer = true;
        projet_action(app, "delete_recipe_action")->trigger();
    };

    EXPECT_FALSE(projet_action(app, "action_undo_delete")->isEnabled());
    delete_shown(QStringLiteral("Velouté de poireaux"));
    ASSERT_FALSE(cuivrelle::recipe_by_id(app.store(), ids[0]).has_value());
    // Taken before the delete: the newest copy holds the recipe after the session.
    const auto copies = cuivrelle::list_backups(backups_of(appdata));
    ASSERT_FALSE(copies.empty());
    // The list puts the newest copy last, hence back().
    EXPECT_TRUE(cuivrelle::copy_holds_recipe(copies.back().file, *velvet));

    auto* undo = cuivrelle::testing::named<QPushButton>(app, "undo_delete_button");
    EXPECT_TRUE(undo->isVisibleTo(&app));
    EXPECT_TRUE(cuivrelle::testing::named<QLabel>(app, "backup_notice_text")
                    ->text()
                    .contains(QStringLiteral("« Velouté de poireaux » supprimée")));
    undo->click();
    EXPECT_EQ(cuivrelle::recipe_by_id(app.store(), ids[0]), velvet) << "the same row, under its old key";
    EXPECT_EQ(app.selection().current()->id, ids[0]) << "and shown";
    {
        // The join finds the title only if the recipe has its old key again. Under a new key the
        // shopping row would point at nothing, and there would be no row to read.
        SQLite::Statement named = app.store().statement(
            "SELECT r.title FROM shopping_recipes s JOIN recipes r ON r.id = s.recipe_id");
        ASSERT_TRUE(named.executeStep());
        EXPECT_EQ(named.getColumn(0).getString(), "Velouté de poireaux")
            << "the shopping list names it again";
    }

    // Later in the session, by the menu; a copy holding the recipe exists already: no new one.
    const std::size_t copies_before = cuivrelle::list_backups(backups_of(appdata)).size();
    // Two deletes in a row, to see that undoing goes backwards: the velouté, deleted last, is
    // offered first, and the gratin after it.
    delete_shown(QStringLiteral("Gratin de blettes"));
    delete_shown(QStringLiteral("Velouté de poireaux"));
    EXPECT_EQ(cuivrelle::list_backups(backups_of(appdata)).size(), copies_before);
    QAction* entry = projet_action(app, "action_undo_delete");
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(entry->text(), QStringLiteral("Annuler la suppression de « Velouté de poireaux »"));
    entry->trigger();
    // The entry is fetched again, because its text now has to name the delete before the one just
    // undone.
    EXPECT_EQ(projet_action(app, "action_undo_delete")->text(),
              QStringLiteral("Annuler la suppression de « Gratin de blettes »"));
    projet_action(app, "action_undo_delete")->trigger();
    EXPECT_EQ(cuivrelle::own_recipes(app.store()).size(), 2u);
    // With both deletes undone, nothing is left to undo and the entry is disabled again.
    EXPECT_FALSE(projet_action(app, "action_undo_delete")->isEnabled());
}

// While another program holds the store, every command that reads or writes it says so in the
// program's French words: the shopping list, the week's menu, the undo of a delete and a restore.
// SQLite's English ("database is locked") reaches no message.
TEST(LockedStore, EveryMessageSaysItInFrenchAndNoneInSqlitesWords) {
    TempAppData appdata;
    App app(std::make_unique<RecordingDesktop>());
    auto& desktop = static_cast<RecordingDesktop&>(app.desktop());
    const auto parts = cuivrelle::testing::WindowParts(app);
    cuivrelle::testing::add_own_recipes(app.store(), {"Velouté de poireaux"});
    const fs::path archive = appdata.root() / "tout.zip";
    desktop.save_answer = QString::fromStdString(archive.string());
    // The archive is made while the store is still free, so that the restore further down fails on
    // the lock and not on a missing file.
    projet_action(app, "action_save_everything")->trigger();
    ASSERT_TRUE(fs::is_regular_file(archive));
    parts.search_var->setText(QStringLiteral("Velouté de poireaux"));
    parts.search();
    desktop.confirm_answer = true;
    // Deletes a recipe now, so that there is something to undo once the store is locked.
    projet_action(app, "delete_recipe_action")->trigger();
    parts.search_var->setText(QStringLiteral("Tarte Tatin"));
    parts.search();
    // Adding to the shopping list needs a recipe to be shown, so the test stops here if the search
    // found none.
    ASSERT_TRUE(app.selection().current().has_value());
    parts.notebook->setCurrentWidget(parts.tab_shop);
    desktop.messages.clear();

    // A second connection plays the other program. It is opened only after the preparations, since
    // they write to the store themselves.
    SQLite::Database other(app.store().path().string(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    auto* week = cuivrelle::testing::named<cuivrelle::WeekMenuView>(app, "week_menu");
    // Each command is kept as a function and runs only in the loop below, when its own trace is
    // set and the messages have been emptied.
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"add to the shopping list",
         [&] { cuivrelle::testing::named<QPushButton>(app, "add_to_shopping_list")->click(); }},
        {"read the week's menu", [&] { week->reload(); }},
        {"the week into the shopping list", [&] { week->add_week_to_shopping(); }},
        {"undo the delete", [&] { projet_action(app, "action_undo_delete")->trigger(); }},
        {"restore", [&] {
             desktop.open_answer = QString::fromStdString(archive.string());
             desktop.choose_answer = 0;
             projet_action(app, "action_restore_backup")->trigger();
         }}};
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        // Emptied for each command, so that none can pass on the message of the one before.
        desktop.messages.clear();
        command();
        // Lets events that are still queued be handled, so that a message sent that way is
        // recorded before the check.
        QApplication::processEvents();
        ASSERT_FALSE(desktop.messages.empty());
        for (const RecordingDesktop::Message& m : desktop.messages) {
            EXPECT_TRUE(m.text.contains(QStringLiteral("la base est utilisée par un autre programme")))
                << m.text.toStdString();
            for (const char* english : {"database", "locked", "busy", "SQLite"}) {
                // Ignores case, so "Database" is caught as well. Each message is searched, not
                // just the first.
                EXPECT_FALSE(m.text.contains(QString::fromUtf8(english), Qt::CaseInsensitive))
                    << m.text.toStdString();
            }
        }
    }
    // Gives the store back before the window is destroyed.
    other.exec("ROLLBACK");
}

}  // namespace
