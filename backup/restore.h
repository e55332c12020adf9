#pragma once
// Putting a backup back: an archive of everything or an automatic copy of the store is read and
// checked whole, the cook is shown what it would change, and on confirmation it is written in one
// transaction of the store, the photos only after it has committed.
//
// What changes: the backup's own recipes are matched to the store's own recipes by title; a title
// the store lacks is added (under its old key when that key is free, so that the cook's tables keep
// pointing at it), a recipe that differs is replaced in place, an identical one is left; the
// store's own recipes that the backup lacks are kept. A backup title that has since become a
// built-in one is added as "… (sauvegarde)". Each cook's table the backup holds gets the backup's
// rows, their recipe keys (is_recipe_reference) carried over to the keys the recipes have now; a
// table the backup lacks is left as it is. Photos of the backup are added or replace those of the
// same name; the folder's other files stay. The photo folder is prepared whole beside the old one
// and swapped with it in one rename, so that it is the old folder or the new one, never a mix.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backup/archive.h"
#include "backup/backup_names.h"
#include "backup/store_contents.h"

namespace cuivrelle {

class RecipeDB;

// A backup read through and found sound.
struct RestoreSource {
    enum class Kind { Archive, Copy };
    Kind kind = Kind::Copy;
    std::filesystem::path file;
    BackupStamp created;
    std::string program_version;  // empty for a copy
    StoreContents contents;
    std::vector<ArchivePhoto> photos;
    std::unique_ptr<BackupArchive> archive;  // for the photos; none for a copy
};

// Opens an archive (.zip) or an automatic copy of the store (told apart by their first bytes).
// Throws BackupError with the French reason: unreadable, damaged, foreign, unsafe.
RestoreSource open_restore_source(const std::filesystem::path& file);

struct RestorePlan {
    std::vector<std::string> added;      // titles of the backup's recipes that the store lacks
    std::vector<std::string> replaced;   // titles whose store version differs and is replaced
    std::vector<std::string> unchanged;  // titles identical in both
    std::vector<std::string> kept;       // the store's own recipes that the backup lacks
    std::vector<std::pair<std::string, std::string>> renamed;  // (title in the backup, title given)
    struct Table {
        std::string name;
        std::size_t current_rows = 0;
        std::size_t restored_rows = 0;
    };
    std::vector<Table> tables;                // the cook's tables whose rows the backup's replace
    std::vector<std::string> unknown_tables;  // tables of the backup this version does not have
    std::size_t photos_added = 0;
    std::size_t photos_replaced = 0;
    std::size_t photos_unchanged = 0;
};

// What restoring `source` into the store and `photos_dir` would do; changes nothing. Throws
// std::exception when the store cannot be read.
RestorePlan plan_restore(RecipeDB& store, const RestoreSource& source,
                         const std::filesystem::path& photos_dir);

struct RestoreOutcome {
    RestorePlan plan;
    // Empty when the photos are in place; else why they are not (the recipes and tables are
    // restored all the same, the photo folder is as it was).
    std::string photos_error;
};

// Restores `source`: the photos prepared beside `photos_dir`, then the store in one transaction,
// then the photo folder swapped. Throws BackupError (nothing changed) when the photos cannot be
// prepared or the transaction fails.
RestoreOutcome apply_restore(RecipeDB& store, const RestoreSource& source,
                             const std::filesystem::path& photos_dir);

// Writes back an own recipe deleted in this session, under its old key (never given again, so the
// cook's tables that named it name it again) and, when another recipe has taken its title since,
// as "… (rétablie)". Returns its key; throws std::exception.
std::int64_t put_back_deleted_recipe(RecipeDB& store, const Recipe& recipe);

}  // namespace cuivrelle
