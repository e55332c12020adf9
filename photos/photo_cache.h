#pragma once
// Keeps the last decoded picture while its file is unchanged: keyed by the path, the file's size
// and its modification time, all checked at every redraw, so a replaced file is never shown stale.

#include <QImage>
#include <cstdint>
#include <filesystem>

namespace cuivrelle {

class PhotoCache {
public:
    // The decoded picture, or a null image when the file is gone or cannot be decoded.
    QImage load(const std::filesystem::path& path);

private:
    std::filesystem::path path_;
    std::uintmax_t size_ = 0;
    std::filesystem::file_time_type mtime_{};
    QImage image_;
    bool valid_ = false;
};

}  // namespace cuivrelle
