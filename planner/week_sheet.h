#pragma once
// The week's menu as it is printed on one page: a heading, the week, and a table of the seven days
// by the two meals, each meal listing its recipes with their amounts. The painter only lays out
// these texts.

#include <array>
#include <string>
#include <vector>

#include "planner/menu_store.h"

namespace cuivrelle {

// "Tarte Tatin — 6 personnes": a recipe of the menu at its amount, in its unit agreeing with it.
std::string planned_line(const PlannedRecipe& place);

struct WeekSheet {
    struct DayRow {
        std::string day;                                // "lundi 21 décembre"
        std::string name;                               // "lundi"
        std::string date;                               // "21 décembre"
        std::array<std::vector<std::string>, 2> meals;  // midi, soir: planned_line of each recipe
    };
    std::string heading;  // "Menu de la semaine"
    std::string week;     // week_text of the week
    std::array<DayRow, 7> days;
};

WeekSheet week_sheet(const WeekMenu& week);

// The PDF file's suggested name: "menu_semaine_2026-12-28.pdf", by the week's Monday.
std::string week_pdf_name(Day monday);

}  // namespace cuivrelle
