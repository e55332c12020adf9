/*
 * Decodes pictures on a single worker and hands each result back to the thread that owns the
 * loader. A request goes through start to decode_for_card on the worker, which leaves the result
 * under the mutex, wakes wait and posts a call to the owner's thread. There take_result, reached
 * from that call or from wait, fills the cache and starts the waiting job. Of the job state only
 * result_ crosses threads; the rest stays with the owner's thread and needs no lock.
 */
#include "photos/photo_loader.h"

#include <QBuffer>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QMutexLocker>
#include <QRunnable>

#include "photos/picture_card.h"

namespace cuivrelle {

namespace {

DecodedPhoto failed(FileStamp stamp) {
    DecodedPhoto out;
    out.stamp = std::move(stamp);
    return out;
}

}  // namespace

DecodedPhoto decode_for_card(const FileStamp& requested, double card_w, double card_h) {
    const auto file = read_picture_file(requested.path);
    if (!file) return failed(requested);
    if (!jpeg_is_complete(file->bytes)) return failed(file->stamp);

    // The bytes are shared, not copied, so file must outlive the buffer and the reader; being
    // declared before them, it does.
    const QByteArray bytes = QByteArray::fromRawData(file->bytes.data(), qsizetype(file->bytes.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return failed(file->stamp);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) return failed(file->stamp);
    // Widened before multiplying: 50000 x 50000 is 2500000000, too much for a 32-bit int.
    if (static_cast<long long>(stored.width()) * stored.height() > MAX_PICTURE_PIXELS)
        return failed(file->stamp);
    // Each quarter-turn value contains this flag, Rotate270 and the mirrored ones included. A
    // stored 4000 x 3000 picture is then 3000 x 4000 upright.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize natural = turned ? stored.transposed() : stored;

    const PictureBox box =
        picture_box(natural.width(), natural.height(), std::max(card_w, 600.0), std::max(card_h, 400.0));
    const QSize shown(box.width(), box.height());
    // The scaled size is the stored picture's, before it is turned upright.
    if (shown != natural) reader.setScaledSize(turned ? shown.transposed() : shown);
    QImage image = reader.read();
    if (image.isNull()) return failed(file->stamp);
    if (image.size() != shown) image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);

    DecodedPhoto out;
    out.stamp = file->stamp;
    out.ok = true;
    out.natural = natural;
    out.image = std::move(image);
    return out;
}

PhotoLoader::PhotoLoader(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(1);
    pool_.setExpiryTimeout(5000);
    // A 100-megapixel picture decodes into 400 MB before it is scaled; Qt's own bound is lower.
    QImageReader::setAllocationLimit(512);
}

PhotoLoader::~PhotoLoader() {
    // The running job uses this object's members, so it must end before they are destroyed.
    pool_.waitForDone();
}

void PhotoLoader::request(const FileStamp& stamp, double card_w, double card_h) {
    const Job job{stamp, card_w, card_h};
    if ((running_ && current_ == job) || next_ == job) return;
    if (running_) {
        next_ = job;
        return;
    }
    start(job);
}

void PhotoLoader::start(const Job& job) {
    running_ = true;
    current_ = job;
    pool_.start(QRunnable::create([this, job] {
        DecodedPhoto photo = decode_for_card(job.stamp, job.w, job.h);
        {
            const QMutexLocker lock(&mutex_);
            result_ = std::move(photo);
        }
        finished_.wakeAll();
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (take_result()) emit decoded();
            },
            Qt::QueuedConnection);
    }));
}

bool PhotoLoader::take_result() {
    std::optional<DecodedPhoto> photo;
    {
        const QMutexLocker lock(&mutex_);
        photo.swap(result_);
    }
    // Whoever comes first takes the result: after wait has taken it, the posted call finds nothing
    // and emits nothing.
    if (!photo) return false;
    if (photo->ok) {
        cache_.store(photo->stamp, photo->natural, std::move(photo->image));
    } else {
        cache_.store_failure(photo->stamp);
    }
    // Cleared before start, which sets both again for the waiting job.
    running_ = false;
    current_.reset();
    if (next_) {
        const Job job = *next_;
        next_.reset();
        start(job);
    }
    return true;
}

bool PhotoLoader::wait(std::chrono::milliseconds timeout) {
    if (running_) {
        // The lock must end with this block, because take_result locks the same non-recursive
        // mutex. The wait is in a loop since it can wake without a result.
        QMutexLocker lock(&mutex_);
        QDeadlineTimer deadline(timeout);
        while (!result_ && !deadline.hasExpired()) finished_.wait(&mutex_, deadline);
    }
    take_result();
    return !busy();
}

}  // namespace cuivrelle
