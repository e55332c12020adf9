// The calendar of the week's menu: French day texts without any locale, weeks from Monday to
// Sunday across month and year ends, the stored day format and the meals.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "planner/week_dates.h"

namespace cuivrelle {
namespace {

Day ymd(int y, unsigned m, unsigned d) {
    return Day(std::chrono::year(y), std::chrono::month(m), std::chrono::day(d));
}

TEST(PlannerDates, FrenchDayTextsForEveryDayAndMonth) {
    // Weekdays checked against a calendar; together they name every day and every month once.
    const struct {
        Day day;
        const char* text;
    } cases[] = {
        {ymd(2026, 1, 1), "jeudi 1er janvier"},      {ymd(2026, 2, 1), "dimanche 1er février"},
        {ymd(2026, 3, 1), "dimanche 1er mars"},      {ymd(2026, 4, 1), "mercredi 1er avril"},
        {ymd(2026, 5, 1), "vendredi 1er mai"},       {ymd(2026, 6, 1), "lundi 1er juin"},
        {ymd(2026, 7, 1), "mercredi 1er juillet"},   {ymd(2026, 8, 15), "samedi 15 août"},
        {ymd(2026, 9, 30), "mercredi 30 septembre"}, {ymd(2026, 10, 31), "samedi 31 octobre"},
        {ymd(2026, 11, 30), "lundi 30 novembre"},    {ymd(2026, 12, 1), "mardi 1er décembre"},
        {ymd(2026, 12, 21), "lundi 21 décembre"},    {ymd(2027, 1, 3), "dimanche 3 janvier"},
        {ymd(2024, 2, 29), "jeudi 29 février"},      {ymd(2000, 1, 1), "samedi 1er janvier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(iso_day(c.day));
        EXPECT_EQ(day_text(c.day), c.text);
    }
    EXPECT_EQ(day_text_with_year(ymd(2027, 1, 3)), "dimanche 3 janvier 2027");
}

TEST(PlannerDates, TextsDoNotFollowTheMachineLocale) {
    const std::string before = day_text(ymd(2026, 12, 21)) + week_text(ymd(2026, 12, 28));
    // Whatever C locale the process runs under, the names are the program's own.
    for (const char* name : {"C", "C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) == nullptr) continue;
        EXPECT_EQ(day_text(ymd(2026, 12, 21)) + week_text(ymd(2026, 12, 28)), before) << name;
    }
    std::setlocale(LC_ALL, "C");
}

TEST(PlannerDates, WeeksStartOnMondayAcrossTheYearsEnd) {
    // Every day of the week of 28 December 2026 to 3 January 2027 belongs to it.
    const Day monday = ymd(2026, 12, 28);
    std::vector<std::string> days;
    for (int k = 0; k < 7; ++k) {
        const Day day = add_days(monday, k);
        EXPECT_EQ(weekday_index(day), k);
        EXPECT_EQ(monday_of(day), monday) << iso_day(day);
        days.push_back(day_text(day));
    }
    EXPECT_EQ(days, (std::vector<std::string>{
                        "lundi 28 décembre", "mardi 29 décembre", "mercredi 30 décembre", "jeudi 31 décembre",
                        "vendredi 1er janvier", "samedi 2 janvier", "dimanche 3 janvier"}));
    // The weeks on each side.
    EXPECT_EQ(monday_of(ymd(2027, 1, 4)), ymd(2027, 1, 4));
    EXPECT_EQ(monday_of(ymd(2026, 12, 27)), ymd(2026, 12, 21));
    EXPECT_EQ(add_days(monday, 7), ymd(2027, 1, 4));
    EXPECT_EQ(add_days(monday, -7), ymd(2026, 12, 21));
    // A leap day, and a week that starts in one month and ends in the next.
    EXPECT_EQ(monday_of(ymd(2028, 3, 1)), ymd(2028, 2, 28));
    EXPECT_EQ(add_days(ymd(2028, 2, 28), 1), ymd(2028, 2, 29));
    EXPECT_EQ(monday_of(ymd(2026, 12, 6)), ymd(2026, 11, 30));
}

TEST(PlannerDates, WeekTextSaysEachMonthAndYearOnce) {
    EXPECT_EQ(week_text(ymd(2026, 12, 21)), "Semaine du 21 au 27 décembre 2026");
    EXPECT_EQ(week_text(ymd(2026, 11, 30)), "Semaine du 30 novembre au 6 décembre 2026");
    EXPECT_EQ(week_text(ymd(2026, 12, 28)), "Semaine du 28 décembre 2026 au 3 janvier 2027");
    EXPECT_EQ(week_text(ymd(2026, 6, 1)), "Semaine du 1er au 7 juin 2026");
    EXPECT_EQ(week_text(ymd(2026, 1, 26)), "Semaine du 26 janvier au 1er février 2026");
}

TEST(PlannerDates, StoredDaysReadBackAndNothingElseDoes) {
    for (const Day day : {ymd(2026, 12, 28), ymd(2027, 1, 3), ymd(2024, 2, 29), ymd(999, 1, 9)}) {
        const std::string text = iso_day(day);
        EXPECT_EQ(text.size(), 10u) << text;
        EXPECT_EQ(parse_iso_day(text), day) << text;
    }
    EXPECT_EQ(iso_day(ymd(2027, 1, 3)), "2027-01-03");
    for (const char* bad : {"", "2026-02-30", "2026-13-01", "2026-00-10", "2025-02-29", "26-12-01",
                            "2026/12/01", "2026-1-011", "2026-12-0a", " 2026-12-01", "2026-12-01 "}) {
        EXPECT_FALSE(parse_iso_day(bad).has_value()) << bad;
    }
}

TEST(PlannerDates, MealsAndSlots) {
    for (Meal meal : MEALS) EXPECT_EQ(parse_meal(meal_name(meal)), meal);
    EXPECT_FALSE(parse_meal("Midi").has_value());
    EXPECT_FALSE(parse_meal("").has_value());
    EXPECT_EQ(meal_heading(Meal::SOIR), "Soir");
    EXPECT_EQ(slot_text({ymd(2026, 12, 31), Meal::SOIR}), "jeudi 31 décembre, soir");
}

}  // namespace
}  // namespace cuivrelle
