#pragma once
// Puts a picture file into the user's photo folder under a recipe's expected name, so that the
// lookup finds it: copied whole to a temporary file, renamed into place, and only then are the
// recipe's photos of the other extensions removed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cuivrelle {

// The picture format a file's first bytes announce: ".png", ".gif" or ".jpg"; nothing for any other
// content.
std::optional<std::string> sniff_picture_extension(std::string_view first_bytes);

struct PhotoInstallResult {
    std::optional<std::filesystem::path> installed;  // the new photo, on success
    std::string error;                               // a French message, on failure
};

// Copies source into folder as slug + the extension of its content (".jpeg" stays ".jpeg" when the
// source is named so). The folder must exist. On any failure the folder's photos are left as they were.
PhotoInstallResult install_photo(const std::filesystem::path& source, const std::filesystem::path& folder,
                                 std::string_view slug);

}  // namespace cuivrelle
