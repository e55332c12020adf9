#pragma once
// The wanted-quantity field read as a cook types it: a number ("12", "1,5", "0.75"), a fraction
// ("1/2", "½") or a whole number with a fraction ("1 ½", "1 1/2", "1½"), with the recipe's unit
// written after it if the cook likes ("12 personnes", "6 croissants", "300 g de sucre"). Anything
// else is not understood and the field says so.

#include <optional>
#include <string_view>

namespace cuivrelle {

// The amount the text holds, or none. `unit` is the recipe's yield unit: words after the number
// are allowed when they begin that unit, compared without case, accents or a plural's final s/x
// ("croissant" for "croissants", "g" or "g de sucre" for "g de sucre de base"; "grammes" for "g",
// "litre" for "l"...); the serving words "personne", "part", "portion", "couvert" and "pers." stand
// for each other. With an empty unit no word is allowed. No sign, no exponent, no thousands
// separator, no second number ("12 12"), no number written in words ("douze").
std::optional<double> read_wanted_amount(std::string_view text, std::string_view unit = {});

// What the field's text gives: nothing typed yet (empty or white space), an amount above 0, or a
// text that is not understood (letters, a sign, 0, another unit...).
enum class WantedState { Empty, Understood, NotUnderstood };
WantedState wanted_state(std::string_view text, std::string_view unit);

// The message shown beside the field while its text is not understood.
inline constexpr const char* WANTED_NOT_UNDERSTOOD = "Nombre non compris : tape par exemple 12 ou 1,5";

}  // namespace cuivrelle
