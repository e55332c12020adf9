#include "photos/photo_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "photos/photo_lookup.h"

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

std::string cause(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
            return "le disque est plein";
        case EACCES:
        case EPERM:
            return "permission refusée";
        case EROFS:
            return "le dossier est en lecture seule";
        case ENOENT:
            return "le fichier n'existe plus";
        case EISDIR:
            return "c'est un dossier";
        default:
            return std::error_code(err, std::generic_category()).message();
    }
}

PhotoInstallResult failure(std::string message) {
    return {std::nullopt, std::move(message)};
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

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

PhotoInstallResult install_photo(const fs::path& source, const fs::path& folder, std::string_view slug) {
    const std::string not_read = "La photo « " + source.filename().string() + " » ne peut pas être lue : ";
    // A FIFO or a device would block or never end: only a regular file is opened, without waiting.
    Fd in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (in.get() < 0) return failure(not_read + cause(errno) + ".");
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return failure(not_read + cause(errno) + ".");
    if (!S_ISREG(st.st_mode)) return failure(not_read + "ce n'est pas un fichier ordinaire.");

    char head[16] = {};
    const ssize_t got = ::pread(in.get(), head, sizeof head, 0);
    const auto sniffed = sniff_picture_extension(std::string_view(head, got > 0 ? std::size_t(got) : 0));
    if (!sniffed) {
        return failure("« " + source.filename().string() +
                       " » n'est pas une photo PNG, GIF ou JPEG : elle ne peut pas être utilisée.");
    }
    std::string extension = *sniffed;
    if (extension == ".jpg" && lower_ascii(source.extension().string()) == ".jpeg") extension = ".jpeg";
    const std::string name = std::string(slug) + extension;
    const fs::path target = folder / name;

    // The temporary name starts with a dot and ends with random letters: the lookup never tries it.
    std::string pattern = (folder / ("." + name + ".XXXXXX")).string();
    std::vector<char> temp_name(pattern.begin(), pattern.end());
    temp_name.push_back('\0');
    const std::string not_written = "La photo ne peut pas être enregistrée dans " + folder.string() + " : ";
    Fd out(::mkostemp(temp_name.data(), O_CLOEXEC));
    if (out.get() < 0) return failure(not_written + cause(errno) + ".");
    const fs::path temp(temp_name.data());
    const auto abandon = [&](int err) {
        out.reset();
        std::error_code ignored;
        fs::remove(temp, ignored);
        return failure(not_written + cause(err) + ".");
    };
    ::fchmod(out.get(), 0644);

    std::vector<char> buffer(1 << 16);
    off_t offset = 0;
    while (true) {
        const ssize_t n = ::pread(in.get(), buffer.data(), buffer.size(), offset);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            const int err = errno;
            out.reset();
            std::error_code ignored;
            fs::remove(temp, ignored);
            return failure(not_read + cause(err) + ".");
        }
        if (n == 0) break;
        if (!write_all(out.get(), buffer.data(), std::size_t(n))) return abandon(errno);
        offset += n;
    }
    if (::fsync(out.get()) != 0) return abandon(errno);
    if (::close(out.release()) != 0) return abandon(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(errno);

    // The new photo is in place: the recipe's others would be found before it or hide it later.
    for (const char* other : PHOTO_EXTENSIONS) {
        if (other == extension) continue;
        std::error_code ignored;
        fs::remove(folder / (std::string(slug) + other), ignored);
    }
    return {target, {}};
}

}  // namespace cuivrelle
