/*
 * Turns a local date and time into the name of a store copy and back, lists the copies of a
 * folder, and picks those the rotation removes. Names are written and read with the same prefix,
 * suffix and separators, so a change on one side needs the same change on the other. The readers
 * share a position in the text, and each moves it forward only when it succeeds. Copies are
 * ordered by the stamp and serial in their names, not by the file times. Nothing here touches a
 * file's contents or deletes one: copies_to_remove only returns a list.
 */
#include "backup/backup_names.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>
#include <system_error>

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view PREFIX = "recettes_";
constexpr std::string_view SUFFIX = ".sqlite";

std::string two(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string four(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", value);
    return text;
}

// A number of exactly `digits` digits at `at`, moving `at` past it.
std::optional<int> read_digits(std::string_view text, std::size_t& at, std::size_t digits) {
    // Checked before any character is read, so a short text never leads past its end; on failure
    // `at` stays where it was.
    if (at + digits > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t k = 0; k < digits; ++k) {
        const char c = text[at + k];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += digits;
    return value;
}

bool read_char(std::string_view text, std::size_t& at, char expected) {
    if (at >= text.size() || text[at] != expected) return false;
    ++at;
    return true;
}

bool valid(const BackupStamp& s) {
    const std::chrono::year_month_day date{std::chrono::year(s.year), std::chrono::month(unsigned(s.month)),
                                           std::chrono::day(unsigned(s.day))};
    // date.ok() refuses days such as 30 February. Second 60 passes, as a leap second can be
    // written that way.
    return date.ok() && s.hour >= 0 && s.hour < 24 && s.minute >= 0 && s.minute < 60 && s.second >= 0 &&
           s.second < 61;
}

// Reads "YYYY-MM-DD<sep>HH<t>MM<t>SS" at `at`.
std::optional<BackupStamp> read_stamp(std::string_view text, std::size_t& at, char date_time, char time_sep) {
    BackupStamp s;
    const auto year = read_digits(text, at, 4);
    if (!year || !read_char(text, at, '-')) return std::nullopt;
    const auto month = read_digits(text, at, 2);
    if (!month || !read_char(text, at, '-')) return std::nullopt;
    const auto day = read_digits(text, at, 2);
    if (!day || !read_char(text, at, date_time)) return std::nullopt;
    const auto hour = read_digits(text, at, 2);
    if (!hour || !read_char(text, at, time_sep)) return std::nullopt;
    const auto minute = read_digits(text, at, 2);
    if (!minute || !read_char(text, at, time_sep)) return std::nullopt;
    const auto second = read_digits(text, at, 2);
    if (!second) return std::nullopt;
    s = {*year, *month, *day, *hour, *minute, *second};
    if (!valid(s)) return std::nullopt;
    return s;
}

std::chrono::sys_days day_of(const BackupStamp& s) {
    return std::chrono::sys_days(std::chrono::year_month_day{
        std::chrono::year(s.year), std::chrono::month(unsigned(s.month)), std::chrono::day(unsigned(s.day))});
}

// The Monday that starts the stamp's week.
std::chrono::sys_days monday_of(const BackupStamp& s) {
    const std::chrono::sys_days d = day_of(s);
    // Friday 17 May 2024 gives 5, so four days are taken off and the week starts on Monday 13 May.
    const unsigned iso = std::chrono::weekday(d).iso_encoding();  // Monday 1 ... Sunday 7
    return d - std::chrono::days(iso - 1);
}

bool before(const BackupCopy& a, const BackupCopy& b) {
    if (a.stamp != b.stamp) return a.stamp < b.stamp;
    // Serials compare as numbers: 10 comes after 2, whereas the names as text would put "-10"
    // first.
    if (a.serial != b.serial) return a.serial < b.serial;
    return a.file < b.file;
}

}  // namespace

BackupStamp current_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0. A leap second, 60, is brought down to 59.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
}

std::string iso_text(const BackupStamp& s) {
    return four(s.year) + "-" + two(s.month) + "-" + two(s.day) + "T" + two(s.hour) + ":" + two(s.minute) +
           ":" + two(s.second);
}

std::optional<BackupStamp> stamp_from_iso(std::string_view text) {
    std::size_t at = 0;
    auto stamp = read_stamp(text, at, 'T', ':');
    // The whole text must be used up: "2024-05-17T09:30:12Z" is refused.
    if (!stamp || at != text.size()) return std::nullopt;
    return stamp;
}

std::string french_date_time(const BackupStamp& s) {
    static constexpr const char* MONTHS[] = {"janvier",   "février", "mars",     "avril",
                                             "mai",       "juin",    "juillet",  "août",
                                             "septembre", "octobre", "novembre", "décembre"};
    // A stamp can be built without going through valid(), so a month outside 1 to 12 must not
    // index the table.
    const char* month = (s.month >= 1 && s.month <= 12) ? MONTHS[s.month - 1] : "?";
    return std::to_string(s.day) + (s.day == 1 ? "er " : " ") + month + " " + std::to_string(s.year) + " à " +
           two(s.hour) + ":" + two(s.minute);
}

std::string backup_file_name(const BackupStamp& s, int serial) {
    std::string name = std::string(PREFIX) + four(s.year) + "-" + two(s.month) + "-" + two(s.day) + "_" +
                       two(s.hour) + "-" + two(s.minute) + "-" + two(s.second);
    // The first copy of a second carries no serial, and the parser refuses "-1", so each copy has
    // a single spelling.
    if (serial > 1) name += "-" + std::to_string(serial);
    return name + std::string(SUFFIX);
}

std::optional<BackupCopy> parse_backup_file_name(std::string_view name) {
    // The length test comes first: it keeps the subtraction below from wrapping round and the
    // prefix and suffix from overlapping.
    if (name.size() <= PREFIX.size() + SUFFIX.size() || name.substr(0, PREFIX.size()) != PREFIX ||
        name.substr(name.size() - SUFFIX.size()) != SUFFIX) {
        return std::nullopt;
    }
    const std::string_view body = name.substr(0, name.size() - SUFFIX.size());
    std::size_t at = PREFIX.size();
    const auto stamp = read_stamp(body, at, '_', '-');
    if (!stamp) return std::nullopt;
    // The path is the bare name here; list_backups puts the full path in its place.
    BackupCopy copy{fs::path(std::string(name)), *stamp, 1};
    if (at != body.size()) {
        if (!read_char(body, at, '-')) return std::nullopt;
        const std::string_view digits = body.substr(at);
        // Six digits at most always fit an int. A leading zero is refused, so "-02" is not a
        // second spelling of "-2".
        if (digits.empty() || digits.size() > 6 || digits[0] == '0') return std::nullopt;
        int serial = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), serial);
        // from_chars stops at the first character that is not a digit, so the end is compared too:
        // "2x" is refused.
        if (error != std::errc() || end != digits.data() + digits.size() || serial < 2) return std::nullopt;
        copy.serial = serial;
    }
    return copy;
}

std::vector<BackupCopy> list_backups(const fs::path& folder) {
    std::vector<BackupCopy> copies;
    std::error_code ec;
    // A missing folder sets `ec` and the loop never starts. An error on the way ends it, and the
    // copies read so far are returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_error;
        if (!it->is_regular_file(type_error)) continue;
        if (auto copy = parse_backup_file_name(it->path().filename().string())) {
            copy->file = it->path();
            copies.push_back(std::move(*copy));
        }
    }
    std::sort(copies.begin(), copies.end(), before);
    return copies;
}

std::vector<BackupCopy> copies_to_remove(std::vector<BackupCopy> copies, const fs::path& keep) {
    // Past this point there are at least two copies, so `days` is never empty when its back is
    // read.
    if (copies.size() <= 1) return {};
    std::sort(copies.begin(), copies.end(), before);

    std::set<std::size_t> kept;
    // The 7 most recent days that have copies: the last copy of each. Going backwards, the first
    // copy met of a day is its last.
    std::vector<std::chrono::sys_days> days;
    for (std::size_t k = copies.size(); k-- > 0;) {
        const auto d = day_of(copies[k].stamp);
        // The copies are sorted, so those of one day are neighbours and comparing with the last
        // day is enough.
        if (!days.empty() && days.back() == d) continue;
        if (days.size() == 7) break;
        days.push_back(d);
        kept.insert(k);
    }
    const std::chrono::sys_days oldest_daily = days.back();
    // Older copies: the last of each of the 4 most recent weeks.
    std::vector<std::chrono::sys_days> weeks;
    for (std::size_t k = copies.size(); k-- > 0;) {
        // Copies from the daily span on are not weekly candidates. If the oldest kept day is 11
        // May 2024, copies of 10 and 8 May share the week of Monday 6 May: the 10th is kept, the
        // 8th goes.
        if (day_of(copies[k].stamp) >= oldest_daily) continue;
        const auto week = monday_of(copies[k].stamp);
        if (std::find(weeks.begin(), weeks.end(), week) != weeks.end()) continue;
        if (weeks.size() == 4) break;
        weeks.push_back(week);
        kept.insert(k);  // going backwards, the first met of a week is its last copy
    }

    std::vector<BackupCopy> removed;
    for (std::size_t k = 0; k < copies.size(); ++k) {
        // Paths are compared as written, so `keep` must be spelled like the paths in `copies`,
        // folder included.
        if (kept.count(k) || copies[k].file == keep) continue;
        removed.push_back(copies[k]);
    }
    return removed;
}

}  // namespace cuivrelle
