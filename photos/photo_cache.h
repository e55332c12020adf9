#pragma once
// The pictures decoded for the card, kept while their files are unchanged: keyed by the file's
// stamp (path, size, modification time in nanoseconds, inode, change time) and by the size they
// are shown at, so that a replaced file is never shown stale. The least recently used go first
// once the decoded pictures pass the memory bound.

#include <QImage>
#include <QSize>
#include <cstddef>
#include <list>
#include <optional>

#include "photos/photo_file.h"

namespace cuivrelle {

class PhotoCache {
public:
    static constexpr std::size_t DEFAULT_MAX_BYTES = std::size_t(64) << 20;
    static constexpr std::size_t MAX_ENTRIES = 64;

    explicit PhotoCache(std::size_t max_bytes = DEFAULT_MAX_BYTES) : max_bytes_(max_bytes) {}

    // What is known of a file without decoding it again: its upright natural size, or that it
    // cannot be shown.
    struct Known {
        QSize natural;
        bool failed = false;
    };
    std::optional<Known> known(const FileStamp& stamp) const;

    // The picture decoded at exactly this size (a null image when there is none); marks it recent.
    QImage find(const FileStamp& stamp, QSize shown);
    // Any decode of this file, to stand in while the one of the right size is being made.
    QImage any(const FileStamp& stamp) const;

    void store(const FileStamp& stamp, QSize natural, QImage image);
    void store_failure(const FileStamp& stamp);

    std::size_t bytes() const { return bytes_; }
    std::size_t max_bytes() const { return max_bytes_; }
    std::size_t entries() const { return entries_.size(); }

private:
    struct Entry {
        FileStamp stamp;
        QSize natural;
        bool failed = false;
        QImage image;
    };
    static std::size_t cost(const QImage& image) { return static_cast<std::size_t>(image.sizeInBytes()); }
    void forget_other_versions(const FileStamp& stamp);
    void trim();

    std::list<Entry> entries_;  // most recent first
    std::size_t bytes_ = 0;
    std::size_t max_bytes_;
};

}  // namespace cuivrelle
