#include "photos/photo_cache.h"

#include <QImageReader>

namespace cuivrelle {

QImage PhotoCache::load(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        valid_ = false;
        return {};
    }
    const auto mtime = std::filesystem::last_write_time(path, ec);
    if (ec) {
        valid_ = false;
        return {};
    }
    if (valid_ && path == path_ && size == size_ && mtime == mtime_) return image_;

    QImageReader reader(QString::fromStdString(path.string()));
    reader.setAutoTransform(false);
    QImage image = reader.read();
    path_ = path;
    size_ = size;
    mtime_ = mtime;
    image_ = image;
    valid_ = true;
    return image;
}

}  // namespace cuivrelle
