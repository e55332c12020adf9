/*
 * Finds the program's folders and the picture that belongs to a recipe title. The title becomes a
 * slug, which is tried with the known extensions in the user's folder, then in the installed one.
 * An empty user_photos_dir means that there is no data folder: the lookup passes over it, while
 * photos_dir throws. The lookup asks through error codes, so a folder that cannot be examined
 * counts as holding no photo.
 */
#include "photos/photo_lookup.h"

#include <unistd.h>

#include <array>
#include <system_error>

#include "photos/slug.h"
#include "recipes/recipe_db.h"

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

// Follows links: one whose target is gone counts as absent. A folder of that name counts as
// present.
bool entry_exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// The first extension that exists wins: with slug.gif and slug.jpg both there, the GIF is
// returned.
std::optional<fs::path> first_photo(const fs::path& folder, const std::string& slug) {
    for (const char* extension : PHOTO_EXTENSIONS) {
        fs::path candidate = folder / (slug + extension);
        if (entry_exists(candidate)) return candidate;
    }
    return std::nullopt;
}

// Copies the installed note into a new photo folder, whole or not at all.
void copy_note(const fs::path& dir, const ProgramFolders& folders) {
    const fs::path target = dir / PHOTOS_NOTE_NAME;
    if (entry_exists(target)) return;
    for (const fs::path& from : {folders.resource_dir / PHOTOS_FOLDER_NAME / PHOTOS_NOTE_NAME,
                                 folders.executable_dir / PHOTOS_FOLDER_NAME / PHOTOS_NOTE_NAME}) {
        std::error_code ec;
        if (!fs::is_regular_file(from, ec)) continue;
        // The partial copy lies in the same folder, so the rename stays within one file system and
        // the note never appears half written. A leftover of an interrupted copy is overwritten.
        const fs::path partial = dir / (std::string(".") + PHOTOS_NOTE_NAME + ".part");
        fs::copy_file(from, partial, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(partial, target, ec);
        if (ec) fs::remove(partial, ec);
        // Only the first note found is tried, whether or not its copy succeeded.
        return;
    }
}

}  // namespace

fs::path user_photos_dir() {
    try {
        return appdata_dir_path() / PHOTOS_FOLDER_NAME;
    } catch (const std::exception&) {
        return {};
    }
}

fs::path executable_dir() {
    std::error_code ec;
    // On Linux this link names the running binary, whatever the current folder is. When it cannot
    // be read, the current folder stands in.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

fs::path resource_dir_for(const fs::path& exe_dir) {
    // For /opt/app/bin this is /opt/app/share/cuivrelle.
    const fs::path share = exe_dir.parent_path() / "share" / "cuivrelle";
    std::error_code ec;
    if (fs::is_directory(share, ec)) return share.lexically_normal();
    return exe_dir;
}

ProgramFolders program_folders() {
    const fs::path exe = executable_dir();
    return {exe, resource_dir_for(exe), user_photos_dir()};
}

fs::path resource_path(const fs::path& relative, const ProgramFolders& folders) {
    const fs::path beside = folders.executable_dir / relative;
    if (entry_exists(beside)) return beside;
    // Returned unchecked, so a caller must still allow for a missing entry.
    return folders.resource_dir / relative;
}

std::optional<fs::path> recipe_image_path(std::string_view title, const ProgramFolders& folders) {
    const std::string slug = _slug_recipe_title(title);
    const bool has_user = !folders.user_photos_dir.empty();
    if (has_user) {
        if (auto own = first_photo(folders.user_photos_dir, slug)) return own;
    }
    // The folder is chosen as a whole: if images_recettes exists beside the executable, the
    // resource folder's photos are not searched, even for a slug missing there.
    const fs::path folder = resource_path(PHOTOS_FOLDER_NAME, folders);
    if (auto installed = first_photo(folder, slug)) return installed;
    // The installed default picture shows one dish (a steak with potatoes): on any other recipe it
    // would be a picture of another dish, so the card draws its illustration instead. A default
    // picture the cook put into their own folder is theirs to show.
    if (has_user) {
        fs::path fallback = folders.user_photos_dir / DEFAULT_PICTURE_NAME;
        if (entry_exists(fallback)) return fallback;
    }
    return std::nullopt;
}

fs::path photos_dir(const ProgramFolders& folders) {
    if (folders.user_photos_dir.empty()) {
        throw fs::filesystem_error("no data folder",
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    }
    const fs::path& dir = folders.user_photos_dir;
    fs::create_directories(dir);
    copy_note(dir, folders);
    return dir;
}

std::string free_photo_search_url(std::string_view query) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    for (std::size_t i = 0; i < query.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(query[i]);
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
        const bool c1 = c == 0xC2 && i + 1 < query.size() &&
                        static_cast<unsigned char>(query[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(query[i + 1]) <= 0x9F;
        if (c1) {
            // Moves past the second byte, so the pair is encoded once: U+0085, bytes C2 85,
            // becomes "%C2%85".
            const unsigned char second = static_cast<unsigned char>(query[++i]);
            encoded += "%C2%";
            encoded += HEX[second >> 4];
            encoded += HEX[second & 0x0F];
        } else if (c == ' ') {
            encoded += '+';
        } else if (c == '%' || c == '&' || c == '#' || c == '+' || c == '=' || c < 0x20 || c == 0x7F) {
            encoded += '%';
            // The high four bits, then the low four: "&" is 0x26 and becomes "%26".
            encoded += HEX[c >> 4];
            encoded += HEX[c & 0x0F];
        } else {
            // Other bytes pass unchanged, including those of accented letters: "é" stays C3 A9.
            encoded += static_cast<char>(c);
        }
    }
    return "https://commons.wikimedia.org/w/index.php?search=" + encoded +
           "+food+photo&title=Special:MediaSearch&type=image";
}

}  // namespace cuivrelle
