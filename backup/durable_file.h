#pragma once
// Files that are whole or absent: written under a temporary name that starts with ".cuivrelle-tmp-"
// in the folder of the final file, every write checked, synced to the disk, then renamed into place
// and the folder synced, so that a crash, a full disk or a killed program never leaves half a file
// under a name the program reads. Also the renames that never overwrite and the exchange of two
// folders that the backups and the restore rely on.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cuivrelle {

// A failed step of a backup, an archive or a restore; what() is the French message for the user.
class BackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The start of every temporary name; a file or folder so named is never a result.
inline constexpr std::string_view TEMP_PREFIX = ".cuivrelle-tmp-";

// The French words for an errno value ("le disque est plein", ...).
std::string system_cause(int error_number);

// A new empty file in `folder`, named TEMP_PREFIX + `hint` + random letters, open for writing.
// Closes itself (and, unless kept, removes the file) when it goes.
class TempFile {
public:
    // Throws BackupError naming `folder` when the file cannot be made.
    TempFile(const std::filesystem::path& folder, std::string_view hint);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    int fd() const { return fd_; }

    // Every byte written, or BackupError (a short write counts as a failure: ENOSPC).
    void write(std::string_view bytes);
    // Syncs and closes the file; throws BackupError.
    void sync_and_close();
    // Renames the synced file onto `target` (replacing it) and syncs the folder; after this the
    // temporary no longer exists. Throws BackupError.
    void commit(const std::filesystem::path& target);
    // Leaves the file where it is when the object goes (its new owner renames it).
    void keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool kept_ = false;
};

// A new empty folder in `parent`, named TEMP_PREFIX + `hint` + random letters; throws BackupError.
std::filesystem::path make_temp_folder(const std::filesystem::path& parent, std::string_view hint);

// Syncs a file that another writer (SQLite, libzip) has finished; throws BackupError.
void sync_file(const std::filesystem::path& file);
// Syncs a folder, so that the renames inside it last; a file system that cannot is let be.
void sync_folder(const std::filesystem::path& folder);

// Renames `from` to `to` only when `to` does not exist; false when it does. Throws BackupError
// for any other failure.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives `to` a second name `from` stays under (a hard link), or when the file system has none, a
// synced copy; never replaces `to`: false when it exists. Throws BackupError for other failures.
bool link_or_copy_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Swaps two folders in one step (each name then holds the other's contents). Where the file system
// cannot swap, `b` is moved aside and `a` put in its place: a crash in between leaves `b` under the
// name of `a`, which the caller's next run finds as a leftover.
void exchange_folders(const std::filesystem::path& a, const std::filesystem::path& b);

// Removes the temporary files and folders (TEMP_PREFIX) of `folder` that are older than an hour:
// those of a program that was stopped midway. Younger ones may be another copy's work in progress.
void remove_stale_temporaries(const std::filesystem::path& folder);

}  // namespace cuivrelle
