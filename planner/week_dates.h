#pragma once
// The calendar of the week's menu: days, weeks that start on Monday, the two meals of a day, and
// their French names written here, so that no locale of the machine changes a date ("lundi 21
// décembre", "Semaine du 28 décembre 2026 au 3 janvier 2027").

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace cuivrelle {

// One day of the proleptic Gregorian calendar; always a valid date where this file gives one.
using Day = std::chrono::year_month_day;

// The day `count` days after `day` (before it for a negative count).
Day add_days(Day day, int count);

// 0 for Monday to 6 for Sunday.
int weekday_index(Day day);

// The Monday of the week that holds `day` (the day itself on a Monday).
Day monday_of(Day day);

// Today on the machine's clock, in its time zone (a day, not a locale: nothing of the language).
Day today_local();

// "lundi" to "dimanche", for weekday_index 0 to 6.
std::string_view day_name(int index);
// "janvier" to "décembre", for months 1 to 12.
std::string_view month_name(unsigned month);

// "lundi 21 décembre"; the first of a month is "1er" ("mardi 1er décembre").
std::string day_text(Day day);
// The same with its year: "dimanche 3 janvier 2027".
std::string day_text_with_year(Day day);

// The week that starts on `monday`, named by its first and last days with no word said twice:
// "Semaine du 21 au 27 décembre 2026", "Semaine du 30 novembre au 6 décembre 2026",
// "Semaine du 28 décembre 2026 au 3 janvier 2027".
std::string week_text(Day monday);

// The day as the store keeps it, "2026-12-28", and back; nothing for a text that is not a valid day
// written so.
std::string iso_day(Day day);
std::optional<Day> parse_iso_day(std::string_view text);

enum class Meal { MIDI, SOIR };
inline constexpr Meal MEALS[] = {Meal::MIDI, Meal::SOIR};

// "midi" and "soir": the stored key and the word in a sentence ("lundi 21 décembre, midi").
std::string_view meal_name(Meal meal);
// "Midi" and "Soir": the heading of a column.
std::string_view meal_heading(Meal meal);
std::optional<Meal> parse_meal(std::string_view name);

// A place in the week's menu: one meal of one day.
struct Slot {
    Day day;
    Meal meal = Meal::MIDI;
    bool operator==(const Slot&) const = default;
};

// "lundi 21 décembre, midi".
std::string slot_text(const Slot& slot);

}  // namespace cuivrelle
