#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "photos/slug.h"

namespace cuivrelle {
namespace {

struct SlugCase {
    const char* name;
    std::string title;
    std::string slug;
};

void PrintTo(const SlugCase& c, std::ostream* os) {
    *os << c.name;
}

class SlugCases : public ::testing::TestWithParam<SlugCase> {};

TEST_P(SlugCases, GivesTheFileName) {
    const SlugCase& c = GetParam();
    EXPECT_EQ(_slug_recipe_title(c.title), c.slug);
}

const SlugCase SLUG_TABLE[] = {
    {"accents", "Crème pâtissière", "creme_patissiere"},
    {"apostrophe", "Pain d'épices traditionnel", "pain_d_epices_traditionnel"},
    {"hyphen", "Mille-feuille", "mille_feuille"},
    {"capital_oe", "Œufs mimosa", "oeufs_mimosa"},
    {"small_oe", "Bœuf bourguignon", "boeuf_bourguignon"},
    {"several_separators", "Soupe à l'oignon gratinée", "soupe_a_l_oignon_gratinee"},
    {"capital_accent", "Île flottante", "ile_flottante"},
    {"separator_run_kept", "Poulet - basquaise", "poulet___basquaise"},
    {"slash_dropped", "Bœuf / carottes", "boeuf__carottes"},
    {"typographic_apostrophe_dropped", "L’été", "lete"},
    {"other_letters_kept", "Smørrebrød", "smørrebrød"},
    {"fraction_is_a_digit", "½ baguette", "½_baguette"},
};

const SlugCase SLUG_EDGES[] = {
    // Nothing left.
    {"empty", "", ""},
    {"hyphens_only", "---", ""},
    {"spaces_only", "   ", ""},
    {"punctuation_only", "!?.,;:()«»…’/", ""},
    {"separators_and_punctuation", " - ' _ ! ", ""},
    {"emoji_only", "🍋🥐", ""},
    // Underscores: trimmed at the ends only, never merged.
    {"underscores_inside_kept", "_a__b_", "a__b"},
    {"trailing_emoji", "Tarte 🍋", "tarte"},
    {"padded_title", "  Crème -- brûlée  ", "creme____brulee"},
    {"quoted_title", "'Œuf'", "oeuf"},
    {"underscores_only", "___", ""},
    {"leading_punctuation", "« Gâteau »", "gateau"},
    // Characters that are neither letters nor separators are dropped: tab, no-break space, symbols.
    {"tab_dropped", "a\tb", "ab"},
    {"nbsp_dropped", "a\u00A0b", "ab"},
    {"symbols_dropped", "Pizza 4 fromages (été) 100% €", "pizza_4_fromages_ete_100"},
    // Digits in the Unicode sense.
    {"ascii_digits", "Tarte 4/4", "tarte_44"},
    {"superscript", "x²", "x²"},
    {"roman_numeral_lower_cased", "Louis Ⅻ", "louis_ⅻ"},
    {"arabic_indic_digits", "٣ كعك", "٣_كعك"},
    // Only œ is expanded.
    {"other_ligatures_kept", "Æbleskiver Straße", "æbleskiver_straße"},
    // Full lower-casing and removal of marks.
    {"dotted_capital_i", "İzmir", "izmir"},
    {"final_sigma", "ΟΔΟΣ", "οδος"},
    {"tilde", "Jalapeño", "jalapeno"},
    {"decomposed_input", "Cre\u0300me", "creme"},
    {"fullwidth_letters", "ＡＢ", "ａｂ"},
    // No recomposition: a Hangul syllable stays as its jamo, which are letters.
    {"hangul_not_recomposed", "한", "\u1112\u1161\u11AB"},
    // Ill-formed UTF-8 reads as U+FFFD, a symbol, which is dropped.
    {"bad_utf8", "Cr\xC3me \xFF", "crme"},
};

INSTANTIATE_TEST_SUITE_P(Slug, SlugCases, ::testing::ValuesIn(SLUG_TABLE),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(SlugEdges, SlugCases, ::testing::ValuesIn(SLUG_EDGES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cuivrelle
