/*
 * Gives bytes their final name only once they are complete: they go to a temporary file in the
 * target's folder, are flushed, then renamed. TempFile carries one file through this, either by
 * write and commit, or by write, sync_and_close, a separate rename and keep; its destructor
 * removes what was neither committed nor kept. The other renaming functions serve names that must
 * not be replaced and folders that trade places, with a fallback where the file system lacks the
 * first call. Failures are thrown as BackupError with a cause taken from errno, except in folder
 * syncs and the cleaning, which are best effort.
 */
#include "backup/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <vector>

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, int error_number) {
    throw BackupError(what + " : " + system_cause(error_number));
}

std::string quoted(const fs::path& path) {
    return "« " + path.string() + " »";
}

// Leaves errno for the caller to report. One call may take only part of the bytes: if 4 of 10 are
// accepted, data moves on by 4 and the next turn offers the remaining 6.
bool write_all(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal interrupted the call before anything was written; the same bytes are
            // offered again.
            if (errno == EINTR) continue;
            return false;
        }
        // Neither progress nor an error would make this loop endless, so it ends as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// A reached quota and a file over the size limit are told as a full disk too. A code without words
// of its own gets the system's message, which need not be French.
std::string system_cause(int error_number) {
    switch (error_number) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "le disque est plein";
        case EACCES:
        case EPERM:
            return "permission refusée";
        case EROFS:
            return "l'emplacement est en lecture seule";
        case ENOENT:
            return "le fichier ou le dossier n'existe pas";
        case ENOTDIR:
            return "un élément du chemin n'est pas un dossier";
        case EISDIR:
            return "c'est un dossier";
        case EIO:
            return "erreur de lecture ou d'écriture du disque";
        default:
            return std::error_code(error_number, std::generic_category()).message();
    }
}

TempFile::TempFile(const fs::path& folder, std::string_view hint) {
    std::string pattern = (folder / (std::string(TEMP_PREFIX) + std::string(hint) + "XXXXXX")).string();
    // mkostemp replaces the six X in place, so it needs a writable buffer ending in a null byte,
    // and the X must stay last in the pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) fail("Impossible de créer un fichier dans " + quoted(folder), errno);
    path_ = name.data();
    ::fchmod(fd_, 0644);
}

TempFile::~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_ && !path_.empty()) {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
}

void TempFile::write(std::string_view bytes) {
    if (fd_ < 0 || !write_all(fd_, bytes))
        fail("Impossible d'écrire dans " + quoted(path_.parent_path()), errno);
}

void TempFile::sync_and_close() {
    if (fd_ < 0) return;
    if (::fsync(fd_) != 0) fail("Impossible d'écrire dans " + quoted(path_.parent_path()), errno);
    const int fd = fd_;
    // Forgotten before close, because Linux frees the descriptor even when close reports an error;
    // the destructor must not close that number again.
    fd_ = -1;
    if (::close(fd) != 0) fail("Impossible d'écrire dans " + quoted(path_.parent_path()), errno);
}

// Replaces an existing target. The flush comes before the rename, otherwise a crash could leave
// the new name on incomplete data. If the rename fails, path_ is still set and the destructor
// removes the temporary.
void TempFile::commit(const fs::path& target) {
    sync_and_close();
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        fail("Impossible d'enregistrer " + quoted(target), errno);
    }
    // The temporary name is gone; an empty path tells the destructor that nothing is left to
    // remove.
    path_.clear();
    sync_folder(target.parent_path());
}

fs::path make_temp_folder(const fs::path& parent, std::string_view hint) {
    std::string pattern = (parent / (std::string(TEMP_PREFIX) + std::string(hint) + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        fail("Impossible de créer un dossier dans " + quoted(parent), errno);
    return fs::path(name.data());
}

void sync_file(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("Impossible de relire " + quoted(file), errno);
    const int synced = ::fsync(fd);
    // Saved at once, since close may overwrite errno.
    const int error_number = errno;
    ::close(fd);
    if (synced != 0) fail("Impossible d'écrire " + quoted(file), error_number);
}

void sync_folder(const fs::path& folder) {
    // The parent_path of a bare file name is empty and stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Returns false, with both names untouched, when `to` already exists; other failures throw.
bool rename_no_replace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        sync_folder(to.parent_path());
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) fail("Impossible de renommer " + quoted(from), errno);
    // No RENAME_NOREPLACE here: a hard link never replaces, then the old name goes.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        fail("Impossible de renommer " + quoted(from), errno);
    }
    ::unlink(from.c_str());
    sync_folder(to.parent_path());
    return true;
}

// `from` stays where it is. With a hard link both names share one file, so a later write in place
// through either would show in both.
bool link_or_copy_no_replace(const fs::path& from, const fs::path& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        sync_folder(to.parent_path());
        return true;
    }
    if (errno == EEXIST) return false;
    // These codes mean that a link cannot be made here, for instance across two file systems; only
    // they lead to the copy.
    if (errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != EMLINK) {
        fail("Impossible de mettre " + quoted(from) + " de côté", errno);
    }
    // A file system without hard links: a copy, written to a temporary and renamed only if the
    // name is still free.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail("Impossible de lire " + quoted(from), errno);
    TempFile temp(to.parent_path(), to.filename().string() + ".");
    std::vector<char> buffer(1 << 16);
    while (true) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error_number = errno;
            ::close(in);
            fail("Impossible de lire " + quoted(from), error_number);
        }
        if (n == 0) break;
        try {
            temp.write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        } catch (...) {
            ::close(in);
            throw;
        }
    }
    ::close(in);
    temp.sync_and_close();
    // The name was taken during the copy: `to` is left alone and the destructor removes the
    // temporary.
    if (!rename_no_replace(temp.path(), to)) return false;
    temp.keep();
    return true;
}

// Afterwards `b` holds what `a` held and `a` holds the old `b`, on both routes. The fallback needs
// three renames, so for a moment no folder is called `b`; if the second rename fails, the first is
// undone.
void exchange_folders(const fs::path& a, const fs::path& b) {
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
        sync_folder(b.parent_path());
        return;
    }
    if (errno != EINVAL && errno != ENOSYS) fail("Impossible de remplacer " + quoted(b), errno);
    const fs::path aside = a.string() + "-ancien";
    if (::rename(b.c_str(), aside.c_str()) != 0) fail("Impossible de remplacer " + quoted(b), errno);
    if (::rename(a.c_str(), b.c_str()) != 0) {
        const int error_number = errno;
        ::rename(aside.c_str(), b.c_str());
        fail("Impossible de remplacer " + quoted(b), error_number);
    }
    if (::rename(aside.c_str(), a.c_str()) != 0) fail("Impossible de remplacer " + quoted(b), errno);
    sync_folder(b.parent_path());
}

// Age separates leftovers from the files of a program still at work: at 15:00 an entry last
// written at 13:50 goes and one of 14:30 stays. An entry whose time cannot be read stays too.
void remove_stale_temporaries(const fs::path& folder) {
    std::error_code ec;
    const auto limit = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(TEMP_PREFIX, 0) != 0) continue;
        std::error_code time_error;
        const auto written = fs::last_write_time(it->path(), time_error);
        if (time_error || written > limit) continue;
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

}  // namespace cuivrelle
