#include "photos/photo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace cuivrelle {

namespace {

FileStamp stamp_from(const std::filesystem::path& path, const struct stat& st) {
    FileStamp s;
    s.path = path.string();
    s.size = static_cast<std::uintmax_t>(st.st_size);
    s.mtime_ns = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.ctime_ns = std::int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    return s;
}

}  // namespace

std::optional<FileStamp> stamp_of(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return stamp_from(path, st);
}

std::optional<PictureFile> read_picture_file(const std::filesystem::path& path, std::uintmax_t max_bytes) {
    // O_NONBLOCK: a FIFO put in the picture's place must not hold the reader until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return std::nullopt;
    }
    PictureFile file;
    file.stamp = stamp_from(path, st);
    file.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        const ssize_t n = ::pread(fd, file.bytes.data() + done, file.bytes.size() - done, off_t(done));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;  // shrunk while being read: what was there is what is decoded
        done += std::size_t(n);
    }
    file.bytes.resize(done);
    ::close(fd);
    return file;
}

bool jpeg_is_complete(std::string_view b) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    if (b.size() < 2 || at(0) != 0xFF || at(1) != 0xD8) return true;
    std::size_t i = 2;
    while (true) {
        // A marker: one or more 0xFF, then its code.
        if (i >= b.size() || at(i) != 0xFF) return false;
        while (i < b.size() && at(i) == 0xFF) ++i;
        if (i >= b.size()) return false;
        const unsigned char code = at(i++);
        if (code == 0xD9) return true;                                 // end of image
        if ((code >= 0xD0 && code <= 0xD7) || code == 0x01) continue;  // no length
        if (i + 2 > b.size()) return false;
        const std::size_t length = (std::size_t(at(i)) << 8) | at(i + 1);
        if (length < 2 || i + length > b.size()) return false;
        i += length;
        if (code != 0xDA) continue;
        // After a start of scan, entropy-coded data up to the next marker other than a stuffed
        // 0xFF 0x00 or a restart marker.
        while (true) {
            while (i < b.size() && at(i) != 0xFF) ++i;
            if (i + 1 >= b.size()) return false;
            const unsigned char next = at(i + 1);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                i += next == 0xFF ? 1 : 2;
                continue;
            }
            break;
        }
    }
}

}  // namespace cuivrelle
