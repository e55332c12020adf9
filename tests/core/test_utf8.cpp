/*
 * Checks UTF-8 decoding, encoding and sanitizing with hand-written byte strings, a round trip over
 * the whole code space, and random bytes compared with ICU. One relation ties the three functions
 * together: sanitizing bytes must give the same result as decoding them and encoding the outcome.
 * The tests share only constant data, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <iterator>
#include <ostream>
#include <random>
#include <string>

#include "recipes/utf8.h"

namespace cuivrelle {
namespace {

constexpr char32_t FFFD = 0xFFFD;

TEST(Utf8, WellFormedTextDecodesAndComesBackUnchanged) {
    // The first and last code points of each encoding length, and a few everyday ones.
    const char32_t point_list[] = {0x0000, 0x007F, 0x0080, 0x00E9, 0x07FF,  0x0800,  0x20AC,
                                   0xD7FF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x1F34B, 0x10FFFF};
    // Built from a range because the list starts with U+0000, where a constructor taking only a
    // pointer would stop and give an empty string.
    const std::u32string points(std::begin(point_list), std::end(point_list));
    const char byte_list[] =
        "\x00\x7F\xC2\x80\xC3\xA9\xDF\xBF\xE0\xA0\x80\xE2\x82\xAC\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xEF\xBF"
        "\xBF"
        "\xF0\x90\x80\x80\xF0\x9F\x8D\x8B\xF4\x8F\xBF\xBF";
    // The explicit length keeps the leading NUL byte; the - 1 drops the terminator that sizeof
    // counts.
    const std::string bytes(byte_list, sizeof byte_list - 1);
    EXPECT_EQ(decode_utf8(bytes), points);
    EXPECT_EQ(encode_utf8(points), bytes);
    EXPECT_EQ(sanitize_utf8(bytes), bytes);
    EXPECT_EQ(sanitize_utf8("Crème brûlée"), "Crème brûlée");
    EXPECT_EQ(decode_utf8(""), U"");
    EXPECT_EQ(sanitize_utf8(""), "");
}

TEST(Utf8, EveryScalarValueRoundTrips) {
    std::u32string all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are left out because the encoder turns them into U+FFFD, which would not
        // decode back to the same value.
        if (c < 0xD800 || c > 0xDFFF) all += c;
    }
    const std::string bytes = encode_utf8(all);
    EXPECT_EQ(decode_utf8(bytes), all);
    EXPECT_EQ(sanitize_utf8(bytes), bytes);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct IllFormedCase {
    const char* name;
    std::string bytes;
    std::u32string decoded;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IllFormedCase.
void PrintTo(const IllFormedCase& c, std::ostream* os) {
    *os << c.name;
}

// One U+FFFD for each maximal ill-formed subpart, as the Unicode standard recommends.
class IllFormed : public ::testing::TestWithParam<IllFormedCase> {};

TEST_P(IllFormed, GivesOneReplacementPerMaximalSubpart) {
    const IllFormedCase& c = GetParam();
    EXPECT_EQ(decode_utf8(c.bytes), c.decoded);
    EXPECT_EQ(sanitize_utf8(c.bytes), encode_utf8(c.decoded));
}

// In "surrogate", ED accepts only 80 to 9F next, so A0 cannot continue it and all three bytes are
// replaced singly. In "unicode_example", F1 80 80 is cut short by E1 and gives one U+FFFD, as do
// E1 80 before C2 and C2 before 62. Literals are split before "A" because a hex escape swallows
// every hex digit that follows.
const IllFormedCase ILL_FORMED[] = {
    {"lone_continuation", "\x80", {FFFD}},
    {"continuations", "\x80\xBF", {FFFD, FFFD}},
    {"overlong_two_bytes", "\xC0\xAF", {FFFD, FFFD}},
    {"overlong_c1", "\xC1\xBF", {FFFD, FFFD}},
    {"overlong_three_bytes", "\xE0\x80\xAF", {FFFD, FFFD, FFFD}},
    {"overlong_four_bytes", "\xF0\x80\x80\xAF", {FFFD, FFFD, FFFD, FFFD}},
    {"surrogate", "\xED\xA0\x80", {FFFD, FFFD, FFFD}},
    {"beyond_10ffff", "\xF4\x90\x80\x80", {FFFD, FFFD, FFFD, FFFD}},
    {"lead_f5", "\xF5\x80\x80\x80", {FFFD, FFFD, FFFD, FFFD}},
    {"lead_ff", "\xFF", {FFFD}},
    {"truncated_two", "\xC3", {FFFD}},
    {"truncated_three", "\xE2\x82", {FFFD}},
    {"truncated_four", "\xF0\x9F\x8D", {FFFD}},
    {"truncated_before_ascii",
     "\xE2\x82"
     "A",
     {FFFD, U'A'}},
    {"truncated_before_lead", "\xF0\x9F\xC3\xA9", {FFFD, U'é'}},
    {"lead_then_lead", "\xC3\xC3\xA9", {FFFD, U'é'}},
    {"nul_kept", std::string("a\0\xFF", 3), {U'a', 0, FFFD}},
    // The example of the Unicode standard (table 3-8).
    {"unicode_example",
     "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
     {U'a', FFFD, FFFD, FFFD, U'b', FFFD, U'c', FFFD, FFFD, U'd'}},
};

INSTANTIATE_TEST_SUITE_P(Utf8, IllFormed, ::testing::ValuesIn(ILL_FORMED),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, EncodingReplacesWhatIsNotAScalarValue) {
    EXPECT_EQ(encode_utf8(U"a\xD800"
                          U"b"),
              "a\uFFFDb");
    // The last surrogate, the first value past U+10FFFF and the largest 32-bit value give one
    // replacement each.
    EXPECT_EQ(encode_utf8(std::u32string{0xDFFF, 0x110000, 0xFFFFFFFF}), "\uFFFD\uFFFD\uFFFD");
}

// ICU's decoder follows the same recommendation: random bytes must decode the same way.
std::u32string decode_with_icu(const std::string& bytes) {
    std::u32string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        UChar32 c = 0;
        // The macro advances i itself, by at least one byte, so the loop ends even on ill-formed
        // input.
        U8_NEXT_OR_FFFD(bytes.data(), i, bytes.size(), c);
        out += static_cast<char32_t>(c);
    }
    return out;
}

TEST(Utf8, RandomBytesDecodeLikeIcu) {
    // Bytes drawn mostly from the interesting edges: leads, continuation limits, ASCII.
    const unsigned char pool[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                  0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                  0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    // The fixed seed repeats the same sequence on each run, so a reported round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        // Lengths run from 0 to 11, so empty input is covered too.
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) bytes += static_cast<char>(pool[random() % sizeof pool]);
        const std::u32string expected = decode_with_icu(bytes);
        ASSERT_EQ(decode_utf8(bytes), expected) << "round " << round;
        ASSERT_EQ(sanitize_utf8(bytes), encode_utf8(expected)) << "round " << round;
    }
}

}  // namespace
}  // namespace cuivrelle
