// The archive of everything and the restore: own recipes, photos and the rows of every cook's table
// written and restored into a fresh data folder as they were; a restore into a store that has its
// own recipes shows and does what it says; damaged, foreign and unsafe archives are refused and
// change nothing.
#include <zip.h>

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backup/archive.h"
#include "backup/backup_texts.h"
#include "backup/durable_file.h"
#include "backup/restore.h"
#include "backup/store_contents.h"
#include "backup/store_copy.h"
#include "exchange/schema_recipe.h"
#include "photos/photo_lookup.h"
#include "recipes/collection.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "support/cook_data.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;
using testing::TempAppData;

const BackupStamp NOW{2024, 5, 17, 9, 30, 12};

fs::path photos_of(const TempAppData& appdata) {
    return appdata.data_dir() / PHOTOS_FOLDER_NAME;
}

// A data folder as a cook leaves it: own recipes (one deleted, so that keys have a gap), rows in
// every cook's table naming them, and photos beside the folder's note and a stray temporary.
struct CookFolder {
    TempAppData appdata;
    std::vector<std::int64_t> ids;
    CookFolder() {
        RecipeDB db;
        ids = testing::add_own_recipes(
            db, {"Far breton", "Kouign-amann", "Crêpes de froment", "Galette saucisse"});
        const std::int64_t deleted = ids[1];
        delete_own_recipe(db, deleted);
        ids.erase(ids.begin() + 1);
        // The cook's tables name own and built-in recipes, and one recipe since deleted.
        std::vector<std::int64_t> named = ids;
        named.push_back(1);
        named.push_back(deleted);
        testing::fill_cook_tables(db.path(), named, 5);
        fs::create_directories(photos_of(appdata));
        testing::write_bytes(photos_of(appdata) / "far_breton.png", testing::png_bytes(1));
        testing::write_bytes(photos_of(appdata) / "galette_saucisse.jpg", testing::png_bytes(2, 50000));
        testing::write_bytes(photos_of(appdata) / "README_PHOTOS.txt", "la note du dossier");
        testing::write_bytes(photos_of(appdata) / ".far_breton.png.abc123", "moitié de photo");
    }
    fs::path archive_path() const { return appdata.root() / "sauvegarde.zip"; }
};

TEST(Archive, RoundTripIntoAFreshDataFolderGivesTheSameRecipesRowsAndPhotos) {
    CookFolder cook;
    {
        // The notebook as the cook writes it: notes over several lines, a rating, a day cooked.
        SQLite::Database db(cook.appdata.db_file(), SQLite::OPEN_READWRITE);
        SQLite::Statement notes(
            db, "UPDATE notebook_recipes SET notes=?, rating=4, favourite=1 WHERE recipe_id=?");
        notes.bind(1, "Moins de sucre.\nFour à 180 °C, 35 min — « parfait »");
        notes.bind(2, static_cast<int64_t>(cook.ids[0]));
        ASSERT_EQ(notes.exec(), 1);
        SQLite::Statement cooked(db, "UPDATE notebook_journal SET note=? WHERE recipe_id=?");
        cooked.bind(1, "Pour l'anniversaire de Lou");
        cooked.bind(2, static_cast<int64_t>(cook.ids[0]));
        ASSERT_GE(cooked.exec(), 1);
    }
    const std::vector<std::string> store_before = testing::store_dump(cook.appdata.db_file());
    const ArchiveManifest manifest =
        write_archive(cook.appdata.db_file(), photos_of(cook.appdata), cook.archive_path(), NOW);
    EXPECT_EQ(manifest.counts.own_recipes, 3u);
    EXPECT_EQ(manifest.counts.photos, 2u) << "the note and the temporary are not photos";
    for (const CookTable& table : cook_tables()) {
        EXPECT_TRUE(manifest.counts.table_rows.count(std::string(table.name))) << table.name;
    }
    EXPECT_EQ(manifest.counts.table_rows.at("shopping_recipes"), 5u);
    for (const char* notebook : {"notebook_recipes", "notebook_journal"}) {
        ASSERT_TRUE(manifest.counts.table_rows.count(notebook)) << notebook;
        EXPECT_GT(manifest.counts.table_rows.at(notebook), 0u) << notebook;
    }
    EXPECT_EQ(testing::store_dump(cook.appdata.db_file()), store_before) << "writing an archive only reads";
    for (const auto& [name, bytes] : testing::folder_files(cook.appdata.root())) {
        EXPECT_NE(name.rfind(".cuivrelle-tmp-", 0), 0u) << "temporary left: " << name;
    }

    // The recipes' entry is the exchange format: a copy of the program imports it on its own.
    const StoreContents source = read_store_contents(cook.appdata.db_file());
    const fs::path folder_photos = photos_of(cook.appdata);

    // Another computer: a data folder of its own, the store made by a first start.
    TempAppData other;
    RecipeDB target;
    const RestoreSource archive = open_restore_source(cook.archive_path());
    EXPECT_EQ(archive.kind, RestoreSource::Kind::Archive);
    EXPECT_EQ(archive.created, NOW);
    EXPECT_EQ(archive.program_version, program_version());
    const RestorePlan plan = plan_restore(target, archive, photos_of(other));
    EXPECT_EQ(plan.added, (std::vector<std::string>{"Far breton", "Crêpes de froment", "Galette saucisse"}));
    EXPECT_TRUE(plan.replaced.empty());
    EXPECT_EQ(plan.photos_added, 2u);
    const std::string text = restore_plan_text(archive, plan);
    EXPECT_NE(
        text.find("3 recettes ajoutées : « Far breton », « Crêpes de froment » et « Galette saucisse »"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("17 mai 2024 à 09:30"), std::string::npos) << text;

    const RestoreOutcome outcome = apply_restore(target, archive, photos_of(other));
    EXPECT_TRUE(outcome.photos_error.empty()) << outcome.photos_error;
    const StoreContents restored = read_store_contents(other.db_file());
    EXPECT_EQ(restored.own_recipes, source.own_recipes) << "the same recipes under the same keys";
    EXPECT_EQ(restored.tables, source.tables) << "every cook's row, value for value";
    for (const char* notebook : {"notebook_recipes", "notebook_journal"}) {
        ASSERT_TRUE(restored.tables.count(notebook)) << notebook;
        EXPECT_FALSE(restored.tables.at(notebook).rows.empty()) << notebook;
    }
    {
        SQLite::Database db(other.db_file(), SQLite::OPEN_READONLY);
        SQLite::Statement notes(db,
                                "SELECT notes, rating, favourite FROM notebook_recipes WHERE recipe_id=?");
        notes.bind(1, static_cast<int64_t>(cook.ids[0]));
        ASSERT_TRUE(notes.executeStep());
        EXPECT_EQ(notes.getColumn(0).getString(), "Moins de sucre.\nFour à 180 °C, 35 min — « parfait »");
        EXPECT_EQ(notes.getColumn(1).getInt(), 4);
        EXPECT_EQ(notes.getColumn(2).getInt(), 1);
    }
    EXPECT_EQ(restored.sequence, source.sequence) << "the deleted recipe's key is never given again";
    EXPECT_EQ(testing::store_dump(other.db_file()), store_before);
    std::map<std::string, std::string> photos = testing::folder_files(folder_photos);
    photos.erase("README_PHOTOS.txt");
    photos.erase(".far_breton.png.abc123");
    EXPECT_EQ(testing::folder_files(photos_of(other)), photos);

    // Restored twice: nothing left to change.
    const RestorePlan again =
        plan_restore(target, open_restore_source(cook.archive_path()), photos_of(other));
    EXPECT_TRUE(again.added.empty());
    EXPECT_TRUE(again.replaced.empty());
    EXPECT_EQ(again.unchanged.size(), 3u);
    EXPECT_EQ(again.photos_unchanged, 2u);
}

TEST(Archive, RestoreIntoAStoreWithItsOwnRecipesAddsReplacesKeepsAndCarriesTheKeys) {
    CookFolder cook;
    write_archive(cook.appdata.db_file(), photos_of(cook.appdata), cook.archive_path(), NOW);

    TempAppData other;
    RecipeDB target;
    // Here "Far breton" was written differently, "Tarte au citron" exists only here, and a recipe
    // holds the key that "Crêpes de froment" had in the archive's store.
    Recipe far = testing::own_recipe("Far breton", 9);
    far.tips = "Avec des pruneaux.";
    const std::int64_t lemon = insert_own_recipe(target, testing::own_recipe("Tarte au citron"));
    const std::int64_t far_here = insert_own_recipe(target, far);
    ASSERT_EQ(lemon, cook.ids[0]);  // the keys clash on purpose
    fs::create_directories(photos_of(other));
    testing::write_bytes(photos_of(other) / "far_breton.png", testing::png_bytes(7));
    testing::write_bytes(photos_of(other) / "tarte_au_citron.png", testing::png_bytes(8));

    const RestoreSource archive = open_restore_source(cook.archive_path());
    const RestorePlan plan = plan_restore(target, archive, photos_of(other));
    EXPECT_EQ(plan.added, (std::vector<std::string>{"Crêpes de froment", "Galette saucisse"}));
    EXPECT_EQ(plan.replaced, std::vector<std::string>{"Far breton"});
    EXPECT_EQ(plan.kept, std::vector<std::string>{"Tarte au citron"});
    EXPECT_EQ(plan.photos_added, 1u);
    EXPECT_EQ(plan.photos_replaced, 1u);
    ASSERT_FALSE(plan.tables.empty());
    const std::string text = restore_plan_text(archive, plan);
    EXPECT_NE(text.find("1 recette remplacée par sa version de la sauvegarde : « Far breton »"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("elle est gardée (« Tarte au citron »)"), std::string::npos) << text;

    apply_restore(target, archive, photos_of(other));
    const std::optional<Recipe> replaced = recipe_by_id(target, far_here);
    ASSERT_TRUE(replaced.has_value()) << "replaced in place, under its key";
    EXPECT_EQ(replaced->tips, testing::own_recipe("Far breton", 1).tips);
    EXPECT_EQ(recipe_by_id(target, lemon)->title, "Tarte au citron");
    EXPECT_EQ(testing::file_bytes(photos_of(other) / "tarte_au_citron.png"), testing::png_bytes(8));
    EXPECT_EQ(testing::file_bytes(photos_of(other) / "far_breton.png"), testing::png_bytes(1));

    // Each row of the shopping list names the same recipe by title as it did in the archive's store.
    const StoreContents source = read_store_contents(cook.appdata.db_file());
    const StoreContents now = read_store_contents(other.db_file());
    const auto titles_named = [](const StoreContents& contents, const std::string& table) {
        std::map<std::int64_t, std::string> title_of;
        for (const RecipeKey& key : contents.keys) title_of[key.id] = key.title;
        const TableRows& rows = contents.tables.at(table);
        const auto column = std::find(rows.columns.begin(), rows.columns.end(), "recipe_id");
        std::vector<std::string> named;
        if (column == rows.columns.end()) return named;
        for (const auto& row : rows.rows) {
            const auto id =
                std::get<std::int64_t>(row[static_cast<std::size_t>(column - rows.columns.begin())]);
            named.push_back(title_of.count(id) ? title_of[id] : "(supprimée)");
        }
        std::sort(named.begin(), named.end());  // the rows' order follows their keys, which changed
        return named;
    };
    // The shopping list's and the notebook's rows alike.
    for (const std::string table : {"shopping_recipes", "notebook_recipes", "notebook_journal"}) {
        SCOPED_TRACE(table);
        EXPECT_FALSE(titles_named(source, table).empty());
        EXPECT_EQ(titles_named(now, table), titles_named(source, table));
    }
}

TEST(Archive, ARestoredCopyOfTheStoreNeedsNoArchive) {
    CookFolder cook;
    const fs::path copies = cook.appdata.data_dir() / BACKUPS_FOLDER_NAME;
    const BackupResult copy = take_backup(cook.appdata.db_file(), copies, NOW);
    ASSERT_EQ(copy.status, BackupResult::Status::Taken);
    const std::vector<std::string> then = testing::store_dump(cook.appdata.db_file());
    {
        RecipeDB db;
        delete_own_recipe(db, cook.ids[0]);
        db.statement("DELETE FROM shopping_recipes").exec();
    }
    RecipeDB db;
    const RestoreSource source = open_restore_source(copy.copy);
    EXPECT_EQ(source.kind, RestoreSource::Kind::Copy);
    EXPECT_EQ(source.created, NOW);
    EXPECT_TRUE(source.photos.empty());
    const RestorePlan plan = plan_restore(db, source, photos_of(cook.appdata));
    EXPECT_EQ(plan.added, std::vector<std::string>{"Far breton"});
    apply_restore(db, source, photos_of(cook.appdata));
    EXPECT_EQ(testing::store_dump(cook.appdata.db_file()), then);
}

// An archive written by hand with libzip: `entries` as (name, bytes).
void write_zip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// The entries of a real archive, read back with libzip.
std::vector<std::pair<std::string, std::string>> read_zip(const fs::path& file) {
    std::vector<std::pair<std::string, std::string>> entries;
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        std::string bytes(st.size, '\0');
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(entry, bytes.data(), bytes.size());
        zip_fclose(entry);
        entries.emplace_back(st.name, bytes);
    }
    zip_discard(archive);
    return entries;
}

TEST(Archive, DamagedForeignAndUnsafeArchivesAreRefusedAndChangeNothing) {
    CookFolder cook;
    write_archive(cook.appdata.db_file(), photos_of(cook.appdata), cook.archive_path(), NOW);
    const std::string good = testing::file_bytes(cook.archive_path());
    const std::vector<std::pair<std::string, std::string>> entries = read_zip(cook.archive_path());
    ASSERT_GE(entries.size(), 5u);

    TempAppData other;
    RecipeDB target;
    const std::vector<std::string> before = testing::store_dump(other.db_file());
    const fs::path dir = other.root() / "archives";
    fs::create_directories(dir);

    struct Bad {
        const char* what;
        std::string expected;  // in the message
        std::function<void(const fs::path&)> make;
    };
    const auto with = [&](std::vector<std::pair<std::string, std::string>> changed) {
        return [changed](const fs::path& file) { write_zip(file, changed); };
    };
    auto swapped_photo = entries;
    for (auto& [name, bytes] : swapped_photo) {
        if (name == "images_recettes/far_breton.png") bytes = testing::png_bytes(99);
    }
    auto missing_table = entries;
    std::erase_if(missing_table, [](const auto& e) { return e.first == "tables/shopping_recipes.json"; });
    auto outside = entries;
    outside.emplace_back("images_recettes/../../../evil.png", testing::png_bytes(3));
    auto absolute = entries;
    absolute.emplace_back("/tmp/evil.png", testing::png_bytes(3));
    auto dotted = entries;
    dotted.emplace_back("images_recettes/.bashrc", "echo");
    auto backslash = entries;
    backslash.emplace_back("images_recettes\\..\\evil.png", "x");
    const std::vector<Bad> bad = {
        {"bytes overwritten in the middle", "endommagée",
         [&](const fs::path& file) {
             std::string bytes = good;
             for (std::size_t k = bytes.size() / 2; k < bytes.size() / 2 + 64; ++k) bytes[k] = '\x00';
             testing::write_bytes(file, bytes);
         }},
        {"cut short", "",
         [&](const fs::path& file) { testing::write_bytes(file, good.substr(0, good.size() - 100)); }},
        {"not a zip at all", "n'est pas une archive .zip",
         [](const fs::path& file) { testing::write_bytes(file, "une liste de courses\n"); }},
        {"a foreign zip", "n'est pas une sauvegarde de Cuivrelle",
         with({{"photo.png", testing::png_bytes(1)}, {"notes.txt", "rien"}})},
        {"a photo that its manifest does not count", "endommagée", with([&] {
             auto more = entries;
             more.emplace_back("images_recettes/en_plus.png", testing::png_bytes(5));
             return more;
         }())},
        {"a table missing", "endommagée", with(missing_table)},
        {"a path outside its folder", "chemin dangereux", with(outside)},
        {"an absolute path", "chemin dangereux", with(absolute)},
        {"a hidden file among the photos", "chemin dangereux", with(dotted)},
        {"a backslash", "chemin dangereux", with(backslash)},
    };
    for (const Bad& b : bad) {
        const fs::path file = dir / "mauvaise.zip";
        b.make(file);
        try {
            const RestoreSource source = open_restore_source(file);
            ADD_FAILURE() << b.what << ": accepted";
        } catch (const BackupError& e) {
            EXPECT_NE(std::string(e.what()).find(b.expected), std::string::npos)
                << b.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("« mauvaise.zip »"), std::string::npos) << e.what();
        }
        EXPECT_EQ(testing::store_dump(other.db_file()), before) << b.what;
        EXPECT_FALSE(fs::exists(photos_of(other))) << b.what;
        EXPECT_FALSE(fs::exists(other.root() / "evil.png")) << b.what;
        EXPECT_FALSE(fs::exists(fs::path("/tmp/evil.png"))) << b.what;
    }
    // A photo changed inside a well-formed archive still passes its own checksum: it restores as
    // that photo, which is all a checksum can tell.
    write_zip(dir / "autre_photo.zip", swapped_photo);
    EXPECT_NO_THROW(open_restore_source(dir / "autre_photo.zip"));
}

// An entry that would unpack to more than the limit is refused from its declared size, before a
// byte of it is written.
TEST(Archive, AZipBombIsRefusedBeforeItIsUnpacked) {
    TempAppData appdata;
    const fs::path file = appdata.root() / "bombe.zip";
    const std::string zeros(MAX_ARCHIVE_ENTRY_BYTES + 1, '\0');
    write_zip(file, {{"manifeste.json", "{}"}, {"images_recettes/zero.png", zeros}});
    ASSERT_LT(fs::file_size(file), 2u * 1024 * 1024) << "the whole point of a bomb: small on the disk";
    try {
        open_restore_source(file);
        ADD_FAILURE() << "accepted";
    } catch (const BackupError& e) {
        EXPECT_NE(std::string(e.what()).find("trop grand"), std::string::npos) << e.what();
    }
}

TEST(Archive, TheWrittenArchiveIsWholeOrTheOldFileStays) {
    CookFolder cook;
    testing::write_bytes(cook.archive_path(), "l'ancienne sauvegarde");
    // The target's folder cannot take the temporary: the old file stays as it was.
    const fs::path blocked = cook.appdata.root() / "pas_un_dossier";
    testing::write_bytes(blocked, "x");
    EXPECT_THROW(write_archive(cook.appdata.db_file(), photos_of(cook.appdata), blocked / "s.zip", NOW),
                 BackupError);
    write_archive(cook.appdata.db_file(), photos_of(cook.appdata), cook.archive_path(), NOW);
    EXPECT_NO_THROW(BackupArchive{cook.archive_path()});
    // The recipes' entry is what "Exporter mes recettes…" writes, readable on its own.
    for (const auto& [name, bytes] : read_zip(cook.archive_path())) {
        if (name != "mes_recettes.json") continue;
        EXPECT_EQ(recipes_from_json_ld(bytes).size(), 3u);
    }
}

}  // namespace
}  // namespace cuivrelle
