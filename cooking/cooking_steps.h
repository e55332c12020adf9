#pragma once
// A recipe as the cooking mode shows it: its method cut into steps, one at a time, with the timers
// each step offers, and its ingredients as lines to tick off, all at the quantity the sheets show.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cooking/step_durations.h"
#include "recipes/recipe.h"
#include "sheets/scale_ingredients.h"

namespace cuivrelle {

// A timer that a step offers: the length found in its text, and the name the timer runs under.
struct TimerOffer {
    StepDuration duration;
    std::string label;  // "cuisson 25 min"
    std::string name;   // "Étape 4 : cuisson 25 min"
};

struct CookingStep {
    int number = 0;    // from 1
    std::string text;  // the step without its "4. "
    std::vector<TimerOffer> offers;
};

struct CookingRecipe {
    std::string title;
    // What the cook makes: "Méthode pour 12 personnes (recette de base : 6)" at a scaling, the
    // recipe's own servings line without one.
    std::string quantity_line;
    // The lines the scaled method opens with besides that one: the proposed mould, the note that
    // the times stay the base ones.
    std::vector<std::string> notes;
    std::vector<std::string> ingredients;  // one line each, scaled as the recipe sheet shows them
    std::vector<CookingStep> steps;
};

// The recipe at `scaling` (none: its stored texts). The method is the one the method sheet shows
// (sheets/sheet_text.h), so its quantities are scaled once and alike; the ingredients are the
// sheet's lines without its heading lines. A method without numbered lines has one step a line.
CookingRecipe cooking_recipe(const Recipe& recipe, const std::optional<QuantityScaling>& scaling);

// The steps of a method text: each line "N. …" starts a step, a line that follows without a number
// goes on the step before it, and lines before the first numbered one are left out. Without any
// numbered line, every line that is not blank is a step.
std::vector<std::string> method_steps(std::string_view method);

// "Étape 3 sur 9".
std::string step_count_text(int number, int count);

// "Étape 4 : cuisson 25 min".
std::string timer_name(int step_number, std::string_view label);

// The first `count` words of a text, with "…" when it goes on: how the next step is announced.
std::string first_words(std::string_view text, std::size_t count);

}  // namespace cuivrelle
