#pragma once
// Files written whole or not at all. Every file the program writes for the cook (the PDF and JSON
// exports, the photos, and any later one: the shopping list, the archives) goes through AtomicFile:
// the bytes go to a temporary file beside the final one, every write, the flush, the fsync, the
// close and the final rename are checked, and only then does the new file take the old one's name.
// On any failure the old file is left byte for byte as it was, the temporary file is removed, and
// a FileWriteError says why in French ("le disque est plein", "le dossier est protégé en
// écriture"). Nothing here reports success by default: a write that returns has succeeded.
//
//     AtomicFile file(target);          // throws FileWriteError: folder missing, protected...
//     file.write(part);                 // as often as needed; throws FileWriteError
//     file.commit();                    // throws FileWriteError; the old file is kept on failure
//
// or write_file_atomically(target, bytes) for a file that is built whole in memory.
//
// Temporary files are named TEMPORARY_PREFIX + the target's name + "." + 6 random letters, so
// that the program recognises its own (and only its own) leftovers of a run that was stopped: each
// AtomicFile removes the old ones of its folder, and the start removes those of every folder the
// program wrote into (files/leftovers.h).

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cuivrelle {

// A write that did not take place; what() is the whole French message, one line:
// "le fichier « <path> » n'a pas pu être écrit : le disque est plein".
class FileWriteError : public std::runtime_error {
public:
    explicit FileWriteError(const std::string& message, std::string cause = {}, int error_number = 0)
        : std::runtime_error(message), cause_(std::move(cause)), error_number_(error_number) {}
    // The French cause alone ("le disque est plein").
    const std::string& cause() const { return cause_; }
    // The errno behind it, 0 when the program itself refused.
    int error_number() const { return error_number_; }

private:
    std::string cause_;
    int error_number_;
};

// The start of the name of every temporary file the program makes (the backups' included).
inline constexpr std::string_view TEMPORARY_PREFIX = ".cuivrelle-tmp-";

// How old a temporary file must be before it counts as left behind: every write takes far less,
// so a file untouched that long belongs to no write still running, in this copy or another.
inline constexpr std::chrono::minutes TEMPORARY_AGE{5};

// Whether a file name is one the program gives its temporary files.
bool is_temporary_name(std::string_view name);

// Whether a folder name is one the program gives its temporary folders (make_temporary_folder):
// TEMPORARY_PREFIX + hint + "." + 6 letters or digits + ".d"; also the earlier versions'
// ".cuivrelle-tmp-images_" + 6 letters or digits. Not the name exchange_folders puts a folder aside
// under: that one may hold the only copy of what it replaced.
bool is_temporary_folder_name(std::string_view name);

// The system calls through which the target's bytes go. Tests replace them to play a full disk at
// any step; the program never does.
struct WriteCalls {
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};
WriteCalls system_write_calls();

// Puts `calls` in place of the system's for as long as it lives (one at a time, on one thread).
class ScopedWriteCalls {
public:
    explicit ScopedWriteCalls(const WriteCalls& calls);
    ~ScopedWriteCalls();
    ScopedWriteCalls(const ScopedWriteCalls&) = delete;
    ScopedWriteCalls& operator=(const ScopedWriteCalls&) = delete;

private:
    WriteCalls previous_;
};

// What a symbolic link in the target's place means.
enum class TargetLink {
    follow,   // the file it points to is replaced and the link stays: a file the cook chose
    replace,  // the link itself is replaced: a name in one of the program's own folders
};

// One file being replaced. Not copyable; one thread at a time.
class AtomicFile {
public:
    // Starts the replacement of `target`; a symbolic link is followed or replaced as `link` says.
    // Refuses at once (FileWriteError, "n'a pas pu être créé") a missing folder, a folder
    // or a write-protected file in the target's place, and a folder where no file can be made.
    // Removes the folder's temporary files left by stopped runs first.
    explicit AtomicFile(const std::filesystem::path& target, TargetLink link = TargetLink::follow);
    // Without commit(), the temporary file is removed and the target left as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Adds bytes (buffered); a failed write throws FileWriteError ("n'a pas pu être écrit") and
    // the file can then only be abandoned.
    void write(std::string_view bytes);

    // For bytes that another writer puts at temporary() by its path (SQLite's backup, libzip):
    // closes the program's handle, nothing written. commit() then syncs whatever that writer left
    // there (a file it renamed onto the temporary name included) instead of counting bytes.
    void hand_over();

    // Flushes, syncs and closes the temporary file, checks that it holds every byte, and renames it
    // over the target ("n'a pas pu être enregistré" when the rename fails); the target then holds
    // exactly what was written, with the permissions it had (a new file: 0666 less the umask).
    void commit();

    // commit(), under `name` (a file of the same folder) only when no file has that name yet: false
    // when one has, the temporary file then kept for another name. Used where a file must never be
    // replaced (the automatic copies).
    bool commit_as_new(const std::filesystem::path& name);

    // The bytes written so far.
    std::uintmax_t size() const { return size_; }
    const std::filesystem::path& target() const { return target_; }
    // Where the bytes go until commit(): beside the file that is replaced.
    const std::filesystem::path& temporary() const { return temporary_; }

private:
    void flush();
    void finish();
    [[noreturn]] void fail(std::string_view step, int error_number);
    void discard();

    std::filesystem::path target_;     // as given, for the messages
    std::filesystem::path final_;      // the file replaced: the target, or where its links lead
    std::filesystem::path temporary_;  // empty once renamed or removed
    int fd_ = -1;
    std::string buffer_;
    std::uintmax_t size_ = 0;
    bool broken_ = false;
    bool handed_over_ = false;
    bool finished_ = false;
};

// The whole of `bytes` at `target`, through an AtomicFile.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           TargetLink link = TargetLink::follow);

// The French message of a file that could not be <step> ("créé", "écrit", "enregistré") for this
// cause: "le fichier « <target> » n'a pas pu être <step> : <cause>".
std::string file_write_message(const std::filesystem::path& target, std::string_view step,
                               std::string_view cause);

// The steps around the writer that the backups and the restore need; each failure is a
// FileWriteError with French words.

// Syncs a folder, so that the renames inside it last; a file system that cannot is let be.
void sync_folder(const std::filesystem::path& folder);

// Syncs a file that another writer has finished.
void sync_file(const std::filesystem::path& file);

// Renames `from` to `to` only when `to` does not exist: false when it does.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives `from` the second name `to` (a hard link), or where the file system has none, a synced copy
// written through an AtomicFile; never replaces `to`: false when it exists.
bool link_or_copy_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// A new empty folder in `parent` with a temporary folder's name (is_temporary_folder_name) built
// on `hint`; its parent is noted for the start's clean-up as an AtomicFile's folder is.
std::filesystem::path make_temporary_folder(const std::filesystem::path& parent, std::string_view hint);

// Swaps two folders in one step (each name then holds the other's contents). Where the file system
// cannot swap, `b` is moved aside under `a` + "-ancien" and `a` put in its place: a crash in
// between leaves that aside folder, which no clean-up removes (it may be all that is left of `b`).
void exchange_folders(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace cuivrelle
