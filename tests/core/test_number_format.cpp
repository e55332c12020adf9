/*
 * Checks the text that format_number_fr gives for a number, with its literal results compared
 * character by character. The double overload is tested first: two decimals below 10, one from 10
 * on, a whole number when the value lies less than 0.01 from one, trailing zeros stripped. The
 * text overload must read plain decimal notation, show it by the same rules and hand back other
 * texts untouched; read_plain_decimal, which does such reading, is tested by itself too. The last
 * test repeats a few cases under a changed global locale, which its fixture sets and puts back.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include "sheets/number_format.h"

namespace cuivrelle {
namespace {

struct NumberCase {
    double value;
    const char* expected;
};

// The order of the rules shows in the rows: 9.99 is less than 0.01 from 10 and becomes "10", while
// 9.985 is 0.015 away, stays below 10 and keeps two decimals. From 10 on one decimal is left, so
// 12.04 rounds to 12.0 and prints "12".
TEST(NumberFormat, DisplayTable) {
    const NumberCase table[] = {
        {8, "8"},        {500, "500"},    {1.5, "1,5"},        {2.25, "2,25"}, {1.0 / 3.0, "0,33"},
        {2.675, "2,67"},                   // the double lies just below 2.675
        {0.125, "0,12"},                   // exact halfway case, even digit
        {1.005, "1"},    {1.01, "1,01"},   // just above 0.01 from 1 in double precision
        {9.99, "10"},                      // just below 0.01 from 10 in double precision
        {9.985, "9,98"}, {10.25, "10,2"},  // exact halfway case, even digit
        {12.04, "12"},   {99.96, "100"},  {1234.56, "1234,6"}, {-1.5, "-1,5"}, {-0.004, "0"},
    };
    for (const auto& c : table) EXPECT_EQ(format_number_fr(c.value), c.expected) << c.value;
}

// The 0.01 limit is strict: 0.009 prints "0", although rounding to two decimals would give 0,01,
// and 0.01 itself keeps its decimals. A result of zero has no minus sign, whether it comes from
// -0.0 or -0.009. 4503599627370497 is 2^52 + 1, where doubles have no fractional part left, so its
// last digit must come out intact.
TEST(NumberFormat, WholeNumbersAndTheirNeighbourhood) {
    const NumberCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.009, "0"},
        {-0.009, "0"},
        {0.01, "0,01"},
        {-0.01, "-0,01"},
        {-1.0, "-1"},
        {-7.996, "-8"},
        {9.994, "10"},
        {9.95, "9,95"},
        {1e22, "10000000000000000000000"},
        {-123456789.0, "-123456789"},
        {4503599627370497.0, "4503599627370497"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_number_fr(c.value), c.expected) << c.value;
}

// Rounding looks at the binary value, not at the decimal literal. 0.625 is exact in binary and
// halfway between 0.62 and 0.63, so the even 2 wins; 10.35 is stored slightly low and goes down to
// 10.3 without being a tie. Adding a half and truncating would fail the exact ties that go down.
TEST(NumberFormat, RoundsFromTheExactBinaryValueWithTiesToEven) {
    const NumberCase cases[] = {
        // Exact halves: the even digit wins.
        {0.375, "0,38"},
        {0.625, "0,62"},
        {0.875, "0,88"},
        {10.75, "10,8"},
        {-0.125, "-0,12"},
        {-10.25, "-10,2"},
        // Not halves once in binary: 10.05 lies above, 10.35 below.
        {10.05, "10,1"},
        {10.35, "10,3"},
        {-9.985, "-9,98"},
        // Zeros stripped after rounding.
        {0.5, "0,5"},
        {2.101, "2,1"},
        {0.985, "0,98"},  // 0.98499999..., and 0.015 away from 1
        {19.96, "20"},
        {1000.04, "1000"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_number_fr(c.value), c.expected) << c.value;
}

TEST(NumberFormat, HugeValuesPrintAllTheirDigits) {
    // The exact decimal value of the double nearest to 1e300.
    const std::string exact_1e300 =
        "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864"
        "043"
        "7044438328838781769425232353604305756447921847867069828483872009265758037378302337947880900593689532"
        "34"
        "970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160";
    EXPECT_EQ(format_number_fr(1e300), exact_1e300);
    // The sign is put before the same digits: the size of the number changes nothing in how a
    // negative is written.
    EXPECT_EQ(format_number_fr(-1e300), "-" + exact_1e300);
    const std::string max = format_number_fr(DBL_MAX);
    // DBL_MAX is about 1.8e308, hence 309 digits before any comma.
    EXPECT_EQ(max.size(), 309u);
    EXPECT_EQ(max.substr(0, 17), "17976931348623157");
    // No exponent, comma or thousands separator may slip in among the digits.
    EXPECT_EQ(max.find_first_not_of("0123456789"), std::string::npos);
}

// The sign counts for infinity but is dropped for a NaN, whose sign bit has no meaning for the
// reader.
TEST(NumberFormat, InfinitiesAndNotANumberGetFrenchWords) {
    EXPECT_EQ(format_number_fr(std::numeric_limits<double>::infinity()), "∞");
    EXPECT_EQ(format_number_fr(-std::numeric_limits<double>::infinity()), "-∞");
    EXPECT_EQ(format_number_fr(std::numeric_limits<double>::quiet_NaN()), "indéfini");
    EXPECT_EQ(format_number_fr(-std::numeric_limits<double>::quiet_NaN()), "indéfini");
}

struct TextCase {
    const char* text;
    const char* expected;
};

// A text goes through the nearest double, so "2.675" gives 2,67 just as the number does. A leading
// plus, leading zeros and a missing digit group on one side of the point are accepted.
TEST(NumberFormat, TextsInPlainDecimalNotationAreRead) {
    const TextCase cases[] = {
        {"8", "8"},
        {"1.5", "1,5"},
        {"-1.5", "-1,5"},
        {"+2.5", "2,5"},
        {"0.125", "0,12"},
        {"2.675", "2,67"},
        {"-0.004", "0"},
        {"-0", "0"},
        {"007", "7"},
        {"1.50", "1,5"},
        {"5.", "5"},
        {".5", "0,5"},
        {"1234.56", "1234,6"},
        {"3.14159265358979323846264338327950288", "3,14"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_number_fr(std::string_view(c.text)), c.expected) << c.text;
}

// 1 followed by 400 zeros exceeds the largest double and becomes infinity with its sign. The tiny
// text is 1e-401, under the smallest positive double, and becomes zero, without a minus even when
// one was typed.
TEST(NumberFormat, TextsOutsideTheDoubleRange) {
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(format_number_fr(std::string_view(huge)), "∞");
    // The view points into a temporary string, which lives until the end of this full expression;
    // storing the view in a variable would leave it dangling.
    EXPECT_EQ(format_number_fr(std::string_view("-" + huge)), "-∞");
    const std::string tiny = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(format_number_fr(std::string_view(tiny)), "0");
    EXPECT_EQ(format_number_fr(std::string_view("-" + tiny)), "0");
}

// Exponents, "inf" and "nan" are refused although common number parsers take them, and so are
// surrounding spaces and digits followed by letters. One sign at most is allowed, and at least one
// digit is needed.
TEST(NumberFormat, OtherTextsComeBackUnchanged) {
    for (const char* text :
         {"1,5",   "",      "-",    "+",     ".",        "-.",  "+-1",   "--1",  "1e5",
          "1E5",   "1e300", "inf",  "-inf",  "Infinity", "nan", "NaN",   " 1.5", "1.5 ",
          "1 000", "1.5.2", "0x1A", "12abc", "½",        "١٢",  "1_000", "six",  "1.5\n"}) {
        // The quotes in the failure message make an empty text or a trailing space visible.
        EXPECT_EQ(format_number_fr(std::string_view(text)), text) << '"' << text << '"';
    }
}

TEST(NumberFormat, ReadPlainDecimal) {
    // The results are optionals: comparing with a number also checks that there is one. Exact
    // equality holds because the literal and the text must give the same nearest double.
    EXPECT_EQ(read_plain_decimal("2.25"), 2.25);
    EXPECT_EQ(read_plain_decimal("-0.1"), -0.1);
    EXPECT_EQ(read_plain_decimal("+.5"), 0.5);
    EXPECT_EQ(read_plain_decimal("1e3"), std::nullopt);
    EXPECT_EQ(read_plain_decimal("1,5"), std::nullopt);
    EXPECT_EQ(read_plain_decimal(""), std::nullopt);
}

// A French C++ global locale: decimal comma and grouped thousands. Streams created under it would
// print "1 234,56"; the display must not change.
struct FrenchPunctuation : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return ' '; }
    // The character of value 3, not the digit '3': groups of three counted from the right, the
    // last size repeating, as in 1 234 567.
    std::string do_grouping() const override { return "\3"; }
};

class NumberFormatUnderAnotherLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // The locale takes ownership of the facet, so nothing deletes it here. The call returns
        // the locale it replaces, which is kept for TearDown.
        previous_ = std::locale::global(std::locale(std::locale::classic(), new FrenchPunctuation));
    }
    // Runs after a failed expectation too; without it the tests that follow in the same process
    // would inherit the comma and the grouping.
    void TearDown() override { std::locale::global(previous_); }

private:
    std::locale previous_;
};

TEST_F(NumberFormatUnderAnotherLocale, OutputAndReadingIgnoreIt) {
    EXPECT_EQ(format_number_fr(1234.56), "1234,6");
    EXPECT_EQ(format_number_fr(123456.0), "123456");
    EXPECT_EQ(format_number_fr(2.25), "2,25");
    EXPECT_EQ(format_number_fr(std::string_view("1.5")), "1,5");
    EXPECT_EQ(format_number_fr(std::string_view("1,5")), "1,5");
}

}  // namespace
}  // namespace cuivrelle
