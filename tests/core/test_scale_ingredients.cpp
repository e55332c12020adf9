#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "sheets/scale_ingredients.h"

namespace cuivrelle {
namespace {

struct ScaleCase {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleByOneAndAHalf : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleByOneAndAHalf, Scales) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(scale_ingredients_text(c.text, 1.5), c.expected);
}

const ScaleCase CASES[] = {
    // The documented examples.
    {"grams", "250 g farine", "375 g farine"},
    {"centilitres", "10 cl lait", "15 cl lait"},
    {"egg", "1 œuf", "2 œufs"},
    {"teaspoon", "1 c. à café cannelle", "1,5 c. à café cannelle"},
    {"no_space_before_unit", "500g farine", "750 g farine"},
    {"unlisted_unit", "1 pincée sel", "1 pincée sel"},
    // Every listed unit, singular and plural.
    // The units that count take the plural of the new number, whatever the text had.
    {"units_a", "1 kg\n2 mg\n2 l\n2 L\n2 ml\n2 pièce\n2 pièces\n2 personne\n2 personnes",
     "1,5 kg\n3 mg\n3 l\n3 L\n3 ml\n3 pièces\n3 pièces\n3 personnes\n3 personnes"},
    {"units_b", "2 pizza\n2 pizzas\n2 croissant\n2 croissants\n2 sablé\n2 sablés\n2 taco\n2 tacos",
     "3 pizzas\n3 pizzas\n3 croissants\n3 croissants\n3 sablés\n3 sablés\n3 tacos\n3 tacos"},
    {"units_c", "2 œufs\n2 oeuf\n2 oeufs\n2 sachet\n2 sachets\n2 c. à soupe",
     "3 œufs\n3 oeufs\n3 oeufs\n3 sachets\n3 sachets\n3 c. à soupe"},
    // One ingredient a line; only leading quantities count.
    {"several_lines", "250 g farine\n2 œufs\n1 pincée sel\n10 cl lait",
     "375 g farine\n3 œufs\n1 pincée sel\n15 cl lait"},
    {"empty_lines_kept", "\n\n250 g farine\n\n", "\n\n375 g farine\n\n"},
    {"crlf_lines", "250 g farine\r\n2 œufs\r\n", "375 g farine\r\n3 œufs\r\n"},
    // Leading white space stays as it was.
    {"leading_spaces", "  250 g farine", "  375 g farine"},
    {"leading_tab_on_later_line", "Pâte :\n\t2 œufs", "Pâte :\n\t3 œufs"},
    {"leading_nbsp", "\u00A0250 g farine", "\u00A0375 g farine"},
    {"leading_blank_lines_and_spaces", "Pâte :\n  \n  250 g", "Pâte :\n  \n  375 g"},
    // Units in another case keep their spelling.
    {"capital_g", "250 G farine", "375 G farine"},
    {"capital_kg", "2 KG pommes", "3 KG pommes"},
    {"title_case_pieces", "2 Pièces", "3 Pièces"},
    {"capital_oe_eggs", "2 ŒUFS", "3 ŒUFS"},
    {"capital_oeufs", "2 OEUFS", "3 OEUFS"},
    {"capital_spoon", "2 C. À SOUPE sucre", "3 C. À SOUPE sucre"},
    {"capital_sables", "2 SABLÉS", "3 SABLÉS"},
    // Spoons: any white space, none included, after the point and around "à".
    {"spoon_without_space_after_point", "1 c.à soupe huile", "1,5 c.à soupe huile"},
    {"spoon_wide_spaces", "2 c.   à   soupe", "3 c.   à   soupe"},
    {"spoon_no_space_at_all", "2 c.àsoupe", "3 c.àsoupe"},
    {"spoon_tab_and_line_feed", "2 c.\tà\ncafé", "3 c.\tà\ncafé"},
    {"spoon_glued_to_number", "2c. à café", "3 c. à café"},
    // Not a listed spoon: counted as a single letter or an abbreviation, which stay as written.
    {"spoon_without_point", "2 c à café", "3 c à café"},
    {"spoon_other_word", "2 c. à thé", "3 c. à thé"},
    // The unit must end at a word boundary; a longer word is counted as itself.
    {"unit_followed_by_letter", "2 gousses d'ail", "3 gousses d'ail"},
    {"litre_written_out", "1 litre d'eau", "1,5 litre d'eau"},
    {"unit_followed_by_accented_letter", "4 gés", "6 gés"},
    {"unit_followed_by_digit", "2 kg2", "2 kg2"},
    {"unit_followed_by_underscore", "2 g_x", "2 g_x"},
    {"unit_followed_by_superscript", "2 g²", "2 g²"},
    {"spoon_followed_by_letters", "1 c. à caféine", "1,5 c. à caféine"},
    {"plural_preferred", "2 croissants", "3 croissants"},
    {"unit_before_punctuation", "250 g, tamisée", "375 g, tamisée"},
    {"unit_before_period", "2 œufs.", "3 œufs."},
    {"unit_at_end", "250 g", "375 g"},
    // Everything else on the line is untouched.
    {"other_numbers_on_line", "250 g farine T55 et 2 œufs", "375 g farine T55 et 2 œufs"},
    {"quantity_not_at_line_start", "Farine de blé 250 g", "Farine de blé 250 g"},
    {"multiplication", "2 x 250 g", "3 x 250 g"},
    {"several_spaces_become_one", "250   g farine", "375 g farine"},
    {"tab_becomes_space", "250\tg farine", "375 g farine"},
    // Decimal comma or point.
    {"decimal_comma", "1,5 kg pommes", "2,25 kg pommes"},
    {"decimal_point", "0.5 l lait", "75 cl lait"},
    {"comma_without_digits", "1, 5 kg", "1, 7,5 kg"},
    {"two_points", "1.5.3 g", "1.5.3 g"},
    {"leading_zeros", "007 g", "11 g"},
    // The white space between number and unit may hold line feeds.
    {"line_feed_before_unit", "250\ng farine", "375 g farine"},
    {"blank_line_before_unit", "250\n\n  g farine\n2 œufs", "375 g farine\n3 œufs"},
    {"number_line_then_number", "1\n2 g", "1\n3 g"},
    // Bytes that are not UTF-8 are copied as they are.
    {"bad_utf8_after_unit", "250 g\xFF farine", "375 g\xFF farine"},
    {"bad_utf8_elsewhere", "\xC3 250 g\n2 \xE2\x82 œufs\n2 œufs fa\xFFrine",
     "\xC3 250 g\n2 \xE2\x82 œufs\n3 œufs fa\xFFrine"},
    {"empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(ScaleIngredients, ScaleByOneAndAHalf, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScaleIngredients, OtherFactorsGoThroughTheFrenchDisplay) {
    EXPECT_EQ(scale_ingredients_text("3 pièces\n1 g", 2), "6 pièces\n2 g");
    EXPECT_EQ(scale_ingredients_text("1 g sel", 1.0 / 3.0), "1 pincée sel");
    EXPECT_EQ(scale_ingredients_text("3 g sel", 1.0 / 3.0), "1 g sel");
    EXPECT_EQ(scale_ingredients_text("1 kg", 12.04), "12 kg");
    EXPECT_EQ(scale_ingredients_text("1,005 kg", 1), "1 kg");
    EXPECT_EQ(scale_ingredients_text("1 kg\n2 kg", 1), "1 kg\n2 kg");
}

TEST(ScaleIngredients, FactorsThatAreNoAmountChangeNothing) {
    const std::string text = "250 g farine\n2 oignons";
    for (const double factor : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(factor);
        EXPECT_EQ(scale_ingredients_text(text, factor), text);
    }
}

struct FactorCase {
    const char* name;
    std::string text;
    // The results for the factors 0.5, 1.5, 2 and 3.
    std::string half, one_and_a_half, twice, thrice;
};

void PrintTo(const FactorCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleByFactors : public ::testing::TestWithParam<FactorCase> {};

TEST_P(ScaleByFactors, Scales) {
    const FactorCase& c = GetParam();
    EXPECT_EQ(scale_ingredients_text(c.text, 0.5), c.half) << "x 0.5";
    EXPECT_EQ(scale_ingredients_text(c.text, 1.5), c.one_and_a_half) << "x 1.5";
    EXPECT_EQ(scale_ingredients_text(c.text, 2), c.twice) << "x 2";
    EXPECT_EQ(scale_ingredients_text(c.text, 3), c.thrice) << "x 3";
}

const FactorCase FACTOR_CASES[] = {
    // Counts without a listed unit, and the agreement of the counted word (plural from 2).
    {"count", "2 oignons", "1 oignon", "3 oignons", "4 oignons", "6 oignons"},
    // A whole count well above the amount says it is small: 1,5 onions are 2 small ones.
    {"count_of_one", "1 oignon", "½ oignon", "2 petits oignons", "2 oignons", "3 oignons"},
    {"count_with_elision", "3 gousses d'ail", "2 petites gousses d'ail", "5 gousses d'ail", "6 gousses d'ail",
     "9 gousses d'ail"},
    {"bunch", "1 botte persil", "½ botte persil", "2 bottes persil", "2 bottes persil", "3 bottes persil"},
    {"leaves", "4 feuilles de laitue", "2 feuilles de laitue", "6 feuilles de laitue", "8 feuilles de laitue",
     "12 feuilles de laitue"},
    {"plural_in_x", "1 poireau\n1 chou\n1 bocal", "½ poireau\n½ chou\n1 bocal",
     "2 petits poireaux\n2 petits choux\n2 bocaux", "2 poireaux\n2 choux\n2 bocaux",
     "3 poireaux\n3 choux\n3 bocaux"},
    {"singular_from_x", "4 poireaux\n2 bocaux\n4 noix", "2 poireaux\n1 bocal\n2 noix",
     "6 poireaux\n3 bocaux\n6 noix", "8 poireaux\n4 bocaux\n8 noix", "12 poireaux\n6 bocaux\n12 noix"},
    {"same_in_both", "2 os à moelle\n2 radis", "1 os à moelle\n1 radis", "3 os à moelle\n3 radis",
     "4 os à moelle\n4 radis", "6 os à moelle\n6 radis"},
    {"capitals", "1 OIGNON", "½ OIGNON", "2 PETITS OIGNONS", "2 OIGNONS", "3 OIGNONS"},
    {"adjective_before", "1 petite botte coriandre", "½ petite botte coriandre", "2 petites bottes coriandre",
     "2 petites bottes coriandre", "3 petites bottes coriandre"},
    {"adjectives_after", "1 poivron rouge grillé et pelé", "½ poivron rouge grillé et pelé",
     "2 petits poivrons rouges grillés et pelés", "2 poivrons rouges grillés et pelés",
     "3 poivrons rouges grillés et pelés"},
    {"bouquet_garni", "1 bouquet garni", "½ bouquet garni", "2 bouquets garnis", "2 bouquets garnis",
     "3 bouquets garnis"},
    {"adjectives_after_plural", "2 citrons verts\n4 tomates bien mûres",
     "1 citron vert\n2 tomates bien mûres", "3 citrons verts\n6 tomates bien mûres",
     "4 citrons verts\n8 tomates bien mûres", "6 citrons verts\n12 tomates bien mûres"},
    {"egg_parts", "1 jaune d'œuf\n3 jaunes d'œufs\n2 blancs d’œufs",
     "1 jaune d'œuf\n2 jaunes d'œufs\n1 blanc d’œuf", "2 jaunes d'œufs\n5 jaunes d'œufs\n3 blancs d’œufs",
     "2 jaunes d'œufs\n6 jaunes d'œufs\n4 blancs d’œufs",
     "3 jaunes d'œufs\n9 jaunes d'œufs\n6 blancs d’œufs"},
    {"listed_unit_agrees", "1 œuf\n2 œufs", "½ œuf battu (25 g)\n1 œuf", "2 œufs\n3 œufs", "2 œufs\n4 œufs",
     "3 œufs\n6 œufs"},
    // Units that do not vary.
    {"units_that_do_not_vary", "10 g sel\n10 cl lait\n1 c. à soupe huile\n1 c. à s. miel\n1 x 250 g",
     "5 g sel\n5 cl lait\n1,5 c. à café huile\n½ c. à s. miel\n1 x 250 g",
     "15 g sel\n15 cl lait\n1,5 c. à soupe huile\n1,5 c. à s. miel\n2 x 250 g",
     "20 g sel\n20 cl lait\n2 c. à soupe huile\n2 c. à s. miel\n2 x 250 g",
     "30 g sel\n30 cl lait\n3 c. à soupe huile\n3 c. à s. miel\n3 x 250 g"},
    // Fractions.
    {"slash_fraction", "1/2 botte persil", "¼ botte persil", "1 botte persil", "1 botte persil",
     "2 bottes persil"},
    {"vulgar_fractions", "½ citron\n¾ l lait\n¼ c. à café sel", "¼ citron\n38 cl lait\n¼ c. à café sel",
     "1 petit citron\n1,15 l lait\n½ c. à café sel", "1 citron\n1,5 l lait\n½ c. à café sel",
     "2 petits citrons\n2,25 l lait\n¾ c. à café sel"},
    {"mixed_numbers", "1 ½ c. à café sel\n1 1/2 kg farine", "¾ c. à café sel\n750 g farine",
     "2,5 c. à café sel\n2,25 kg farine", "3 c. à café sel\n3 kg farine", "4,5 c. à café sel\n4,5 kg farine"},
    // Ranges: both ends, and the word agrees with the upper one.
    {"range_a", "2 à 3 gousses d'ail", "1 à 2 gousses d'ail", "3 à 5 gousses d'ail", "4 à 6 gousses d'ail",
     "6 à 9 gousses d'ail"},
    {"range_hyphen", "150-200 g sucre\n2 - 3 c. à soupe miel", "75-100 g sucre\n1 - 1,5 c. à soupe miel",
     "225-300 g sucre\n3 - 4,5 c. à soupe miel", "300-400 g sucre\n4 - 6 c. à soupe miel",
     "450-600 g sucre\n6 - 9 c. à soupe miel"},
    {"range_ou", "1 ou 2 piments", "½ ou 1 piment", "2 ou 3 piments", "2 ou 4 piments", "3 ou 6 piments"},
    // Section labels, which may stand on the first line of a group only or on every line.
    {"label_first_line", "Pâte : 250 g farine\n2 œufs", "Pâte : 125 g farine\n1 œuf",
     "Pâte : 375 g farine\n3 œufs", "Pâte : 500 g farine\n4 œufs", "Pâte : 750 g farine\n6 œufs"},
    {"label_every_line", "Crème au beurre : 4 blancs d'œufs\nCrème au beurre : 200 g sucre",
     "Crème au beurre : 2 blancs d'œufs\nCrème au beurre : 100 g sucre",
     "Crème au beurre : 6 blancs d'œufs\nCrème au beurre : 300 g sucre",
     "Crème au beurre : 8 blancs d'œufs\nCrème au beurre : 400 g sucre",
     "Crème au beurre : 12 blancs d'œufs\nCrème au beurre : 600 g sucre"},
    {"label_without_quantity", "Pâte :\nDécor : Sucre glace", "Pâte :\nDécor : Sucre glace",
     "Pâte :\nDécor : Sucre glace", "Pâte :\nDécor : Sucre glace", "Pâte :\nDécor : Sucre glace"},
    // Items after ", " on one line, as the shopping lists have them; "1,5" is one number.
    {"comma_list", "200 g farine, 3 œufs, Sel, poivre", "100 g farine, 2 œufs, Sel, poivre",
     "300 g farine, 5 œufs, Sel, poivre", "400 g farine, 6 œufs, Sel, poivre",
     "600 g farine, 9 œufs, Sel, poivre"},
    {"label_then_list", "Roux : 50 g beurre, 50 g farine", "Roux : 25 g beurre, 25 g farine",
     "Roux : 75 g beurre, 75 g farine", "Roux : 100 g beurre, 100 g farine",
     "Roux : 150 g beurre, 150 g farine"},
    {"decimal_inside_item", "1 poulet de 1,5 kg en morceaux", "½ poulet de 1,5 kg (4 morceaux)",
     "2 poulets de 1,1 kg en morceaux", "2 poulets de 1,5 kg en morceaux", "3 poulets de 1,5 kg en morceaux"},
    {"bullets", "• 250 g farine\n- 2 oignons", "• 125 g farine\n- 1 oignon", "• 375 g farine\n- 3 oignons",
     "• 500 g farine\n- 4 oignons", "• 750 g farine\n- 6 oignons"},
    // Rounding: whole grams and millilitres, a pinch below 1 g; kg and L from 1 000, cl below 1 L,
    // eggs and counts whole from 1, cut produce in halves and quarters below 1.
    {"round_grams", "125 ml eau\n17 g sel\n3 g levure\n0,2 g safran",
     "63 ml eau\n9 g sel\n2 g levure\n1 pincée safran", "188 ml eau\n26 g sel\n5 g levure\n1 pincée safran",
     "250 ml eau\n34 g sel\n6 g levure\n1 pincée safran",
     "375 ml eau\n51 g sel\n9 g levure\n1 pincée safran"},
    {"round_large_units", "1,3 L fumet\n75 cl lait\n1,2 kg bœuf", "65 cl fumet\n38 cl lait\n600 g bœuf",
     "1,95 L fumet\n1,15 L lait\n1,8 kg bœuf", "2,6 L fumet\n1,5 L lait\n2,4 kg bœuf",
     "3,9 L fumet\n2,25 L lait\n3,6 kg bœuf"},
    {"round_counts_to_halves", "5 œufs\n1 c. à café cannelle", "3 œufs\n½ c. à café cannelle",
     "8 œufs\n1,5 c. à café cannelle", "10 œufs\n2 c. à café cannelle", "15 œufs\n3 c. à café cannelle"},
    {"round_large_counts", "7 baies de genièvre", "4 baies de genièvre", "11 baies de genièvre",
     "14 baies de genièvre", "21 baies de genièvre"},
    // Pinches: whole, halves down, never none and never more than 4.
    {"pinches", "1 pincée de sel\n2 pincées safran", "1 pincée de sel\n1 pincée safran",
     "1 pincée de sel\n3 pincées safran", "2 pincées de sel\n4 pincées safran",
     "3 pincées de sel\n4 pincées safran"},
    // Lines without a quantity, or whose number counts nothing, stay as they are.
    {"left_alone", "Sel, poivre\nBouquet garni\nQuelques gouttes de jus de citron\n12\nCalibre 20/22",
     "Sel, poivre\nBouquet garni\nQuelques gouttes de jus de citron\n12\nCalibre 20/22",
     "Sel, poivre\nBouquet garni\nQuelques gouttes de jus de citron\n12\nCalibre 20/22",
     "Sel, poivre\nBouquet garni\nQuelques gouttes de jus de citron\n12\nCalibre 20/22",
     "Sel, poivre\nBouquet garni\nQuelques gouttes de jus de citron\n12\nCalibre 20/22"},
};

INSTANTIATE_TEST_SUITE_P(ScaleIngredients, ScaleByFactors, ::testing::ValuesIn(FACTOR_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScaleIngredients, NeverShowsNone) {
    // Tiny factors still leave something to weigh or count, and never a zero; less than half a pinch
    // cannot be taken.
    EXPECT_EQ(
        scale_ingredients_text("1 pincée sel\n1 citron\n250 g farine\n1 c. à café sel\n1 kg pommes", 0.001),
        "une pointe de sel\n¼ citron\n1 pincée farine\nune pointe de sel\n1 g pommes");
    EXPECT_EQ(scale_ingredients_text("5 mg vanille", 0.01), "1 mg vanille");
}

TEST(ScaleIngredients, ManyLines) {
    std::string text, expected;
    for (int i = 0; i < 20000; ++i) {
        text += "250 g farine\n  1 pincée sel\n";
        expected += "375 g farine\n  1 pincée sel\n";
    }
    EXPECT_EQ(scale_ingredients_text(text, 1.5), expected);
    // A long run of white space with line feeds, after a number and before no unit.
    const std::string blank = "1" + std::string(50000, '\n') + "x";
    EXPECT_EQ(scale_ingredients_text(blank, 1.5), blank);
}

// The agreement that the scaled lines and the shopping list share, both ways.
TEST(AgreeWord, PluralAndSingularByTheFrenchEndings) {
    struct Case {
        const char* singular;
        const char* plural;
    };
    for (const Case& c :
         {Case{"oignon", "oignons"}, Case{"chou", "choux"}, Case{"bocal", "bocaux"},
          Case{"poireau", "poireaux"}, Case{"œuf", "œufs"}, Case{"ŒUF", "ŒUFS"}, Case{"noyau", "noyaux"},
          Case{"riz", "riz"}, Case{"panais", "panais"}, Case{"noix", "noix"}}) {
        SCOPED_TRACE(c.singular);
        EXPECT_EQ(agree_word(c.singular, true), c.plural);
        EXPECT_EQ(agree_word(c.plural, false), c.singular);
    }
}

}  // namespace
}  // namespace cuivrelle
