/*
 * Turns a source picture into a recipe's photo, or into a French sentence saying why it was
 * refused. During an install, the checks and the copy use one open descriptor, so the file that
 * was judged is the file that is copied, even if the path comes to name another one meanwhile. The
 * content decides the format, and with it the target's name. The order matters: photos of the
 * other extensions go only after the commit, so a refusal or a failed write leaves them alone.
 */
#include "photos/photo_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "files/atomic_file.h"
#include "photos/photo_lookup.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

// Owns one descriptor and closes it on every way out of a function; a negative number means none.
// Copying is forbidden because two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        // Forgetting the number makes a second reset, such as the destructor's, do nothing.
        fd_ = -1;
    }

private:
    int fd_;
};

// Why a file cannot be read, as the cook understands it.
std::string read_cause(int err) {
    switch (err) {
        case EACCES:
        case EPERM:
            return "l'accès à ce fichier est refusé";
        case ENOENT:
            return "le fichier n'existe plus";
        case EISDIR:
            return "c'est un dossier";
        default:
            return system_error_text(err);
    }
}

PhotoInstallResult failure(std::string message) {
    return {std::nullopt, std::move(message)};
}

// Whole units, rounded down by the shift: 268435456 gives "256 Mo", 1572864 gives "1 Mo" and 2048
// gives "2 ko".
std::string size_text(std::uintmax_t bytes) {
    if (bytes >= (1u << 20)) return std::to_string(bytes >> 20) + " Mo";
    return std::to_string(bytes >> 10) + " ko";
}

// Changes only A to Z, whatever the locale; the bytes of accented UTF-8 letters stay as they are.
std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

std::optional<std::string> sniff_picture_extension(std::string_view b) {
    if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return ".png";
    if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return ".gif";
    if (b.size() >= 3 && b.substr(0, 3) == "\xFF\xD8\xFF") return ".jpg";
    return std::nullopt;
}

std::optional<std::string> photo_read_refusal(const fs::path& source) {
    const Fd in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (in.get() >= 0) return std::nullopt;
    return "« " + source.filename().string() + " » ne peut pas être lue : " + read_cause(errno) + ".";
}

PhotoInstallResult install_photo(const fs::path& source, const fs::path& folder, std::string_view slug,
                                 std::uintmax_t max_bytes) {
    const std::string shown_name = "« " + source.filename().string() + " »";
    const std::string not_read = "La photo " + shown_name + " ne peut pas être lue : ";
    const std::string too_large = shown_name + " est trop grande pour être utilisée (plus de " +
                                  size_text(max_bytes) + ") : elle n'a pas été copiée.";
    // A FIFO or a device would block or never end: only a regular file is opened, without waiting.
    Fd in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (in.get() < 0) return failure(not_read + read_cause(errno) + ".");
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return failure(not_read + read_cause(errno) + ".");
    if (!S_ISREG(st.st_mode)) return failure(not_read + "ce n'est pas un fichier ordinaire.");
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) return failure(too_large);

    // Sixteen bytes cover the longest signature tested, which has eight. The copy below starts
    // again at offset 0, so these bytes are copied too.
    char head[16] = {};
    const ssize_t got = ::pread(in.get(), head, sizeof head, 0);
    const auto sniffed = sniff_picture_extension(std::string_view(head, got > 0 ? std::size_t(got) : 0));
    if (!sniffed) {
        return failure(shown_name +
                       " n'est pas une photo PNG, GIF ou JPEG : elle ne peut pas être utilisée.");
    }
    std::string extension = *sniffed;
    // Both spellings name one format: JPEG content from "a.JPEG" is installed as slug.jpeg, from
    // "a.jpg" or even "a.png" as slug.jpg.
    if (extension == ".jpg" && lower_ascii(source.extension().string()) == ".jpeg") extension = ".jpeg";
    const std::string name = std::string(slug) + extension;
    const fs::path target = folder / name;

    const std::string not_written = "La photo ne peut pas être enregistrée dans " + folder.string() + " : ";
    try {
        // The photo folder is the program's own: a link of that name is replaced, never followed.
        AtomicFile out(target, TargetLink::replace);
        std::vector<char> buffer(1 << 16);
        std::uintmax_t offset = 0;
        while (true) {
            const ssize_t n = ::pread(in.get(), buffer.data(), buffer.size(), static_cast<off_t>(offset));
            if (n < 0) {
                // The retry reads the same place again, since offset moves only after a write.
                if (errno == EINTR || errno == EAGAIN) continue;
                return failure(not_read + read_cause(errno) + ".");
            }
            if (n == 0) break;
            // The limit holds for what is copied, not only for the size seen before: a file that
            // grows meanwhile stops here, and its temporary copy goes with `out`.
            if (offset + static_cast<std::uintmax_t>(n) > max_bytes) return failure(too_large);
            out.write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            offset += static_cast<std::uintmax_t>(n);
        }
        // Reached only when a read has returned 0, the end of the source; a return from inside the
        // loop skips it.
        out.commit();
    } catch (const FileWriteError& e) {
        return failure(not_written + e.cause() + ".");
    }

    // The new photo is in place: the recipe's others would be found before it or hide it later.
    for (const char* other : PHOTO_EXTENSIONS) {
        // Skips the photo just installed, which the loop would otherwise delete. After slug.gif is
        // installed, slug.png, slug.jpg and slug.jpeg go; one that is missing or cannot be removed
        // does not undo the success.
        if (other == extension) continue;
        std::error_code ignored;
        fs::remove(folder / (std::string(slug) + other), ignored);
    }
    return {target, {}};
}

}  // namespace cuivrelle
