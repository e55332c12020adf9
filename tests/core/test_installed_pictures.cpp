// The pictures and the note installed with the program are committed files, drawn once by
// tools/make_pictures. A truncated or resized picture would only show at run time, as a blank or badly
// placed image, so the files themselves are checked here, without Qt: the PNG is read chunk by chunk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cuivrelle {
namespace {

const std::filesystem::path kPictureDir = std::filesystem::path(CUIVRELLE_SOURCE_DIR) / "images_recettes";

// The window scales pictures down to cover the card under its band; the dish is laid out for this size.
constexpr std::uint32_t kPictureWidth = 2400;
constexpr std::uint32_t kPictureHeight = 1500;
// Committed files: a picture drawn with noise over large areas grows past this and bloats the repository.
constexpr std::uintmax_t kMaxPictureBytes = 1'500'000;

std::vector<unsigned char> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t big_endian32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
}

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Walks the chunks of a PNG: the signature, IHDR first with its 13 bytes, then every chunk whole, and IEND
// as the very last bytes of the file. Returns why the file is not such a PNG, or nothing.
std::optional<std::string> check_png(const std::vector<unsigned char>& bytes, PngSize& size) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) {
        return "no PNG signature";
    }
    std::size_t at = 8;
    bool first = true;
    while (true) {
        if (bytes.size() - at < 12) {
            return "truncated chunk at byte " + std::to_string(at);
        }
        const std::uint32_t length = big_endian32(bytes, at);
        const std::string type(bytes.begin() + std::ptrdiff_t(at + 4),
                               bytes.begin() + std::ptrdiff_t(at + 8));
        if (length > bytes.size() - at - 12) {
            return "chunk " + type + " runs past the end of the file";
        }
        if (first) {
            if (type != "IHDR" || length != 13) {
                return "first chunk is " + type + ", not a 13-byte IHDR";
            }
            size.width = big_endian32(bytes, at + 8);
            size.height = big_endian32(bytes, at + 12);
            first = false;
        }
        at += 12 + length;
        if (type == "IEND") {
            if (length != 0) {
                return "IEND carries data";
            }
            if (at != bytes.size()) {
                return std::to_string(bytes.size() - at) + " bytes after IEND";
            }
            return std::nullopt;
        }
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no stray continuation bytes.
bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t code = 0;
        std::uint32_t min = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xe0) == 0xc0) {
            extra = 1, code = lead & 0x1f, min = 0x80;
        } else if ((lead & 0xf0) == 0xe0) {
            extra = 2, code = lead & 0x0f, min = 0x800;
        } else if ((lead & 0xf8) == 0xf0) {
            extra = 3, code = lead & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i <= std::size_t(extra)) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3f);
        }
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
        i += std::size_t(extra) + 1;
    }
    return true;
}

// A text for people: no control characters other than line ends and tabs, which would hint at a binary
// file or a wrong encoding saved under the name.
bool has_only_text_controls(std::string_view text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n' && c != '\r' && c != '\t') || u == 0x7f) {
            return false;
        }
    }
    return true;
}

class InstalledPictures : public ::testing::TestWithParam<const char*> {};

TEST_P(InstalledPictures, IsAWholePngOfTheCanvasSize) {
    const std::filesystem::path path = kPictureDir / GetParam();
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    const std::vector<unsigned char> bytes = read_bytes(path);
    PngSize size;
    const std::optional<std::string> problem = check_png(bytes, size);
    ASSERT_FALSE(problem.has_value()) << path << ": " << *problem;
    EXPECT_EQ(size.width, kPictureWidth) << path;
    EXPECT_EQ(size.height, kPictureHeight) << path;
    EXPECT_LE(bytes.size(), kMaxPictureBytes) << path;
}

INSTANTIATE_TEST_SUITE_P(, InstalledPictures,
                         ::testing::Values("creme_patissiere.png", "croissants_au_beurre.png",
                                           "mille_feuille.png", "pain_d_epices_traditionnel.png",
                                           "poulet_basquaise.png", "plat_representatif.png"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

// The reader above must reject what it is meant to catch, or the picture tests prove nothing. Each case
// damages a real installed picture in one way.
struct Damage {
    const char* what;
    void (*apply)(std::vector<unsigned char>&);
};

class InstalledPicturesReader : public ::testing::TestWithParam<Damage> {};

TEST_P(InstalledPicturesReader, RejectsDamagedFile) {
    std::vector<unsigned char> bytes = read_bytes(kPictureDir / "plat_representatif.png");
    ASSERT_GT(bytes.size(), 100u);
    PngSize size;
    ASSERT_FALSE(check_png(bytes, size).has_value()) << "the undamaged file must pass";
    GetParam().apply(bytes);
    EXPECT_TRUE(check_png(bytes, size).has_value()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    , InstalledPicturesReader,
    ::testing::Values(Damage{"signature altered", [](std::vector<unsigned char>& b) { b[1] = 'J'; }},
                      Damage{"empty file", [](std::vector<unsigned char>& b) { b.clear(); }},
                      Damage{"IEND cut off", [](std::vector<unsigned char>& b) { b.resize(b.size() - 12); }},
                      Damage{"cut in the middle",
                             [](std::vector<unsigned char>& b) { b.resize(b.size() / 2); }},
                      Damage{"bytes after IEND", [](std::vector<unsigned char>& b) { b.push_back(0); }},
                      Damage{"IHDR renamed", [](std::vector<unsigned char>& b) { b[12] = 'X'; }},
                      Damage{"IHDR length wrong", [](std::vector<unsigned char>& b) { b[11] = 14; }}),
    [](const ::testing::TestParamInfo<Damage>& info) {
        std::string name;
        for (const char c : std::string(info.param.what)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

void append_chunk(std::vector<unsigned char>& bytes, std::string_view type,
                  const std::vector<unsigned char>& data) {
    const auto length = std::uint32_t(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<unsigned char>(length >> shift));
    }
    bytes.insert(bytes.end(), type.begin(), type.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), 4, 0);  // the CRC, which the reader does not check
}

TEST(InstalledPicturesHeader, SizeComesFromIhdrNotFromTheFile) {
    std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    append_chunk(bytes, "IHDR", {0, 0, 0x09, 0x60, 0, 0, 0x05, 0xdc, 8, 2, 0, 0, 0});
    append_chunk(bytes, "IDAT", std::vector<unsigned char>(5, 0));
    append_chunk(bytes, "IEND", {});
    PngSize size;
    const std::optional<std::string> problem = check_png(bytes, size);
    ASSERT_FALSE(problem.has_value()) << *problem;
    EXPECT_EQ(size.width, 2400u);
    EXPECT_EQ(size.height, 1500u);

    // Width and height swapped must be seen as such, not as a match.
    std::swap_ranges(bytes.begin() + 16, bytes.begin() + 20, bytes.begin() + 20);
    ASSERT_FALSE(check_png(bytes, size).has_value());
    EXPECT_EQ(size.width, 1500u);
    EXPECT_EQ(size.height, 2400u);
}

TEST(InstalledPicturesNote, IsUtf8TextThatNamesTheMenuEntry) {
    const std::filesystem::path path = kPictureDir / "README_PHOTOS.txt";
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    const std::vector<unsigned char> bytes = read_bytes(path);
    const std::string text(bytes.begin(), bytes.end());
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(is_valid_utf8(text));
    EXPECT_TRUE(has_only_text_controls(text));
    EXPECT_FALSE(text.starts_with("\xef\xbb\xbf")) << "no byte-order mark: it shows as a stray character";
    // Users find the exact name of a photo through this menu entry, so the note must name it as the menu
    // does.
    EXPECT_NE(text.find("Afficher le nom de fichier attendu"), std::string::npos);
    EXPECT_NE(text.find("Choisir une photo pour cette recette\u2026"), std::string::npos);
    // And it must name the picture that stands in for recipes without a photo.
    EXPECT_NE(text.find("plat_representatif.png"), std::string::npos);
}

TEST(InstalledPicturesNote, Utf8CheckRejectsBrokenText) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    const Case cases[] = {
        {"plain ascii", true},
        {"Cr\xc3\xa8me p\xc3\xa2tissi\xc3\xa8re \xc2\xab \xc5\x93 \xc2\xbb", true},
        {"\xf0\x9f\x8d\xb0", true},
        {"Cr\xe8me", false},          // Latin-1 saved as is
        {"\xc3", false},              // cut in the middle of a character
        {"\xc0\xaf", false},          // overlong '/'
        {"\xed\xa0\x80", false},      // surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},              // lone continuation byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_valid_utf8(c.text), c.valid) << ::testing::PrintToString(std::string(c.text));
    }
}

}  // namespace
}  // namespace cuivrelle
