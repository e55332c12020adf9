#pragma once
// The containers that other recipe programs export into: zip archives (libzip), gzip streams
// (zlib) and plain folders, read whole into memory within fixed limits, so that a zip bomb or an
// entry that climbs out of its folder is refused before anything of it is used. Every refusal is
// an ExchangeError whose what() names the entry and says why, in French.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/schema_recipe.h"

namespace cuivrelle {

// An import unpacks at most this much, all archives and folders of it together.
inline constexpr std::uintmax_t MAX_UNPACKED_BYTES = 100ull * 1024 * 1024;
// And holds at most this many entries.
inline constexpr std::size_t MAX_ARCHIVE_ENTRIES = 10000;

// What is left to unpack; shared by the archives nested in one another.
struct UnpackBudget {
    std::uintmax_t bytes = MAX_UNPACKED_BYTES;
    std::size_t entries = MAX_ARCHIVE_ENTRIES;
};

// One file of an archive or folder: its path inside it ("Tartes/recipe.json", always with "/").
struct ArchiveEntry {
    std::string path;
    std::string bytes;
};

bool looks_like_zip(std::string_view bytes);
bool looks_like_gzip(std::string_view bytes);

// Whether an entry's path stays inside its folder: relative, and no ".." part.
bool entry_path_is_safe(std::string_view path);

// Every file of a zip held in memory, in the archive's order (folders left out). `name` names the
// archive in the messages. Refuses, before reading any entry, an archive of more entries than the
// budget holds or whose declared sizes pass it, and an entry whose path leaves the archive; while
// reading, an entry that unpacks to more than it declared.
std::vector<ArchiveEntry> read_zip(std::string_view bytes, const std::string& name, UnpackBudget& budget);

// The unpacked bytes of a gzip stream (several members one after the other included), at most
// the budget's bytes.
std::string gunzip(std::string_view bytes, const std::string& name, UnpackBudget& budget);

// Every regular file under a folder, paths relative to it, sorted; symbolic links are not followed.
std::vector<ArchiveEntry> read_folder(const std::filesystem::path& folder, UnpackBudget& budget);

}  // namespace cuivrelle
