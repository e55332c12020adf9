/*
 * Computes days and weeks with the chrono calendar and words them in French from fixed tables. Day
 * arithmetic passes through sys_days, a plain count of days, and comes back as a date. The ISO
 * texts and meal names are also what the menu store writes and compares, so changing them would
 * make rows already stored unreadable or put them out of order.
 */
#include "planner/week_dates.h"

#include <array>
#include <charconv>
#include <ctime>

namespace cuivrelle {

namespace {

// Monday comes first, to match weekday_index.
constexpr std::array<std::string_view, 7> DAY_NAMES = {"lundi",    "mardi",  "mercredi", "jeudi",
                                                       "vendredi", "samedi", "dimanche"};
constexpr std::array<std::string_view, 12> MONTH_NAMES = {"janvier",   "février", "mars",     "avril",
                                                          "mai",       "juin",    "juillet",  "août",
                                                          "septembre", "octobre", "novembre", "décembre"};

std::string number(long value) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

// "21", "1er".
std::string day_of_month(Day day) {
    const unsigned d = static_cast<unsigned>(day.day());
    return d == 1 ? std::string("1er") : number(d);
}

std::string year_text(Day day) {
    return number(static_cast<int>(day.year()));
}

std::string month_text(Day day) {
    return std::string(month_name(static_cast<unsigned>(day.month())));
}

// Two digits at least, as ISO dates write months and days.
std::string padded(unsigned value, std::size_t width) {
    std::string text = number(value);
    // Zeros go in front up to the width: 7 at width 2 gives "07", while 12 stays as it is.
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// Takes plain digits only, without sign or space. It has no overflow check; parse_iso_day passes
// at most four digits.
std::optional<unsigned> digits(std::string_view text) {
    if (text.empty()) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

}  // namespace

Day add_days(Day day, int count) {
    // Counting in days carries over months and years: 28 December 2026 plus 6 gives 3 January
    // 2027.
    return Day(std::chrono::sys_days(day) + std::chrono::days(count));
}

int weekday_index(Day day) {
    // iso_encoding: Monday 1 to Sunday 7.
    return static_cast<int>(std::chrono::weekday(std::chrono::sys_days(day)).iso_encoding()) - 1;
}

Day monday_of(Day day) {
    // Wednesday 30 December 2026 has index 2, so two days back give Monday the 28th.
    return add_days(day, -weekday_index(day));
}

Day today_local() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // tm counts years from 1900 and months from 0, hence both additions.
    return Day(std::chrono::year(parts.tm_year + 1900),
               std::chrono::month(static_cast<unsigned>(parts.tm_mon + 1)),
               std::chrono::day(static_cast<unsigned>(parts.tm_mday)));
}

std::string_view day_name(int index) {
    return index >= 0 && index < 7 ? DAY_NAMES[static_cast<std::size_t>(index)] : std::string_view();
}

std::string_view month_name(unsigned month) {
    return month >= 1 && month <= 12 ? MONTH_NAMES[month - 1] : std::string_view();
}

std::string day_text(Day day) {
    return std::string(day_name(weekday_index(day))) + " " + day_of_month(day) + " " + month_text(day);
}

std::string day_text_with_year(Day day) {
    return day_text(day) + " " + year_text(day);
}

// The first day names its month or year only where the last day's differs. From 21 to 27 December
// it is just "21"; from 30 November to 6 December it gains the month; from 28 December 2026 to 3
// January 2027 it gains both.
std::string week_text(Day monday) {
    const Day sunday = add_days(monday, 6);
    std::string first = day_of_month(monday);
    if (monday.month() != sunday.month() || monday.year() != sunday.year()) first += " " + month_text(monday);
    if (monday.year() != sunday.year()) first += " " + year_text(monday);
    return "Semaine du " + first + " au " + day_of_month(sunday) + " " + month_text(sunday) + " " +
           year_text(sunday);
}

std::string iso_day(Day day) {
    // With years from 0 to 9999 the text has a fixed width, so sorting texts sorts days. The
    // store's week query relies on it.
    return padded(static_cast<unsigned>(static_cast<int>(day.year())), 4) + "-" +
           padded(static_cast<unsigned>(day.month()), 2) + "-" + padded(static_cast<unsigned>(day.day()), 2);
}

std::optional<Day> parse_iso_day(std::string_view text) {
    // The length is checked first, which keeps the indexes and the substr calls below within the
    // text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::optional<unsigned> y = digits(text.substr(0, 4));
    const std::optional<unsigned> m = digits(text.substr(5, 2));
    const std::optional<unsigned> d = digits(text.substr(8, 2));
    if (!y || !m || !d) return std::nullopt;
    const Day day(std::chrono::year(static_cast<int>(*y)), std::chrono::month(*m), std::chrono::day(*d));
    // Digits alone do not make a date: "2026-02-30" passes the checks above and is refused here.
    if (!day.ok()) return std::nullopt;
    return day;
}

std::string_view meal_name(Meal meal) {
    return meal == Meal::MIDI ? "midi" : "soir";
}

std::string_view meal_heading(Meal meal) {
    return meal == Meal::MIDI ? "Midi" : "Soir";
}

// The match is exact, so the heading "Midi" is not accepted as a stored name.
std::optional<Meal> parse_meal(std::string_view name) {
    if (name == "midi") return Meal::MIDI;
    if (name == "soir") return Meal::SOIR;
    return std::nullopt;
}

std::string slot_text(const Slot& slot) {
    return day_text(slot.day) + ", " + std::string(meal_name(slot.meal));
}

}  // namespace cuivrelle
