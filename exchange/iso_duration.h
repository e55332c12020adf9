#pragma once
// Cooking times between the web's ISO 8601 durations ("PT1H15M", "P1DT2H") and the way the
// program writes them ("1 h 15", "45 min", "1 jour 2 h").

#include <optional>
#include <string>
#include <string_view>

namespace cuivrelle {

struct CookingDuration {
    long minutes = 0;
    bool has_days = false;  // the duration was given in days (or weeks), so it is written in days
};

// "PT1H15M", "pt45m", "P1DT2H", "PT1.5H", "P1W"; nothing for anything else, and for years or
// months, which are no cooking time. Seconds round to the nearest minute (at least one).
std::optional<CookingDuration> parse_iso_duration(std::string_view text);

// "1 h 15", "1 h 05", "45 min", "2 h", "1 jour 2 h 30", "2 jours"; empty for no time.
std::string format_cooking_time(const CookingDuration& duration);

// The French text of an ISO duration, or nothing when it is not one.
std::optional<std::string> french_duration(std::string_view iso);

// The ISO duration of a time written as the program writes it ("1 h 15", "45 min", "2 jours",
// "1h30"); nothing for other texts ("25 min + refroidissement").
std::optional<std::string> iso_duration(std::string_view time);

// The ISO durations of a time text read as a sum of parts, each a duration with an optional name:
// "2 h 30 + 4 h de pousse" totals PT6H30M. Parts named "de préparation" or "de cuisson" also
// give the preparation or the cooking time; the others count in the total only. Nothing at all
// when a part has no duration ("1 h 30 + repos", "45 min (+ 7 jours si besoin)").
struct IsoTimes {
    std::optional<std::string> total;
    std::optional<std::string> prep;
    std::optional<std::string> cook;

    bool operator==(const IsoTimes&) const = default;
};
IsoTimes iso_times(std::string_view time);

}  // namespace cuivrelle
