#include "sheets/sheet_text.h"

#include "sheets/mould_proposal.h"
#include "sheets/number_format.h"
#include "shopping/aisles.h"
#include "shopping/ingredient_line.h"
#include "shopping/shopping_merge.h"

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

std::string scaled_quantity_line(const Recipe& r, const std::optional<QuantityScaling>& scaling) {
    if (!scaling) return r.servings;
    const auto mould = named_mould(r);
    if (!mould) return r.servings;
    return r.servings + " \u2022 moule proposé : " + proposed_mould(*mould, scaling->factor);
}

std::string scaled_ingredients(const Recipe& r, const QuantityScaling& scaling) {
    std::string text = recalculated_line(r, scaling) + "\n";
    if (named_mould(r)) text += std::string(TIMES_NOTE) + "\n";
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

std::string scaled_method(const Recipe& r, const QuantityScaling& scaling) {
    std::string text = method_line(r, scaling) + "\n";
    std::string steps = scale_method_text(r.steps, scaling.factor, pieces_made(r));
    if (const auto mould = named_mould(r)) {
        text += mould_line(*mould, scaling.factor) + "\n" + TIMES_NOTE + "\n";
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
           "Recherchez une recette dans la barre de recherche intelligente.\n"
           "\n"
           "Exemples :\n"
           "\u2022 Poulet basquaise\n"
           "\u2022 Crème pâtissière\n"
           "\u2022 Pizza napolitaine\n"
           "\u2022 Sauce béarnaise\n"
           "\u2022 Tajine d'agneau\n"
           "\u2022 Flan pâtissier\n"
           "\n"
           "Aucune recette n'est affichée par défaut : le logiciel attend votre recherche.";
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
