/*
 * Turns the ingredient texts of recipes into shopping lines, one for each food, and words them for
 * display. Each recipe is parsed and merged alone, then the results are combined under the same
 * keys. A key is a folded, singular spelling that serves for matching, while the line keeps a
 * readable food beside it. Amounts are added unrounded, and rounding, choice of unit and plural
 * agreement wait until the text is made. Lines stay in the order in which they were first met.
 */
#include "shopping/shopping_merge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "recipes/search_fold.h"
#include "sheets/number_format.h"
#include "sheets/scale_ingredients.h"

namespace cuivrelle {

namespace {

// One is compared with keys, the other is shown; folded keys write "oe" where the shown word has
// "œ".
constexpr std::string_view EGG_KEY = "oeuf";
constexpr std::string_view EGG_FOOD = "œuf";

// Grams of egg without the shell: what a recipe weighing its whites means in eggs to buy.
constexpr double GRAMS_PER_EGG = 50;
// A yolk and a white together make the whole egg above: 20 + 30 = 50.
constexpr double GRAMS_PER_YOLK = 20;
constexpr double GRAMS_PER_WHITE = 30;

// Keys (already folded and singular) that name one product; the longest first so that a prefix
// does not hide a longer one. Replaced as a whole-word prefix: "farine de ble t80" is "farine t80".
constexpr std::pair<std::string_view, std::string_view> SAME_PRODUCT[] = {
    {"farine de ble", "farine"}, {"sucre en poudre", "sucre"},
    {"sucre semoule", "sucre"},  {"amande en poudre", "poudre d amande"},
    {"oeuf entier", "oeuf"},     {"oeuf frai", "oeuf"},
    {"gros oeuf", "oeuf"},       {"lait entier", "lait"},
};

// Words whose final "s" is not a plural; they stay as they are both ways.
constexpr std::array<std::string_view, 17> INVARIABLE = {
    "frais",  "gras", "pois", "anchois", "os",      "riz",   "maïs",   "jus",     "radis",
    "ananas", "noix", "bras", "épais",   "merguez", "tacos", "gambas", "mandarin"};

// Words arrive cut at spaces, so an elided one is still joined to its noun: "d'ail" is caught by
// its first two characters.
bool links_food(std::string_view word) {
    return word == "de" || word == "du" || word == "des" || word == "à" || word == "au" || word == "aux" ||
           word == "en" || word == "d'" || word.starts_with("d'") || word.starts_with("l'");
}

std::string singular_word(std::string_view word) {
    // The size is in bytes; short words such as "de" or "au" are left alone.
    if (word.size() <= 2 || std::find(INVARIABLE.begin(), INVARIABLE.end(), word) != INVARIABLE.end()) {
        return std::string(word);
    }
    return agree_word(word, false);
}

std::string plural_word(std::string_view word) {
    return agree_word(word, true);
}

// The noun and its adjectives, before "de", "à"...: "pommes de terre" changes only "pommes".
std::string agree_head(std::string_view food, bool plural) {
    std::string out;
    bool head = true;
    std::size_t i = 0;
    while (i < food.size()) {
        std::size_t j = food.find(' ', i);
        if (j == std::string_view::npos) j = food.size();
        const std::string_view word = food.substr(i, j - i);
        if (links_food(word)) head = false;
        if (!out.empty()) out += ' ';
        // Tested here too because plural_word has no such guard: "noix" must stay "noix".
        const bool invariable = std::find(INVARIABLE.begin(), INVARIABLE.end(), word) != INVARIABLE.end();
        if (head && word != "et" && word != "ou" && !invariable) {
            // Made singular first, so that a word already plural does not get a second mark.
            out += plural ? plural_word(singular_word(word)) : singular_word(word);
        } else {
            out += word;
        }
        i = j + 1;
    }
    return out;
}

bool starts_with_vowel_sound(std::string_view text) {
    // Only the first folded letter counts, so four bytes are enough, even for a letter of several
    // bytes such as "é". "h" is among the letters, which gives "d'huile".
    const std::string folded = norm(text.substr(0, std::min<std::size_t>(text.size(), 4)));
    return !folded.empty() && std::string_view("aeiouyh").find(folded[0]) != std::string_view::npos;
}

enum class EggPart { None, Whole, Yolk, White };

// The whole key must match, so "blanc de poulet" is no egg white, whereas "blanc" or "jaune" alone
// is read as egg.
EggPart egg_part(const std::string& key) {
    if (key == EGG_KEY) return EggPart::Whole;
    if (key == "jaune d oeuf" || key == "jaune") return EggPart::Yolk;
    if (key == "blanc d oeuf" || key == "blanc") return EggPart::White;
    return EggPart::None;
}

// With a step of 0.01, 1.234 becomes 123.4, then 123, then 1.23. The step must not be zero.
double round_to(double value, double step) {
    return std::round(value / step) * step;
}

// Both bounds of an amount in one unit, "2 à 3" or "2".
std::string bounds(double low, double high) {
    // Compared as text: two bounds that differ only beyond the decimals shown would otherwise read
    // "2 à 2".
    if (format_number_fr(low) == format_number_fr(high)) return format_number_fr(high);
    return format_number_fr(low) + " à " + format_number_fr(high);
}

struct Scaled {
    double low;
    double high;
    std::string_view unit;
};

// The high bound picks the unit for both, so a range has one unit: 800 to 1200 g becomes 0.8 to
// 1.2 kg. In grams, 12.4 is shown as 12, but 2.5 keeps its decimal.
Scaled shown_mass(double low, double high) {
    if (high >= 1000) return {round_to(low / 1000, 0.01), round_to(high / 1000, 0.01), "kg"};
    auto grams = [](double g) { return g >= 10 ? std::round(g) : round_to(g, 0.01); };
    return {grams(low), grams(high), "g"};
}

// Takes millilitres, and the high bound decides again: 1500 gives 1.5 L, 250 gives 25 cl, 5 stays
// 5 ml.
Scaled shown_volume(double low, double high) {
    if (high >= 1000) return {round_to(low / 1000, 0.01), round_to(high / 1000, 0.01), "L"};
    if (high >= 10) return {round_to(low / 10, 0.1), round_to(high / 10, 0.1), "cl"};
    return {round_to(low, 0.1), round_to(high, 0.1), "ml"};
}

bool is_egg_line(const ShoppingLine& line) {
    return line.key == EGG_KEY;
}

// The amounts in the order shown: weights, volumes and plain measures first, then the measures
// followed by "de", then the count, so that what stands last joins the food: "1 kg + 45 oignons",
// "2 c. à café + 4 bâtons de cannelle".
int shown_rank(const ShoppingAmount& amount) {
    if (amount.kind == UnitKind::None) return 2;
    const UnitInfo* unit = amount.kind == UnitKind::Measure ? find_unit(amount.unit) : nullptr;
    return unit && unit->with_de ? 1 : 0;
}

// The pointers lead into line.amounts, so the line must outlive them and gain no amount meanwhile.
// The stable sort keeps amounts of equal rank in the order they were met.
std::vector<const ShoppingAmount*> shown_order(const ShoppingLine& line) {
    std::vector<const ShoppingAmount*> order;
    for (const ShoppingAmount& a : line.amounts) order.push_back(&a);
    std::stable_sort(order.begin(), order.end(), [](const ShoppingAmount* a, const ShoppingAmount* b) {
        return shown_rank(*a) < shown_rank(*b);
    });
    return order;
}

struct Merger {
    std::vector<ShoppingLine> lines;
    // Positions and not pointers, because `lines` may move its elements as it grows.
    std::unordered_map<std::string, std::size_t> by_key;

    // The reference holds until the next call, which may add a line and move the others. `food` is
    // used only for a new key, and a title is noted once even if its recipe names the food twice.
    ShoppingLine& line_for(const std::string& key, const std::string& food, const std::string& title) {
        auto [it, added] = by_key.emplace(key, lines.size());
        if (added) {
            ShoppingLine line;
            line.key = key;
            line.food = food;
            lines.push_back(std::move(line));
        }
        ShoppingLine& line = lines[it->second];
        if (std::find(line.recipes.begin(), line.recipes.end(), title) == line.recipes.end()) {
            line.recipes.push_back(title);
        }
        return line;
    }

    // The bounds add up separately: "2 à 3" and "1" give 3 to 4. An amount with no match in unit
    // and kind is appended, so grams and spoons of one food stand side by side.
    static void add(ShoppingLine& line, const std::string& unit, UnitKind kind, double low, double high) {
        for (ShoppingAmount& a : line.amounts) {
            if (a.unit == unit && a.kind == kind) {
                a.low += low;
                a.high += high;
                return;
            }
        }
        line.amounts.push_back({unit, kind, low, high});
    }

    void take(const IngredientItem& item, const std::string& title) {
        if (!item.understood) {
            // The "?" sets unread text apart from the foods, while the same unread text met twice
            // still shares a line.
            line_for("?" + norm(item.text), item.text, title).understood = false;
            return;
        }
        const std::string key = food_key(item.food);
        const EggPart egg = egg_part(key);
        if (egg != EggPart::None) {
            // Whole eggs, yolks and whites share this line, since all are bought as eggs. They are
            // added and not paired: 2 yolks and 3 whites count as 5.
            ShoppingLine& line = line_for(std::string(EGG_KEY), std::string(EGG_FOOD), title);
            // The line exists by now, so eggs without a quantity are still listed.
            if (!item.quantity) return;
            const double per_gram = egg == EggPart::Whole  ? 1 / GRAMS_PER_EGG
                                    : egg == EggPart::Yolk ? 1 / GRAMS_PER_YOLK
                                                           : 1 / GRAMS_PER_WHITE;
            if (item.unit.empty()) {
                add(line, "", UnitKind::None, item.quantity->low, item.quantity->high);
            } else if (item.unit_kind == UnitKind::Mass) {
                // 120 g of whites at 30 g each make 4 eggs. Fractions are kept here, so that
                // rounding up happens once, on the total.
                const double f = item.to_base * per_gram;
                add(line, "", UnitKind::None, item.quantity->low * f, item.quantity->high * f);
            } else {
                add(line, item.unit, item.unit_kind, item.quantity->low, item.quantity->high);
            }
            return;
        }
        const bool counted = item.quantity && item.unit.empty();
        // A counted food shows in the singular, to agree with whatever total it reaches.
        const std::string shown = counted ? agree_head(item.food, false) : item.food;
        ShoppingLine& line = line_for(key, shown, title);
        if (!item.quantity) return;
        if (counted) {
            // Asked before this count is added. A line opened by "200 g carottes" holds the
            // plural; the first count replaces it with the singular, which text() then agrees with
            // the total.
            const bool had_count =
                std::any_of(line.amounts.begin(), line.amounts.end(),
                            [](const ShoppingAmount& a) { return a.kind == UnitKind::None; });
            if (!had_count) line.food = shown;
            add(line, "", UnitKind::None, item.quantity->low, item.quantity->high);
        } else if (item.unit_kind == UnitKind::Mass) {
            // to_base brings weights to grams, so 1.5 kg becomes 1500 and joins 200 g as 1700.
            add(line, "g", UnitKind::Mass, item.quantity->low * item.to_base,
                item.quantity->high * item.to_base);
        } else if (item.unit_kind == UnitKind::Volume) {
            add(line, "ml", UnitKind::Volume, item.quantity->low * item.to_base,
                item.quantity->high * item.to_base);
        } else {
            add(line, item.unit, item.unit_kind, item.quantity->low, item.quantity->high);
        }
    }
};

}  // namespace

// Unlike agree_head, this also treats the words after "de" or "à", since the result is compared
// and not shown.
std::string food_key(std::string_view food) {
    const std::string folded = norm(food);
    std::string key;
    std::size_t i = 0;
    while (i < folded.size()) {
        std::size_t j = folded.find(' ', i);
        if (j == std::string::npos) j = folded.size();
        if (!key.empty()) key += ' ';
        key += singular_word(std::string_view(folded).substr(i, j - i));
        i = j + 1;
    }
    for (const auto& [from, to] : SAME_PRODUCT) {
        // The next character must be a space, so a longer word that merely begins alike is left
        // alone. Equality is tested apart, as nothing follows the prefix then.
        if (key == from || (key.starts_with(from) && key[from.size()] == ' ')) {
            key = std::string(to) + key.substr(from.size());
            // One replacement at most, so a later entry cannot rewrite the result.
            break;
        }
    }
    return key;
}

std::string amount_text(const ShoppingAmount& amount) {
    switch (amount.kind) {
        case UnitKind::Mass: {
            const Scaled s = shown_mass(amount.low, amount.high);
            return bounds(s.low, s.high) + " " + std::string(s.unit);
        }
        case UnitKind::Volume: {
            const Scaled s = shown_volume(amount.low, amount.high);
            return bounds(s.low, s.high) + " " + std::string(s.unit);
        }
        case UnitKind::Measure: {
            const UnitInfo* unit = find_unit(amount.unit);
            // The high bound decides the plural, so 1 to 2 takes the form for 2. A name that
            // find_unit does not know is shown as it stands.
            const std::string name = unit ? unit_for_amount(*unit, amount.high) : amount.unit;
            return bounds(amount.low, amount.high) + " " + name;
        }
        case UnitKind::None:
            break;
    }
    return bounds(amount.low, amount.high);
}

std::string ShoppingLine::text() const {
    if (!understood) return food;
    if (amounts.empty()) return food;
    std::string out;
    const ShoppingAmount* count = nullptr;
    const std::vector<const ShoppingAmount*> order = shown_order(*this);
    for (const ShoppingAmount* a : order) {
        if (!out.empty()) out += " + ";
        if (a->kind == UnitKind::None && is_egg_line(*this)) {
            // Whole eggs only: the small epsilon keeps 3.0000001 (sums of thirds) at 3.
            ShoppingAmount whole = *a;
            // Rounded after adding: two recipes with 1.5 eggs each need 3, where rounding each one
            // would give 4.
            whole.low = std::ceil(a->low - 1e-9);
            whole.high = std::ceil(a->high - 1e-9);
            out += amount_text(whole);
            count = a;
            continue;
        }
        out += amount_text(*a);
        if (a->kind == UnitKind::None) count = a;
    }
    // The word must agree with the number shown: 1.5 eggs appear as 2 and take the plural, while
    // 1.5 of another food stays singular. `count` points to the unrounded amount, hence the second
    // rounding.
    const double counted = count ? (is_egg_line(*this) ? std::ceil(count->high - 1e-9) : count->high) : 0;
    const std::string shown = count ? agree_head(food, counted >= 2) : food;
    // The last amount touches the food and so decides the link. There is at least one, as empty
    // amounts returned above. A count sorts last and takes a plain space: "200 g + 3 carottes".
    const ShoppingAmount* last = order.back();
    const UnitInfo* unit = last->kind == UnitKind::Measure ? find_unit(last->unit) : nullptr;
    if (unit && unit->with_de) {
        out += starts_with_vowel_sound(shown) ? " d'" : " de ";
        out += shown;
    } else {
        out += ' ';
        out += shown;
    }
    return out;
}

std::vector<ShoppingLine> merge_shopping(std::span<const ShoppingSource> sources) {
    std::vector<std::vector<ShoppingLine>> each;
    each.reserve(sources.size());
    for (const ShoppingSource& source : sources) {
        Merger merger;
        for (const IngredientItem& item : parse_ingredient_text(source.ingredients)) {
            // Water from the tap, at whatever temperature, is not shopped for.
            if (item.understood && food_key(item.food) == "eau") continue;
            // Only the exact key "eau" was skipped, so "eau de rose" still gets here.
            merger.take(item, source.title);
        }
        each.push_back(std::move(merger.lines));
    }
    // A single recipe is already merged, so its lines are moved out instead of copied. No recipe
    // at all goes on to give an empty list.
    if (each.size() == 1) return std::move(each.front());
    return combine_shopping(each);
}

std::vector<ShoppingLine> combine_shopping(std::span<const std::vector<ShoppingLine>> per_recipe) {
    std::vector<ShoppingLine> lines;
    std::unordered_map<std::string_view, std::size_t> by_key;
    std::size_t total = 0;
    for (const std::vector<ShoppingLine>& recipe : per_recipe) total += recipe.size();
    // The keys are views into the lines: no reallocation may move them.
    lines.reserve(total);
    by_key.reserve(total);
    const auto has_count = [](const ShoppingLine& line) {
        return std::any_of(line.amounts.begin(), line.amounts.end(),
                           [](const ShoppingAmount& a) { return a.kind == UnitKind::None; });
    };
    for (const std::vector<ShoppingLine>& recipe : per_recipe) {
        for (const ShoppingLine& line : recipe) {
            const auto found = by_key.find(line.key);
            if (found == by_key.end()) {
                lines.push_back(line);
                by_key.emplace(lines.back().key, lines.size() - 1);
                continue;
            }
            ShoppingLine& into = lines[found->second];
            for (const std::string& title : line.recipes) {
                if (std::find(into.recipes.begin(), into.recipes.end(), title) == into.recipes.end()) {
                    into.recipes.push_back(title);
                }
            }
            // The first count met names the food, as it does item by item.
            if (!is_egg_line(into) && !has_count(into) && has_count(line)) into.food = line.food;
            // Added last, because the test above must see whether a count stood here before this
            // line brought its own.
            for (const ShoppingAmount& a : line.amounts) Merger::add(into, a.unit, a.kind, a.low, a.high);
        }
    }
    return lines;
}

void ShoppingList::set_recipe(const Recipe& recipe, double wanted) {
    // NaN, infinity, zero and negative amounts fall back to the recipe's base amount.
    const double amount = std::isfinite(wanted) && wanted > 0 ? wanted : recipe.base_amount;
    for (Entry& entry : entries_) {
        // The title is the identity here: a recipe set again replaces its entry and keeps its
        // place.
        if (entry.recipe.title == recipe.title) {
            entry.recipe = recipe;
            entry.wanted = amount;
            return;
        }
    }
    entries_.push_back({recipe, amount});
}

bool ShoppingList::remove_recipe(std::string_view title) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& entry) { return entry.recipe.title == title; });
    // set_recipe keeps titles unique, so the first match is the only one.
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

std::vector<ShoppingSource> ShoppingList::sources() const {
    std::vector<ShoppingSource> out;
    out.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        const double base = entry.recipe.base_amount;
        // A recipe without a usable base amount cannot be scaled; its lines are taken as written.
        const bool scales = std::isfinite(base) && base > 0 && entry.wanted != base;
        // An amount of 6 on a base of 4 scales the text by 1.5; an equal amount leaves it
        // untouched.
        out.push_back({entry.recipe.title,
                       scales ? scale_ingredients_text(entry.recipe.ingredients, entry.wanted / base)
                              : entry.recipe.ingredients});
    }
    return out;
}

std::vector<ShoppingLine> ShoppingList::lines() const {
    // Named because merge_shopping takes a view, and the vector must live through the call.
    const std::vector<ShoppingSource> all = sources();
    return merge_shopping(all);
}

}  // namespace cuivrelle
