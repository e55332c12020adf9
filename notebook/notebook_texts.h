#pragma once
// What "Mon carnet" says to the cook, in French, with its dates written by the program itself
// ("lundi 21 décembre"), whatever the machine's locale.

#include <cstddef>
#include <string>

#include "notebook/notebook_store.h"

namespace cuivrelle {

// "★★★★☆" for 4; five empty stars for 0.
std::string rating_stars(int rating);

// The day as the notebook shows it: "lundi 21 décembre" in the year of `today`, with its year
// otherwise ("jeudi 24 décembre 2025"); "aujourd'hui" and "hier" are said after it in brackets.
std::string cooked_day_text(Day day, Day today);

// The lines under the recipe's sheet: the favourite mark and the rating, then the day last cooked
// with its note and how many times ("Dernière fois : lundi 21 décembre (aujourd'hui), « pour
// Noël » · cuisinée 3 fois", or "Jamais cuisinée"). The notes are shown apart, as typed.
std::string rating_line(const Notebook& notebook);
std::string last_cooked_line(const Notebook& notebook, Day today);

// One line of the journal: "lundi 21 décembre — moins de sucre", the note left out when empty.
std::string journal_line(const CookedDay& day, Day today);

// The question before an own recipe with a notebook is deleted: what its notebook holds, how many
// places it has in the week's menu (`menu_places`), and what the two answers do with the notebook
// ("Tout supprimer", "Garder le carnet"); the places leave the menu either way, the menu telling
// which. Empty when the notebook is empty (the plain confirmation is asked then).
std::string delete_question_text(const std::string& title, const Notebook& notebook, std::size_t menu_places);

// "Cuisinée aujourd'hui, lundi 21 décembre : c'est noté dans ton carnet."
std::string cooked_added_text(Day today);

}  // namespace cuivrelle
