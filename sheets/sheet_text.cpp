#include "sheets/sheet_text.h"

#include "sheets/mould_proposal.h"
#include "sheets/number_format.h"
#include "shopping/aisles.h"
#include "shopping/ingredient_line.h"
#include "shopping/shopping_merge.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cuivrelle {

bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::vector<std::string> field_lines(const Recipe& r, const std::string& servings) {
    std::vector<std::string> lines;
    const auto field = [&lines](const char* name, const std::string& value) {
        if (!is_blank(value)) lines.push_back(std::string(name) + " : " + value);
    };
    field("Pays", r.country);
    field("Région", r.region);
    std::string family = is_blank(r.category) ? std::string() : r.category;
    if (!is_blank(r.type)) family += (family.empty() ? "" : " / ") + r.type;
    field("Catégorie", family);
    field("Difficulté", r.difficulty);
    field("Temps", r.time);
    field("Quantité", servings);
    return lines;
}

namespace {

// The recipe sheet around its ingredients block.
std::string recipe_sheet(const Recipe& r, const std::string& ingredients, const std::string& servings) {
    std::string text = r.title + "\n";
    for (const std::string& field : field_lines(r, servings)) text += field + "\n";
    text += "\nINGRÉDIENTS\n" + ingredients;
    if (!is_blank(r.tips)) text += "\n\nCONSEILS\n" + r.tips;
    return text;
}

// The shopping sheet around its list.
std::string shopping_sheet(const std::string& list) {
    return "Liste des composants / ingrédients à se procurer\n" + list +
           "\n"
           "\n"
           "Matériel recommandé :\n"
           "\u2022 Balance précise\n"
           "\u2022 Cul-de-poule ou saladier\n"
           "\u2022 Maryse / spatule\n"
           "\u2022 Plaque ou moule adapté\n"
           "\u2022 Four ou plaque de cuisson selon recette";
}

std::string method_sheet(const Recipe& r, const std::string& steps) {
    return "Méthode détaillée - " + r.title + "\n" + "\n" + steps + "\n" +
           "\n"
           "Sous-titres de fabrication :\n"
           "\u2022 Préparer le matériel avant de commencer.\n"
           "\u2022 Peser précisément les ingrédients.\n"
           "\u2022 Respecter les températures et les temps de repos.\n"
           "\u2022 Corriger la texture selon le résultat observé.";
}

}  // namespace

namespace {

// The first amount of a yield written "Pour 6 personnes", "Pour 1 gros pain": the count follows the
// factor exactly, as the recalculated line says it, and its words agree ("Pour 12 personnes",
// "Pour 2 gros pains"); a measure ("Pour 1 L de crème") or anything else is scaled as a yield text.
std::string scaled_first_part(const std::string& part, double factor, double base_amount) {
    const std::string head = "Pour ";
    if (!part.starts_with(head)) return scale_yield_text(part, factor);
    std::size_t end = head.size();
    while (end < part.size() && ((part[end] >= '0' && part[end] <= '9') || part[end] == ',')) ++end;
    const auto count = read_wanted_quantity(std::string_view(part).substr(head.size(), end - head.size()));
    if (end == head.size() || end >= part.size() || part[end] != ' ' || !count)
        return scale_yield_text(part, factor);
    std::size_t word_end = part.find_first_of(" ,", end + 1);
    if (word_end == std::string::npos) word_end = part.size();
    const std::string word = part.substr(end + 1, word_end - end - 1);
    static const char* const MEASURES[] = {"g", "kg", "mg", "l", "L", "cl", "ml", "dl"};
    for (const char* measure : MEASURES) {
        if (word == measure) return scale_yield_text(part, factor);
    }
    double amount = *count * factor;
    bool sized = false;
    static const char* const SIZES[] = {"gros", "grosse", "petit", "petite", "grand", "grande"};
    for (const char* size : SIZES) sized = sized || word == size;
    bool drop_size = false;
    if (*count != base_amount) {
        // Loaves counted beside a yield in flour: whole loaves, no longer "gros" when smaller.
        const double whole = std::max(1.0, std::floor(amount + 0.5));
        drop_size = sized && amount / whole <= 0.8;
        amount = whole;
    }
    const bool plural = amount >= 2;
    std::string out = head + format_number_fr(amount);
    if (!drop_size) out += " " + agree_word(word, plural);
    std::size_t rest = word_end;
    // "gros pain": the noun after a size agrees too.
    if (sized && rest < part.size() && part[rest] == ' ') {
        std::size_t noun_end = part.find_first_of(" ,", rest + 1);
        if (noun_end == std::string::npos) noun_end = part.size();
        out += " " + agree_word(part.substr(rest + 1, noun_end - rest - 1), plural);
        rest = noun_end;
    }
    return out + scale_yield_text(std::string_view(part).substr(rest), factor);
}

// "1 plaque de 30 x 20 cm", "1 plat de 30 x 20 cm": a tray or a dish of two sides. A larger batch
// takes whole ones of the base size, a fifth fuller still one ("2 plaques de 30 x 20 cm" x 2); a
// smaller one a smaller one of the same shape, each side times the square root of the factor to the
// even centimetre, at least 10 cm ("1 plat de 22 x 14 cm" x 0,5). None when the text is not such.
std::optional<std::string> proposed_rectangle(const std::string& part, double factor) {
    if (!part.starts_with("1 ")) return std::nullopt;
    const std::size_t de = part.find(" de ");
    const std::size_t times = part.find(" x ");
    if (de == std::string::npos || times == std::string::npos || times < de || !part.ends_with(" cm"))
        return std::nullopt;
    const std::string word = part.substr(2, de - 2);
    const std::string first = part.substr(de + 4, times - de - 4);
    const std::string second = part.substr(times + 3, part.size() - 3 - times - 3);
    if (first.empty() || second.empty() || first.size() > 3 || second.size() > 3 ||
        first.find_first_not_of("0123456789") != std::string::npos ||
        second.find_first_not_of("0123456789") != std::string::npos || word.find(' ') != std::string::npos)
        return std::nullopt;
    if (factor > 1) {
        const int count = std::max(1, static_cast<int>(std::ceil(factor - 0.2)));
        return std::to_string(count) + " " + agree_word(word, count >= 2) + part.substr(de);
    }
    const auto side = [factor](const std::string& cm) {
        return std::to_string(
            std::max(10, static_cast<int>(std::round(std::stoi(cm) * std::sqrt(factor) / 2) * 2)));
    };
    return "1 " + word + " de " + side(first) + " x " + side(second) + " cm";
}

std::vector<std::string> yield_parts(const std::string& servings) {
    std::vector<std::string> parts;
    const std::string bullet = " \u2022 ";
    std::size_t begin = 0;
    while (true) {
        const std::size_t at = servings.find(bullet, begin);
        parts.push_back(servings.substr(begin, at == std::string::npos ? std::string::npos : at - begin));
        if (at == std::string::npos) break;
        begin = at + bullet.size();
    }
    return parts;
}

}  // namespace

std::string scaled_quantity_line(const Recipe& r, const std::optional<QuantityScaling>& scaling) {
    if (!scaling) return r.servings;
    const auto mould = named_mould(r);
    const double factor = scaling->factor;
    bool mould_said = false;
    std::string scaled;
    std::string base;
    const std::vector<std::string> parts = yield_parts(r.servings);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::string& part = parts[k];
        std::string now = part;
        if (mould && find_mould(part) == mould) {
            // "1 moule de 26 cm" becomes the proposed mould.
            const std::string named = mould->word + " de " + std::to_string(mould->size_cm) + " cm";
            now = part == "1 " + named ? proposed_mould(*mould, factor)
                                       : with_proposed_mould(part, *mould, factor);
            mould_said = true;
        } else if (const auto rectangle = proposed_rectangle(part, factor)) {
            now = *rectangle;
        } else if (part.find("poêle") == std::string::npos) {
            // A pan is the pan the cook has: it does not grow.
            now = k == 0 ? scaled_first_part(part, factor, r.base_amount) : scale_yield_text(part, factor);
        }
        scaled += (k ? " \u2022 " : "") + now;
        if (now != part) {
            std::string stored = part;
            for (const std::string lead : {"Pour ", "Base pour "}) {
                if (k == 0 && part.starts_with(lead)) stored = part.substr(lead.size());
            }
            base += (base.empty() ? "" : " \u2022 ") + stored;
        }
    }
    std::string line = scaled;
    if (!base.empty()) line += " (recette de base : " + base + ")";
    if (mould && !mould_said) line += " \u2022 moule proposé : " + proposed_mould(*mould, factor);
    return line;
}

std::string scaled_ingredients(const Recipe& r, const QuantityScaling& scaling) {
    std::string text = recalculated_line(r, scaling) + "\n";
    if (const auto mould = named_mould(r)) text += times_note(*mould, scaling.factor) + "\n";
    return text + scale_ingredients_text(r.ingredients, scaling.factor);
}

double pieces_made(const Recipe& r) {
    if (r.piece_count > 0) return static_cast<double>(r.piece_count);
    const std::string first = r.target_unit.substr(0, r.target_unit.find(' '));
    for (const char* not_pieces :
         {"personne", "personnes", "g", "kg", "mg", "l", "L", "cl", "ml", "dl", ""}) {
        if (first == not_pieces) return 0;
    }
    return r.base_amount;
}

namespace {

// The whole eggs of the one ingredient line that counts them ("2 œufs"), or 0 when there is none or
// several; "Dorure : 1 œuf" and the like are not the batch's.
double whole_eggs(std::string_view ingredients) {
    double eggs = 0;
    int lines = 0;
    std::size_t start = 0;
    while (start <= ingredients.size()) {
        const std::size_t end = std::min(ingredients.find('\n', start), ingredients.size());
        const std::string_view line = ingredients.substr(start, end - start);
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        if (digits > 0 && (line.substr(digits) == " œuf" || line.substr(digits) == " œufs")) {
            eggs = std::stod(std::string(line.substr(0, digits)));
            ++lines;
        }
        start = end + 1;
    }
    return lines == 1 ? eggs : 0;
}

// "l'œuf" of the method becomes "les œufs" when the batch takes several, and back; the gilding
// ("Dorer à l'œuf") keeps its egg.
std::string with_egg_article(std::string steps, double base_eggs, double eggs) {
    if (base_eggs == 0 || eggs == 0 || (base_eggs >= 2) == (eggs >= 2)) return steps;
    const std::string one = "l'œuf";
    const std::string several = "les œufs";
    const std::string& from = eggs >= 2 ? one : several;
    const std::string& to = eggs >= 2 ? several : one;
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = steps.find(from); at != std::string::npos;
         at = steps.find(from, at + from.size())) {
        const std::size_t clause = steps.find_last_of(".\n", at);
        const std::size_t begin = clause == std::string::npos ? 0 : clause;
        const std::string_view before = std::string_view(steps).substr(begin, at - begin);
        if (before.find("Dorer") != std::string::npos || before.find("dorer") != std::string::npos) continue;
        out.append(steps, copied, at - copied);
        out += to;
        copied = at + from.size();
    }
    out.append(steps, copied, std::string::npos);
    return out;
}

}  // namespace

std::string scaled_method(const Recipe& r, const QuantityScaling& scaling) {
    std::string text = method_line(r, scaling) + "\n";
    std::string steps = scale_method_text(r.steps, scaling.factor, pieces_made(r));
    steps = with_method_articles(steps, r.ingredients, scaling.factor);
    steps = with_egg_article(std::move(steps), whole_eggs(r.ingredients),
                             whole_eggs(scale_ingredients_text(r.ingredients, scaling.factor)));
    if (const auto mould = named_mould(r)) {
        text += mould_line(*mould, scaling.factor) + "\n" + times_note(*mould, scaling.factor) + "\n";
        steps = with_proposed_mould(steps, *mould, scaling.factor);
    }
    return text + steps;
}

std::string recipe_sheet_text(const Recipe& r) {
    return recipe_sheet(r, r.ingredients, r.servings);
}

std::string recipe_sheet_text(const Recipe& r, const std::optional<QuantityScaling>& scaling) {
    if (!scaling) return recipe_sheet_text(r);
    return recipe_sheet(r, scaled_ingredients(r, *scaling), scaled_quantity_line(r, scaling));
}

std::string method_sheet_text(const Recipe& r) {
    return method_sheet(r, r.steps);
}

std::string method_sheet_text(const Recipe& r, const std::optional<QuantityScaling>& scaling) {
    if (!scaling) return method_sheet_text(r);
    return method_sheet(r, scaled_method(r, *scaling));
}

namespace {

// True when the stored list names at least one quantity a cook can buy by.
bool has_quantity(std::string_view list) {
    for (const IngredientItem& item : parse_ingredient_text(list)) {
        if (item.understood && item.quantity) return true;
    }
    return false;
}

// Below a stored list without quantities: what to buy of the recipe's own ingredients at the
// amount shown, merged and grouped by aisle as "Ma liste de courses" does.
std::string quantities_to_buy(const Recipe& r, double wanted) {
    ShoppingList list;
    list.set_recipe(r, wanted);
    std::string text = "\n\nQuantités à acheter pour " + yield_amount_text(r.target_unit, wanted) + " :";
    for (const AisleGroup& group : group_by_aisle(list.lines())) {
        text += "\n";
        text += aisle_name(group.aisle);
        for (const ShoppingLine& line : group.lines) text += "\n\u2022 " + line.text();
    }
    return text;
}

}  // namespace

std::string shopping_sheet_text(const Recipe& r) {
    return shopping_sheet_text(r, std::nullopt);
}

std::string shopping_sheet_text(const Recipe& r, const std::optional<QuantityScaling>& scaling) {
    const std::string list = scaling ? scale_ingredients_text(r.shopping, scaling->factor) : r.shopping;
    // The recalculation is said only over a list it changed.
    std::string text =
        scaling && list != r.shopping ? recalculated_line(r, *scaling) + "\n\n" + list : "\n" + list;
    // Past the size of any real list, the texts are shown as they are and not read for quantities.
    constexpr std::size_t READ_LIMIT = 100000;
    if (r.shopping.size() <= READ_LIMIT && r.ingredients.size() <= READ_LIMIT && !has_quantity(r.shopping) &&
        has_quantity(r.ingredients)) {
        text += quantities_to_buy(r, scaling ? scaling->wanted : r.base_amount);
    }
    return shopping_sheet(text);
}

std::string initial_quantity_text(const Recipe& r) {
    return format_number_fr(r.base_amount == 0.0 ? 1.0 : r.base_amount);
}

std::string welcome_text() {
    return "Bienvenue dans Cuivrelle\n"
           "\n"
           "Recherche une recette dans la barre de recherche intelligente.\n"
           "\n"
           "Exemples :\n"
           "\u2022 Poulet basquaise\n"
           "\u2022 Crème pâtissière\n"
           "\u2022 Pizza napolitaine\n"
           "\u2022 Sauce béarnaise\n"
           "\u2022 Tajine d'agneau\n"
           "\u2022 Flan pâtissier\n"
           "\n"
           "Aucune recette n'est affichée par défaut : le logiciel attend ta recherche.";
}

namespace {

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<std::string> ingredient_line_shown(const Recipe& r,
                                                 const std::optional<QuantityScaling>& scaling,
                                                 std::string_view shown) {
    const std::string scaled =
        scaling ? scale_ingredients_text(r.ingredients, scaling->factor) : r.ingredients;
    const std::vector<std::string_view> own = lines_of(r.ingredients);
    const std::vector<std::string_view> on_sheet = lines_of(scaled);
    const std::string_view wanted = trimmed(shown);
    if (wanted.empty() || own.size() != on_sheet.size()) return std::nullopt;
    for (std::size_t k = 0; k < on_sheet.size(); ++k) {
        if (trimmed(on_sheet[k]) == wanted) return std::string(own[k]);
    }
    return std::nullopt;
}

std::optional<std::string> wanted_from_what_you_have(const Recipe& r, std::string_view ingredient_line,
                                                     std::string_view have) {
    const std::optional<QuantityScaling> scaling = scaling_from_what_you_have(r, ingredient_line, have);
    if (!scaling || !std::isfinite(scaling->wanted) || scaling->wanted <= 0) return std::nullopt;
    // Two decimals say any amount a cook can weigh; the sheets then scale by exactly that.
    return format_number_fr(std::round(scaling->wanted * 100) / 100);
}

}  // namespace cuivrelle
