// A program killed (SIGKILL) in the middle of an automatic backup, of writing an archive, or of a
// restore: afterwards the store and the photo folder are as they were before or as they are after,
// never in between, and no half-written file carries a name the program reads. Each operation runs
// in a child process that is killed after a random part of the time it takes (a fixed seed, so
// that a failure comes back).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backup/archive.h"
#include "backup/durable_file.h"
#include "backup/restore.h"
#include "backup/store_contents.h"
#include "backup/store_copy.h"
#include "photos/photo_lookup.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "support/cook_data.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;
using testing::TempAppData;

constexpr int ROUNDS = 16;
const BackupStamp NOW{2024, 5, 17, 9, 30, 12};

// Runs `operation` in a child; waits for it (kill_after empty) or kills it after that long.
// Returns how long the child ran.
std::chrono::microseconds run_child(const std::function<void()>& operation,
                                    std::optional<std::chrono::microseconds> kill_after) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        try {
            operation();
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    if (kill_after) {
        std::this_thread::sleep_for(*kill_after);
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!kill_after) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the operation itself failed";
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

// Runs `operation` to its end in a child while watching for `file`: when it first and last existed,
// from the child's start (nothing when it never did). The window where a kill matters most.
struct Window {
    std::chrono::microseconds first{0};
    std::chrono::microseconds last{0};
};
std::optional<Window> watch_child(const std::function<void()>& operation, const fs::path& file) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        try {
            operation();
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    std::optional<Window> seen;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        std::error_code ec;
        if (fs::exists(file, ec)) {
            const auto at = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
            if (!seen) seen = Window{at, at};
            seen->last = at;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return seen;
}

// The delays of the rounds: spread over the operation's time and a little past it.
std::vector<std::chrono::microseconds> kill_points(std::chrono::microseconds duration, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> part(0.0, 1.15);
    std::vector<std::chrono::microseconds> points;
    for (int k = 0; k < ROUNDS; ++k) {
        points.emplace_back(static_cast<long>(part(random) * static_cast<double>(duration.count())));
    }
    return points;
}

// A store big enough that its copy takes a while: own recipes of a few kilobytes.
void fill_big_store(RecipeDB& db, int count) {
    SQLite::Transaction transaction = db.write_transaction();
    SQLite::Statement insert = db.statement(
        "INSERT INTO "
        "recipes(title,country,region,category,type,difficulty,time,servings,yield_type,base_amount,"
        "target_unit,piece_count,keywords,ingredients,steps,tips,shopping) "
        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int k = 0; k < count; ++k) {
        Recipe r = testing::own_recipe("Recette longue " + std::to_string(k), k);
        r.steps = std::string(3000, static_cast<char>('a' + k % 26));
        insert.reset();
        insert.bind(1, r.title);
        bind_recipe_fields(insert, r, 2);
        insert.exec();
    }
    transaction.commit();
}

void copy_folder(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

fs::path photos_of(const TempAppData& appdata) {
    return appdata.data_dir() / PHOTOS_FOLDER_NAME;
}

// Photos large enough that writing or unpacking them takes a while.
void add_photos(const fs::path& folder, int seed, int count) {
    fs::create_directories(folder);
    for (int k = 0; k < count; ++k) {
        testing::write_bytes(folder / ("photo_" + std::to_string(k) + ".png"),
                             testing::png_bytes(seed + k, 600000));
    }
}

TEST(KilledMidway, AnAutomaticBackupLeavesTheStoreAndOnlyWholeCopies) {
    TempAppData appdata;
    {
        RecipeDB db;
        fill_big_store(db, 2500);
    }
    const fs::path store = appdata.db_file();
    const fs::path copies = appdata.data_dir() / "sauvegardes";
    const std::string before = testing::file_bytes(store);
    const auto duration = run_child([&] { take_backup(store, copies, NOW); }, std::nullopt);
    fs::remove_all(copies);

    int whole = 0;
    for (const auto delay : kill_points(duration, 7)) {
        run_child([&] { take_backup(store, copies, NOW); }, delay);
        EXPECT_EQ(testing::file_bytes(store), before) << "the store is only read";
        for (const BackupCopy& copy : list_backups(copies)) {
            EXPECT_EQ(check_store_file(copy.file, CheckDepth::Full).state, StoreState::Good) << copy.file;
            EXPECT_EQ(testing::store_dump(copy.file), testing::store_dump(store));
            ++whole;
        }
        fs::remove_all(copies);
    }
    // The next backup after a kill still works, whatever was left.
    run_child([&] { take_backup(store, copies, NOW); }, std::chrono::microseconds(duration.count() / 2));
    EXPECT_EQ(take_backup(store, copies, NOW).status, BackupResult::Status::Taken);
    RecordProperty("whole_copies_among_kills", whole);
}

TEST(KilledMidway, WritingAnArchiveLeavesTheOldFileOrTheWholeNewOne) {
    TempAppData appdata;
    std::vector<std::int64_t> ids;
    {
        RecipeDB db;
        ids = testing::add_own_recipes(db, {"Far breton", "Kouign-amann"});
    }
    testing::fill_cook_tables(appdata.db_file(), ids);
    add_photos(photos_of(appdata), 1, 30);
    const fs::path target = appdata.root() / "sauvegarde.zip";
    const std::string store_before = testing::file_bytes(appdata.db_file());
    const auto photos_before = testing::folder_files(photos_of(appdata));
    const StoreContents contents = read_store_contents(appdata.db_file());

    const std::string old = "l'archive d'avant";
    testing::write_bytes(target, old);
    const auto duration =
        run_child([&] { write_archive(appdata.db_file(), photos_of(appdata), target, NOW); }, std::nullopt);
    int kept_old = 0;
    for (const auto delay : kill_points(duration, 11)) {
        testing::write_bytes(target, old);
        run_child([&] { write_archive(appdata.db_file(), photos_of(appdata), target, NOW); }, delay);
        const std::string now = testing::file_bytes(target);
        if (now == old) {
            ++kept_old;
        } else {
            const BackupArchive archive(target);  // throws if it is not whole
            EXPECT_EQ(archive.contents(), contents);
            EXPECT_EQ(archive.photos().size(), 30u);
        }
        EXPECT_EQ(testing::file_bytes(appdata.db_file()), store_before);
        EXPECT_EQ(testing::folder_files(photos_of(appdata)), photos_before);
    }
    RecordProperty("old_file_kept", kept_old);
}

TEST(KilledMidway, ARestoreLeavesStoreAndPhotosAsBeforeOrAsAfter) {
    // What the archive holds: other recipes (one of the same title, written differently), other
    // rows, other photos.
    TempAppData archived;
    std::vector<std::int64_t> archived_ids;
    {
        RecipeDB db;
        archived_ids = testing::add_own_recipes(db, {"Far breton", "Tarte aux quetsches", "Clafoutis"});
        fill_big_store(db, 600);
        // Many rows of a cook's table, so that the transaction takes a good part of the time.
        SQLite::Transaction transaction = db.write_transaction();
        SQLite::Statement tick = db.statement("INSERT INTO shopping_ticks(line_key) VALUES(?)");
        for (int k = 0; k < 20000; ++k) {
            tick.reset();
            tick.bind(1, "article coché " + std::to_string(k));
            tick.exec();
        }
        transaction.commit();
    }
    testing::fill_cook_tables(archived.db_file(), archived_ids, 3);
    add_photos(photos_of(archived), 50, 30);
    const fs::path archive = archived.root() / "sauvegarde.zip";
    write_archive(archived.db_file(), photos_of(archived), archive, NOW);

    // The state before: a store with its own recipes and rows, and a photo folder.
    TempAppData appdata;
    {
        RecipeDB db;
        std::vector<std::int64_t> ids = testing::add_own_recipes(db, {"Galette", "Far breton"});
        db.statement("UPDATE recipes SET tips='Autre astuce.' WHERE title='Far breton'").exec();
        testing::fill_cook_tables(db.path(), ids, 2);
    }
    add_photos(photos_of(appdata), 1, 5);
    const fs::path pristine = archived.root() / "avant";
    copy_folder(appdata.data_dir(), pristine);
    const auto store_before = testing::store_dump(appdata.db_file());
    const auto photos_before = testing::folder_files(photos_of(appdata));

    const auto restore = [&] {
        RecipeDB db;
        const RestoreOutcome outcome = apply_restore(db, open_restore_source(archive), photos_of(appdata));
        if (!outcome.photos_error.empty()) throw BackupError(outcome.photos_error);
    };
    const auto duration = run_child(restore, std::nullopt);
    const auto store_after = testing::store_dump(appdata.db_file());
    const auto photos_after = testing::folder_files(photos_of(appdata));
    ASSERT_NE(store_after, store_before);
    ASSERT_NE(photos_after, photos_before);

    // Half of the kills fall while the store's transaction is open (its journal exists).
    std::vector<std::chrono::microseconds> points = kill_points(duration, 23);
    copy_folder(pristine, appdata.data_dir());
    const std::optional<Window> transaction = watch_child(restore, appdata.db_file().string() + "-journal");
    ASSERT_TRUE(transaction.has_value()) << "the restore writes the store in a transaction";
    RecordProperty("transaction_from_us", static_cast<int>(transaction->first.count()));
    RecordProperty("transaction_to_us", static_cast<int>(transaction->last.count()));
    RecordProperty("whole_us", static_cast<int>(duration.count()));
    std::mt19937 random(29);
    std::uniform_int_distribution<long> inside(transaction->first.count() - 10000,
                                               transaction->last.count() + 10000);
    for (std::size_t k = 0; k < points.size(); k += 2) points[k] = std::chrono::microseconds(inside(random));

    int before = 0, after = 0, store_only = 0, in_transaction = 0;
    for (const auto delay : points) {
        copy_folder(pristine, appdata.data_dir());
        run_child(restore, delay);
        if (fs::exists(appdata.db_file().string() + "-journal")) ++in_transaction;  // rolled back below
        const auto store = testing::store_dump(appdata.db_file());
        const auto photos = testing::folder_files(photos_of(appdata));
        const bool store_is_before = store == store_before;
        const bool photos_are_before = photos == photos_before;
        EXPECT_TRUE(store_is_before || store == store_after) << "the store is in between";
        EXPECT_TRUE(photos_are_before || photos == photos_after) << "the photo folder is in between";
        EXPECT_FALSE(store_is_before && !photos_are_before) << "the photos go only after the store";
        if (store_is_before && photos_are_before) ++before;
        if (!store_is_before && !photos_are_before) ++after;
        if (!store_is_before && photos_are_before) ++store_only;
    }
    RecordProperty("before", before);
    RecordProperty("after", after);
    RecordProperty("store_only", store_only);
    RecordProperty("killed_in_the_transaction", in_transaction);
}

}  // namespace
}  // namespace cuivrelle
