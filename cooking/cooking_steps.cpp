/*
 * Turns a recipe's texts into what the cooking mode shows: ingredient lines, steps and the timers
 * they offer. cooking_recipe() takes the stored texts, or at a scaling the sheets' texts with
 * their heading lines set apart, has method_steps() cut the method, and then searches each step
 * for durations. Scaling comes before cutting, so labels and durations are read from the very text
 * the cook sees. Nothing is shared or kept between calls; the helpers pass views into a text their
 * caller holds, and the results own their strings.
 */
#include "cooking/cooking_steps.h"

#include "sheets/mould_proposal.h"
#include "sheets/sheet_text.h"

namespace cuivrelle {

namespace {

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    // The bound includes text.size(), so an empty text gives one empty line and "a\n" gives "a"
    // and an empty one. The last line ends at size(), which puts begin one past it and stops the
    // loop.
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        std::string_view line = text.substr(begin, end - begin);
        // Texts with Windows line ends would otherwise keep a carriage return on each line, which
        // trimmed() does not remove.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        begin = end + 1;
    }
    return lines;
}

// Returns a view into the same characters, so the text behind `s` must outlive the result.
std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The length of a step's number with its mark and space ("12. ", "3) "), or 0 for another line.
std::size_t step_number_length(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    // Also keeps line[i] and line[i + 1] in range. "12. Cuire" gives 4; "180 g" fails on the mark,
    // "2.5 kg" on the missing space and "1000. " on its four digits. A bare "3." is no step
    // either.
    if (i == 0 || i > 3 || i + 1 >= line.size()) return 0;
    if (line[i] != '.' && line[i] != ')') return 0;
    if (line[i + 1] != ' ') return 0;
    return i + 2;
}

// The lines of a text from `skip` on, blank ones left out.
std::vector<std::string> lines_after(std::string_view text, std::size_t skip) {
    std::vector<std::string> out;
    const std::vector<std::string> lines = lines_of(text);
    // `skip` counts lines as written, blank ones included, before any is left out.
    for (std::size_t k = skip; k < lines.size(); ++k) {
        const std::string_view line = trimmed(lines[k]);
        if (!line.empty()) out.emplace_back(line);
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t k = from; k < to && k < lines.size(); ++k) {
        if (!out.empty()) out += '\n';
        out += lines[k];
    }
    return out;
}

}  // namespace

std::vector<std::string> method_steps(std::string_view method) {
    std::vector<std::string> steps;
    bool numbered = false;
    for (const std::string& raw : lines_of(method)) {
        const std::string_view line = trimmed(raw);
        if (const std::size_t n = step_number_length(line)) {
            numbered = true;
            steps.emplace_back(trimmed(line.substr(n)));
        } else if (numbered && !line.empty()) {
            // A step already exists here, since `numbered` is set together with the first one, so
            // back() is valid.
            steps.back() += "\n";
            steps.back() += line;
        }
    }
    if (numbered) return steps;
    return lines_after(method, 0);
}

CookingRecipe cooking_recipe(const Recipe& recipe, const std::optional<QuantityScaling>& scaling) {
    CookingRecipe out;
    out.title = recipe.title;
    std::string method = recipe.steps;
    if (scaling) {
        // The scaled method and ingredients exactly as the sheets write them; their heading lines
        // (the method's quantity, the mould, the note on times; the recalculated line) are taken
        // apart from the steps and the ingredients.
        const bool mould = named_mould(recipe).has_value();
        const std::string scaled = scaled_method(recipe, *scaling);
        const std::vector<std::string> lines = lines_of(scaled);
        const std::size_t heading = mould ? 3 : 1;
        out.quantity_line = lines.empty() ? std::string() : lines.front();
        for (std::size_t k = 1; k < heading && k < lines.size(); ++k) out.notes.push_back(lines[k]);
        method = joined(lines, heading, lines.size());
        out.ingredients = lines_after(scaled_ingredients(recipe, *scaling), mould ? 2 : 1);
    } else {
        out.quantity_line = recipe.servings;
        out.ingredients = lines_after(recipe.ingredients, 0);
    }
    int number = 0;
    for (std::string& text : method_steps(method)) {
        CookingStep step;
        // Numbered by position, not by the recipe's own figures: a method marked 1, 2, 4 shows
        // steps 1, 2, 3, which agrees with the total in "sur 3".
        step.number = ++number;
        for (StepDuration& d : find_durations(text)) {
            TimerOffer offer;
            // The order matters: the label needs both the text and the duration, and the name
            // needs the label, so each is moved away only after its last use, the text once the
            // step's durations are done.
            offer.label = timer_label(text, d);
            offer.name = timer_name(step.number, offer.label);
            offer.duration = std::move(d);
            step.offers.push_back(std::move(offer));
        }
        step.text = std::move(text);
        out.steps.push_back(std::move(step));
    }
    return out;
}

std::string step_count_text(int number, int count) {
    return "Étape " + std::to_string(number) + " sur " + std::to_string(count);
}

std::string timer_name(int step_number, std::string_view label) {
    return "Étape " + std::to_string(step_number) + " : " + std::string(label);
}

std::string first_words(std::string_view text, std::size_t count) {
    std::string out;
    std::size_t words = 0;
    std::size_t i = 0;
    const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    while (i < text.size()) {
        while (i < text.size() && space(text[i])) ++i;
        if (i >= text.size()) break;
        // Tested after the spaces are skipped, so "…" appears only when another word follows: two
        // words of "a b " give "a b", two of "a b c" give "a b…". Cutting at ASCII spaces does not
        // split an accented letter in UTF-8.
        if (words == count) return out + "…";
        std::size_t end = i;
        while (end < text.size() && !space(text[end])) ++end;
        if (!out.empty()) out += ' ';
        out += text.substr(i, end - i);
        ++words;
        i = end;
    }
    return out;
}

}  // namespace cuivrelle
