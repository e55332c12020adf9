/*
 * Keeps decoded pictures and failed decodes in one list, with a running byte total. Storing puts
 * an entry in front, find moves its hit there, and trim drops from the back. bytes_ must equal the
 * summed cost of the list, so whatever removes an entry first takes its cost off.
 */
#include "photos/photo_cache.h"

namespace cuivrelle {

std::optional<PhotoCache::Known> PhotoCache::known(const FileStamp& stamp) const {
    for (const Entry& e : entries_) {
        if (e.stamp == stamp) return Known{e.natural, e.failed};
    }
    return std::nullopt;
}

QImage PhotoCache::find(const FileStamp& stamp, QSize shown) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->failed || it->stamp != stamp || it->image.size() != shown) continue;
        // splice relinks the node without copying it, so front() is then the hit.
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().image;
    }
    return {};
}

QImage PhotoCache::any(const FileStamp& stamp) const {
    for (const Entry& e : entries_) {
        if (!e.failed && e.stamp == stamp) return e.image;
    }
    return {};
}

void PhotoCache::forget_other_versions(const FileStamp& stamp) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->stamp.path == stamp.path && it->stamp != stamp) {
            bytes_ -= cost(it->image);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void PhotoCache::store(const FileStamp& stamp, QSize natural, QImage image) {
    forget_other_versions(stamp);
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Other sizes of the same file stay; a picture of this size or an earlier failure gives
        // way, so known() stops reporting the failure.
        if (it->stamp == stamp && (it->failed || it->image.size() == image.size())) {
            bytes_ -= cost(it->image);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // The cost is taken before the image is moved into its entry.
    bytes_ += cost(image);
    entries_.push_front(Entry{stamp, natural, false, std::move(image)});
    trim();
}

void PhotoCache::store_failure(const FileStamp& stamp) {
    forget_other_versions(stamp);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->stamp == stamp) {
            bytes_ -= cost(it->image);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    entries_.push_front(Entry{stamp, {}, true, {}});
    trim();
}

// Failures weigh no bytes, so the entry count is what bounds them. With a bound of 64 MiB, a 40
// MiB picture followed by a 30 MiB one makes 70, and the older goes.
void PhotoCache::trim() {
    // The newest entry stays even when it alone passes the bound: it is the one on screen.
    while (entries_.size() > 1 && (bytes_ > max_bytes_ || entries_.size() > MAX_ENTRIES)) {
        bytes_ -= cost(entries_.back().image);
        entries_.pop_back();
    }
}

}  // namespace cuivrelle
