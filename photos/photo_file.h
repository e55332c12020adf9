#pragma once
// Reading a picture file safely before any decoder sees it: only a regular file is opened (a FIFO,
// a device or a folder is refused at once, never waited on), its identity is taken from the open
// file, and a JPEG whose data stops before its end marker is recognised as truncated.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cuivrelle {

// What tells one version of a file from another: a file replaced by one of the same size and date
// (cp -p, unzip) still has another inode or change time.
struct FileStamp {
    std::string path;
    std::uintmax_t size = 0;
    std::int64_t mtime_ns = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t ctime_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file (symbolic links followed); nothing for a missing file, a folder, a
// FIFO or a device. Opens nothing.
std::optional<FileStamp> stamp_of(const std::filesystem::path& path);

struct PictureFile {
    FileStamp stamp;    // of the file that was read
    std::string bytes;  // the whole file
};

// Files larger than this are not pictures that the card shows.
inline constexpr std::uintmax_t MAX_PICTURE_FILE_BYTES = 256u << 20;

// The whole content of a regular file, read from one open descriptor; nothing when the file is
// missing, not regular, unreadable or larger than max_bytes.
std::optional<PictureFile> read_picture_file(const std::filesystem::path& path,
                                             std::uintmax_t max_bytes = MAX_PICTURE_FILE_BYTES);

// False for a JPEG whose segments or entropy-coded data run out before the end-of-image marker;
// true for a whole one and for anything that is not a JPEG.
bool jpeg_is_complete(std::string_view bytes);

}  // namespace cuivrelle
