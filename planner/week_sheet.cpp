/*
 * Turns a planned week into the texts of its printed page: each of the seven days gets its name
 * and date and, for each of its two meals, one line per recipe in the order the week gives them.
 */
#include "planner/week_sheet.h"

#include "sheets/scale_ingredients.h"

namespace cuivrelle {

std::string planned_line(const PlannedRecipe& place) {
    return place.title + " — " + yield_amount_text(place.unit, place.amount);
}

WeekSheet week_sheet(const WeekMenu& week) {
    WeekSheet sheet;
    sheet.heading = "Menu de la semaine";
    sheet.week = week_text(week.monday);
    for (int d = 0; d < 7; ++d) {
        WeekSheet::DayRow& row = sheet.days[static_cast<std::size_t>(d)];
        const Day day = add_days(week.monday, d);
        row.day = day_text(day);
        row.name = std::string(day_name(d));
        // Drops the name and the space after it: "lundi" has 5 bytes, so the date starts at 6.
        // This needs day_text to begin with exactly what day_name gives.
        row.date = row.day.substr(row.name.size() + 1);
        for (std::size_t m = 0; m < 2; ++m) {
            for (const PlannedRecipe& place : week.in({day, MEALS[m]}))
                row.meals[m].push_back(planned_line(place));
        }
    }
    return sheet;
}

std::string week_pdf_name(Day monday) {
    return "menu_semaine_" + iso_day(monday) + ".pdf";
}

}  // namespace cuivrelle
