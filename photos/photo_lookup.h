#pragma once
// Where the program's pictures are: the executable folder, the resource folder beside it, the photo
// lookup by title slug, and the address of the free-photo web search.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cuivrelle {

// The build tree and an installed tree share one shape: bin/cuivrelle and share/cuivrelle/.
struct ProgramFolders {
    std::filesystem::path executable_dir;
    std::filesystem::path resource_dir;
};

// The folder of the running executable.
std::filesystem::path executable_dir();
// ../share/cuivrelle beside the executable's folder when it exists, else the executable's folder.
std::filesystem::path resource_dir_for(const std::filesystem::path& executable_dir);
ProgramFolders program_folders();

// The entry beside the executable if it exists there, else the one in the resource folder.
std::filesystem::path resource_path(const std::filesystem::path& relative,
                                    const ProgramFolders& folders = program_folders());

// The picture to show for a title: slug + .png/.gif/.jpg/.jpeg, then plat_representatif.png, in the
// lookup folder chosen anew on every call; no path when none exists.
std::optional<std::filesystem::path> recipe_image_path(std::string_view title,
                                                       const ProgramFolders& folders = program_folders());

// The folder the "open photos folder" command shows: always the resource folder's images_recettes,
// created when missing (throws std::filesystem::filesystem_error when it cannot be).
std::filesystem::path photos_dir(const ProgramFolders& folders = program_folders());

// The free-photo search address for a query text. Spaces become "+"; "%", "&", "#", "+", "=" and
// control characters are percent-encoded so that the text cannot change the address's structure.
std::string free_photo_search_url(std::string_view query);

inline constexpr const char* PHOTOS_FOLDER_NAME = "images_recettes";
inline constexpr const char* DEFAULT_PICTURE_NAME = "plat_representatif.png";

}  // namespace cuivrelle
