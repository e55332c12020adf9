#pragma once
// Puts a picture file into the user's photo folder under a recipe's expected name, so that the
// lookup finds it: copied whole through the file helper (files/atomic_file.h), within the size
// limit during the whole copy, renamed into place, and only then are the recipe's photos of the
// other extensions removed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "photos/photo_file.h"

namespace cuivrelle {

// The picture format a file's first bytes announce: ".png", ".gif" or ".jpg"; nothing for any other
// content.
std::optional<std::string> sniff_picture_extension(std::string_view first_bytes);

struct PhotoInstallResult {
    std::optional<std::filesystem::path> installed;  // the new photo, on success
    std::string error;                               // a French message, on failure
};

// Copies source into folder as slug + the extension of its content (".jpeg" stays ".jpeg" when the
// source is named so). The folder must exist. A source larger than `max_bytes`, or one that grows
// past it while it is copied, is refused. On any failure the folder's photos are left as they
// were and no temporary file remains.
PhotoInstallResult install_photo(const std::filesystem::path& source, const std::filesystem::path& folder,
                                 std::string_view slug, std::uintmax_t max_bytes = MAX_PICTURE_FILE_BYTES);

// Why a file cannot be read as a photo, in French ("« x » ne peut pas être lue : l'accès à ce
// fichier est refusé."), or nothing when it opens for reading. Opens without waiting on a FIFO.
std::optional<std::string> photo_read_refusal(const std::filesystem::path& source);

}  // namespace cuivrelle
