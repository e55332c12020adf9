/*
 * Turns notebook data and dates into the French sentences shown to the cook. The functions only
 * read their arguments and keep no state; today is passed in rather than read from a clock.
 * Journal days go through cooked_day_text and counts of cooking through times_text, and both feed
 * the longer lines. An empty string from delete_question_text is a signal to the caller, not a
 * text to show.
 */
#include "notebook/notebook_texts.h"

#include <algorithm>
#include <vector>

namespace cuivrelle {

namespace {

std::string guillemets(const std::string& text) {
    return "« " + text + " »";
}

std::string times_text(std::size_t n) {
    return n == 1 ? std::string("1 fois") : std::to_string(n) + " fois";
}

}  // namespace

std::string rating_stars(int rating) {
    // Clamping keeps the result at five signs for any int: 7 gives five full stars, -1 five empty
    // ones.
    rating = std::clamp(rating, 0, MAX_RATING);
    std::string stars;
    for (int k = 1; k <= MAX_RATING; ++k) stars += k <= rating ? "★" : "☆";
    return stars;
}

std::string cooked_day_text(Day day, Day today) {
    std::string text = day.year() == today.year() ? day_text(day) : day_text_with_year(day);
    // A day after today gets no suffix. The year is chosen apart from the suffix, so on 1 January
    // the day before shows both its year and (hier).
    if (day == today) {
        text += " (aujourd'hui)";
    } else if (day == add_days(today, -1)) {
        text += " (hier)";
    }
    return text;
}

std::string rating_line(const Notebook& notebook) {
    std::vector<std::string> parts;
    if (notebook.favourite) parts.emplace_back("★ Favori");
    parts.push_back(notebook.rating == 0 ? std::string("Pas encore notée")
                                         : "Note : " + rating_stars(notebook.rating) + " " +
                                               std::to_string(notebook.rating) + "/5");
    std::string line;
    for (const std::string& part : parts) line += (line.empty() ? "" : " · ") + part;
    return line;
}

std::string last_cooked_line(const Notebook& notebook, Day today) {
    const std::optional<Day> last = notebook.last_cooked();
    if (!last) return "Jamais cuisinée";
    std::string line = "Dernière fois : " + cooked_day_text(*last, today);
    // The note of that day, when it has one: what the cook wanted to remember of it.
    for (const CookedDay& d : notebook.journal) {
        // With the journal's order, the first line found for that day is the one written last, and
        // it alone supplies the note.
        if (d.day != *last) continue;
        if (!d.note.empty()) line += ", " + guillemets(d.note);
        break;
    }
    return line + " · cuisinée " + times_text(notebook.journal.size());
}

std::string journal_line(const CookedDay& day, Day today) {
    std::string line = cooked_day_text(day.day, today);
    if (!day.note.empty()) line += " — " + day.note;
    return line;
}

std::string delete_question_text(const std::string& title, const Notebook& notebook,
                                 std::size_t menu_places) {
    std::vector<std::string> held;
    if (notebook.favourite) held.emplace_back("favorite");
    if (notebook.rating > 0) held.push_back("notée " + std::to_string(notebook.rating) + "/5");
    if (!notebook.notes.empty()) held.emplace_back("tes notes");
    if (!notebook.journal.empty()) held.push_back("cuisinée " + times_text(notebook.journal.size()));
    // Tested before menu_places, so an empty notebook gives an empty text even when the menu names
    // the recipe.
    if (held.empty()) return {};
    std::string text = "Supprimer " + guillemets(title) + " de tes recettes ?\n\n";
    std::string list;
    for (std::size_t k = 0; k < held.size(); ++k) {
        // Commas between the items, "et" before the last: a favourite rated 4 and cooked twice
        // reads "favorite, notée 4/5 et cuisinée 2 fois".
        list += k == 0 ? "" : (k + 1 == held.size() ? " et " : ", ");
        list += held[k];
    }
    text += "Son carnet : " + list + ".\n";
    if (menu_places > 0) {
        text += menu_places == 1
                    ? std::string("Elle est 1 fois au menu de la semaine.\n")
                    : "Elle est " + std::to_string(menu_places) + " fois au menu de la semaine.\n";
    }
    text +=
        "\n« Tout supprimer » efface aussi son carnet.\n"
        "« Garder le carnet » le garde : il revient avec la recette si tu annules la suppression "
        "(Projet > Annuler la suppression).";
    if (menu_places > 0) text += "\n\nSes places au menu seront retirées.";
    return text;
}

std::string cooked_added_text(Day today) {
    return "Cuisinée aujourd'hui, " + day_text(today) + " : c'est noté dans ton carnet.";
}

}  // namespace cuivrelle
