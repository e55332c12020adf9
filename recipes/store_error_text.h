#pragma once
// The words of a store failure: the common causes told in French, the rest with SQLite's or the
// system's own text in parentheses, and the path written so that a message stays on one line.

#include <filesystem>
#include <string>
#include <string_view>

namespace cuivrelle {

enum class StoreCause {
    Locked,          // another program holds the database
    NotARecipeFile,  // the file is not an SQLite database (or is a folder)
    DiskFull,        // no room left, a quota or a file-size limit reached
    NoPermission,    // the user may not read or write there
    ReadOnly,        // the file or the file system is read-only
    NotAFolder,      // a file stands where a folder of the path should be
    Missing,         // a folder of the path does not exist
    Other,
};

// The cause behind an errno value (EACCES, ENOSPC, ...).
StoreCause cause_of_system_error(int error_number);

// The cause behind an SQLite result code (primary or extended) and the errno that SQLite saw for
// it (0 when none).
StoreCause cause_of_sqlite_error(int result_code, int error_number);

// The French words for a cause. For Other, a general phrase followed by `original` in parentheses.
std::string french_cause(StoreCause cause, std::string_view original);

// `text` with control characters (C0, DEL, C1, the line and paragraph separators) written as
// escapes such as \n or \x1B, and ill-formed UTF-8 as U+FFFD: a single line of valid UTF-8.
std::string escape_controls(std::string_view text);

// "Impossible d'ouvrir la base de recettes <path> : <step, ><cause>", one line.
std::string store_error_message(const std::filesystem::path& db_path, std::string_view step, StoreCause cause,
                                std::string_view original);

}  // namespace cuivrelle
