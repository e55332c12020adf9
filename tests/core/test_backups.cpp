// The automatic copies of the store: their names, the rotation, a copy taken before the store's
// first write and at most once a day, checked before it counts, a failure that stops nothing, and
// a damaged store found and replaced by a good copy with the damaged file kept aside.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "backup/archive.h"
#include "backup/backup_names.h"
#include "backup/backup_texts.h"
#include "backup/durable_file.h"
#include "backup/restore.h"
#include "backup/store_copy.h"
#include "files/leftovers.h"
#include "recipes/collection.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "support/cook_data.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;
using testing::TempAppData;

BackupStamp at(int year, int month, int day, int hour = 9, int minute = 0, int second = 0) {
    return {year, month, day, hour, minute, second};
}

fs::path backups_of(const TempAppData& appdata) {
    return appdata.data_dir() / BACKUPS_FOLDER_NAME;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(BackupNames, NameGivesBackItsStampAndOtherNamesAreNotCopies) {
    const BackupStamp stamp = at(2024, 5, 17, 9, 30, 12);
    EXPECT_EQ(backup_file_name(stamp), "recettes_2024-05-17_09-30-12.sqlite");
    EXPECT_EQ(backup_file_name(stamp, 3), "recettes_2024-05-17_09-30-12-3.sqlite");
    for (int serial : {1, 2, 12}) {
        const auto back = parse_backup_file_name(backup_file_name(stamp, serial));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->stamp, stamp);
        EXPECT_EQ(back->serial, serial);
    }
    for (const char* other :
         {".cuivrelle-tmp-recettes_2024-05-17_09-30-12.sqlite", "recettes_2024-05-17_09-30-12.sqlite-journal",
          "recettes_2024-02-30_09-30-12.sqlite", "recettes_2024-05-17_09-30.sqlite", "recettes.sqlite",
          "recettes_2024-05-17_09-30-12-1.sqlite", "recettes_2024-05-17_09-30-12-02.sqlite",
          "recettes-endommagee_2024-05-17_09-30-12.sqlite", "recettes_2024-05-17_25-30-12.sqlite"}) {
        EXPECT_FALSE(parse_backup_file_name(other).has_value()) << other;
    }
    EXPECT_EQ(iso_text(stamp), "2024-05-17T09:30:12");
    EXPECT_EQ(stamp_from_iso("2024-05-17T09:30:12"), stamp);
    EXPECT_FALSE(stamp_from_iso("2024-05-17 09:30:12").has_value());
    EXPECT_EQ(french_date_time(at(2024, 8, 1, 7, 5)), "1er août 2024 à 07:05");
}

// The rotation over lists of copies, as stamps; the copies it keeps, by stamp.
TEST(BackupRotation, KeepsSevenDailyAndFourWeeklyCopiesNeverTheOnlyOne) {
    struct Case {
        const char* what;
        std::vector<BackupStamp> copies;
        std::vector<BackupStamp> kept;
    };
    std::vector<BackupStamp> forty_days;
    for (int d = 0; d < 40; ++d) {
        const auto day = std::chrono::sys_days(std::chrono::year(2024) / 1 / 1) + std::chrono::days(d);
        const std::chrono::year_month_day ymd(day);
        forty_days.push_back(at(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))));
    }
    // 1 January to 9 February 2024; 1 January is a Monday, so weeks start on the 8th, 15th, 22nd and
    // 29th. The seven last days are 3 to 9 February; of the copies before them, the last of each of
    // the four weeks before: 2 February (the week of 29 January), 28, 21 and 14 January.
    const std::vector<BackupStamp> forty_kept = {
        at(2024, 1, 14), at(2024, 1, 21), at(2024, 1, 28), at(2024, 2, 2), at(2024, 2, 3), at(2024, 2, 4),
        at(2024, 2, 5),  at(2024, 2, 6),  at(2024, 2, 7),  at(2024, 2, 8), at(2024, 2, 9)};
    const std::vector<Case> cases = {
        {"one copy", {at(2020, 1, 1)}, {at(2020, 1, 1)}},
        {"two copies of one day: the day's last",
         {at(2024, 3, 1, 8), at(2024, 3, 1, 20)},
         {at(2024, 3, 1, 20)}},
        {"the day's earlier copies go",
         {at(2024, 3, 1, 8), at(2024, 3, 1, 12), at(2024, 3, 1, 15), at(2024, 3, 1, 20)},
         {at(2024, 3, 1, 20)}},
        // 1 March 2024 is a Friday: the 1st to the 3rd are the week before the seven days.
        {"two copies a day for ten days: seven daily, then one weekly",
         {at(2024, 3, 1, 8), at(2024, 3, 1, 20), at(2024, 3, 2, 8),  at(2024, 3, 2, 20),
          at(2024, 3, 3, 8), at(2024, 3, 3, 20), at(2024, 3, 4, 8),  at(2024, 3, 4, 20),
          at(2024, 3, 5, 8), at(2024, 3, 5, 20), at(2024, 3, 6, 8),  at(2024, 3, 6, 20),
          at(2024, 3, 7, 8), at(2024, 3, 7, 20), at(2024, 3, 8, 8),  at(2024, 3, 8, 20),
          at(2024, 3, 9, 8), at(2024, 3, 9, 20), at(2024, 3, 10, 8), at(2024, 3, 10, 20)},
         {at(2024, 3, 3, 20), at(2024, 3, 4, 20), at(2024, 3, 5, 20), at(2024, 3, 6, 20), at(2024, 3, 7, 20),
          at(2024, 3, 8, 20), at(2024, 3, 9, 20), at(2024, 3, 10, 20)}},
        {"forty days, one copy each", forty_days, forty_kept},
        {"older copies over five weeks: the last of the four most recent",
         {at(2023, 10, 2), at(2023, 10, 9), at(2023, 10, 16), at(2023, 10, 18), at(2023, 10, 23),
          at(2023, 10, 30), at(2024, 3, 1), at(2024, 3, 2), at(2024, 3, 3), at(2024, 3, 4), at(2024, 3, 5),
          at(2024, 3, 6), at(2024, 3, 7)},
         {at(2023, 10, 9), at(2023, 10, 18), at(2023, 10, 23), at(2023, 10, 30), at(2024, 3, 1),
          at(2024, 3, 2), at(2024, 3, 3), at(2024, 3, 4), at(2024, 3, 5), at(2024, 3, 6), at(2024, 3, 7)}},
    };
    for (const Case& c : cases) {
        std::vector<BackupCopy> copies;
        for (const BackupStamp& s : c.copies) copies.push_back({backup_file_name(s), s, 1});
        std::set<std::string> removed;
        for (const BackupCopy& r : copies_to_remove(copies, {})) removed.insert(r.file.string());
        std::vector<BackupStamp> kept;
        for (const BackupCopy& copy : copies) {
            if (!removed.count(copy.file.string())) kept.push_back(copy.stamp);
        }
        EXPECT_EQ(kept, c.kept) << c.what;
    }

    // The copy just taken stays whatever its date: copies dated later by a clock that was wrong
    // would otherwise push it out as the oldest.
    std::vector<BackupCopy> copies;
    for (int d = 1; d <= 20; ++d) copies.push_back({backup_file_name(at(2031, 1, d)), at(2031, 1, d), 1});
    const BackupCopy fresh{backup_file_name(at(2024, 6, 1)), at(2024, 6, 1), 1};
    copies.push_back(fresh);
    for (const BackupCopy& r : copies_to_remove(copies, fresh.file)) EXPECT_NE(r.file, fresh.file);
    // So does a copy just taken that an earlier one of the same day, dated later, outranks.
    const std::vector<BackupCopy> same_day = {{backup_file_name(at(2024, 6, 1, 9)), at(2024, 6, 1, 9), 1},
                                              {backup_file_name(at(2024, 6, 1, 18)), at(2024, 6, 1, 18), 1}};
    EXPECT_EQ(copies_to_remove(same_day, same_day[0].file).size(), 0u);
    EXPECT_EQ(copies_to_remove(same_day, {}).size(), 1u);
}

// A store of an earlier version: the recipes table without its later columns, an own recipe, and
// a built-in row that someone edited. Opening it migrates the table and restores the row.
void write_older_store(const TempAppData& appdata) {
    fs::create_directories(appdata.data_dir());
    SQLite::Database db(appdata.db_file(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(
        "CREATE TABLE recipes(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, country TEXT, region TEXT,"
        " category TEXT, type TEXT, difficulty TEXT, time TEXT, servings TEXT, keywords TEXT,"
        " ingredients TEXT, steps TEXT, tips TEXT, shopping TEXT)");
    SQLite::Statement insert(db, "INSERT INTO recipes(title, country, category) VALUES(?, ?, 'Cuisine')");
    insert.bind(1, "Soupe de grand-mère");
    insert.bind(2, "France");
    insert.exec();
    insert.reset();
    insert.bind(1, RECIPES.front().title);
    insert.bind(2, "changé à la main");
    insert.exec();
}

std::vector<std::string> columns_of(const fs::path& file) {
    SQLite::Database db(file);
    SQLite::Statement info(db, "PRAGMA table_info(recipes)");
    std::vector<std::string> names;
    while (info.executeStep()) names.push_back(info.getColumn(1).getString());
    return names;
}

TEST(AutomaticBackup, TakenBeforeTheFirstWriteAndCheckedOnceADay) {
    TempAppData appdata;
    write_older_store(appdata);
    const std::vector<std::string> before = testing::store_dump(appdata.db_file());

    // The start's order: the copy, then the store's opening with its migration and synchronisation.
    const BackupResult first =
        take_session_backup(appdata.db_file(), backups_of(appdata), at(2024, 5, 17, 8));
    ASSERT_EQ(first.status, BackupResult::Status::Taken) << first.message;
    { RecipeDB opened; }

    EXPECT_EQ(first.copy, backups_of(appdata) / "recettes_2024-05-17_08-00-00.sqlite");
    EXPECT_EQ(testing::store_dump(first.copy), before)
        << "the copy holds the store as it was before any write";
    EXPECT_EQ(columns_of(first.copy).size(), 14u);
    EXPECT_EQ(columns_of(appdata.db_file()).size(), 18u) << "while the store itself was migrated";
    EXPECT_EQ(check_store_file(first.copy, CheckDepth::Full).state, StoreState::Good);

    // Later the same day: no second copy; the next day: one more.
    const BackupResult again =
        take_session_backup(appdata.db_file(), backups_of(appdata), at(2024, 5, 17, 23, 59));
    EXPECT_EQ(again.status, BackupResult::Status::NotDue);
    EXPECT_EQ(names_in(backups_of(appdata)), std::vector<std::string>{"recettes_2024-05-17_08-00-00.sqlite"});
    const BackupResult next =
        take_session_backup(appdata.db_file(), backups_of(appdata), at(2024, 5, 18, 0, 1));
    ASSERT_EQ(next.status, BackupResult::Status::Taken);
    EXPECT_EQ(names_in(backups_of(appdata)),
              (std::vector<std::string>{"recettes_2024-05-17_08-00-00.sqlite",
                                        "recettes_2024-05-18_00-01-00.sqlite"}));
    EXPECT_EQ(testing::store_dump(next.copy), testing::store_dump(appdata.db_file()));

    // Two copies in the same second get their own names.
    const BackupResult twin = take_backup(appdata.db_file(), backups_of(appdata), at(2024, 5, 18, 0, 1));
    EXPECT_EQ(twin.copy.filename(), "recettes_2024-05-18_00-01-00-2.sqlite");

    // No store yet (a first start): nothing to copy, no folder made.
    TempAppData fresh;
    EXPECT_EQ(take_session_backup(fresh.db_file(), backups_of(fresh), at(2024, 5, 17)).status,
              BackupResult::Status::NoStore);
    EXPECT_FALSE(fs::exists(backups_of(fresh)));
}

TEST(AutomaticBackup, RotationRunsOnTheRealFolderAndLeavesOtherFiles) {
    TempAppData appdata;
    { RecipeDB db; }
    // Thirty days of earlier copies, one a day, a temporary a killed program left an hour ago, and
    // a file of the cook's.
    for (int d = 1; d <= 30; ++d) {
        ASSERT_EQ(take_backup(appdata.db_file(), backups_of(appdata), at(2024, 4, d)).status,
                  BackupResult::Status::Taken);
    }
    const fs::path leftover = backups_of(appdata) / ".cuivrelle-tmp-recettes_abcdef";
    testing::write_bytes(leftover, "partial");
    fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(2));
    testing::write_bytes(backups_of(appdata) / "mes notes.txt", "à garder");

    const BackupResult today = take_backup(appdata.db_file(), backups_of(appdata), at(2024, 5, 1));
    ASSERT_EQ(today.status, BackupResult::Status::Taken);
    // Kept: 25 April to 1 May (the seven last days), then of the copies before them the last of each
    // of the four weeks before (1 April 2024 is a Monday): 24, 21, 14 and 7 April. The temporary is
    // gone, the cook's file stays.
    EXPECT_EQ(names_in(backups_of(appdata)),
              (std::vector<std::string>{
                  "mes notes.txt", "recettes_2024-04-07_09-00-00.sqlite",
                  "recettes_2024-04-14_09-00-00.sqlite", "recettes_2024-04-21_09-00-00.sqlite",
                  "recettes_2024-04-24_09-00-00.sqlite", "recettes_2024-04-25_09-00-00.sqlite",
                  "recettes_2024-04-26_09-00-00.sqlite", "recettes_2024-04-27_09-00-00.sqlite",
                  "recettes_2024-04-28_09-00-00.sqlite", "recettes_2024-04-29_09-00-00.sqlite",
                  "recettes_2024-04-30_09-00-00.sqlite", "recettes_2024-05-01_09-00-00.sqlite"}));
}

TEST(AutomaticBackup, ADamagedStoreGivesNoCopyAndRemovesNone) {
    TempAppData appdata;
    { RecipeDB db; }
    ASSERT_EQ(take_backup(appdata.db_file(), backups_of(appdata), at(2024, 5, 1)).status,
              BackupResult::Status::Taken);
    // Bytes overwritten in the middle of the file.
    std::string bytes = testing::file_bytes(appdata.db_file());
    for (std::size_t k = bytes.size() / 2; k < bytes.size() / 2 + 8192 && k < bytes.size(); ++k)
        bytes[k] = '\x5A';
    testing::write_bytes(appdata.db_file(), bytes);

    const BackupResult result = take_backup(appdata.db_file(), backups_of(appdata), at(2024, 5, 9));
    EXPECT_EQ(result.status, BackupResult::Status::StoreDamaged);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(names_in(backups_of(appdata)), std::vector<std::string>{"recettes_2024-05-01_09-00-00.sqlite"})
        << "no copy of the damage, no temporary left, and the good copy stays";
    EXPECT_EQ(testing::file_bytes(appdata.db_file()), bytes) << "the store itself is never written";
}

// A disk that fills: the backup fails with the words of a full disk, leaves nothing, and the store
// still takes a write. Under a file-size limit (the same error as a full disk), in a child.
TEST(AutomaticBackup, AFullDiskOrNoFolderFailsTheCopyButNotTheSave) {
    TempAppData appdata;
    {
        RecipeDB db;
        std::vector<std::string> titles;
        for (int k = 0; k < 200; ++k) titles.push_back("Gâteau numéro " + std::to_string(k));
        testing::add_own_recipes(db, titles);
    }
    const std::string before = testing::file_bytes(appdata.db_file());
    ASSERT_GT(before.size(), 200u * 1024);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const BackupResult result = take_backup(appdata.db_file(), backups_of(appdata), at(2024, 5, 1));
        const bool full = result.status == BackupResult::Status::Failed &&
                          result.message.find("le disque est plein") != std::string::npos &&
                          result.message.find("Cuivrelle continue sans elle") != std::string::npos;
        _exit(full ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy must fail as on a full disk";
    EXPECT_TRUE(list_backups(backups_of(appdata)).empty());
    for (const std::string& name : names_in(backups_of(appdata))) ADD_FAILURE() << "left behind: " << name;
    EXPECT_EQ(testing::file_bytes(appdata.db_file()), before);

    // The folder of the copies cannot be made: a file has its name.
    fs::remove_all(backups_of(appdata));
    testing::write_bytes(backups_of(appdata), "not a folder");
    const BackupResult blocked = take_session_backup(appdata.db_file(), backups_of(appdata), at(2024, 5, 2));
    EXPECT_EQ(blocked.status, BackupResult::Status::Failed);
    EXPECT_NE(blocked.message.find(backups_of(appdata).string()), std::string::npos) << blocked.message;

    // And the cook's next save goes through.
    RecipeDB db;
    EXPECT_NO_THROW(insert_own_recipe(db, testing::own_recipe("Tarte après l'échec")));
}

// The three ways a store is found damaged, a store that is fine, and an empty one.
TEST(StoreCheck, TruncatedOverwrittenAndForeignFilesAreDamaged) {
    TempAppData appdata;
    {
        RecipeDB db;
        testing::add_own_recipes(db, {"Far breton", "Kouign-amann"});
    }
    const std::string good = testing::file_bytes(appdata.db_file());
    EXPECT_EQ(check_store_file(appdata.db_file(), CheckDepth::Quick).state, StoreState::Good);

    std::string overwritten = good;
    for (std::size_t k = good.size() / 2 - 2048; k < good.size() / 2 + 6144; ++k) overwritten[k] = '\xA5';
    struct Damage {
        const char* what;
        std::string bytes;
    };
    const std::vector<Damage> damages = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"bytes overwritten in the middle", overwritten},
        {"not a database", "Ceci est une liste de courses, pas une base.\n" + std::string(5000, 'x')},
    };
    for (const Damage& damage : damages) {
        testing::write_bytes(appdata.db_file(), damage.bytes);
        for (CheckDepth depth : {CheckDepth::Quick, CheckDepth::Full}) {
            const StoreCheck check = check_store_file(appdata.db_file(), depth);
            EXPECT_EQ(check.state, StoreState::Damaged) << damage.what;
            EXPECT_FALSE(check.cause.empty()) << damage.what;
        }
        EXPECT_EQ(testing::file_bytes(appdata.db_file()), damage.bytes) << "the check writes nothing";
    }
    testing::write_bytes(appdata.db_file(), "");
    EXPECT_EQ(check_store_file(appdata.db_file(), CheckDepth::Quick).state, StoreState::Empty);
    fs::remove(appdata.db_file());
    EXPECT_EQ(check_store_file(appdata.db_file(), CheckDepth::Quick).state, StoreState::Absent);
}

TEST(StoreCheck, TheNewestGoodCopyReplacesTheDamagedStoreWhichIsKeptAside) {
    TempAppData appdata;
    std::vector<std::int64_t> ids;
    {
        RecipeDB db;
        ids = testing::add_own_recipes(db, {"Far breton", "Kouign-amann", "Crêpes de froment"});
    }
    testing::fill_cook_tables(appdata.db_file(), ids);
    ASSERT_EQ(take_backup(appdata.db_file(), backups_of(appdata), at(2024, 5, 1)).status,
              BackupResult::Status::Taken);
    const std::vector<std::string> good = testing::store_dump(appdata.db_file());
    // A newer copy that rotted on the disk since: passed over.
    const fs::path rotten = backups_of(appdata) / backup_file_name(at(2024, 5, 2));
    testing::write_bytes(rotten, testing::file_bytes(appdata.db_file()).substr(0, 8192));

    const std::optional<GoodCopy> copy = newest_good_copy(backups_of(appdata));
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->copy.stamp, at(2024, 5, 1));
    EXPECT_EQ(copy->summary.own_recipes, 3u);
    ASSERT_FALSE(copy->summary.table_rows.empty());
    EXPECT_EQ(copy->summary.table_rows.front(), (std::pair<std::string, std::size_t>{"shopping_recipes", 3}));
    const std::string words = holdings_words(copy->summary.own_recipes, copy->summary.table_rows);
    EXPECT_NE(words.find("3 recettes à toi"), std::string::npos) << words;
    EXPECT_NE(words.find("3 recettes de la liste de courses"), std::string::npos) << words;

    // The damaged store, with a hot journal beside it, and a file already under the first aside name.
    const std::string damaged = "pas une base " + std::string(3000, '#');
    testing::write_bytes(appdata.db_file(), damaged);
    testing::write_bytes(appdata.db_file().string() + "-journal", "journal de la base abîmée");
    const fs::path taken = damaged_store_aside_name(appdata.db_file(), at(2024, 5, 3, 10));
    testing::write_bytes(taken, "un autre fichier");

    const fs::path aside = replace_damaged_store(appdata.db_file(), copy->copy.file, at(2024, 5, 3, 10));
    EXPECT_EQ(aside.filename(), "recettes-endommagee_2024-05-03_10-00-00-2.sqlite");
    EXPECT_EQ(testing::file_bytes(aside), damaged);
    EXPECT_EQ(testing::file_bytes(aside.string() + "-journal"), "journal de la base abîmée");
    EXPECT_EQ(testing::file_bytes(taken), "un autre fichier") << "an aside name never overwrites";
    EXPECT_FALSE(fs::exists(appdata.db_file().string() + "-journal"));
    EXPECT_EQ(testing::store_dump(appdata.db_file()), good);
    EXPECT_TRUE(fs::exists(copy->copy.file)) << "the copy itself stays";

    // Without a good copy the damaged store can only be set aside: the next opening starts anew.
    testing::write_bytes(appdata.db_file(), damaged);
    const fs::path second = set_damaged_store_aside(appdata.db_file(), at(2024, 5, 3, 11));
    EXPECT_EQ(testing::file_bytes(second), damaged);
    EXPECT_FALSE(fs::exists(appdata.db_file()));
}

// Runs `write` in a child process that is killed when the writer syncs the finished temporary
// file, as a user or the system would stop the program just before the rename. True when the
// child got there.
bool killed_at_the_sync(const std::function<void()>& write) {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    static int signal_fd = -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        signal_fd = ready[1];
        WriteCalls calls = system_write_calls();
        calls.fsync = [](int) -> int {
            const char byte = 1;
            if (::write(signal_fd, &byte, 1) != 1) ::_exit(2);
            ::pause();
            return -1;
        };
        const ScopedWriteCalls stopped(calls);
        try {
            write();
        } catch (...) {
        }
        ::_exit(3);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool reached = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return reached;
}

void age_by_minutes(const fs::path& path, int minutes) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
}

// What a killed "Sauvegarder tout...", a killed automatic copy and a killed restore leave goes at
// the next start (once it is old enough to be nobody's write in progress), wherever the archive
// was chosen; files and folders of strangers with names close to the program's stay.
TEST(BackupLeftovers, TheStartRemovesWhatKilledBackupsLeftAndNothingElse) {
    TempAppData appdata;
    { RecipeDB store; }
    const fs::path data = appdata.data_dir();
    const fs::path photos = data / "images_recettes";
    const fs::path backups = backups_of(appdata);
    const fs::path chosen = appdata.root() / "Documents";
    fs::create_directories(photos);
    fs::create_directories(chosen);
    clean_up_at_start(data, photos, backups);  // from now on the writes note their folders

    ASSERT_TRUE(take_backup(appdata.db_file(), backups, at(2024, 5, 16)).status ==
                BackupResult::Status::Taken);
    ASSERT_TRUE(killed_at_the_sync([&] { take_backup(appdata.db_file(), backups, at(2024, 5, 17)); }));
    ASSERT_TRUE(killed_at_the_sync(
        [&] { write_archive(appdata.db_file(), photos, chosen / "sauvegarde.zip", at(2024, 5, 17)); }));
    // A restore killed while it prepares the photo folder beside the old one.
    testing::write_file(photos / "tarte_tatin.png", "\x89PNG\r\n\x1a\nune photo");
    const fs::path complete = appdata.root() / "complete.zip";
    write_archive(appdata.db_file(), photos, complete, at(2024, 5, 17));
    fs::remove(photos / "tarte_tatin.png");
    ASSERT_TRUE(killed_at_the_sync([&] {
        RecipeDB store;
        apply_restore(store, open_restore_source(complete), photos);
    }));
    std::vector<fs::path> leftovers;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (is_temporary_folder_name(entry.path().filename().string())) leftovers.push_back(entry.path());
    }
    ASSERT_EQ(leftovers.size(), 1u) << "the restore's photo folder";
    const fs::path staging = leftovers.front();
    for (const fs::path& folder : {backups, chosen}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (is_temporary_name(entry.path().filename().string())) leftovers.push_back(entry.path());
        }
    }
    ASSERT_EQ(leftovers.size(), 3u) << "the photo folder, the copy's and the archive's temporaries";
    // libzip's own temporary beside the archive's, as a kill inside its writing leaves it.
    leftovers.push_back(leftovers.back().string() + ".Ab12Cd");
    testing::write_file(leftovers.back(), "PK\x03\x04");
    // Strangers' names.
    testing::write_file(backups / "recettes_2024-05-17_09-00-00.sqlite.AbC123", "x");
    fs::create_directory(backups / ".cuivrelle-tmp-notes");
    testing::write_file(chosen / "cuivrelle-tmp-sauvegarde.zip.AbC123", "x");
    fs::create_directory(data / ".cuivrelle-tmp-images.AbC123.d-ancien");
    for (const fs::path& stranger :
         {backups / "recettes_2024-05-17_09-00-00.sqlite.AbC123", backups / ".cuivrelle-tmp-notes",
          chosen / "cuivrelle-tmp-sauvegarde.zip.AbC123", data / ".cuivrelle-tmp-images.AbC123.d-ancien"}) {
        age_by_minutes(stranger, 60);
    }

    // Right after the kill they may be another copy's writes in progress.
    clean_up_at_start(data, photos, backups);
    for (const fs::path& left : leftovers) EXPECT_TRUE(fs::exists(left)) << left;

    for (const fs::path& left : leftovers) age_by_minutes(left, 10);
    for (const auto& entry : fs::directory_iterator(staging)) age_by_minutes(entry.path(), 10);
    age_by_minutes(staging, 10);
    clean_up_at_start(data, photos, backups);
    for (const fs::path& left : leftovers) EXPECT_FALSE(fs::exists(left)) << left;
    EXPECT_EQ(names_in(backups),
              (std::vector<std::string>{".cuivrelle-tmp-notes", "recettes_2024-05-16_09-00-00.sqlite",
                                        "recettes_2024-05-17_09-00-00.sqlite.AbC123"}));
    EXPECT_EQ(names_in(chosen), std::vector<std::string>{"cuivrelle-tmp-sauvegarde.zip.AbC123"});
    EXPECT_TRUE(fs::exists(data / ".cuivrelle-tmp-images.AbC123.d-ancien"));
    note_temporaries_in({});
}

}  // namespace
}  // namespace cuivrelle
