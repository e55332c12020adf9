#pragma once
// The photos that travel with an export: each recipe that has a photo of its own (in the cook's
// photo folder or among the installed ones, never the generic picture) gets it written beside the
// .json under its title's name, and its object the schema.org "image" that names it by a relative
// address, which search engines require and the import reads back.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photos/photo_lookup.h"
#include "recipes/recipe.h"

namespace cuivrelle {

// The recipe's own photo, or nothing when it has none (the generic picture is none).
std::optional<std::filesystem::path> own_photo_path(std::string_view title,
                                                    const ProgramFolders& folders = program_folders());

// The name the photo takes beside the export: the title's slug and the photo's extension.
std::string exported_photo_name(std::string_view title, const std::filesystem::path& photo);

// The export's text with "image" set on the i-th recipe object (the document itself for one
// recipe, else the i-th of its "@graph") wherever images[i] is not empty. A text that is not an
// export comes back as it is.
std::string with_image_addresses(std::string_view json_text, const std::vector<std::string>& images);

}  // namespace cuivrelle
