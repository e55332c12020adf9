/*
 * Replaces files by writing a temporary one in the same folder and renaming it into place. An
 * AtomicFile checks the target and opens its temporary file on construction; write fills a buffer
 * that flush empties, and finish syncs, checks and closes the file before commit or commit_as_new
 * gives it its name. Any failure inside the writer goes through fail, which discards the temporary
 * file and throws. The writer's calls go through a replaceable table shared by the whole process.
 * The free functions around it rename, link, copy and swap without losing what already stands at a
 * name.
 */
#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "files/leftovers.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 16;
// The target's name in the temporary one is cut so that the whole stays far below NAME_MAX (255).
constexpr std::size_t NAME_HINT_MAX = 128;
constexpr int SUFFIX_LENGTH = 6;
constexpr int MAX_LINKS = 40;

// One table for the whole process, without a lock: swapping it while another thread writes would
// change that thread's calls as well.
WriteCalls& active_calls() {
    static WriteCalls calls = system_write_calls();
    return calls;
}

ssize_t system_write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int system_fsync(int fd) {
    return ::fsync(fd);
}
int system_close(int fd) {
    return ::close(fd);
}
int system_rename(const char* from, const char* to) {
    return ::rename(from, to);
}

// The first bytes of `name`, at most NAME_HINT_MAX, never cutting a UTF-8 sequence.
std::string name_hint(const std::string& name) {
    if (name.size() <= NAME_HINT_MAX) return name;
    // Steps back while the first byte left out is a continuation byte (10xxxxxx). A three-byte
    // character at 127 to 129 moves the cut from 128 to 127, so it is dropped whole.
    std::size_t cut = NAME_HINT_MAX;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

std::string random_suffix() {
    static constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // The array holds 62 characters and a closing NUL, so its size is 63 and the last index to
    // pick is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof LETTERS - 2);
    std::string suffix;
    for (int i = 0; i < SUFFIX_LENGTH; ++i) suffix += LETTERS[pick(generator)];
    return suffix;
}

// The file that a write to `target` replaces: the target, or the end of its chain of links (a
// dangling link: where it points, so the new file is made there and the link keeps working).
fs::path file_replaced(const fs::path& target) {
    fs::path path = target;
    for (int hop = 0; hop < MAX_LINKS; ++hop) {
        std::error_code error;
        // A name that does not exist is no link either, so the walk ends there and a dangling link
        // yields the place it points to.
        if (!fs::is_symlink(fs::symlink_status(path, error)) || error) return path;
        const fs::path link = fs::read_symlink(path, error);
        if (error) return path;
        // A relative link counts from the folder that holds the link, not from the working
        // directory: /a/b pointing to c/d leads to /a/c/d.
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;  // a loop of links: the open below says so
}

bool is_suffix_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether `name` ends with "." (when `dot`) and SUFFIX_LENGTH letters or digits.
bool ends_with_suffix(std::string_view name, bool dot) {
    const std::size_t length = SUFFIX_LENGTH + (dot ? 1 : 0);
    if (name.size() < length) return false;
    const std::string_view tail = name.substr(name.size() - SUFFIX_LENGTH);
    if (dot && name[name.size() - length] != '.') return false;
    for (const char c : tail) {
        if (!is_suffix_char(c)) return false;
    }
    return true;
}

std::string quoted(const fs::path& path) {
    return "« " + escape_controls(path.string()) + " »";
}

[[noreturn]] void fail_step(const std::string& what, int error_number) {
    const std::string cause = system_error_text(error_number);
    throw FileWriteError(what + " : " + cause, cause, error_number);
}

}  // namespace

bool is_temporary_name(std::string_view name) {
    return name.size() > TEMPORARY_PREFIX.size() && name.starts_with(TEMPORARY_PREFIX);
}

bool is_temporary_folder_name(std::string_view name) {
    if (!is_temporary_name(name)) return false;
    constexpr std::string_view EARLIER = "images_";
    const std::string_view rest = name.substr(TEMPORARY_PREFIX.size());
    // The earlier form has no dot before its suffix and no ending, so its length must match
    // exactly.
    if (rest.size() == EARLIER.size() + SUFFIX_LENGTH && rest.starts_with(EARLIER) &&
        ends_with_suffix(rest, false))
        return true;
    if (!rest.ends_with(".d")) return false;
    const std::string_view stem = rest.substr(0, rest.size() - 2);
    // More than 7 characters means that a hint stands before the dot and suffix: "photos.Ab12Cd"
    // passes, ".Ab12Cd" does not. A folder made with an empty hint would therefore not be
    // recognised.
    return stem.size() > SUFFIX_LENGTH + 1 && ends_with_suffix(stem, true);
}

void sync_folder(const fs::path& folder) {
    // The parent path of a bare file name is empty, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The renamed file is complete already; a folder that cannot be synced changes nothing for it.
    ::fsync(fd);
    ::close(fd);
}

void sync_file(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail_step("le fichier " + quoted(file) + " ne peut pas être relu", errno);
    errno = 0;
    const int synced = active_calls().fsync(fd);
    // Taken before the close, which may change errno. A failed sync that set no errno is reported
    // as EIO.
    const int error_number = errno != 0 ? errno : EIO;
    ::close(fd);
    if (synced != 0) fail_step("le fichier " + quoted(file) + " n'a pas pu être écrit", error_number);
}

bool rename_no_replace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        sync_folder(to.parent_path());
        return true;
    }
    if (errno == EEXIST) return false;
    // Only these two mean that the kernel or file system lacks the flag; any other error is a real
    // failure and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS)
        fail_step("le fichier " + quoted(from) + " n'a pas pu être renommé", errno);
    // No RENAME_NOREPLACE here: a hard link never replaces, then the old name goes.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        fail_step("le fichier " + quoted(from) + " n'a pas pu être renommé", errno);
    }
    ::unlink(from.c_str());
    sync_folder(to.parent_path());
    return true;
}

bool link_or_copy_no_replace(const fs::path& from, const fs::path& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        sync_folder(to.parent_path());
        return true;
    }
    if (errno == EEXIST) return false;
    // These four say that a link cannot be made here (not supported, another file system, too many
    // links), while a copy still may be. Other errors end the attempt.
    if (errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != EMLINK) {
        fail_step("le fichier " + quoted(from) + " n'a pas pu être mis de côté", errno);
    }
    // A file system without hard links: a copy through the writer, named only if the name is free.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail_step("le fichier " + quoted(from) + " ne peut pas être lu", errno);
    // Closes the source on every way out, the exceptions thrown by the writer included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    // With replace, the temporary file lies beside `to` itself, even if `to` is a link, so the
    // final rename stays within one folder.
    AtomicFile copy(to, TargetLink::replace);
    std::string buffer(BUFFER_SIZE, '\0');
    while (true) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail_step("le fichier " + quoted(from) + " ne peut pas être lu", errno);
        if (n == 0) break;
        copy.write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    // When the name was taken in the meantime this returns false, and the writer's destructor
    // removes the copy.
    return copy.commit_as_new(to);
}

fs::path make_temporary_folder(const fs::path& parent, std::string_view hint) {
    remove_leftover_temporaries(parent);
    note_temporary_folder(parent);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            parent / (std::string(TEMPORARY_PREFIX) + std::string(hint) + "." + random_suffix() + ".d");
        // mkdir tests and takes the name in one step, so two runs can never share a folder; a
        // taken name just leads to another suffix.
        if (::mkdir(candidate.c_str(), 0700) == 0) return candidate;
        if (errno != EEXIST) fail_step("aucun dossier n'a pu être créé dans " + quoted(parent), errno);
    }
    fail_step("aucun dossier n'a pu être créé dans " + quoted(parent), EEXIST);
}

void exchange_folders(const fs::path& a, const fs::path& b) {
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
        sync_folder(b.parent_path());
        return;
    }
    const std::string failed = "le dossier " + quoted(b) + " n'a pas pu être remplacé";
    if (errno != EINVAL && errno != ENOSYS) fail_step(failed, errno);
    // The "-ancien" ending fits neither form that is_temporary_folder_name accepts, which keeps
    // this folder out of the clean-up.
    const fs::path aside = a.string() + "-ancien";
    if (::rename(b.c_str(), aside.c_str()) != 0) fail_step(failed, errno);
    if (::rename(a.c_str(), b.c_str()) != 0) {
        // Saved first, because the rename that puts `b` back may overwrite errno.
        const int error_number = errno;
        ::rename(aside.c_str(), b.c_str());
        fail_step(failed, error_number);
    }
    if (::rename(aside.c_str(), a.c_str()) != 0) fail_step(failed, errno);
    sync_folder(b.parent_path());
}

WriteCalls system_write_calls() {
    return {system_write, system_fsync, system_close, system_rename};
}

// The table in force is copied before it is replaced, so nested scopes must end in reverse order
// to restore it properly.
ScopedWriteCalls::ScopedWriteCalls(const WriteCalls& calls) : previous_(active_calls()) {
    active_calls() = calls;
}

ScopedWriteCalls::~ScopedWriteCalls() {
    active_calls() = previous_;
}

std::string file_write_message(const fs::path& target, std::string_view step, std::string_view cause) {
    return "le fichier « " + escape_controls(target.string()) + " » n'a pas pu être " + std::string(step) +
           " : " + std::string(cause);
}

AtomicFile::AtomicFile(const fs::path& target, TargetLink link)
    : target_(target), final_(link == TargetLink::follow ? file_replaced(target) : target) {
    const fs::path folder = final_.parent_path().empty() ? fs::path(".") : final_.parent_path();
    // A constructor that throws runs no destructor. Every refusal therefore comes while no
    // temporary file is open, and there is nothing to remove.
    const auto refuse = [&](const std::string& cause, int error_number) {
        throw FileWriteError(file_write_message(target_, "créé", cause), cause, error_number);
    };

    // The usual reasons, told before anything is made.
    struct stat folder_info {};
    if (::stat(folder.c_str(), &folder_info) != 0) {
        const int error_number = errno;
        if (error_number == ENOENT) refuse("le dossier n'existe pas", error_number);
        if (error_number == ENOTDIR) refuse("son dossier n'est pas un dossier", error_number);
        refuse(system_error_text(error_number), error_number);
    }
    if (!S_ISDIR(folder_info.st_mode)) refuse("son dossier n'est pas un dossier", ENOTDIR);
    struct stat old {};
    // lstat describes the name itself: a link that is to be replaced is not a regular file, so
    // neither its target's protection nor its mode counts.
    const bool exists = ::lstat(final_.c_str(), &old) == 0;
    const bool regular = exists && S_ISREG(old.st_mode);
    if (exists && S_ISDIR(old.st_mode)) refuse("ce nom est celui d'un dossier", EISDIR);
    // Renaming over it would work in a writable folder, but the cook protected this file.
    if (regular && ::access(final_.c_str(), W_OK) != 0) refuse("le fichier est protégé en écriture", errno);

    remove_leftover_temporaries(folder);
    // Noted before the file exists, so that a run stopped just after the open leaves its file in a
    // folder the next start knows.
    note_temporary_folder(folder);

    // At most 15 bytes of prefix, 128 of name, a dot and 6 letters: 150 in all.
    const std::string stem = std::string(TEMPORARY_PREFIX) + name_hint(final_.filename().string()) + ".";
    // O_EXCL makes the open fail with EEXIST on a taken name, and only that error leads to another
    // suffix.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const fs::path candidate = folder / (stem + random_suffix());
        // 0666 less the umask, as any new file of the user's; an existing file's mode is copied below.
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ >= 0) {
            temporary_ = candidate;
        } else if (errno != EEXIST) {
            const int error_number = errno;
            if (error_number == EACCES || error_number == EPERM) {
                refuse("le dossier est protégé en écriture", error_number);
            }
            refuse(system_error_text(error_number), error_number);
        }
    }
    if (fd_ < 0) refuse(system_error_text(EEXIST), EEXIST);
    // Set on the open file because the mode given to open is reduced by the umask, while fchmod
    // applies the old permissions exactly.
    if (regular) ::fchmod(fd_, old.st_mode & 07777);
    buffer_.reserve(BUFFER_SIZE);
}

AtomicFile::~AtomicFile() {
    discard();
}

// Can be called repeatedly: each part is forgotten once released. After a successful commit both
// are already empty, so the destructor does nothing.
void AtomicFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

void AtomicFile::fail(std::string_view step, int error_number) {
    broken_ = true;
    // A call that failed without saying why: the disk took nothing more.
    if (error_number == 0) error_number = ENOSPC;
    discard();
    const std::string cause = system_error_text(error_number);
    throw FileWriteError(file_write_message(target_, step, cause), cause, error_number);
}

void AtomicFile::flush() {
    const WriteCalls& calls = active_calls();
    std::size_t done = 0;
    while (done < buffer_.size()) {
        errno = 0;
        const ssize_t n = calls.write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A short write moves `done` forward and the loop sends the rest. Zero bytes counts as a
        // failure, since retrying could loop forever; errno is then still 0, which fail turns into
        // a full disk.
        if (n <= 0) fail("écrit", errno);
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void AtomicFile::write(std::string_view bytes) {
    if (broken_ || fd_ < 0 || handed_over_) fail("écrit", EBADF);
    // Counts bytes accepted, buffered ones included; finish compares this total with the size on
    // disk.
    size_ += bytes.size();
    // With 60000 bytes waiting, 10000 more would pass 65536, so the buffer is flushed first and
    // the new bytes then wait in it. A part of 65536 bytes or more goes straight out.
    if (buffer_.size() + bytes.size() <= BUFFER_SIZE) {
        buffer_.append(bytes);
        return;
    }
    flush();
    if (bytes.size() < BUFFER_SIZE) {
        buffer_.append(bytes);
        return;
    }
    buffer_.assign(bytes);
    flush();
}

void AtomicFile::hand_over() {
    if (broken_ || fd_ < 0 || handed_over_) fail("écrit", EBADF);
    const int fd = fd_;
    // Forgotten before the close, so that discard does not close the same number again if the
    // close fails. Bytes still in the buffer are not flushed, so hand over before any write.
    fd_ = -1;
    handed_over_ = true;
    errno = 0;
    if (active_calls().close(fd) != 0) fail("écrit", errno);
}

void AtomicFile::finish() {
    // Lets commit_as_new be called again with another name: the file is already synced and closed,
    // and only the rename is tried anew.
    if (finished_) return;
    if (broken_ || temporary_.empty() || (fd_ < 0 && !handed_over_)) fail("écrit", EBADF);
    const WriteCalls& calls = active_calls();
    if (handed_over_) {
        // The other writer has closed its file; what the disk holds of it is made to last.
        fd_ = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // Opened again by name, because the other writer may have put a different file there than
        // the one first created.
        if (fd_ < 0) fail("écrit", errno);
    } else {
        flush();
    }
    errno = 0;
    // The sync comes before the rename: otherwise a crash could leave the target's name on a file
    // whose bytes never reached the disk.
    if (calls.fsync(fd_) != 0) fail("écrit", errno);
    // What the disk holds must be every byte: a write that lost some would replace the old file
    // with a shorter one.
    struct stat written {};
    if (::fstat(fd_, &written) != 0) fail("écrit", errno);
    if (!handed_over_ && static_cast<std::uintmax_t>(written.st_size) != size_) fail("écrit", EIO);
    if (handed_over_) size_ = static_cast<std::uintmax_t>(written.st_size);
    const int fd = fd_;
    fd_ = -1;
    errno = 0;
    if (calls.close(fd) != 0) fail("écrit", errno);
    finished_ = true;
}

void AtomicFile::commit() {
    finish();
    errno = 0;
    if (active_calls().rename(temporary_.c_str(), final_.c_str()) != 0) fail("enregistré", errno);
    // The temporary name no longer exists, and clearing it keeps the destructor from unlinking it.
    temporary_.clear();
    sync_folder(final_.parent_path());
}

bool AtomicFile::commit_as_new(const fs::path& name) {
    finish();
    try {
        // On false, temporary_ stays set, so the caller may try another name; if it gives up, the
        // destructor removes the file.
        if (!rename_no_replace(temporary_, name)) return false;
    } catch (const FileWriteError& e) {
        broken_ = true;
        discard();
        // The caught message names the temporary file, so it is rebuilt around the name the caller
        // asked for, with the same cause and errno.
        throw FileWriteError(file_write_message(name, "enregistré", e.cause()), e.cause(), e.error_number());
    }
    temporary_.clear();
    return true;
}

void write_file_atomically(const fs::path& target, std::string_view bytes, TargetLink link) {
    // If write or commit throws, the destructor of this local cleans up.
    AtomicFile file(target, link);
    file.write(bytes);
    file.commit();
}

}  // namespace cuivrelle
