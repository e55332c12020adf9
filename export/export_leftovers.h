#pragma once
// Temporary files that an interrupted export of earlier versions left beside its target (the PDF
// and the JSON exports), and their removal by the next export to the same folder. The temporary
// files of this version are the file helper's (files/leftovers.h).

#include <chrono>
#include <filesystem>
#include <string_view>

namespace cuivrelle {

// How old a temporary file must be before it counts as left behind: an export takes far less,
// so a file this old belongs to no export that is still running.
constexpr std::chrono::minutes EXPORT_LEFTOVER_AGE{5};

// The names of those temporary files: "<name>.pdf.XXXXXX" and "<name>.json.XXXXXX", and
// ".<name>.pdf.XXXXXX" of still earlier versions (whose <name> could also be cut short), X being
// a letter or a digit.
bool is_export_leftover_name(std::string_view name);

// Removes from the folder every file with such a name that is a plain file of the current user,
// with no other link, last written at least EXPORT_LEFTOVER_AGE ago, and either empty or holding
// the start of what the export writes: a PDF for a ".pdf" name, the JSON-LD file of the recipes for
// a ".json" one. Nothing else is touched; a folder that cannot be read is left as it is.
void remove_export_leftovers(const std::filesystem::path& folder);

}  // namespace cuivrelle
