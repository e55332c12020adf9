#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ui/scale_ingredients.h"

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
    {"egg", "1 œuf", "1,5 œuf"},
    {"teaspoon", "1 c. à café cannelle", "1,5 c. à café cannelle"},
    {"no_space_before_unit", "500g farine", "750 g farine"},
    {"unlisted_unit", "1 pincée sel", "1 pincée sel"},
    // Every listed unit, singular and plural.
    {"units_a", "1 kg\n2 mg\n2 l\n2 L\n2 ml\n2 pièce\n2 pièces\n2 personne\n2 personnes",
     "1,5 kg\n3 mg\n3 l\n3 L\n3 ml\n3 pièce\n3 pièces\n3 personne\n3 personnes"},
    {"units_b", "2 pizza\n2 pizzas\n2 croissant\n2 croissants\n2 sablé\n2 sablés\n2 taco\n2 tacos",
     "3 pizza\n3 pizzas\n3 croissant\n3 croissants\n3 sablé\n3 sablés\n3 taco\n3 tacos"},
    {"units_c", "2 œufs\n2 oeuf\n2 oeufs\n2 sachet\n2 sachets\n2 c. à soupe",
     "3 œufs\n3 oeuf\n3 oeufs\n3 sachet\n3 sachets\n3 c. à soupe"},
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
    {"spoon_without_point", "2 c à café", "2 c à café"},
    {"spoon_other_word", "2 c. à thé", "2 c. à thé"},
    // The unit must end at a word boundary.
    {"unit_followed_by_letter", "2 gousses d'ail", "2 gousses d'ail"},
    {"litre_is_not_l", "1 litre d'eau", "1 litre d'eau"},
    {"unit_followed_by_accented_letter", "2 gé", "2 gé"},
    {"unit_followed_by_digit", "2 kg2", "2 kg2"},
    {"unit_followed_by_underscore", "2 g_x", "2 g_x"},
    {"unit_followed_by_superscript", "2 g²", "2 g²"},
    {"spoon_followed_by_letters", "1 c. à caféine", "1 c. à caféine"},
    {"plural_preferred", "2 croissants", "3 croissants"},
    {"unit_before_punctuation", "250 g, tamisée", "375 g, tamisée"},
    {"unit_before_period", "2 œufs.", "3 œufs."},
    {"unit_at_end", "250 g", "375 g"},
    // Everything else on the line is untouched.
    {"other_numbers_on_line", "250 g farine T55 et 2 œufs", "375 g farine T55 et 2 œufs"},
    {"quantity_not_at_line_start", "Farine : 250 g", "Farine : 250 g"},
    {"multiplication", "2 x 250 g", "2 x 250 g"},
    {"several_spaces_become_one", "250   g farine", "375 g farine"},
    {"tab_becomes_space", "250\tg farine", "375 g farine"},
    // Decimal comma or point.
    {"decimal_comma", "1,5 kg pommes", "2,25 kg pommes"},
    {"decimal_point", "0.5 l lait", "0,75 l lait"},
    {"comma_without_digits", "1, 5 kg", "1, 5 kg"},
    {"two_points", "1.5.3 g", "1.5.3 g"},
    {"leading_zeros", "007 g", "10,5 g"},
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
    EXPECT_EQ(scale_ingredients_text("1 g sel", 1.0 / 3.0), "0,33 g sel");
    EXPECT_EQ(scale_ingredients_text("250 g", 0), "0 g");
    EXPECT_EQ(scale_ingredients_text("250 g", -1), "-250 g");
    EXPECT_EQ(scale_ingredients_text("1 kg", 12.04), "12 kg");
    EXPECT_EQ(scale_ingredients_text("1,005 kg", 1), "1 kg");
    EXPECT_EQ(scale_ingredients_text("1 kg\n2 kg", 1), "1 kg\n2 kg");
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

}  // namespace
}  // namespace cuivrelle
