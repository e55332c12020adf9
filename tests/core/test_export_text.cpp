/*
 * Checks the plain text built from a recipe for export and the file name suggested for its PDF.
 * The text tests compare the whole output, so each line break counts, and they share one filled
 * recipe that they copy and alter field by field. Together they fix which fields are shown, when a
 * line or a section is dropped, and that stored text passes through untouched. The file name is
 * tested apart, from the title alone.
 */
#include "export/export_text.h"

#include <gtest/gtest.h>

#include <string>

#include "recipes/recipe.h"

namespace {

using cuivrelle::build_export_text;
using cuivrelle::Recipe;
using cuivrelle::suggested_pdf_name;

// Fills the printed fields and also those the export must ignore, such as the id, the base amount
// and the keywords, so that a leak of one of them would show in the full comparison.
Recipe full_recipe() {
    Recipe r;
    r.id = 42;
    r.title = "Pain d'épices traditionnel";
    r.country = "France";
    r.region = "Alsace";
    r.category = "Pâtisserie";
    r.type = "Gâteau";
    r.difficulty = "Facile";
    r.time = "1 h 15";
    r.servings = "1 pain • 8 tranches";
    r.yield_type = "pièces";
    r.base_amount = 8.0;
    r.target_unit = "tranches";
    r.piece_count = 8;
    r.keywords = "noël épices miel";
    r.ingredients = "• 250 g de miel\n• 250 g de farine\n• 1 c. à s. d'épices";
    r.steps = "1. Chauffer le miel.\n2. Mélanger (sans grumeaux).\n3. Cuire 1 h à 160 °C.";
    r.tips = "Attendre deux jours : il n’en sera que meilleur.";
    r.shopping = "Miel\nFarine\nÉpices à pain d'épices";
    return r;
}

TEST(ExportText, LaysOutTheWholeRecipe) {
    // One blank line separates the header, the block of title and fields, and each section.
    // Category and type share a line, joined by " / ". Nothing follows the last section, not even
    // a line break.
    EXPECT_EQ(build_export_text(full_recipe()),
              "Cuivrelle - Orvaleine\n"
              "\n"
              "Pain d'épices traditionnel\n"
              "Pays : France\n"
              "Région : Alsace\n"
              "Catégorie : Pâtisserie / Gâteau\n"
              "Difficulté : Facile\n"
              "Temps : 1 h 15\n"
              "Quantité : 1 pain • 8 tranches\n"
              "\n"
              "INGRÉDIENTS\n"
              "• 250 g de miel\n"
              "• 250 g de farine\n"
              "• 1 c. à s. d'épices\n"
              "\n"
              "MÉTHODE\n"
              "1. Chauffer le miel.\n"
              "2. Mélanger (sans grumeaux).\n"
              "3. Cuire 1 h à 160 °C.\n"
              "\n"
              "CONSEILS\n"
              "Attendre deux jours : il n’en sera que meilleur.\n"
              "\n"
              "LISTE COURSES\n"
              "Miel\n"
              "Farine\n"
              "Épices à pain d'épices");
}

// An empty recipe still gives the header, a blank line, its empty title and another blank line,
// hence four line breaks in a row.
TEST(ExportText, EmptyFieldsAndSectionsAreLeftOut) {
    // No "Pays :" line without a country, no heading without a text under it.
    EXPECT_EQ(build_export_text(Recipe{}), "Cuivrelle - Orvaleine\n\n\n\n");
    Recipe r;
    r.title = "Essai";
    r.category = "Cuisine";
    r.time = "1 h";
    r.ingredients = "farine";
    // A text made only of spaces and line breaks counts as empty, so its heading must not appear.
    r.tips = " \n ";
    r.shopping = "Farine.";
    EXPECT_EQ(build_export_text(r),
              "Cuivrelle - Orvaleine\n\nEssai\nCatégorie : Cuisine\nTemps : 1 h\n\n"
              "INGRÉDIENTS\nfarine\n\nLISTE COURSES\nFarine.");
    // With only one of the two present, it stands alone on the line without the " / ".
    r.category.clear();
    r.type = "Dessert";
    EXPECT_NE(build_export_text(r).find("\nCatégorie : Dessert\n"), std::string::npos);
}

TEST(ExportText, FieldsGoInUnchanged) {
    // Line breaks of every kind, trailing breaks and surrounding spaces are the recipe's own.
    Recipe r;
    r.title = "  Titre  ";
    // The field's own last break is kept and the two that separate sections are added after it,
    // which is why three follow "b" in the expected text.
    r.ingredients = "a\r\nb\n";
    // A lone line break is a blank text, so the whole method section disappears instead of being
    // copied.
    r.steps = "\n";
    r.tips = "x\u2028y";
    r.shopping = "fin\n";
    EXPECT_EQ(build_export_text(r),
              "Cuivrelle - Orvaleine\n\n  Titre  \n\nINGRÉDIENTS\na\r\nb\n\n\n"
              "CONSEILS\nx\u2028y\n\nLISTE COURSES\nfin\n");
}

TEST(ExportText, ShowsOnlyTheStoredTexts) {
    // The wanted quantity, the unit and the search words are not part of the export.
    const Recipe base = full_recipe();
    Recipe other = base;
    other.id.reset();
    other.yield_type = "personnes";
    other.base_amount = 2.5;
    other.target_unit = "parts";
    other.piece_count = 0;
    other.keywords = "";
    EXPECT_EQ(build_export_text(other), build_export_text(base));

    // Starting again from the base and changing one printed field shows that the equality above is
    // not met by a text that ignores its input.
    other = base;
    other.servings = "12 tranches";
    EXPECT_NE(build_export_text(other), build_export_text(base));
}

TEST(ExportFileName, ReplacesWhatCannotStandInAFileName) {
    struct Case {
        std::string title;
        std::string name;
    };
    // Each space, slash or control byte, 0x7F included, becomes one underscore, and runs are not
    // merged: " / " gives three. Backslashes, colons, stars and accented letters stay. The title
    // with a zero byte needs its length of 5 spelled out, or the string would end at "nul". An
    // empty title falls back to "recette.pdf".
    const std::vector<Case> cases = {
        {"Pain d'épices traditionnel", "Pain_d'épices_traditionnel.pdf"},
        {"Bœuf bourguignon", "Bœuf_bourguignon.pdf"},
        {"Crème brûlée", "Crème_brûlée.pdf"},
        {"Sauce  béarnaise ", "Sauce__béarnaise_.pdf"},
        {"Pâte à choux / éclairs", "Pâte_à_choux___éclairs.pdf"},
        {"a/b", "a_b.pdf"},
        {"Tab\there", "Tab_here.pdf"},
        {"Ligne\nsuite\r", "Ligne_suite_.pdf"},
        {std::string("nul\0x", 5), "nul_x.pdf"},
        {"\x01\x1F\x7F", "___.pdf"},
        {"Tarte Tatin 🍎 (maison) : c’est « bon » !", "Tarte_Tatin_🍎_(maison)_:_c’est_«_bon_»_!.pdf"},
        {"back\\slash.*?", "back\\slash.*?.pdf"},
        {"", "recette.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(suggested_pdf_name(c.title), c.name);
    }
}

}  // namespace
