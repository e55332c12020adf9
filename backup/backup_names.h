#pragma once
// The names of the automatic copies of the store and which of them are kept. A copy is named by
// the local date and time it was taken, "recettes_2024-05-17_09-30-12.sqlite" (a second copy in the
// same second gets "-2", "-3"...), so that the folder lists them in order and the cook reads their
// dates; only a checked copy ever gets such a name.

#include <compare>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cuivrelle {

// A local date and time, to the second.
struct BackupStamp {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const BackupStamp&) const = default;
    bool same_day(const BackupStamp& other) const {
        return year == other.year && month == other.month && day == other.day;
    }
};

// The computer's local time now.
BackupStamp current_stamp();

// "2024-05-17T09:30:12", as the archive's manifest writes it; and read back (nothing when ill-formed).
std::string iso_text(const BackupStamp& stamp);
std::optional<BackupStamp> stamp_from_iso(std::string_view text);

// "17 mai 2024 à 09:30", as the program tells a date.
std::string french_date_time(const BackupStamp& stamp);

// The folder of the automatic copies, beside the store.
inline constexpr const char* BACKUPS_FOLDER_NAME = "sauvegardes";

// One automatic copy found in the folder.
struct BackupCopy {
    std::filesystem::path file;
    BackupStamp stamp;
    int serial = 1;  // 2, 3... for a second or third copy in the same second
};

// "recettes_2024-05-17_09-30-12.sqlite", or "..._09-30-12-2.sqlite" for serial 2.
std::string backup_file_name(const BackupStamp& stamp, int serial = 1);
// The stamp and serial of such a name; nothing for any other name (temporaries included).
std::optional<BackupCopy> parse_backup_file_name(std::string_view name);

// The copies of `folder`, oldest first; files of other names are not copies. No folder: none.
std::vector<BackupCopy> list_backups(const std::filesystem::path& folder);

// The copies that the rotation removes. Kept: 7 daily copies, the last of each of the 7 most
// recent days that have copies; of the copies older than those days, 4 weekly ones, the last of
// each of the 4 most recent weeks (Monday to Sunday); and `keep`, the copy just taken and checked,
// whatever its date (the clock may have been wrong before), so that the only copy known good is
// never removed. Every named copy passed the check before it got its name. One copy or none:
// nothing removed.
std::vector<BackupCopy> copies_to_remove(std::vector<BackupCopy> copies, const std::filesystem::path& keep);

}  // namespace cuivrelle
