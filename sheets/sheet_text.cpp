#include "sheets/sheet_text.h"

#include "sheets/number_format.h"

namespace cuivrelle {

namespace {

// The recipe sheet around its ingredients block.
std::string recipe_sheet(const Recipe& r, const std::string& ingredients) {
    return r.title + "\n" +                                       //
           "Pays : " + r.country + "\n" +                         //
           "Région : " + r.region + "\n" +                        //
           "Catégorie : " + r.category + " / " + r.type + "\n" +  //
           "Difficulté : " + r.difficulty + "\n" +                //
           "Temps : " + r.time + "\n" +                           //
           "Quantité : " + r.servings + "\n" +                    //
           "\n" +                                                 //
           "INGRÉDIENTS\n" +                                      //
           ingredients + "\n" +                                   //
           "\n" +                                                 //
           "CONSEILS\n" +                                         //
           r.tips;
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

}  // namespace

std::string recipe_sheet_text(const Recipe& r) {
    return recipe_sheet(r, r.ingredients);
}

std::string recipe_sheet_text(const Recipe& r, const std::optional<QuantityScaling>& scaling) {
    if (!scaling) return recipe_sheet_text(r);
    return recipe_sheet(
        r, recalculated_line(r, *scaling) + "\n" + scale_ingredients_text(r.ingredients, scaling->factor));
}

std::string method_sheet_text(const Recipe& r) {
    return "Méthode détaillée - " + r.title + "\n" + "\n" + r.steps + "\n" +
           "\n"
           "Sous-titres de fabrication :\n"
           "\u2022 Préparer le matériel avant de commencer.\n"
           "\u2022 Peser précisément les ingrédients.\n"
           "\u2022 Respecter les températures et les temps de repos.\n"
           "\u2022 Corriger la texture selon le résultat observé.";
}

std::string shopping_sheet_text(const Recipe& r) {
    return shopping_sheet("\n" + r.shopping);
}

std::string shopping_sheet_text(const Recipe& r, const std::optional<QuantityScaling>& scaling) {
    if (!scaling) return shopping_sheet_text(r);
    return shopping_sheet(recalculated_line(r, *scaling) + "\n\n" +
                          scale_ingredients_text(r.shopping, scaling->factor));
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

}  // namespace cuivrelle
