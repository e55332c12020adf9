#pragma once
// The automatic copies of the store: taken with SQLite's online backup (a page-exact copy of a
// consistent state, even while another copy of the program writes), checked with PRAGMA
// integrity_check before they get their final name in the folder "sauvegardes" beside the store,
// then rotated. Also the check of the store itself at start, what a copy holds, and putting a
// good copy in place of a damaged store, the damaged file kept aside under a new name.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backup/backup_names.h"
#include "recipes/recipe.h"

namespace cuivrelle {

enum class StoreState {
    Absent,      // no file yet: the store will be created
    Good,        // a database that passes the check and holds the recipes table
    Empty,       // a database without the recipes table (an empty file, or one cut to nothing)
    Damaged,     // not a database, or it fails the check
    Busy,        // another program holds it: it could not be looked at within the short wait
    Unreadable,  // it could not be looked at (no permission...): the store's own opening tells why
};

// How long a look at the store or a copy waits for another program's lock, and for how long the
// copy is tried again while another program holds the store: short, so that a start under
// another program's lock ends about as soon as the store's own wait does.
inline constexpr int BACKUP_BUSY_MS = 250;

struct StoreCheck {
    StoreState state = StoreState::Absent;
    std::string cause;  // for Damaged: SQLite's words or the check's first finding
};

// Quick: PRAGMA quick_check (the structure of every page, fast enough for every start); Full:
// PRAGMA integrity_check (the indexes too).
enum class CheckDepth { Quick, Full };

// Looks at a store file without changing what it holds (a hot journal left by a killed program is
// rolled back first, as any opening would).
StoreCheck check_store_file(const std::filesystem::path& file, CheckDepth depth);

// What a store or a copy holds for the cook: the own recipes and the rows of each table of
// cook_tables() that it has, in that order.
struct StoreSummary {
    std::size_t own_recipes = 0;
    std::vector<std::pair<std::string, std::size_t>> table_rows;
};
// Throws BackupError when the file cannot be read.
StoreSummary summarize_store_file(const std::filesystem::path& file);

struct BackupResult {
    enum class Status {
        Taken,         // `copy` is a new checked copy; the rotation has run
        NotDue,        // a copy of today exists already
        NoStore,       // nothing to copy (no store, or an empty one)
        Busy,          // another program holds the store: nothing was done; `message` says so
        Failed,        // the copy could not be made (full disk, no folder...): `message` says why
        StoreDamaged,  // the store fails the check: `message` holds the cause
    };
    Status status = Status::NoStore;
    std::filesystem::path copy;
    std::string message;
};

// Copies `store` into `folder` (created when missing) under backup_file_name(now), checks the
// copy, removes the stale temporaries and rotates (copies_to_remove). Never throws, never changes
// the store; a failure leaves no copy and removes none.
BackupResult take_backup(const std::filesystem::path& store, const std::filesystem::path& folder,
                         const BackupStamp& now);

// take_backup when no copy of now's day exists in `folder`; else NotDue.
BackupResult take_session_backup(const std::filesystem::path& store, const std::filesystem::path& folder,
                                 const BackupStamp& now);

// What take_session_backup gives for a store found Busy a moment ago, without waiting on it again:
// NotDue when the day's copy exists, else Busy with its message.
BackupResult skipped_session_backup(const std::filesystem::path& folder, const BackupStamp& now);

// "La sauvegarde automatique ... n'a pas été faite : la base est utilisée par un autre programme ..."
std::string busy_backup_message();

// The newest copy of `folder` that passes integrity_check and holds the recipes table, with what
// it holds; damaged ones are passed over (and left where they are).
struct GoodCopy {
    BackupCopy copy;
    StoreSummary summary;
};
std::optional<GoodCopy> newest_good_copy(const std::filesystem::path& folder);

// Whether the copy holds a row with the recipe's key and every field of it; false when it cannot be
// read.
bool copy_holds_recipe(const std::filesystem::path& copy, const Recipe& recipe);

// The name a damaged store is kept under, beside it: "recettes-endommagee_2024-05-17_09-30-12.sqlite"
// (with "-2"... when taken).
std::filesystem::path damaged_store_aside_name(const std::filesystem::path& store, const BackupStamp& now);

// Puts `copy` in place of the damaged `store`: the copy is written beside it first, the damaged
// file (and its journal) get the aside name, which never replaces a file, then the copy is renamed
// onto the store's name. At every moment the store's name holds the damaged file or the copy.
// Returns the aside path; throws BackupError.
std::filesystem::path replace_damaged_store(const std::filesystem::path& store,
                                            const std::filesystem::path& copy, const BackupStamp& now);

// Keeps the damaged store aside and frees its name, so that the next opening makes a new store with
// the built-in collection. Returns the aside path; throws BackupError.
std::filesystem::path set_damaged_store_aside(const std::filesystem::path& store, const BackupStamp& now);

}  // namespace cuivrelle
