#pragma once
// Decodes the card's pictures on a worker thread, at the size the card shows them, into a
// PhotoCache; the window's thread only asks and, when decoded() comes, redraws from the cache. One
// decode runs at a time, and of the requests made meanwhile only the last one is kept.

#include <QMutex>
#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <QWaitCondition>
#include <chrono>
#include <filesystem>
#include <optional>

#include "photos/photo_cache.h"
#include "photos/photo_file.h"

namespace cuivrelle {

// Pictures of more megapixels than this are not decoded at all.
inline constexpr long long MAX_PICTURE_PIXELS = 100'000'000;

struct DecodedPhoto {
    FileStamp stamp;  // of the file as read (the requested one when it could not be read)
    bool ok = false;
    QSize natural;  // upright, before scaling
    QImage image;   // at the size that picture_box gives for the card
};

// Reads and decodes one picture for a card of card_w x card_h (at least 600 x 400 is laid out):
// the stored orientation applied, decoded at the shown size, refused when it is not a regular
// file, not a picture, truncated, or larger than MAX_PICTURE_PIXELS.
DecodedPhoto decode_for_card(const FileStamp& requested, double card_w, double card_h);

class PhotoLoader : public QObject {
    Q_OBJECT

public:
    explicit PhotoLoader(QObject* parent = nullptr);
    ~PhotoLoader() override;

    PhotoCache& cache() { return cache_; }

    // Asks for a decode; returns at once. Nothing happens if the same one runs or waits already.
    void request(const FileStamp& stamp, double card_w, double card_h);
    // Waits at most timeout for the decode under way and puts its result into the cache, without
    // emitting decoded(). True when no decode is left running or waiting.
    bool wait(std::chrono::milliseconds timeout);
    bool busy() const { return running_ || next_.has_value(); }

signals:
    // A result is in the cache: the card should be drawn again.
    void decoded();

private:
    struct Job {
        FileStamp stamp;
        double w = 0, h = 0;
        bool operator==(const Job&) const = default;
    };
    void start(const Job& job);
    bool take_result();  // on the window's thread; true when a result was taken

    PhotoCache cache_;
    std::optional<Job> current_, next_;
    bool running_ = false;
    QMutex mutex_;
    QWaitCondition finished_;
    std::optional<DecodedPhoto> result_;  // guarded by mutex_
    QThreadPool pool_;                    // last: destroyed (and waited for) first
};

}  // namespace cuivrelle
