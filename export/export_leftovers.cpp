#include "export/export_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

namespace cuivrelle {

namespace {

constexpr std::size_t SUFFIX_LENGTH = 6;
// Earlier versions cut a long target name to its first 128 bytes, on a character boundary.
constexpr std::size_t CUT_STEM_MIN = 125;
constexpr std::size_t CUT_STEM_MAX = 128;
constexpr std::string_view PDF_START = "%PDF-1.4";
// The JSON export always begins so (its context first, indented by two spaces).
constexpr std::string_view JSON_START = "{\n  \"@context\"";

bool is_suffix_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether `stem` ends with `extension` (".pdf"), the letters in either case.
bool ends_with_extension(std::string_view stem, std::string_view extension) {
    if (stem.size() <= extension.size()) return false;
    const std::string_view end = stem.substr(stem.size() - extension.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = end[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i]) return false;
    }
    return true;
}

// Empty, or a start of what the writer writes: what a write cut short leaves.
bool holds_start_of(int fd, off_t size, std::string_view start) {
    if (size == 0) return true;
    char head[32];
    const std::size_t wanted = std::min({static_cast<std::size_t>(size), sizeof head, start.size()});
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::pread(fd, head + got, wanted - got, static_cast<off_t>(got));
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return start.substr(0, wanted) == std::string_view(head, wanted);
}

// The start of what the export writes under a leftover's name.
std::string_view expected_start(std::string_view name) {
    std::string_view stem = name.substr(0, name.size() - SUFFIX_LENGTH - 1);
    return ends_with_extension(stem, ".json") ? JSON_START : PDF_START;
}

}  // namespace

bool is_export_leftover_name(std::string_view name) {
    if (name.size() < SUFFIX_LENGTH + 2) return false;
    const std::string_view suffix = name.substr(name.size() - SUFFIX_LENGTH);
    for (const char c : suffix) {
        if (!is_suffix_char(c)) return false;
    }
    if (name[name.size() - SUFFIX_LENGTH - 1] != '.') return false;
    std::string_view stem = name.substr(0, name.size() - SUFFIX_LENGTH - 1);
    const bool hidden = stem.starts_with('.');
    if (hidden) stem.remove_prefix(1);
    if (stem.empty()) return false;
    if (ends_with_extension(stem, ".pdf")) return true;
    if (!hidden && ends_with_extension(stem, ".json")) return true;
    return hidden && stem.size() >= CUT_STEM_MIN && stem.size() <= CUT_STEM_MAX;
}

void remove_export_leftovers(const std::filesystem::path& folder) {
    const int dir_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return;
    const int list_fd = ::dup(dir_fd);
    DIR* dir = list_fd < 0 ? nullptr : ::fdopendir(list_fd);
    if (dir == nullptr) {
        if (list_fd >= 0) ::close(list_fd);
        ::close(dir_fd);
        return;
    }
    const std::time_t limit = std::time(nullptr) - std::chrono::seconds(EXPORT_LEFTOVER_AGE).count();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!is_export_leftover_name(name)) continue;
        // Opened without following links, and without waiting on a pipe that bears such a name.
        const int fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        const bool leftover = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                              info.st_uid == ::geteuid() && info.st_mtim.tv_sec <= limit &&
                              holds_start_of(fd, info.st_size, expected_start(name));
        ::close(fd);
        if (leftover) ::unlinkat(dir_fd, name.c_str(), 0);
    }
    ::closedir(dir);
    ::close(dir_fd);
}

}  // namespace cuivrelle
