// The lengths of time found in a step, as the cooking mode offers them for timers: the French ways
// of writing a length, the numbers that are not lengths (temperatures, quantities, steps, ordinals,
// moments), and every step of the built-in collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cooking/cooking_steps.h"
#include "cooking/step_durations.h"
#include "recipes/collection.h"

namespace cuivrelle {
namespace {

// Runs the duration finder on French step texts and compares what it cuts out, shows and counts in
// seconds. Hand-written sentences come first, through helpers that turn each found length into the
// plain record below. The same finder then goes over the steps of the built-in collection, where
// regular expressions give an independent reading of numbers, temperatures and quantities. Last, a
// table of sampled steps checks the labels, names and kinds of the timer offers made by the
// cooking mode.
struct Expected {
    std::string written;  // the phrase as the step writes it
    std::string shown;
    long seconds;  // 0 for a reminder
    // The low end of a range, equal to seconds for a single length: "2 à 3 minutes" gives 180
    // seconds and a lower bound of 120.
    long lower;
};

// Cuts the phrase out of the step by its byte offsets, end excluded, so a wrong offset shows up as
// wrong text. It also checks on the way that a duration has zero seconds exactly when it is a
// reminder.
std::vector<Expected> found_in(const std::string& step) {
    std::vector<Expected> out;
    for (const StepDuration& d : find_durations(step)) {
        EXPECT_EQ(d.kind == DurationKind::Reminder, d.seconds == 0) << step;
        out.push_back({step.substr(d.begin, d.end - d.begin), d.shown, d.seconds, d.lower_seconds});
    }
    return out;
}

void expect_found(const std::string& step, const std::vector<Expected>& expected) {
    SCOPED_TRACE(step);
    const std::vector<Expected> found = found_in(step);
    // The loop indexes both lists with the same k, so a difference in size has to stop here.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
        EXPECT_EQ(found[k].written, expected[k].written);
        EXPECT_EQ(found[k].shown, expected[k].shown);
        EXPECT_EQ(found[k].seconds, expected[k].seconds);
        EXPECT_EQ(found[k].lower, expected[k].lower);
    }
}

TEST(StepDurations, FrenchWaysOfWritingALength) {
    struct Case {
        const char* step;
        Expected expected;
    };
    // A range counts down its upper bound: "45-50 min" is 50 × 60 = 3000 seconds with a lower
    // bound of 2700. Decimals and fractions are converted, so 1,5 h is 5400 seconds and shows as 1
    // h 30. Nights and days are reminders with both numbers at zero, even when the count of days
    // is known. The written phrase keeps the step's own spelling, including a no-break space,
    // while the shown text is normalised.
    const Case cases[] = {
        {"Cuire 25 min.", {"25 min", "25 min", 1500, 1500}},
        {"Laisser lever 1 h 30 à couvert.", {"1 h 30", "1 h 30", 5400, 5400}},
        {"Cuire 1h30 au four.", {"1h30", "1 h 30", 5400, 5400}},
        {"Cuire 1 h 30 min.", {"1 h 30 min", "1 h 30", 5400, 5400}},
        {"Cuire 1 h 05, puis servir.", {"1 h 05", "1 h 05", 3900, 3900}},
        {"Cuire 25min.", {"25min", "25 min", 1500, 1500}},
        {"Cuire 25\u00A0min.", {"25\u00A0min", "25 min", 1500, 1500}},
        {"Cuire 2 à 3 minutes.", {"2 à 3 minutes", "2 à 3 min", 180, 120}},
        {"Cuire 45-50 min.", {"45-50 min", "45 à 50 min", 3000, 2700}},
        {"Cuire 5 ou 6 min.", {"5 ou 6 min", "5 à 6 min", 360, 300}},
        {"Laisser mariner entre 2 et 3 h.", {"2 et 3 h", "2 à 3 h", 10800, 7200}},
        {"Cuire 1 h à 1 h 30.", {"1 h à 1 h 30", "1 h à 1 h 30", 5400, 3600}},
        {"Cuire 50 min à 1 h, jusqu'à ce que le dessus soit doré.",
         {"50 min à 1 h", "50 min à 1 h", 3600, 3000}},
        {"Mixer 10 secondes.", {"10 secondes", "10 s", 10, 10}},
        {"Chauffer les tortillas 30 s de chaque côté.", {"30 s", "30 s", 30, 30}},
        {"Cuire les œufs 6 min 30 dans l'eau bouillante.", {"6 min 30", "6 min 30", 390, 390}},
        {"Laisser reposer une heure.", {"une heure", "1 h", 3600, 3600}},
        {"Laisser reposer une demi-heure.", {"une demi-heure", "30 min", 1800, 1800}},
        {"Laisser infuser un quart d'heure.", {"un quart d'heure", "15 min", 900, 900}},
        {"Laisser infuser trois quarts d\u2019heure.", {"trois quarts d\u2019heure", "45 min", 2700, 2700}},
        {"Cuire deux heures et demie.", {"deux heures et demie", "2 h 30", 9000, 9000}},
        {"Cuire 1 h et demie.", {"1 h et demie", "1 h 30", 5400, 5400}},
        {"Cuire vingt-cinq minutes.", {"vingt-cinq minutes", "25 min", 1500, 1500}},
        {"Cuire 1,5 h.", {"1,5 h", "1 h 30", 5400, 5400}},
        {"Cuire \u00BD h.", {"\u00BD h", "30 min", 1800, 1800}},
        {"Réfrigérer 1 nuit.", {"1 nuit", "1 nuit", 0, 0}},
        {"Faire tremper les pois chiches une nuit.", {"une nuit", "1 nuit", 0, 0}},
        {"Laisser reposer toute la nuit.", {"toute la nuit", "1 nuit", 0, 0}},
        {"Congeler 7 jours à -18°C.", {"7 jours", "7 jours", 0, 0}},
        {"Laisser sécher 1 à 2 jours.", {"1 à 2 jours", "1 à 2 jours", 0, 0}},
        // The temperature after the length is not a second bound.
        {"Cuire 1 h 30 à 100°C, puis laisser sécher.", {"1 h 30", "1 h 30", 5400, 5400}},
        {"Laisser pousser 2 h à 25°C.", {"2 h", "2 h", 7200, 7200}},
        // A wait before something else is still a wait.
        {"Laisser reposer 10 min avant de servir.", {"10 min", "10 min", 600, 600}},
    };
    // The one-element list also requires that nothing else in the step is found.
    for (const Case& c : cases) expect_found(c.step, {c.expected});

    // Each temperature stands right after a length, so neither may end the search nor join the two
    // lengths into one.
    expect_found("Cuire 15 min à 230°C puis 45 min à 200°C.",
                 {{"15 min", "15 min", 900, 900}, {"45 min", "45 min", 2700, 2700}});
    expect_found("Cuire 1 min, retourner la crêpe et cuire encore 30 s.",
                 {{"1 min", "1 min", 60, 60}, {"30 s", "30 s", 30, 30}});
}

TEST(StepDurations, NumbersThatAreNotLengths) {
    for (const char* step : {
             "Préchauffer le four à 180 °C.",
             "Préchauffer le four à 180°C.",
             "Préchauffer le four au maximum, 250 à 280°C.",
             "Cuire le sirop à 118 degrés.",
             "Casser 2 œufs dans un bol.",
             "Étape 1",
             "Pour 4 à 6 personnes.",
             "Couper en dés de 1 cm.",
             "Diviser en 4 pâtons de 250 g.",
             "Ajouter 2 à 3 c. à s. de sucre.",
             "Tamiser la farine T45.",
             "Ajouter 2 mini-poivrons.",
             // Ordinals and lengths without an amount.
             "Dorer une seconde fois et enfourner.",
             "Passer une seconde couche de sirop.",
             "Rabattre la pâte pendant la première heure.",
             "Égoutter quelques minutes.",
             "Mixer quelques secondes.",
             // Moments and limits, not waits.
             "Ajouter les champignons 15 min avant la fin de la cuisson.",
             "Ajouter les os à moelle 20 min avant la fin.",
             "Consommer la sauce dans les 24 h.",
             "À consommer sous 48 h.",
             "La rouille se mange le jour même.",
         }) {
        SCOPED_TRACE(step);
        // The text after << is evaluated when the check fails, and then the list has a first
        // element, so front() is not called on an empty one.
        EXPECT_TRUE(find_durations(step).empty()) << found_in(step).front().written;
    }
}

// The label is a noun for the work followed by the length as shown. When the sentence holding the
// length gives no such noun, as with "Placer 30 min au congélateur.", the label is the length
// alone.
TEST(StepDurations, TimersAreNamedAfterTheWorkTheyTime) {
    struct Case {
        const char* step;
        const char* label;
    };
    for (const Case& c : {
             // Case is spelled out on the elements because a range-for over a braced list must
             // deduce one element type, which bare inner braces do not give.
             Case{"Cuire 25 min.", "cuisson 25 min"},
             Case{"Couvrir et laisser mijoter 3 h à feu très doux.", "mijotage 3 h"},
             Case{"Laisser reposer la pâte 1 h à température ambiante.", "repos 1 h"},
             Case{"Sabler la farine, former une boule et la réfrigérer 30 min.", "réfrigération 30 min"},
             Case{"Poursuivre la cuisson 30 min.", "cuisson 30 min"},
             Case{"Préchauffer le four à 250°C avec une pierre à l'intérieur pendant 45 min.",
                  "préchauffage 45 min"},
             // The verb of the sentence the length is in, not of the one before.
             Case{"Mixer la sauce. Attendre 5 min.", "attente 5 min"},
             Case{"Mixer la soupe et servir. 10 min.", "10 min"},
             Case{"Placer 30 min au congélateur.", "30 min"},
         }) {
        SCOPED_TRACE(c.step);
        const std::vector<StepDuration> found = find_durations(c.step);
        // front() below needs an element, and a second length would make the expected label
        // ambiguous.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(timer_label(c.step, found.front()), c.label);
    }
}

// Minutes after an hour take two digits, as 3900 = 3600 + 5 × 60 gives 1 h 05. Zero parts are left
// out, and 48 hours stay in hours instead of turning into days.
TEST(StepDurations, LengthsAsTheTimersWriteThem) {
    EXPECT_EQ(duration_text(30), "30 s");
    EXPECT_EQ(duration_text(60), "1 min");
    EXPECT_EQ(duration_text(390), "6 min 30");
    EXPECT_EQ(duration_text(3600), "1 h");
    EXPECT_EQ(duration_text(3900), "1 h 05");
    EXPECT_EQ(duration_text(48 * 3600), "48 h");
}

// --- The whole collection ---------------------------------------------------------------------

struct CollectionStep {
    // Points into RECIPES and owns nothing, so it is valid as long as that collection is.
    const Recipe* recipe;
    // Counted from 1 and restarted for each recipe.
    int number;
    std::string text;
};

// Flattens the collection into one list, in recipe order and then step order. The recipe and
// number travel with each text so that a failure can say where the step comes from.
std::vector<CollectionStep> collection_steps() {
    std::vector<CollectionStep> out;
    for (const Recipe& r : RECIPES) {
        int number = 0;
        for (std::string& text : method_steps(r.steps)) out.push_back({&r, ++number, std::move(text)});
    }
    return out;
}

TEST(StepDurationsInTheCollection, EveryStepIsReadAndEachRecipeHasItsSteps) {
    const std::vector<CollectionStep> steps = collection_steps();
    // An exact count: adding or removing a built-in recipe means changing this number as well.
    EXPECT_EQ(RECIPES.size(), 116u);
    for (const Recipe& r : RECIPES) {
        SCOPED_TRACE(r.title);
        EXPECT_FALSE(method_steps(r.steps).empty());
    }
    std::size_t with_timers = 0;
    // Counts steps having at least one length, not the lengths themselves.
    for (const CollectionStep& s : steps) with_timers += find_durations(s.text).empty() ? 0 : 1;
    // Most methods time some of their steps; a finder that found nothing would pass the checks below.
    EXPECT_GT(with_timers, steps.size() / 3);
}

TEST(StepDurationsInTheCollection, NoTemperatureOrQuantityIsTakenForALength) {
    // What a temperature or a quantity looks like: a number and its unit.
    const std::regex temperature(R"([0-9]+ ?(°|degrés?))");
    // The word boundary at the end keeps a short unit such as g or l from matching the first
    // letter of a longer word.
    const std::regex quantity(
        R"(([0-9]+(,[0-9]+)?) ?(g|kg|mg|l|L|cl|dl|ml|cm|mm|œufs?|personnes?|gousses?|pincées?|fois)\b)");
    // The letters h and s must stand as words of their own, otherwise nearly any phrase would pass
    // as containing a time.
    const std::regex time_word(
        R"((min|minutes?|\bh\b|heures?|\bs\b|secondes?|nuits?|jours?|demi-heure|quarts? d.heure))");
    for (const CollectionStep& s : collection_steps()) {
        SCOPED_TRACE(s.recipe->title + " " + std::to_string(s.number) + ": " + s.text);
        for (const StepDuration& d : find_durations(s.text)) {
            const std::string written = s.text.substr(d.begin, d.end - d.begin);
            EXPECT_TRUE(std::regex_search(written, time_word)) << written;
            EXPECT_FALSE(std::regex_search(written, temperature)) << written;
            EXPECT_FALSE(std::regex_search(written, quantity)) << written;
            // Nor the number of a temperature that follows.
            const std::string after = s.text.substr(d.end, 3);
            // rfind with position 0 looks at the start of the string alone, so 0 means "begins
            // with". The degree sign takes two bytes in UTF-8, hence the three bytes taken above:
            // a space and the sign.
            EXPECT_NE(after.rfind("°", 0), 0u) << written;
            EXPECT_NE(after.rfind(" °", 0), 0u) << written;
            // Reminders carry zero seconds, so the bounds make sense for countdowns alone.
            if (d.kind == DurationKind::Countdown) {
                EXPECT_GT(d.seconds, 0);
                EXPECT_LE(d.seconds, 48 * 3600) << written;
                EXPECT_LE(d.lower_seconds, d.seconds);
            }
        }
        // And every temperature of the step stays out of every length.
        for (auto it = std::sregex_iterator(s.text.begin(), s.text.end(), temperature);
             it != std::sregex_iterator(); ++it) {
            // The match position and the duration's offsets are both bytes into the same text, so
            // they compare directly. The end is excluded: a temperature starting right where a
            // length stops is not inside it.
            const auto at = static_cast<std::size_t>(it->position());
            for (const StepDuration& d : find_durations(s.text)) EXPECT_FALSE(at >= d.begin && at < d.end);
        }
    }
}

// Every "number + min / h / s" of the collection is offered, except the moments and limits, found
// here by their own words: a second reading of the steps, apart from the finder's.
TEST(StepDurationsInTheCollection, EveryWrittenLengthIsOfferedButMomentsAndLimits) {
    // The first group refuses a digit or a comma before the number, so "25 min" is not also read
    // as 5 min, nor "1,5 h" as 5 h. The second group is the number itself.
    const std::regex length(R"((^|[^0-9,])([0-9]+) ?(min|h|s)\b)");
    for (const CollectionStep& s : collection_steps()) {
        SCOPED_TRACE(s.recipe->title + " " + std::to_string(s.number) + ": " + s.text);
        const std::vector<StepDuration> found = find_durations(s.text);
        for (auto it = std::sregex_iterator(s.text.begin(), s.text.end(), length);
             it != std::sregex_iterator(); ++it) {
            // Position of the number, not of the whole match, which may begin one character
            // earlier.
            const auto at = static_cast<std::size_t>(it->position(2));
            const std::string after = s.text.substr(at, 40);
            // Nine bytes are exactly "dans les " with its last space. Near the start of the step
            // the window shrinks to what precedes the number, which keeps the unsigned subtraction
            // from wrapping.
            const std::string before = s.text.substr(at >= 9 ? at - 9 : 0, at >= 9 ? 9 : at);
            // Moments and limits are skipped by their wording; the finder is not asked, so its own
            // exclusions are not used to judge it.
            if (after.find("avant la fin") != std::string::npos ||
                before.find("dans les") != std::string::npos)
                continue;
            bool covered = false;
            // Covering the start of the number is enough. In "1 h 30 min" the pattern matches at 1
            // and again at 30, and one duration may cover both.
            for (const StepDuration& d : found) covered = covered || (at >= d.begin && at < d.end);
            EXPECT_TRUE(covered) << it->str();
        }
    }
}

// A sample of steps read by a cook, with the timers each should offer.
TEST(StepDurationsInTheCollection, SampledStepsOfferTheirTimers) {
    struct Case {
        const char* title;
        int step;
        std::vector<std::string> labels;
        // Indexes into labels, counted from 0: for the brioche {1} marks "attente 1 nuit" and
        // leaves "pousse 1 h" a countdown.
        std::set<std::size_t> reminders = {};  // the offers that are reminders
    };
    // Step numbers count from 1, as the cook sees them. An empty label list states that the step
    // must offer no timer at all.
    const std::vector<Case> cases = {
        {"Pain d'épices traditionnel", 6, {"cuisson 45 à 55 min"}},
        {"Pain d'épices traditionnel", 7, {"repos 24 h"}},
        {"Croissants au beurre", 1, {"réfrigération 1 nuit"}, {0}},
        {"Croissants au beurre", 6, {"pousse 2 h"}},
        {"Croissants au beurre", 7, {"cuisson 15 à 18 min"}},
        {"Caramel à sec", 3, {}},
        {"Caramel à sec", 5, {"cuisson 1 min"}},
        {"Pain de campagne", 3, {"pointage 2 h 30"}},
        {"Pain de campagne", 5, {"préchauffage 45 min"}},
        {"Pain de campagne", 6, {"cuisson 25 min", "cuisson 20 min"}},
        {"Choucroute garnie", 3, {"cuisson 1 h 30"}},
        {"Pizza napolitaine", 2, {"repos 2 h"}},
        {"Pizza napolitaine", 3, {"levée 6 à 8 h"}},
        {"Pizza napolitaine", 5, {"préchauffage 45 min"}},
        {"Pizza napolitaine", 6, {}},
        {"Tacos mexicains au bœuf", 4, {"chauffe 30 s"}},
        {"Baklava", 6, {"cuisson 50 min à 1 h"}},
        {"Bœuf bourguignon", 1, {}},
        {"Bœuf bourguignon", 3, {"coloration 2 min"}},
        {"Bœuf bourguignon", 5, {"mijotage 3 h"}},
        {"Bœuf bourguignon", 6, {}},
        {"Blanquette de veau", 2, {"frémissement 1 h 30"}},
        {"Blanquette de veau", 4, {"cuisson 10 min"}},
        {"Ratatouille niçoise", 2, {"cuisson 10 min"}},
        {"Quiche lorraine", 2, {}},
        {"Quiche lorraine", 6, {"cuisson 30 à 35 min"}},
        {"Gratin dauphinois", 2, {}},
        {"Gratin dauphinois", 4, {"cuisson 1 h 15"}},
        {"Cassoulet", 1, {"trempage 12 h", "blanchiment 5 min"}},
        {"Cassoulet", 6, {"cuisson 3 h", "cuisson 30 min"}},
        {"Pot-au-feu", 1, {}},
        {"Pot-au-feu", 3, {"cuisson 1 h"}},
        {"Pot-au-feu", 4, {}},
        {"Crêpes sucrées", 5, {"cuisson 1 min", "cuisson 30 s"}},
        {"Bouillabaisse", 2, {}},
        {"Bouillabaisse", 6, {"cuisson 5 min", "cuisson 5 à 8 min"}},
        {"Brandade de morue", 1, {"dessalage 24 h"}},
        {"Brandade de morue", 7, {"gratinage 10 min"}},
        {"Île flottante", 2, {}},
        {"Île flottante", 4, {"pochage 1 min"}},
        {"Tarte Tatin", 4, {"cuisson 10 min", "cuisson 30 min"}},
        {"Houmous", 1, {"trempage 1 nuit"}, {0}},
        {"Ceviche", 1, {"congélation 7 jours"}, {0}},
        {"Brioche pur beurre", 3, {"pousse 1 h", "attente 1 nuit"}, {1}},
        {"Mayonnaise maison", 1, {"mise à température 30 min"}},
        {"Mayonnaise maison", 5, {}},
        {"Ramen japonais", 4, {"cuisson 6 min 30", "marinade 2 h"}},
        {"Hamburger maison", 4, {"cuisson 2 à 3 min"}},
        {"Meringue française", 5, {"cuisson 1 h 30"}},
        {"Ganache chocolat", 4, {}},
        {"Sauce béarnaise", 6, {"maintien 1 h"}},
    };
    ASSERT_GE(cases.size(), 40u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.step));
        const auto recipe =
            std::find_if(RECIPES.begin(), RECIPES.end(), [&](const Recipe& r) { return r.title == c.title; });
        // A renamed recipe stops the test here, before the iterator is dereferenced.
        ASSERT_NE(recipe, RECIPES.end());
        // No scaling is passed, so the steps are those of the recipe at its own amount.
        const CookingRecipe cooking = cooking_recipe(*recipe, std::nullopt);
        // Guards the index below, where step number n is element n - 1.
        ASSERT_GE(cooking.steps.size(), static_cast<std::size_t>(c.step));
        const CookingStep& step = cooking.steps[static_cast<std::size_t>(c.step - 1)];
        SCOPED_TRACE(step.text);
        std::vector<std::string> labels;
        for (const TimerOffer& offer : step.offers) labels.push_back(offer.label);
        // Compares whole lists, so a missing, extra or reordered offer fails.
        EXPECT_EQ(labels, c.labels);
        for (std::size_t k = 0; k < step.offers.size(); ++k) {
            // Checked in both directions: a listed offer must be a reminder, and one not listed
            // must not be.
            EXPECT_EQ(step.offers[k].duration.kind == DurationKind::Reminder, c.reminders.count(k) == 1) << k;
            // The name puts the step number before the label, such as "Étape 6 : cuisson 45 à 55
            // min".
            EXPECT_EQ(step.offers[k].name, "Étape " + std::to_string(c.step) + " : " + c.labels[k]);
        }
    }
}

}  // namespace
}  // namespace cuivrelle
