// The method and the mould follow the batch; and the batch can be set from what the cook has.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "export/export_text.h"
#include "recipes/collection.h"
#include "sheets/mould_proposal.h"
#include "sheets/scale_ingredients.h"
#include "sheets/sheet_text.h"

namespace cuivrelle {
namespace {

// Checks how a scaled batch rewrites every text the cook reads. A wanted amount goes through
// quantity_scaling, or an amount in hand through scaling_from_what_you_have, and gives an optional
// QuantityScaling of wanted amount, base amount and factor. That value is then handed to the
// method sheet, the recipe sheet and the export text, which must agree with each other. The
// smaller helpers for moulds, method steps, articles and factors are also called directly with
// literal text. Expected strings are compared letter for letter, so the wording of the built-in
// recipes, looked up here by exact title, is part of what the tests hold fixed.
const Recipe& collection_recipe(const std::string& title) {
    for (const Recipe& r : RECIPES) {
        if (r.title == title) return r;
    }
    // ADD_FAILURE records the miss without leaving the function, so a reference must still be
    // returned; the first recipe stands in, which needs RECIPES to hold at least one entry.
    ADD_FAILURE() << title;
    return RECIPES.front();
}

// The size is the base mould's in centimetres and the factor multiplies the batch, not the
// diameter. The proposed text carries count, noun and size together.
struct MouldCase {
    int size;
    double factor;
    const char* proposed;
};

TEST(MouldProposal, TheAreaFollowsTheFactorWithinTheCommonSizes) {
    // The needed size grows with the square root of the factor divided by the number of moulds,
    // then goes to a common size. For 22 cm at 1.5: 22 x √1.5 = 26,9, so one of 26 cm. For 24 cm
    // at 4: one would be 48 cm and two 34 cm each, both too large, while three need 24 x √(4/3) =
    // 27,7, hence 28 cm.
    const MouldCase cases[] = {
        {24, 2, "2 moules de 24 cm"},    // 34 cm would be needed: two of the base mould
        {26, 0.5, "1 moule de 18 cm"},   // 18,4 cm
        {22, 1.5, "1 moule de 26 cm"},   // 26,9 cm
        {26, 1.5, "1 moule de 32 cm"},   // 31,8 cm: still one
        {22, 3, "2 moules de 26 cm"},    // 38,1 cm for one, 26,9 cm each for two
        {24, 4, "3 moules de 28 cm"},    // 48 cm for one, 34 cm for two, 27,7 cm each for three
        {24, 1, "1 moule de 24 cm"},     // the base
        {22, 0.125, "1 moule de 8 cm"},  // one person of eight: a small mould
    };
    for (const MouldCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " cm x " + std::to_string(c.factor));
        EXPECT_EQ(proposed_mould(NamedMould{"moule", c.size}, c.factor), c.proposed);
    }
    // Only the noun takes the plural; the qualifier "à charnière" stays as it is and the size
    // still closes the phrase.
    EXPECT_EQ(proposed_mould(NamedMould{"moule à charnière", 24}, 2), "2 moules à charnière de 24 cm");
    // 22 x √0.5 is 15,6 cm, which goes to 16. The line always names the base mould too, so the
    // cook can compare.
    EXPECT_EQ(mould_line(NamedMould{"cercle", 22}, 0.5),
              "Moule proposé : 1 cercle de 16 cm (recette de base : 1 cercle de 22 cm)");
}

TEST(MouldProposal, OnlyRoundOrSquareMouldsAreNamed) {
    // An empty optional means that the text names no mould whose size can be rescaled; a size in
    // centimetres alone is not enough, as the cake tin, the pan and the bare square show.
    const struct {
        const char* text;
        std::optional<NamedMould> mould;
    } cases[] = {
        {"Pour 8 parts • 1 moule de 26 cm", NamedMould{"moule", 26}},
        {"Pour 8 parts • 1 cercle de 22 cm", NamedMould{"cercle", 22}},
        {"en foncer un moule à charnière de 24 cm", NamedMould{"moule à charnière", 24}},
        {"Pour 8 parts • 1 plat de 28 cm", NamedMould{"plat", 28}},
        {"Pour 6 personnes • 1 plat de 30 x 20 cm", std::nullopt},  // a rectangle
        {"Pour 8 parts • 1 plaque de 30 x 20 cm", std::nullopt},    // a tray
        {"1 moule à cake de 26 cm", std::nullopt},                  // a loaf's length
        {"Pour 6 parts • 1 poêle de 24 cm", std::nullopt},          // a pan stays
        {"moules à financier", std::nullopt},
        {"un carré de 22 cm", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Two optionals are equal when both are empty or both hold equal values, so one comparison
        // covers the found and the refused texts.
        EXPECT_EQ(find_mould(c.text), c.mould);
    }
}

TEST(ScaleMethod, QuantitiesInTheStepsFollowTheIngredients) {
    // The steps mix amounts that must grow with numbers that must not: step numbers, minutes,
    // degrees, thickness, the square's side, and the count and weight of the dough pieces.
    const std::string steps =
        "1. Fouetter les jaunes avec 100 g de sucre, ajouter 300 ml d'eau et 2 c. à soupe d'huile.\n"
        "2. Cuire les pâtes dans 4 L d'eau bouillante 10 min à 180°C, puis ajouter 3 œufs.\n"
        "3. Diviser en 4 pâtons de 250 g, étaler un carré de 22 cm sur 4 mm.";
    // With no piece count passed, "4 pâtons de 250 g" is left alone even though 250 g looks like
    // an ordinary quantity.
    EXPECT_EQ(scale_method_text(steps, 2),
              "1. Fouetter les jaunes avec 200 g de sucre, ajouter 600 ml d'eau et 4 c. à soupe d'huile.\n"
              "2. Cuire les pâtes dans 8 L d'eau bouillante 10 min à 180°C, puis ajouter 6 œufs.\n"
              "3. Diviser en 4 pâtons de 250 g, étaler un carré de 22 cm sur 4 mm.");
    // The pieces made follow when the recipe counts them.
    EXPECT_EQ(scale_method_text("Diviser en 4 pâtons de 250 g.", 2, 4), "Diviser en 8 pâtons de 250 g.");
    // The third argument is the number of pieces the recipe makes. The count in the text grows
    // only when it is that number: 4 against 4 gives 8, 4 against 12 stays. The weight of each
    // piece is kept in both cases.
    EXPECT_EQ(scale_method_text("Diviser en 4 pâtons de 250 g.", 2, 12), "Diviser en 4 pâtons de 250 g.");
    // The units a cook reads, as on the ingredients.
    EXPECT_EQ(scale_method_text("Ajouter 600 g de farine et 60 cl de lait.", 2),
              "Ajouter 1,2 kg de farine et 1,2 L de lait.");
    // What does not grow: the gilding.
    EXPECT_EQ(scale_method_text("Dorer avec 1 œuf battu.", 3), "Dorer avec 1 œuf battu.");
    // A factor of 1 must give back the very same text, with no reformatting of units. A factor of
    // 0 counts as no scaling, so amounts are never turned into zeros.
    EXPECT_EQ(scale_method_text(steps, 1), steps);
    EXPECT_EQ(scale_method_text(steps, 0), steps);
}

TEST(ScaledMethodSheet, TheQuicheForTwelve) {
    const Recipe& quiche = collection_recipe("Quiche lorraine");
    // The base is 6 people, so "12" gives a factor of 2, and 24 x √2 = 34 cm is too large for one
    // mould: every text below must speak of two.
    const auto scaling = quantity_scaling(quiche, "12");
    // An empty scaling is a valid argument that gives the base sheet, so the test stops here
    // instead of reporting a string of misleading differences.
    ASSERT_TRUE(scaling.has_value());
    const std::string method = method_sheet_text(quiche, scaling);
    // Everything before step 1 is compared as one block, which fixes the order too: title, blank
    // line, method line, mould line, then the note on times.
    EXPECT_EQ(method.substr(0, method.find("\n1. ")),
              "Méthode détaillée - Quiche lorraine\n\n"
              "Méthode pour 12 personnes (recette de base : 6)\n"
              "Moule proposé : 2 moules de 24 cm (recette de base : 1 moule de 24 cm)\n"
              "Temps de cuisson : ceux de la recette de base ; surveiller la cuisson de 2 moules au four "
              "ensemble.");
    // The mould inside the step is replaced by the same proposal as in the heading, while "la
    // piquer" keeps its singular because it does not refer to the moulds.
    EXPECT_NE(method.find("en foncer 2 moules de 24 cm et la piquer"), std::string::npos) << method;
    // Passing an empty scaling and leaving the argument out must give the same sheet, with no
    // scaling lines.
    EXPECT_EQ(method_sheet_text(quiche, std::nullopt), method_sheet_text(quiche));

    const std::string sheet = recipe_sheet_text(quiche, scaling);
    // The servings line says the wanted amount, the base one and the mould.
    EXPECT_NE(sheet.find("\nQuantité : Pour 12 personnes (recette de base : 6 personnes) • moule proposé : 2 "
                         "moules de 24 cm\n"),
              std::string::npos)
        << sheet;
    // The search text runs from the heading through the note to the first ingredient, so it also
    // proves that nothing comes between them.
    EXPECT_NE(sheet.find(
                  "\nQuantités recalculées pour 12 parts (recette de base : 6 parts)\n"
                  "Temps de cuisson : ceux de la recette de base ; surveiller la cuisson de 2 moules au four "
                  "ensemble.\n400 g farine\n"),
              std::string::npos)
        << sheet;

    // The PDF and the printing hold the same lines.
    const std::string exported = build_export_text(quiche, scaling);
    EXPECT_NE(
        exported.find("\nQuantité : Pour 12 personnes (recette de base : 6 personnes) • moule proposé : "
                      "2 moules de 24 cm\n"),
        std::string::npos);
    // In the export the method line follows the MÉTHODE heading directly; the sheet's own title
    // "Méthode détaillée" does not come between them.
    EXPECT_NE(exported.find("\nMÉTHODE\nMéthode pour 12 personnes (recette de base : 6)\nMoule proposé : "),
              std::string::npos);
    EXPECT_NE(exported.find("en foncer 2 moules de 24 cm"), std::string::npos);
}

TEST(ScaledMethodSheet, TheMethodLineSaysTheBase) {
    const Recipe& bearnaise = collection_recipe("Sauce béarnaise");
    // A bare number is read in the unit of the base amount: 750 against 500 ml gives a factor of
    // 1.5.
    const auto more = quantity_scaling(bearnaise, "750");
    ASSERT_TRUE(more.has_value());
    EXPECT_EQ(method_line(bearnaise, *more),
              "Méthode pour 750 ml de sauce (recette de base : 500 ml de sauce)");
    // The reduction and the water of the sabayon follow the batch.
    const std::string method = method_sheet_text(bearnaise, more);
    EXPECT_NE(method.find("il reste environ 4,5 c. à soupe de liquide"), std::string::npos) << method;
    EXPECT_NE(method.find("Ajouter les jaunes et 3 c. à soupe d'eau froide"), std::string::npos) << method;
    const Recipe& poulet = collection_recipe("Poulet basquaise");
    const auto one = quantity_scaling(poulet, "1");
    ASSERT_TRUE(one.has_value());
    // The wanted amount takes the singular at 1, and the base in brackets does not repeat the word
    // "personnes".
    EXPECT_EQ(method_line(poulet, *one), "Méthode pour 1 personne (recette de base : 4)");
    // The servings' own counted word: a crème brûlée is made in ramequins.
    const Recipe& creme = collection_recipe("Crème brûlée");
    // The members are given in the order wanted, base, factor; they must agree with each other,
    // here 12 = 6 x 2.
    EXPECT_EQ(method_line(creme, QuantityScaling{12, 6, 2}),
              "Méthode pour 12 ramequins (recette de base : 6)");
}

TEST(ScaledMethodSheet, AHalfTarteTatinTakesASmallerMould) {
    const Recipe& tatin = collection_recipe("Tarte Tatin");
    // Half of the 8 parts gives a factor of 0.5, and 26 x √0.5 = 18,4 cm goes to 18.
    const auto scaling = quantity_scaling(tatin, "4");
    ASSERT_TRUE(scaling.has_value());
    // The mould the servings name becomes the proposed one, and the note says it is smaller.
    const std::string sheet = recipe_sheet_text(tatin, scaling);
    // These servings already name a mould, so it is replaced in place and no separate "moule
    // proposé" is added at the end, unlike the quiche.
    EXPECT_NE(
        sheet.find("\nQuantité : Pour 4 parts • 1 moule de 18 cm (recette de base : 8 parts • 1 moule de "
                   "26 cm)\n"),
        std::string::npos)
        << sheet;
    EXPECT_NE(sheet.find("\nTemps de cuisson : ceux de la recette de base ; surveiller la cuisson d'un plus "
                         "petit moule.\n"),
              std::string::npos);
}

// The "Quantité :" line at a scaling: the wanted amount first, what the servings count and measure
// following it (a size per piece, a pan and the turns stay), the base in brackets, and the mould.
TEST(ScaledServings, TheQuantityLineSaysTheWantedAndTheBaseAmount) {
    // The brackets repeat only the parts that changed: the 80 g per croissant, the simple turns
    // and the crêpe pan are left out. Counted things are rounded, so 1.5 loaves become 2 and lose
    // "gros", since each is three quarters of the base loaf. A rectangle shrinks on both sides: 30
    // x 20 at 0.5 needs 21,2 x 14,1 and becomes 22 x 14. The moussaka keeps one dish at 1.2 and
    // takes two at 1.5.
    const struct {
        const char* title;
        double factor;
        const char* line;
    } cases[] = {
        {"Dinde aux marrons", 1.5,
         "Pour 12 personnes • 1 dinde de 6 kg (recette de base : 8 personnes • 1 dinde de 4 kg)"},
        {"Sauce béarnaise", 1.5,
         "Pour 750 ml de sauce • 12 à 15 personnes (recette de base : 500 ml de sauce • 8 à 10 personnes)"},
        {"Croissants au beurre", 0.5,
         "Pour 6 croissants • environ 80 g par pièce avant cuisson (recette de base : 12 croissants)"},
        {"Poulet basquaise", 0.25, "Pour 1 personne (recette de base : 4 personnes)"},
        {"Quiche lorraine", 2,
         "Pour 12 personnes (recette de base : 6 personnes) • moule proposé : 2 moules de 24 cm"},
        {"Tarte Tatin", 0.5,
         "Pour 4 parts • 1 moule de 18 cm (recette de base : 8 parts • 1 moule de 26 cm)"},
        {"Pizza napolitaine", 2,
         "Pour 8 pizzas de 250 g environ (recette de base : 4 pizzas de 250 g environ)"},
        {"Pain de campagne", 1.5,
         "Pour 2 pains • 750 g de farine • environ 1,2 kg fini (recette de base : 1 gros pain • 500 g de "
         "farine • environ 800 g fini)"},
        {"Pain de campagne", 2,
         "Pour 2 gros pains • 1 kg de farine • environ 1,6 kg fini (recette de base : 1 gros pain • 500 g de "
         "farine • environ 800 g fini)"},
        {"Caramel à sec", 2,
         "Base pour 400 g de sucre • option sauce : environ 600 ml (recette de base : 200 g de sucre • "
         "option "
         "sauce : environ 300 ml)"},
        {"Pâte feuilletée classique", 2,
         "Pour 2 kg de pâte • 6 tours simples (recette de base : 1 kg de pâte)"},
        {"Crêpes sucrées", 2, "Pour 40 crêpes • poêle de 24 cm (recette de base : 20 crêpes)"},
        {"Mille-feuille", 0.5,
         "Pour 4 parts • 1 plaque de 22 x 14 cm (recette de base : 8 parts • 1 plaque de 30 x 20 cm)"},
        {"Moussaka grecque", 1.5,
         "Pour 9 personnes • 2 plats de 30 x 20 cm (recette de base : 6 personnes • 1 plat de 30 x 20 cm)"},
        {"Moussaka grecque", 1.2,
         "Pour 7,2 personnes • 1 plat de 30 x 20 cm (recette de base : 6 personnes)"},
        {"Sushi maki saumon", 0.5,
         "Pour 2 personnes • environ 16 makis (recette de base : 4 personnes • environ 32 makis)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " x " + std::to_string(c.factor));
        const Recipe& r = collection_recipe(c.title);
        // The wanted amount is derived from the base so that the three members agree; for the
        // turkey, 8 x 1.5 = 12.
        const QuantityScaling scaling{r.base_amount * c.factor, r.base_amount, c.factor};
        EXPECT_EQ(scaled_quantity_line(r, scaling), c.line);
        // The newlines on both sides make this a match on the whole line, so the sheet may not add
        // or drop anything around what scaled_quantity_line returns.
        EXPECT_NE(recipe_sheet_text(r, scaling).find(std::string("\nQuantité : ") + c.line + "\n"),
                  std::string::npos);
    }
    // Without a scaling, the stored servings.
    const Recipe& dinde = collection_recipe("Dinde aux marrons");
    EXPECT_EQ(scaled_quantity_line(dinde, std::nullopt), dinde.servings);
    // The collection's entry is const and shared by the other tests, so the servings are emptied
    // on a copy. Empty servings give an empty line even with a scaling.
    Recipe blank = dinde;
    blank.servings.clear();
    EXPECT_EQ(scaled_quantity_line(blank, QuantityScaling{12, 8, 1.5}), "");
}

TEST(MouldProposal, TheNoteSaysWhichWayTheTimesGo) {
    // The note depends on the mould that is proposed, not on the factor alone. At 2 the 24 cm
    // mould is doubled at its own size, so only baking two together needs watching; at 0.5 a
    // smaller one is taken.
    const NamedMould mould{"moule", 24};
    EXPECT_EQ(times_note(mould, 2),
              "Temps de cuisson : ceux de la recette de base ; surveiller la cuisson de 2 moules au four "
              "ensemble.");
    EXPECT_EQ(times_note(NamedMould{"cercle", 22}, 3), TIMES_NOTE);  // two of 26 cm
    EXPECT_EQ(times_note(mould, 1.5), TIMES_NOTE);                   // one of 30 cm
    EXPECT_EQ(times_note(mould, 0.5),
              "Temps de cuisson : ceux de la recette de base ; surveiller la cuisson d'un plus petit moule.");
    // 24 x √1.05 is 24,6 cm, which stays at 24: same mould, same times, so nothing to watch is
    // mentioned.
    EXPECT_EQ(times_note(mould, 1.05), "Temps de cuisson : ceux de la recette de base.");
}

// The pieces made, the trays they are laid on and the sheet they are cut from follow the batch.
TEST(ScaleMethod, TheTraysAndTheRolledSheetFollowThePieces) {
    // Trays follow the number of pieces, with their participles agreeing: two at 0.5 become "une
    // plaque beurrée". Of a rolled rectangle only the long side changes, wherever it is written:
    // 95 x 0.5 = 47,5, so 48. A square changes by area: 15 x √0.5 = 10,6, so 11. A tray used as a
    // weight and a thickness stay.
    const struct {
        const char* steps;
        double factor;
        const char* scaled;
    } cases[] = {
        {"Pocher 12 éclairs sur une plaque.", 2, "Pocher 24 éclairs sur 2 plaques."},
        {"Pocher 12 éclairs sur une plaque couverte de papier.", 3,
         "Pocher 36 éclairs sur 3 plaques couvertes de papier."},
        {"Pocher 12 éclairs sur une plaque.", 1.2, "Pocher 14 éclairs sur une plaque."},  // a fifth fuller
        {"Chemiser deux plaques de papier cuisson.", 1.5, "Chemiser 3 plaques de papier cuisson."},
        {"Chemiser deux plaques beurrées.", 0.5, "Chemiser une plaque beurrée."},
        {"Cuire sous une plaque pour l'empêcher de gonfler.", 2,
         "Cuire sous une plaque pour l'empêcher de gonfler."},
        {"Étaler en un rectangle d'environ 25 x 95 cm sur 4 mm.", 0.5,
         "Étaler en un rectangle d'environ 25 x 48 cm sur 4 mm."},
        {"Étaler en un rectangle de 95 x 25 cm.", 2, "Étaler en un rectangle de 190 x 25 cm."},
        {"Aplatir le beurre en un carré de 15 cm.", 0.5, "Aplatir le beurre en un carré de 11 cm."},
        {"Aplatir le beurre en un carré de 1 cm d'épaisseur.", 2,
         "Aplatir le beurre en un carré de 1 cm d'épaisseur."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        // The count of 12 is passed for each row, even where the step names no pieces, because it
        // is what lets trays and rolled sheets change at all.
        EXPECT_EQ(scale_method_text(c.steps, c.factor, 12), c.scaled);
    }
    // A recipe that makes no counted pieces keeps its trays and its sheet.
    EXPECT_EQ(scale_method_text("Étaler un carré de 22 cm sur une plaque.", 2),
              "Étaler un carré de 22 cm sur une plaque.");
}

TEST(ScaledMethodSheet, TheMethodNamesTheEggsItTakes) {
    const Recipe& dinde = collection_recipe("Dinde aux marrons");
    const std::string more = method_sheet_text(dinde, QuantityScaling{12, 8, 1.5});
    EXPECT_NE(more.find("les échalotes hachées, les œufs, le cognac et 300 g de marrons"), std::string::npos)
        << more;
    // The gilding's egg stays one.
    const Recipe& croissants = collection_recipe("Croissants au beurre");
    // This egg is for brushing, so the step keeps "l'œuf" even when the batch is doubled.
    EXPECT_NE(method_sheet_text(croissants, QuantityScaling{24, 12, 2}).find("6. Dorer à l'œuf"),
              std::string::npos);
}

// For one person the method speaks of the one onion and the one tomato the list now holds; the two
// half peppers of two lines stay "les poivrons", and a pronoun further on keeps its noun plural.
TEST(ScaledMethodSheet, ThePouletBasquaiseForOne) {
    const Recipe& poulet = collection_recipe("Poulet basquaise");
    // One person out of 4 is a factor of 0.25, small enough to bring several ingredients down to a
    // single piece.
    const auto one = quantity_scaling(poulet, "1");
    ASSERT_TRUE(one.has_value());
    const std::string method = method_sheet_text(poulet, one);
    // The participle must follow its noun: "l'oignon émincé" in the singular beside "les poivrons"
    // in the plural, within one sentence.
    EXPECT_NE(
        method.find("2. Faire revenir dans la même cocotte l'oignon émincé et les poivrons en lanières"),
        std::string::npos)
        << method;
    EXPECT_NE(method.find("3. Ajouter l'ail haché, la tomate pelée et concassée et le piment"),
              std::string::npos);
    // 2 x 0.25 leaves half a lemon, which would call for the singular, but "les couper" further on
    // refers back to the noun, so the whole sentence is kept.
    EXPECT_EQ(with_method_articles("Rincer les citrons confits, les couper en quartiers.",
                                   "2 citrons confits", 0.25),
              "Rincer les citrons confits, les couper en quartiers.");
    EXPECT_EQ(with_method_articles("Émincer les oignons.", "2 oignons", 2), "Émincer les oignons.");
    // 3 x 0.25 = 0.75, not more than one piece, so the noun turns singular, the article is elided
    // before the vowel and "ciselées" loses its plural.
    EXPECT_EQ(with_method_articles("Émincer les échalotes ciselées.", "3 échalotes", 0.25),
              "Émincer l'échalote ciselée.");
}

TEST(ScaledMethodSheet, TheCroissantsForSix) {
    const Recipe& croissants = collection_recipe("Croissants au beurre");
    const auto six = quantity_scaling(croissants, "6");
    ASSERT_TRUE(six.has_value());
    const std::string method = method_sheet_text(croissants, six);
    // The sheets shrink with the batch while a single croissant does not: there are 6 triangles,
    // still 15 cm by 25 cm. The gilding step is unchanged.
    for (const char* step : {"\nMéthode pour 6 croissants (recette de base : 12)\n",
                             "2. Aplatir le beurre de tourage en un carré de 11 cm entre",
                             "3. Étaler la détrempe en carré de 16 cm,",
                             "en un rectangle d'environ 25 x 48 cm sur 4 mm d'épaisseur",
                             "5. Découper 6 triangles d'environ 15 cm de base sur 25 cm de haut",
                             "les poser sur une plaque, pointe dessous", "6. Dorer à l'œuf"}) {
        EXPECT_NE(method.find(step), std::string::npos) << step << "\n" << method;
    }
    // Step 1 comes straight after the method line here, because a recipe without a mould gets
    // neither a mould line nor a note in between.
    const std::string exported = build_export_text(croissants, six);
    EXPECT_NE(exported.find("\nMÉTHODE\nMéthode pour 6 croissants (recette de base : 12)\n1. "),
              std::string::npos);
    EXPECT_NE(exported.find("25 x 48 cm"), std::string::npos);
}

TEST(ScaleByWhatYouHave, OneLineAndTheAmountHeldGiveTheFactor) {
    // EXPECT_EQ allows no tolerance on the double, so the factor must be the plain quotient 140 /
    // 250, not a value rounded for display.
    EXPECT_EQ(factor_from_what_you_have("250 g farine", "140 g"), 0.56);
    // Spaces around the amount and the ingredient's name after it do not change the result.
    EXPECT_EQ(factor_from_what_you_have("250 g farine", " 140 g de farine "), 0.56);
    // Units of the same kind are converted before dividing: 600 g over 1200 g here, 460 g over 230
    // g and 100 cl over 20 cl in the lines below. The label "Tourage :" before an amount is
    // skipped.
    EXPECT_EQ(factor_from_what_you_have("1,2 kg bœuf à braiser", "600 g"), 0.5);
    EXPECT_EQ(factor_from_what_you_have("Tourage : 230 g beurre sec", "0,46 kg"), 2);
    EXPECT_EQ(factor_from_what_you_have("20 cl lait", "1 L"), 5);
    EXPECT_EQ(factor_from_what_you_have("6 œufs", "3 œufs"), 0.5);
    // A number without a unit is taken in the line's own unit, so 9 means nine eggs: 9 / 6 = 1.5.
    EXPECT_EQ(factor_from_what_you_have("6 œufs", "9"), 1.5);
    EXPECT_EQ(factor_from_what_you_have("250 g farine", "500"), 2);
    // Amounts that cannot be compared give none.
    for (const auto& [line, have] :
         {std::pair{"250 g farine", "2 œufs"}, std::pair{"250 g farine", "10 cl"},
          std::pair{"6 jaunes d'œufs", "4 blancs"}, std::pair{"Sel, poivre", "10 g"},
          std::pair{"250 g farine", "0 g"}, std::pair{"250 g farine", "beaucoup"}}) {
        SCOPED_TRACE(std::string(line) + " / " + have);
        // The pairs cover weight against a count, weight against volume, yolks against whites, a
        // line without an amount, a zero and a word without a number. Each must give an empty
        // optional and not a factor of 0.
        EXPECT_EQ(factor_from_what_you_have(line, have), std::nullopt);
    }
}

TEST(ScaleByWhatYouHave, TheSheetFollows) {
    const Recipe& pain = collection_recipe("Pain d'épices traditionnel");
    const auto scaling = scaling_from_what_you_have(pain, "250 g farine", "140 g");
    ASSERT_TRUE(scaling.has_value());
    EXPECT_DOUBLE_EQ(scaling->factor, 0.56);
    // The wanted amount is not rounded to whole people: 8 x 0.56 = 4,48, and the sheet prints it
    // so.
    EXPECT_DOUBLE_EQ(scaling->wanted, 8 * 0.56);
    const std::string sheet = recipe_sheet_text(pain, scaling);
    // Amounts are rounded to what can be measured: whole grams, half a centilitre of milk, half an
    // egg with its weight beside it.
    EXPECT_NE(sheet.find("\nQuantités recalculées pour 4,48 personnes (recette de base : 8 personnes)\n"
                         "140 g farine\n101 g miel\n56 g sucre roux\n5,5 cl lait\n½ œuf battu (25 g)\n"),
              std::string::npos)
        << sheet;
    // What the cook has of the line as written is the base.
    EXPECT_EQ(scaling_from_what_you_have(pain, "250 g farine", "250 g"), std::nullopt);
}

}  // namespace
}  // namespace cuivrelle
