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
    FileWriteError(const std::string& message, std::string cause, int error_number)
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

    // Flushes, syncs and closes the temporary file, checks that it holds every byte, and renames it
    // over the target ("n'a pas pu être enregistré" when the rename fails); the target then holds
    // exactly what was written, with the permissions it had (a new file: 0666 less the umask).
    void commit();

    // The bytes written so far.
    std::uintmax_t size() const { return size_; }
    const std::filesystem::path& target() const { return target_; }
    // Where the bytes go until commit(): beside the file that is replaced.
    const std::filesystem::path& temporary() const { return temporary_; }

private:
    void flush();
    [[noreturn]] void fail(std::string_view step, int error_number);
    void discard();

    std::filesystem::path target_;     // as given, for the messages
    std::filesystem::path final_;      // the file replaced: the target, or where its links lead
    std::filesystem::path temporary_;  // empty once renamed or removed
    int fd_ = -1;
    std::string buffer_;
    std::uintmax_t size_ = 0;
    bool broken_ = false;
};

// The whole of `bytes` at `target`, through an AtomicFile.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           TargetLink link = TargetLink::follow);

// The French message of a file that could not be <step> ("créé", "écrit", "enregistré") for this
// cause: "le fichier « <target> » n'a pas pu être <step> : <cause>".
std::string file_write_message(const std::filesystem::path& target, std::string_view step,
                               std::string_view cause);

}  // namespace cuivrelle
