#include "photos/photo_lookup.h"

#include <unistd.h>

#include <array>
#include <system_error>

#include "photos/slug.h"

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

bool entry_exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

}  // namespace

fs::path executable_dir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

fs::path resource_dir_for(const fs::path& exe_dir) {
    const fs::path share = exe_dir.parent_path() / "share" / "cuivrelle";
    std::error_code ec;
    if (fs::is_directory(share, ec)) return share.lexically_normal();
    return exe_dir;
}

ProgramFolders program_folders() {
    const fs::path exe = executable_dir();
    return {exe, resource_dir_for(exe)};
}

fs::path resource_path(const fs::path& relative, const ProgramFolders& folders) {
    const fs::path beside = folders.executable_dir / relative;
    if (entry_exists(beside)) return beside;
    return folders.resource_dir / relative;
}

std::optional<fs::path> recipe_image_path(std::string_view title, const ProgramFolders& folders) {
    const fs::path folder = resource_path(PHOTOS_FOLDER_NAME, folders);
    const std::string slug = _slug_recipe_title(title);
    for (const char* extension : {".png", ".gif", ".jpg", ".jpeg"}) {
        fs::path candidate = folder / (slug + extension);
        if (entry_exists(candidate)) return candidate;
    }
    fs::path fallback = folder / DEFAULT_PICTURE_NAME;
    if (entry_exists(fallback)) return fallback;
    return std::nullopt;
}

fs::path photos_dir(const ProgramFolders& folders) {
    fs::path dir = folders.resource_dir / PHOTOS_FOLDER_NAME;
    fs::create_directories(dir);
    return dir;
}

std::string free_photo_search_url(std::string_view query) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : query) {
        if (c == ' ') {
            encoded += '+';
        } else if (c == '%' || c == '&' || c == '#' || c == '+' || c == '=' || c < 0x20 || c == 0x7F) {
            encoded += '%';
            encoded += HEX[c >> 4];
            encoded += HEX[c & 0x0F];
        } else {
            encoded += static_cast<char>(c);
        }
    }
    return "https://commons.wikimedia.org/w/index.php?search=" + encoded +
           "+food+photo&title=Special:MediaSearch&type=image";
}

}  // namespace cuivrelle
