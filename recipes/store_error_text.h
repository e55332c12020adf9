#pragma once
// The program's one table of failure causes in French: SQLite's result codes, the system's errno
// values and the caught exceptions of both become the words every message uses (the start,
// saving, deleting, importing, exporting, the photos, the backups, the searches). The libraries'
// own texts, which are English, never reach a message: at most a code number does. Also the path
// written so that a message stays on one line.

#include <exception>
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
    IsAFolder,       // a folder stands where a file should be
    Damaged,         // the database file is damaged
    DiskError,       // the disk failed to read or write
    NoMemory,        // the memory ran out
    TooManyFiles,    // the program or the system has too many files open
    NameTooLong,     // a name of the path is longer than the file system allows
    LinkLoop,        // the path goes round through symbolic links
    Busy,            // the file is in use in a way that forbids the change
    Schema,          // the database's structure changed under the operation
    Other,
};

// The cause behind an errno value (EACCES, ENOSPC, ...).
StoreCause cause_of_system_error(int error_number);

// The cause behind an SQLite result code (primary or extended) and the errno that SQLite saw for
// it (0 when none).
StoreCause cause_of_sqlite_error(int result_code, int error_number);

// The French words for a cause. For Other, a general phrase, chosen by `original` (the library's
// text) when it names a missing table or column; `original` itself is never shown.
std::string french_cause(StoreCause cause, std::string_view original);

// The French words for an errno value; for one without its own words, "erreur du système n° N".
// Never the system's text.
std::string system_error_text(int error_number);

// The French words for an SQLite failure (result code and the errno SQLite saw, 0 when none); an
// unexpected one as "erreur inattendue de la base de données (code N)".
std::string sqlite_error_text(int result_code, int error_number, std::string_view original);

// The French cause of a failure caught around a store or file operation: an SQLite exception by its
// result code (with `error_number`, the errno its connection saw, when the caller has it), a file
// system or system error by its errno, a lack of memory; anything else as "erreur inattendue" with
// its own text in parentheses. Messages that are French already (the program's own exceptions)
// are caught before and shown as they are.
std::string failure_text(const std::exception& failure, int error_number = 0);

// What a message shows for a caught failure: failure_text for the libraries' failures (SQLite, the
// file system and the system, the memory), whose own texts are English; the message itself for any
// other exception, the program's own (StoreError, FileWriteError...) being French already.
std::string caught_failure_text(const std::exception& failure);

// `text` with control characters (C0, DEL, C1, the line and paragraph separators) written as
// escapes such as \n or \x1B, and ill-formed UTF-8 as U+FFFD: a single line of valid UTF-8.
std::string escape_controls(std::string_view text);

// "Impossible d'ouvrir la base de recettes <path> : <step, ><cause>", one line.
std::string store_error_message(const std::filesystem::path& db_path, std::string_view step, StoreCause cause,
                                std::string_view original);

}  // namespace cuivrelle
