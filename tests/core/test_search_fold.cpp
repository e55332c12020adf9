#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/reference_fold.h"
#include "recipes/search_fold.h"
#include "recipes/utf8.h"

namespace cuivrelle {
namespace {

// The fold done the slow, obvious way with ICU's whole-string operations.
const auto reference_norm = testing::reference_fold;

std::string utf8_of(const std::u32string& code_points) {
    return encode_utf8(code_points);
}

struct FoldCase {
    const char* name;
    std::string input;
    std::string expected;
};

void PrintTo(const FoldCase& c, std::ostream* os) {
    *os << c.name;
}

class NormCases : public ::testing::TestWithParam<FoldCase> {};

TEST_P(NormCases, Folds) {
    const FoldCase& c = GetParam();
    EXPECT_EQ(norm(c.input), c.expected);
}

const FoldCase FOLD_CASES[] = {
    // Ligature œ, in both cases, alone and inside words.
    {"oe_small", "œuf", "oeuf"},
    {"oe_capital", "Œufs mimosa", "oeufs mimosa"},
    {"oe_inside", "Bœuf bourguignon", "boeuf bourguignon"},
    {"oe_all_capitals", "BŒUF", "boeuf"},
    // Accents go, the base letters stay.
    {"accents", "Crème brûlée", "creme brulee"},
    {"cedilla_diaeresis", "Façon maïs", "facon mais"},
    {"capital_accents", "ÉCLAIRS À L'ÉTÉ", "eclairs a l ete"},
    {"tilde", "Jalapeño", "jalapeno"},
    // Only U+0027 and U+002D become spaces.
    {"apostrophe", "Pain d'épices", "pain d epices"},
    {"hyphens", "Pot-au-feu", "pot au feu"},
    {"typographic_apostrophe_kept", "PAIN D’ÉPICES", "pain d’epices"},
    {"other_dashes_kept", "a–b—c‐d−e", "a–b—c‐d−e"},
    {"punctuation_digits_kept", "1/2 L, 180°C. (env.) ; 5%", "1/2 l, 180°c. (env.) ; 5%"},
    {"apostrophe_run", "l''''eau--", "l eau"},
    // Runs of any Unicode white space collapse to one space, none at the ends.
    {"ascii_white_space", " \t a \r\n\v\f b  ", "a b"},
    {"nbsp_and_ideographic", "a\u00A0\u00A0b\u3000c\u202Fd", "a b c d"},
    {"line_separators", "a\u2028b\u2029c\u0085d", "a b c d"},
    {"en_quad_and_friends", "a\u2000b\u2001c\u200Ad\u205Fe\u1680f", "a b c d e f"},
    {"zero_width_space_is_not_white", "a\u200Bb", "a\u200Bb"},
    {"ascii_separators_are_not_white",
     "a\x1F"
     "b\x1C"
     "c",
     "a\x1F"
     "b\x1C"
     "c"},
    {"space_around_removed_mark", "a \u0301 b", "a b"},
    // Texts that fold to nothing.
    {"empty", "", ""},
    {"lone_apostrophe", "'", ""},
    {"lone_hyphen", "-", ""},
    {"white_only", " \t\n\u00A0\u3000", ""},
    {"separators_only", " ' - ' ", ""},
    {"lone_combining_mark", "\u0301", ""},
    {"marks_only", "\u0301\u0327\u0308", ""},
    // Full lower-casing: the dotted capital I gives i + U+0307, whose mark then goes.
    {"dotted_capital_i", "İstanbul", "istanbul"},
    {"dotted_capital_i_alone", "İ", "i"},
    {"final_sigma", "ΟΔΟΣ", "οδος"},
    {"final_sigma_before_punctuation", "ΣΑΣ. ΣΑ", "σας. σα"},
    {"sigma_inside_word", "ΣΟΦΙΑ", "σοφια"},
    // Greek accents decompose like Latin ones.
    {"greek_tonos", "Ά", "α"},
    // Marks before any letter, and after.
    {"leading_mark", "\u0301e", "e"},
    {"trailing_decomposed", "e\u0301\u0301", "e"},
    // Ill-formed UTF-8 reads as U+FFFD and never fails.
    {"bad_lead_byte", "Cr\xC3me", "cr\uFFFDme"},
    {"bad_byte_alone", "\xFF", "\uFFFD"},
    {"truncated_at_end", "CAF\xC3", "caf\uFFFD"},
    {"surrogate_bytes",
     "\xED\xA0\x80"
     "A",
     "\uFFFD\uFFFD\uFFFDa"},
    // Emoji stay; the variation selector U+FE0F is itself a non-spacing mark, the joiner is not.
    {"emoji", "Tarte 🍋 Citron", "tarte 🍋 citron"},
    {"emoji_variation_selector", "J'❤️", "j ❤"},
    {"emoji_zwj_sequence", "👨‍🍳 Chef", "👨‍🍳 chef"},
    // Other ligatures and special letters are not expanded.
    {"other_special_letters", "Æ Ø ß ﬁ", "æ ø ß ﬁ"},
    // Hangul syllables decompose into jamo, which are letters and stay.
    {"hangul", "한", "\u1112\u1161\u11AB"},
};

INSTANTIATE_TEST_SUITE_P(SearchFold, NormCases, ::testing::ValuesIn(FOLD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchFold, SpacingMarksWithCombiningClassAreReorderedCanonically) {
    // U+1D16D (class 226) and U+1D165 (class 216) are spacing marks: they stay and get canonical order,
    // even across a removed acute accent (class 230).
    EXPECT_EQ(norm(utf8_of(U"x\U0001D16D\u0301\U0001D165")), utf8_of(U"x\U0001D165\U0001D16D"));
    // The combining grapheme joiner is a mark of class 0: it is removed but still stops the reordering.
    EXPECT_EQ(norm(utf8_of(U"x\U0001D16D\u034F\U0001D165")), utf8_of(U"x\U0001D16D\U0001D165"));
    // U+1D160 decomposes into three characters, none of them Mn.
    EXPECT_EQ(norm(utf8_of(U"\U0001D160")), utf8_of(U"\U0001D158\U0001D165\U0001D16E"));
}

TEST(SearchFold, AsciiTextFoldsLikeTheFullPath) {
    std::string all_ascii;
    for (int c = 0; c < 0x80; ++c) all_ascii += static_cast<char>(c);
    EXPECT_EQ(norm(all_ascii), reference_norm(all_ascii));
    for (int c = 0; c < 0x80; ++c) {
        const std::string text = std::string("Ab") + static_cast<char>(c) + "Cd";
        EXPECT_EQ(norm(text), reference_norm(text)) << "code point " << c;
        // The same text once it holds a non-ASCII letter, which takes the full path.
        EXPECT_EQ(norm(text + "é"), norm(text) + "e") << "code point " << c;
    }
}

TEST(SearchFold, EveryCodePointFoldsLikeIcuWholeStringNormalisation) {
    // Blocks of 64 consecutive code points, so that marks also meet their neighbours; each block once
    // after a capital letter, which matters for the final sigma.
    for (char32_t start = 0; start <= 0x10FFFF; start += 64) {
        std::u32string block;
        for (char32_t c = start; c < start + 64 && c <= 0x10FFFF; ++c) {
            if (c < 0xD800 || c > 0xDFFF) block += c;
        }
        if (block.empty()) continue;
        for (const std::string& text : {utf8_of(block), utf8_of(U"Σ" + block + U"Σ")}) {
            ASSERT_EQ(norm(text), reference_norm(text))
                << "block from U+" << std::hex << static_cast<unsigned>(start);
        }
    }
}

// Texts of 1 to `longest` characters drawn from `alphabet`, each folded as ICU's whole-string steps
// would fold it.
void expect_random_texts_fold_like_icu(const std::u32string& alphabet, unsigned seed, int rounds,
                                       int longest) {
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        std::u32string text;
        const int length = 1 + static_cast<int>(random() % static_cast<unsigned>(longest));
        for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        const std::string utf8 = utf8_of(text);
        ASSERT_EQ(norm(utf8), reference_norm(utf8)) << "seed " << seed << ", round " << round;
    }
}

TEST(SearchFold, RandomMixesFoldLikeIcuWholeStringNormalisation) {
    const std::u32string alphabet =
        U"aAzZ'- \t\n\u00A0\u3000œŒéÉçÇïİIiΣσςΟ\u0301\u0316\u0327\u034F\U0001D165\U0001D16D\u302E"
        U"\u1E09\u01D5\u0344\u0F73한\uAC00ǅ\u2126\u212B\u00C5ß.,’–😀\uFE0F";
    expect_random_texts_fold_like_icu(alphabet, 20240611, 3000, 24);
}

TEST(SearchFold, EveryCodePointBetweenLatinLettersFoldsLikeIcu) {
    // Each code point between accented letters, marks and white space, so that the table of Latin
    // letters, the ASCII runs and ICU meet at every boundary.
    for (char32_t start = 0; start <= 0x10FFFF; start += 64) {
        std::u32string text;
        for (char32_t c = start; c < start + 64 && c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            text += U"É";
            text += c;
            text += U"\u0327x\U0001D165Œ\u00A0";
            text += c;
            text += U"A'";
        }
        if (text.empty()) continue;
        const std::string utf8 = utf8_of(text);
        ASSERT_EQ(norm(utf8), reference_norm(utf8))
            << "block from U+" << std::hex << static_cast<unsigned>(start);
    }
}

TEST(SearchFold, RandomLatinMixesFoldLikeIcu) {
    // Without the capital sigma, so that no text takes the whole-text path.
    std::u32string alphabet = U"aAzZ09'- \t\n.,’–😀\u0301\u0316\u034F\U0001D165\U0001D16D\u3000\u2028İ한ǅ";
    for (char32_t c = 0x80; c < 0x250; ++c) alphabet += c;
    expect_random_texts_fold_like_icu(alphabet, 20261221, 5000, 40);
}

TEST(SearchFold, RandomMostlyAsciiTextsFoldLikeIcu) {
    // Long runs of ASCII, which the fold takes sixteen bytes at a time: words one space apart or
    // more, capitals, controls, apostrophes and hyphens anywhere in a block or at its edges.
    std::u32string alphabet;
    for (char32_t c = 0; c < 0x80; ++c) alphabet += c;
    alphabet += U"eeeeeeeeeeEEEaaaaaaRRRsssttt          ''--\t\t";
    alphabet += U"éŒ\u00A0\u0301";
    expect_random_texts_fold_like_icu(alphabet, 20261222, 4000, 120);
}

TEST(SearchFold, LongTextsStayCorrect) {
    std::string repeated, expected;
    while (repeated.size() < 100000) {
        repeated += "Crème brûlée d'Œufs\u00A0";
        expected += "creme brulee d oeufs ";
    }
    expected.pop_back();
    EXPECT_EQ(norm(repeated), expected);

    // 100,000 alternating marks: all removed, whatever their classes.
    std::u32string marks = U"x";
    for (int k = 0; k < 50000; ++k) marks += U"\u0301\u0316";
    EXPECT_EQ(norm(utf8_of(marks)), "x");

    // 100,000 alternating spacing marks: canonical order puts all of class 216 before class 226.
    std::u32string spacing = U"x", ordered = U"x";
    for (int k = 0; k < 50000; ++k) spacing += U"\U0001D16D\U0001D165";
    ordered += std::u32string(50000, U'\U0001D165') + std::u32string(50000, U'\U0001D16D');
    EXPECT_EQ(norm(utf8_of(spacing)), utf8_of(ordered));

    const std::string ascii(100000, 'A');
    EXPECT_EQ(norm(ascii), std::string(100000, 'a'));
}

TEST(SearchFold, SharedStepsKeepSeparatorsAndWhiteSpace) {
    // What the slug builds on: no separator replaced, no white space collapsed.
    EXPECT_EQ(lower_decomposed_without_marks("Œuf  d'É-té\t"), U"oeuf  d'e-te\t");
    EXPECT_EQ(lower_decomposed_without_marks("İ\xFF"), U"i\uFFFD");
    EXPECT_EQ(lower_decomposed_without_marks(""), U"");
}

}  // namespace
}  // namespace cuivrelle
