/*
 * Builds the French texts shown for one recipe by joining its fields, unaltered, with fixed labels
 * and advice; each function reads only the recipe it is given and keeps no state, so they can be
 * called in any order.
 */
#include "ui/sheet_text.h"

#include "ui/number_format.h"

namespace cuivrelle {

// An empty field still leaves its label or heading, so the sheet keeps its layout. The tips come
// last with nothing added after them.
std::string recipe_sheet_text(const Recipe& r) {
    return r.title + "\n" +                                   //
           "Pays : " + r.country + "\n" +                     //
           "Région : " + r.region + "\n" +                    //
           "Catégorie : " + r.category + " / " + r.type + "\n" +  //
           "Difficulté : " + r.difficulty + "\n" +            //
           "Temps : " + r.time + "\n" +                       //
           "Quantité : " + r.servings + "\n" +                //
           "\n" +                                             //
           "INGRÉDIENTS\n" +                                  //
           r.ingredients + "\n" +                             //
           "\n" +                                             //
           "CONSEILS\n" +                                     //
           r.tips;
}

std::string method_sheet_text(const Recipe& r) {
    return "Méthode détaillée - " + r.title + "\n" +
           "\n" +
           r.steps + "\n" +
           "\n"
           "Sous-titres de fabrication :\n"
           "\u2022 Préparer le matériel avant de commencer.\n"
           "\u2022 Peser précisément les ingrédients.\n"
           "\u2022 Respecter les températures et les temps de repos.\n"
           "\u2022 Corriger la texture selon le résultat observé.";
}

// Adjacent literals merge before any + is applied, so each + here has the std::string on one side;
// a + between two bare literals would not compile.
std::string shopping_sheet_text(const Recipe& r) {
    return "Liste des composants / ingrédients à se procurer\n"
           "\n" +
           r.shopping +
           "\n"
           "\n"
           "Matériel recommandé :\n"
           "\u2022 Balance précise\n"
           "\u2022 Cul-de-poule ou saladier\n"
           "\u2022 Maryse / spatule\n"
           "\u2022 Plaque ou moule adapté\n"
           "\u2022 Four ou plaque de cuisson selon recette";
}

// The comparison is exact: 0.0 and -0.0 become 1, while 0.001 or a negative amount is formatted as
// it stands.
std::string initial_quantity_text(const Recipe& r) {
    return format_number_fr(r.base_amount == 0.0 ? 1.0 : r.base_amount);
}

// An empty country still leaves the line starting with the spaced bullet.
std::string result_line(const Recipe& r) { return r.country + " \u2022 " + r.title + "  [" + r.category + "]"; }

}  // namespace cuivrelle
