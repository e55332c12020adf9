#include "files/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

fs::path& journal_path() {
    static fs::path path;
    return path;
}

bool is_suffix_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Empty, or the start of a PNG, GIF or JPEG: what an interrupted copy of a photo leaves.
bool holds_start_of_picture(int fd, off_t size) {
    if (size == 0) return true;
    unsigned char head[8] = {};
    const std::size_t wanted = size < 8 ? static_cast<std::size_t>(size) : 8;
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::pread(fd, head + got, wanted - got, static_cast<off_t>(got));
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    const auto starts = [&](std::string_view magic) {
        const std::size_t n = std::min(magic.size(), got);
        return std::equal(magic.begin(), magic.begin() + static_cast<std::ptrdiff_t>(n), head,
                          [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
    };
    return starts(std::string_view("\x89PNG\r\n\x1a\n", 8)) || starts("GIF87a") || starts("GIF89a") ||
           starts("\xFF\xD8\xFF");
}

enum class Found { none, removed, young };

// Removes one entry of the open folder when it is a leftover: a plain file of this user, with one
// link, untouched since `limit`, whose content `content_ok` accepts (when given).
Found remove_if_left_over(int dir_fd, const char* name, std::time_t limit, bool (*content_ok)(int, off_t)) {
    // Opened without following links, and without waiting on a pipe that bears such a name.
    const int fd = ::openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Found::none;
    struct stat info {};
    const bool ours =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid();
    Found found = Found::none;
    if (ours && info.st_mtim.tv_sec > limit) {
        found = Found::young;
    } else if (ours && (content_ok == nullptr || content_ok(fd, info.st_size))) {
        found = ::unlinkat(dir_fd, name, 0) == 0 ? Found::removed : Found::none;
    }
    ::close(fd);
    return found;
}

// Removes one temporary folder of the program (is_temporary_folder_name) that a stopped restore
// left: a real folder of this user, untouched since `limit`, with all it holds (its entries are
// the program's: the photos it was given and second names of the cook's, never followed links).
Found remove_folder_if_left_over(const fs::path& folder, int dir_fd, const char* name, std::time_t limit) {
    struct stat info {};
    if (::fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        return Found::none;
    }
    if (info.st_mtim.tv_sec > limit) return Found::young;
    std::error_code error;
    fs::remove_all(folder / name, error);
    return error ? Found::none : Found::removed;
}

// Goes through the folder's entries whose names `matches` accepts; true when a young one remains.
bool sweep(const fs::path& folder, std::chrono::seconds age, bool (*matches)(std::string_view),
           bool (*content_ok)(int, off_t)) {
    const int dir_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return false;
    const int list_fd = ::dup(dir_fd);
    DIR* dir = list_fd < 0 ? nullptr : ::fdopendir(list_fd);
    if (dir == nullptr) {
        if (list_fd >= 0) ::close(list_fd);
        ::close(dir_fd);
        return false;
    }
    const std::time_t limit = std::time(nullptr) - age.count();
    bool young = false;
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(dir)) {
        if (!matches(entry->d_name)) continue;
        if (matches == is_temporary_name && is_temporary_folder_name(entry->d_name) &&
            (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN)) {
            folders.emplace_back(entry->d_name);
            if (entry->d_type == DT_DIR) continue;
        }
        young = remove_if_left_over(dir_fd, entry->d_name, limit, content_ok) == Found::young || young;
    }
    // Removed once the listing is done, so that it never sees a folder half gone.
    for (const std::string& name : folders) {
        young = remove_folder_if_left_over(folder, dir_fd, name.c_str(), limit) == Found::young || young;
    }
    ::closedir(dir);
    ::close(dir_fd);
    return young;
}

// The journal's folders, each once, in the order they were noted.
std::vector<std::string> read_entries(int fd) {
    std::string text;
    char chunk[4096];
    off_t offset = 0;
    while (true) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, offset);
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        offset += n;
    }
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos) break;  // a note cut short by a stopped run
        std::string entry = text.substr(start, end - start);
        if (!entry.empty() && std::find(entries.begin(), entries.end(), entry) == entries.end()) {
            entries.push_back(std::move(entry));
        }
        start = end + 1;
    }
    return entries;
}

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The journal open and locked against another copy of the program, closed (and so unlocked) at the end.
class LockedJournal {
public:
    explicit LockedJournal(const fs::path& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LockedJournal() {
        if (fd_ >= 0) ::close(fd_);
    }
    LockedJournal(const LockedJournal&) = delete;
    LockedJournal& operator=(const LockedJournal&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool remove_leftover_temporaries(const fs::path& folder, std::chrono::seconds age) {
    return sweep(folder, age, is_temporary_name, nullptr);
}

bool is_earlier_photo_temporary_name(std::string_view name) {
    if (!name.starts_with('.') || name.size() < 2 + 4 + 1 + 6) return false;
    const std::string_view suffix = name.substr(name.size() - 6);
    if (!std::all_of(suffix.begin(), suffix.end(), is_suffix_char)) return false;
    if (name[name.size() - 7] != '.') return false;
    const std::string_view stem = name.substr(1, name.size() - 8);
    for (std::string_view extension : {".png", ".gif", ".jpg", ".jpeg"}) {
        if (stem.size() > extension.size() && stem.ends_with(extension)) return true;
    }
    return false;
}

void remove_earlier_photo_temporaries(const fs::path& folder, std::chrono::seconds age) {
    sweep(folder, age, is_earlier_photo_temporary_name, holds_start_of_picture);
}

void note_temporaries_in(const fs::path& journal) {
    journal_path() = journal;
}

void note_temporary_folder(const fs::path& folder) {
    const fs::path& journal = journal_path();
    if (journal.empty()) return;
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error).lexically_normal();
    if (error) return;
    std::string entry = absolute.string();
    if (!entry.empty() && entry.back() == '/' && entry.size() > 1) entry.pop_back();
    const LockedJournal locked(journal);
    if (locked.fd() < 0) return;
    const std::vector<std::string> entries = read_entries(locked.fd());
    if (std::find(entries.begin(), entries.end(), entry) != entries.end()) return;
    if (::lseek(locked.fd(), 0, SEEK_END) < 0) return;
    write_all(locked.fd(), entry + '\0');
}

void clean_up_at_start(const fs::path& data_folder, const fs::path& photo_folder,
                       const fs::path& backups_folder) {
    remove_leftover_temporaries(data_folder);
    if (!backups_folder.empty()) remove_leftover_temporaries(backups_folder);
    if (!photo_folder.empty()) {
        remove_leftover_temporaries(photo_folder);
        remove_earlier_photo_temporaries(photo_folder);
    }
    const fs::path journal = data_folder / TEMPORARIES_JOURNAL_NAME;
    {
        const LockedJournal locked(journal);
        if (locked.fd() >= 0) {
            std::string kept;
            for (const std::string& folder : read_entries(locked.fd())) {
                if (remove_leftover_temporaries(folder)) kept += folder + '\0';
            }
            if (::ftruncate(locked.fd(), 0) == 0 && ::lseek(locked.fd(), 0, SEEK_SET) == 0) {
                write_all(locked.fd(), kept);
            }
        }
    }
    note_temporaries_in(journal);
}

}  // namespace cuivrelle
