#pragma once
// The lengths of time a cook reads in a step of a method ("cuire 25 min", "1 h 30", "2 à 3 minutes",
// "une demi-heure", "une nuit"), found so that the cooking mode offers each one as a timer, and the
// name such a timer goes by ("cuisson 25 min").

#include <string>
#include <string_view>
#include <vector>

namespace cuivrelle {

enum class DurationKind {
    Countdown,  // seconds, minutes, hours: a timer counts it down
    Reminder,   // a night, days, weeks, months: too long or too loose to count, the step is only remembered
};

struct StepDuration {
    DurationKind kind = DurationKind::Countdown;
    // What a countdown runs: the upper bound of a range ("2 à 3 min" runs 3 min). 0 for a reminder.
    long seconds = 0;
    // The lower bound of a range; the same as `seconds` for a single length.
    long lower_seconds = 0;
    // The length as the timer shows it: "25 min", "1 h 30", "6 min 30", "30 s", "2 à 3 min",
    // "1 h à 1 h 30"; for a reminder "1 nuit", "7 jours".
    std::string shown;
    // The phrase as the step writes it: bytes [begin, end) of the step.
    std::size_t begin = 0;
    std::size_t end = 0;

    bool is_range() const { return lower_seconds != seconds; }
    bool operator==(const StepDuration&) const = default;
};

// Every length of time the step gives, in reading order:
// - a number, decimal comma allowed ("1,5 h"), or a number word ("une", "deux", "quinze",
//   "vingt-cinq"...), then a unit: "s", "sec", "seconde(s)", "min", "mn", "minute(s)", "h",
//   "heure(s)" (number words take the written-out units only); glued or not ("1h30", "25min");
// - hours with their minutes ("1 h 30", "1h30", "2 heures et demie"), minutes with their seconds
//   ("6 min 30"); "une demi-heure", "un quart d'heure", "trois quarts d'heure";
// - ranges "2 à 3 minutes", "45-50 min", "2 ou 3 min", "entre 2 et 3 min", "1 h à 1 h 30": the
//   timer runs the upper bound and shows the range;
// - nights, days, weeks and months ("1 nuit", "une nuit", "toute la nuit", "7 jours") as reminders.
// Never taken: temperatures ("180 °C", "250 à 280°C") and other quantities ("2 œufs", "4 à 6
// personnes", "1 cm", "Étape 1"), which carry no unit of time; "une seconde fois" (an ordinal);
// "quelques minutes", which gives no length; a moment rather than a wait ("15 min avant la fin de
// la cuisson") and a time limit ("à consommer dans les 24 h", "sous 48 h").
std::vector<StepDuration> find_durations(std::string_view step);

// A length written as the timers show it: "30 s", "25 min", "6 min 30", "1 h", "1 h 05".
std::string duration_text(long seconds);

// What the cook does for that long, named from the verb that governs it in the step ("cuire" gives
// "cuisson", "laisser reposer" "repos", "réfrigérer" "réfrigération"), then the length:
// "cuisson 25 min". Just the length when the step names no such verb before it in its sentence.
std::string timer_label(std::string_view step, const StepDuration& duration);

}  // namespace cuivrelle
