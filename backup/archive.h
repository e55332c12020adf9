#pragma once
// One .zip archive of everything the cook has: the own recipes in the program's exchange format
// (schema.org JSON-LD, as "Exporter mes recettes…" writes them, which any copy of the program
// imports on its own), the photos of the user's folder, the rows of every table of cook_tables(),
// the keys of the recipes (which those rows refer to) and a small manifest:
//
//   manifeste.json              {"format": "cuivrelle-sauvegarde", "format_version": 1,
//                                "program_version": "1.0.0", "created": "2024-05-17T09:30:12",
//                                "counts": {"own_recipes": 3, "photos": 2, "tables": {...}}}
//   mes_recettes.json           the own recipes, JSON-LD
//   cles_des_recettes.json      {"sequence": 130, "recipes": [{"id": 1, "title": ...}, ...],
//                                "own": [117, 119, ...],  (the keys of mes_recettes.json, in order)
//                                "exact": {"3": {"title": ..., "shopping": ...}}}  (the fields of the
//                                recipes that the exchange format would not give back whole, such
//                                as a row another program wrote, by their place)
//   tables/<table>.json         table_to_json of each cook table
//   images_recettes/<photo>     the photos, stored as they are
//
// Reading refuses, with a French message and before anything is changed: a file that is not a zip
// archive, a damaged one (a wrong checksum, a count of the manifest that the entries do not give),
// a foreign one (no manifest of this format), entries with an absolute path, "..", a backslash or a
// drive letter, entries larger than MAX_ARCHIVE_ENTRY_BYTES and archives that would unpack to more
// than MAX_ARCHIVE_TOTAL_BYTES (a zip bomb).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_names.h"
#include "backup/store_contents.h"

struct zip;

namespace cuivrelle {

inline constexpr std::uint64_t MAX_ARCHIVE_ENTRY_BYTES = 256ull * 1024 * 1024;
inline constexpr std::uint64_t MAX_ARCHIVE_TOTAL_BYTES = 4ull * 1024 * 1024 * 1024;
inline constexpr std::uint64_t MAX_ARCHIVE_ENTRIES = 100000;

// The folder of the archive where the photos are, named as the user's photo folder.
inline constexpr const char* ARCHIVE_PHOTOS_FOLDER = "images_recettes/";

struct ArchiveCounts {
    std::size_t own_recipes = 0;
    std::size_t photos = 0;
    std::map<std::string, std::size_t> table_rows;
    bool operator==(const ArchiveCounts&) const = default;
};

struct ArchiveManifest {
    std::string program_version;
    BackupStamp created;
    ArchiveCounts counts;
};

// The version of the program that writes archives.
std::string program_version();

// The photos of the user's folder that an archive takes: the regular files named as the lookup
// finds photos (.png, .gif, .jpg, .jpeg), in name order; no folder: none.
std::vector<std::filesystem::path> user_photo_files(const std::filesystem::path& photos_dir);

// Writes the archive of `store` (read in one read transaction) and the photos of `photos_dir` to
// `target`, through a temporary file of its folder (".cuivrelle-tmp-…") that is synced and renamed
// over it: `target` is the old file or the whole new archive, never a part. Every recipe reads back
// as the store holds it (from the exchange format, else from its exact fields). Throws BackupError.
ArchiveManifest write_archive(const std::filesystem::path& store, const std::filesystem::path& photos_dir,
                              const std::filesystem::path& target, const BackupStamp& now);

// One photo of an archive.
struct ArchivePhoto {
    std::string name;  // the file name, checked: no folder, no leading dot
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::uint64_t index = 0;  // the entry
};

// An archive opened and read through: every entry's checksum verified, the manifest, the recipes and
// the tables parsed. The photos are extracted on demand.
class BackupArchive {
public:
    // Throws BackupError with the French reason of a refusal.
    explicit BackupArchive(const std::filesystem::path& file);
    ~BackupArchive();
    BackupArchive(const BackupArchive&) = delete;
    BackupArchive& operator=(const BackupArchive&) = delete;

    const ArchiveManifest& manifest() const { return manifest_; }
    const StoreContents& contents() const { return contents_; }
    const std::vector<ArchivePhoto>& photos() const { return photos_; }

    // Writes the photo's bytes to `target` through the program's writer (files/atomic_file.h),
    // checked against its checksum; `target` then holds them whole, or is left as it was. Throws
    // BackupError.
    void extract_photo(const ArchivePhoto& photo, const std::filesystem::path& target) const;

private:
    std::filesystem::path file_;
    ::zip* zip_ = nullptr;
    ArchiveManifest manifest_;
    StoreContents contents_;
    std::vector<ArchivePhoto> photos_;
};

// The CRC-32 of a file's bytes (the zip checksum); nothing when it cannot be read.
std::optional<std::uint32_t> file_crc32(const std::filesystem::path& file);

}  // namespace cuivrelle
