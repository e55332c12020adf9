#pragma once
// One shopping list for several recipes: the ingredient items of every recipe, at the amount
// wanted, merged into one line per food.
//
// The rules of the merge:
// - One food is one line. Foods are compared by their key (food_key): accents, case, "œ"/"oe",
//   hyphens and apostrophes folded, every word taken in the singular, and a few spellings of one
//   product made one ("farine de blé" is "farine", "sucre en poudre" and "sucre semoule" are
//   "sucre", "amandes en poudre" is "poudre d'amande"). The first spelling met is the one shown.
//   Different products keep different keys: "beurre doux" and "beurre demi-sel", "crème fraîche
//   épaisse" and "crème liquide", "sucre" and "sucre glace". Plain "lait" is whole milk ("lait
//   entier") as a cook buys it; "lait demi-écrémé" and "lait de coco" stay apart.
// - Weights are added in grams and shown in g below 1 000 g, in kg from 1 000 g ("1,25 kg").
// - Volumes are added in millilitres and shown in ml below 10 ml, in cl from 10 ml to below 1 000 ml
//   ("25 cl"), in L from 1 000 ml ("1,5 L"): the sizes of bottles and cartons in a shop.
// - Spoons stay spoons: "c. à soupe" and "c. à café" are each added to themselves, never converted.
//   So are the other measures (pincée, sachet, gousse, botte...), the unit agreeing ("3 gousses d'ail").
// - Counted foods are added, the food agreeing with the number, plural from 2 ("3 oignons").
// - Eggs are counted whole and rounded up, since nobody buys half an egg: yolks and whites count as
//   eggs to buy ("2 jaunes d'œufs" + "1 œuf" = "3 œufs"), and so do grams of egg (50 g a whole egg,
//   20 g a yolk, 30 g a white).
// - Amounts that cannot be added stay side by side, in the order met, measures with "de" last:
//   "200 g + 1 c. à soupe beurre".
// - A range is added bound by bound: "2 à 3 œufs" + "1 œuf" = "3 à 4 œufs".
// - Items without a quantity ("Sel, poivre") give their food once; with a quantity elsewhere, the
//   line shows that quantity.
// - An item the parser could not read stays a line of its own, its text whole.
// - Water ("eau", "eau froide"...) comes from the tap: it is no line of the list. Other waters
//   ("eau de fleur d'oranger", "eau gazeuse") are products and stay.
// Every line names the recipes it comes from, in the order of the recipes.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recipes/recipe.h"
#include "shopping/ingredient_line.h"

namespace cuivrelle {

// One recipe of the list: its title and its ingredient text at the amount wanted.
struct ShoppingSource {
    std::string title;
    std::string ingredients;
};

// The sum of one unit on a line: `unit` is a UnitInfo name, or empty for a counted food. Mass and
// volume sums are kept in g and ml (`unit` "g" or "ml").
struct ShoppingAmount {
    std::string unit;
    UnitKind kind = UnitKind::None;
    double low = 0;
    double high = 0;
    bool operator==(const ShoppingAmount&) const = default;
};

struct ShoppingLine {
    std::string key;   // food_key of the food; for a line not understood, "?" and its folded text
    std::string food;  // the first spelling, singular for a counted food ("oignon", "œuf", "ail")
    std::vector<ShoppingAmount> amounts;  // empty for a food without quantity
    std::vector<std::string> recipes;     // titles, each once, in the order of the sources
    bool understood = true;               // false: `food` is the whole text of the item as written

    // The line as the shop list shows it: "3 oignons", "1,2 kg farine", "200 g + 1 c. à soupe beurre",
    // "3 gousses d'ail", "sel"; the text as written for a line not understood.
    std::string text() const;
};

// The key that decides which foods are one (see the rules above): "pommes de terre" gives
// "pomme de terre", "Œufs" gives "oeuf", "farine de blé T80" gives "farine t80".
std::string food_key(std::string_view food);

// The merged list, in the order each food is first met.
std::vector<ShoppingLine> merge_shopping(std::span<const ShoppingSource> sources);

// The lines of several recipes, each merged alone by merge_shopping, put together into the lines
// that merge_shopping of all of them gives: the same lines, amounts, spellings and order. The list
// keeps each recipe's own lines, so that adding one recipe merges only that one anew.
std::vector<ShoppingLine> combine_shopping(std::span<const std::vector<ShoppingLine>> per_recipe);

// The text of one amount: "1,2 kg", "25 cl", "3 c. à soupe", "2 gousses", "2 à 3" (a count).
std::string amount_text(const ShoppingAmount& amount);

// The recipes chosen for the list, each with the amount wanted; the merged list is a function of
// them, made again when a recipe is added, changed or removed.
class ShoppingList {
public:
    struct Entry {
        Recipe recipe;
        double wanted = 0;  // in the recipe's own yield unit ("personnes", "pièces", "L de crème")
    };

    // Adds a recipe, or changes the amount of one already there (same title). An amount that is not
    // a finite number above 0 takes the recipe's base amount.
    void set_recipe(const Recipe& recipe, double wanted);
    // Removes the recipe of that title; false when it was not in the list.
    bool remove_recipe(std::string_view title);
    const std::vector<Entry>& entries() const { return entries_; }

    // Each recipe's ingredients scaled to its wanted amount, as the sheet shows them.
    std::vector<ShoppingSource> sources() const;
    std::vector<ShoppingLine> lines() const;

private:
    std::vector<Entry> entries_;
};

}  // namespace cuivrelle
