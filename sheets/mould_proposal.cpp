/*
 * Finds a round or square baking mould in a recipe's French text and works out what to bake a
 * scaled batch in. named_mould yields a word and a size through find_mould, and proposed_mould
 * turns these and the batch factor into a phrase such as "2 moules de 24 cm". The other functions
 * build their output from that phrase: times_note parses its numbers back and with_proposed_mould
 * cuts its first two characters, so a change to its wording must be carried into both. No state is
 * kept between calls.
 */
#include "sheets/mould_proposal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace cuivrelle {

namespace {

// Longest first: "moule à manqué de" before "moule de".
constexpr std::string_view MOULD_WORDS[] = {
    "moule à charnière", "moule à manqué", "moule à tarte", "tourtière", "cercle", "moule", "plat"};

// "24 cm" at `pos`, and not "30 x 20 cm".
std::optional<int> size_at(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // At most three digits pass, which also keeps std::stoi below within the range of int.
    if (end == pos || end - pos > 3) return std::nullopt;
    if (text.substr(end).starts_with(" cm")) return std::stoi(std::string(text.substr(pos, end - pos)));
    return std::nullopt;
}

std::string plural_of(const std::string& word) {
    // "moule à charnière" -> "moules à charnière": the first word takes the plural.
    const std::size_t space = word.find(' ');
    // For a one-word mould find gives npos, so the head is the whole word and the tail stays
    // empty.
    const std::string head = word.substr(0, space);
    const std::string tail = space == std::string::npos ? "" : word.substr(space);
    return head + "s" + tail;
}

// Halving, rounding and doubling gives an even number, with odd sides going up: 25 gives 12.5,
// then 13, then 26. A side of 33 would give 34, which the clamp brings back to 32.
int nearest_size(double side) {
    const double even = std::round(side / 2) * 2;
    return static_cast<int>(std::clamp(even, 8.0, 32.0));
}

}  // namespace

std::optional<NamedMould> find_mould(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        for (const std::string_view word : MOULD_WORDS) {
            if (!text.substr(pos).starts_with(word)) continue;
            // A whole word: "plat" is not "plateau", "moule" not "moules à financier".
            if (pos > 0 && text[pos - 1] != ' ' && text[pos - 1] != '\n') break;
            const std::size_t after = pos + word.size();
            for (const std::string_view de : {std::string_view(" de "), std::string_view(" d'environ ")}) {
                if (!text.substr(after).starts_with(de)) continue;
                if (const auto size = size_at(text, after + de.size()))
                    return NamedMould{std::string(word), *size};
            }
            // The first word that matches here is the longest, so shorter ones are not tried at
            // this position; without a size after it, the scan moves on through the text.
            break;
        }
    }
    return std::nullopt;
}

std::optional<NamedMould> named_mould(const Recipe& recipe) {
    for (const std::string* text : {&recipe.servings, &recipe.steps, &recipe.ingredients}) {
        if (auto mould = find_mould(*text)) return mould;
    }
    return std::nullopt;
}

std::string proposed_mould(const NamedMould& mould, double factor) {
    // The negated comparison also catches NaN; an unusable factor counts as the unscaled batch.
    if (!std::isfinite(factor) || !(factor > 0)) factor = 1;
    // The area is shared equally among the moulds. For 22 cm x 3, one mould would need 38.1 cm,
    // two need 26.9 cm each, which becomes 26. The count stops at 12, and the size is then still
    // held to 32 cm.
    int count = 1;
    while (mould.size_cm * std::sqrt(factor / count) > 33 && count < 12) ++count;
    const int size = nearest_size(mould.size_cm * std::sqrt(factor / count));
    return std::to_string(count) + " " + (count >= 2 ? plural_of(mould.word) : mould.word) + " de " +
           std::to_string(size) + " cm";
}

std::string mould_line(const NamedMould& mould, double factor) {
    return "Moule proposé : " + proposed_mould(mould, factor) + " (recette de base : 1 " + mould.word +
           " de " + std::to_string(mould.size_cm) + " cm)";
}

std::string times_note(const NamedMould& mould, double factor) {
    const std::string proposed = proposed_mould(mould, factor);
    const std::string base = "1 " + mould.word + " de " + std::to_string(mould.size_cm) + " cm";
    if (proposed == base) return "Temps de cuisson : ceux de la recette de base.";
    // std::stoi stops at the space after the count; the size follows the last " de " of the
    // phrase.
    const int count = std::stoi(proposed);
    const int size = std::stoi(proposed.substr(proposed.rfind(" de ") + 4));
    if (size < mould.size_cm)
        return "Temps de cuisson : ceux de la recette de base ; surveiller la cuisson d'un plus petit moule.";
    // Moulds of the base size each bake as the base one, but together they fill the oven.
    if (size == mould.size_cm && count >= 2)
        return "Temps de cuisson : ceux de la recette de base ; surveiller la cuisson de " +
               std::to_string(count) + " " + plural_of(mould.word) + " au four ensemble.";
    // Only a size above the base one gets here, whatever the count.
    return TIMES_NOTE;
}

std::string with_proposed_mould(std::string_view steps, const NamedMould& mould, double factor) {
    const std::string named = mould.word + " de " + std::to_string(mould.size_cm) + " cm";
    const std::string proposed = proposed_mould(mould, factor);
    const bool one = proposed.starts_with("1 ");
    std::string out;
    std::size_t copied = 0;
    for (std::size_t pos = steps.find(named); pos != std::string_view::npos;
         pos = steps.find(named, pos + 1)) {
        std::size_t begin = pos;
        // Dropping "1 " leaves the text's own article in place.
        std::string replacement = proposed.substr(2);  // "moule de 30 cm"
        if (!one) {
            // "un moule de 24 cm" -> "2 moules de 24 cm"; "le moule" and the like keep the base one.
            const std::string_view before = steps.substr(0, pos);
            if (before.ends_with("un ")) {
                begin = pos - 3;
            } else if (before.ends_with("une ")) {
                begin = pos - 4;
            } else {
                // Nothing is copied here: `copied` stays put, so the next append takes this
                // passage over unchanged.
                continue;
            }
            replacement = proposed;
        }
        out.append(steps.substr(copied, begin - copied));
        out += replacement;
        copied = pos + named.size();
    }
    out.append(steps.substr(copied));
    return out;
}

}  // namespace cuivrelle
