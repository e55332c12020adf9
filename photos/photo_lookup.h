#pragma once
// Where the program's pictures are: the executable folder, the resource folder beside it, the photo
// lookup by title slug, and the address of the free-photo web search.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cuivrelle {

// The build tree and an installed tree share one shape: bin/cuivrelle and share/cuivrelle/.
// The user's own photo folder lies in the data folder, beside the store; empty: none.
struct ProgramFolders {
    std::filesystem::path executable_dir;
    std::filesystem::path resource_dir;
    std::filesystem::path user_photos_dir = {};
};

// images_recettes in the data folder, whether it exists or not (nothing is created).
std::filesystem::path user_photos_dir();

// The folder of the running executable.
std::filesystem::path executable_dir();
// ../share/cuivrelle beside the executable's folder when it exists, else the executable's folder.
std::filesystem::path resource_dir_for(const std::filesystem::path& executable_dir);
ProgramFolders program_folders();

// The entry beside the executable if it exists there, else the one in the resource folder.
std::filesystem::path resource_path(const std::filesystem::path& relative,
                                    const ProgramFolders& folders = program_folders());

// The picture to show for a title: slug + .png/.gif/.jpg/.jpeg in the user's own folder first; then
// the same names in the lookup folder (beside the executable, else the resource folder, chosen anew
// on every call); then plat_representatif.png in the user's own folder only; no path when none
// exists (the card then draws its illustration). The installed plat_representatif.png is never
// returned: it shows another dish.
std::optional<std::filesystem::path> recipe_image_path(std::string_view title,
                                                       const ProgramFolders& folders = program_folders());

// The folder the photo commands use: the user's own images_recettes in the data folder, created
// when missing with a copy of the installed README_PHOTOS.txt (throws std::filesystem::filesystem_error
// when the folder cannot be created; a note that cannot be copied is left out).
std::filesystem::path photos_dir(const ProgramFolders& folders = program_folders());

// The four names a recipe's photo may bear, in the order the lookup tries them.
inline constexpr const char* PHOTO_EXTENSIONS[] = {".png", ".gif", ".jpg", ".jpeg"};

// The free-photo search address for a query text. Spaces become "+"; "%", "&", "#", "+", "=" and
// control characters (C0, DEL and the C1 range U+0080 to U+009F) are percent-encoded so that the
// text cannot change the address's structure.
std::string free_photo_search_url(std::string_view query);

inline constexpr const char* PHOTOS_FOLDER_NAME = "images_recettes";
inline constexpr const char* DEFAULT_PICTURE_NAME = "plat_representatif.png";
inline constexpr const char* PHOTOS_NOTE_NAME = "README_PHOTOS.txt";

}  // namespace cuivrelle
