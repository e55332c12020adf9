// The removal of what interrupted exports left in a folder, and of nothing else.
#include "export/export_leftovers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "support/temp_appdata.h"

namespace {

namespace fs = std::filesystem;
using cuivrelle::is_export_leftover_name;
using cuivrelle::remove_export_leftovers;
using cuivrelle::testing::write_file;

// A temporary name is a full file name followed by a dot and exactly six ASCII letters or digits.
// The two lists fix that rule from both sides, so a change to the matcher has to keep both. A
// wrong match here could delete a user's file.
TEST(ExportLeftovers, KnowsTheTemporaryNamesOfTheExport) {
    // With its leading dot and the "é", which takes two bytes in UTF-8, this stem gives a name
    // beyond 128 bytes that still ends in ".pdf" before the suffix, so length alone does not rule
    // a name out.
    const std::string long_stem(120, 'a');
    for (const std::string& name : std::vector<std::string>{
             "recette.pdf.AbC123", "Pain_d'épices.pdf.000000", "x.PDF.zzzzzz", ".recette.pdf.xY9z0Q",
             ". .pdf.aaaaaa", "." + long_stem + "é.pdf.aB3dE6",
             // An earlier version cut long names to 128 bytes before its suffix.
             "." + std::string(128, 'b') + ".Qw3rTy", "." + std::string(125, 'b') + ".Qw3rTy"}) {
        EXPECT_TRUE(is_export_leftover_name(name)) << name;
    }
    // Each name breaks one rule: a suffix of five or seven characters, a hyphen or an "é" in it,
    // no dot before it, no stem before ".pdf", or another extension. Without ".pdf", only a hidden
    // name whose cut part has 125 to 128 bytes passes, so 124, 129 and the undotted 128 are
    // refused.
    for (const std::string& name : std::vector<std::string>{
             "recette.pdf", ".recette.pdf", "recette.pdf.AbC12", "recette.pdf.AbC1234", "recette.pdf.AbC-23",
             "recette.pdf.AbC12é", "recette.pdfAbC123", ".pdf.AbC123", "..pdf.AbC123x", "notes.txt.AbC123",
             ".notes.txt.AbC123", ".config", ".recette.pdf.swp", "." + std::string(124, 'b') + ".Qw3rTy",
             "." + std::string(129, 'b') + ".Qw3rTy", std::string(128, 'b') + ".Qw3rTy", ".AbC123", ""}) {
        EXPECT_FALSE(is_export_leftover_name(name)) << name;
    }
}

class ExportLeftoversRemoval : public ::testing::Test {
protected:
    void SetUp() override { dir_ = cuivrelle::testing::make_temp_dir("cuivrelle-leftovers"); }
    void TearDown() override {
        // The error code keeps a failed clean-up from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The order of a directory iteration is unspecified, so the names are sorted here and the
    // expected lists must be sorted too before they are compared.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Sets the modification time to now minus the given minutes, so a negative value puts the file
    // in the future. Call it after the last write, which would otherwise make the file young
    // again. The assertion leaves only this helper, not the test that called it.
    void age(const fs::path& path, std::chrono::minutes by) const {
        std::error_code ec;
        fs::last_write_time(path, fs::file_time_type::clock::now() - by, ec);
        ASSERT_FALSE(ec) << path;
    }

    fs::path dir_;
};

TEST_F(ExportLeftoversRemoval, RemovesOnlyOldPlainFilesThatHoldTheStartOfAPdf) {
    using std::chrono::minutes;
    struct Case {
        const char* name;  // a leftover's name, each different
        std::function<void(const fs::path&)> make;
        bool removed;
    };
    // Builds a maker that runs later, once the path is known. The bytes and the age are captured
    // by value because the arguments are gone by then.
    const auto file = [this](std::string bytes, minutes old) {
        return [this, bytes, old](const fs::path& path) {
            write_file(path, bytes);
            age(path, old);
        };
    };
    const std::string pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Font";
    // A file goes only when its name, age, content and kind all agree. Six minutes is old enough
    // and one minute is not, so the limit lies between them. Content counts as ours when it is
    // empty, cut within the expected start ("%PD") or begins with it; "%PDF-1.7" differs from
    // "%PDF-1.4" and stays.
    const std::vector<Case> cases = {
        {"whole.pdf.aaaaa1", file(pdf, minutes(60)), true},
        {".hidden.pdf.aaaaa2", file(pdf, minutes(60)), true},
        {"empty.pdf.aaaaa3", file("", minutes(60)), true},
        {"cut.pdf.aaaaa4", file("%PD", minutes(60)), true},
        {"just_old_enough.pdf.aaaaa5", file(pdf, minutes(6)), true},
        {"young.pdf.bbbbb1", file(pdf, minutes(1)), false},
        {"future.pdf.bbbbb2", file(pdf, minutes(-60)), false},
        {"other_bytes.pdf.bbbbb3", file("%PDF-1.7 written by someone else", minutes(60)), false},
        {"text.pdf.bbbbb4", file("notes du jour", minutes(60)), false},
        {"folder.pdf.bbbbb5",
         [this](const fs::path& path) {
             fs::create_directory(path);
             age(path, minutes(60));
         },
         false},
        {"link.pdf.bbbbb6",
         [this, &pdf](const fs::path& path) {
             // The target is old and holds the right bytes, so a check that followed the link
             // would take it for a leftover. The relative target resolves from the link's own
             // folder.
             write_file(dir_ / "pointed_at", pdf);
             age(dir_ / "pointed_at", minutes(60));
             fs::create_symlink("pointed_at", path);
         },
         false},
        {"hard_link.pdf.bbbbb7",
         [this, &pdf](const fs::path& path) {
             // Both names lead to the same old file with the right bytes. Its second name is what
             // marks it as more than a leftover.
             write_file(dir_ / "first_name", pdf);
             age(dir_ / "first_name", minutes(60));
             fs::create_hard_link(dir_ / "first_name", path);
         },
         false},
        {"pipe.pdf.bbbbb8",
         [this](const fs::path& path) {
             // Opening a pipe for reading normally waits for a writer, so a removal that opened it
             // before checking its kind could hang here.
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
             age(path, minutes(60));
         },
         false},
    };
    // These two are made by the link cases beside their links. Neither has a leftover's name, so
    // both must survive.
    std::vector<std::string> kept = {"first_name", "pointed_at"};
    for (const Case& c : cases) {
        c.make(dir_ / c.name);
        if (!c.removed) kept.push_back(c.name);
    }
    std::sort(kept.begin(), kept.end());

    remove_export_leftovers(dir_);
    EXPECT_EQ(entries(), kept);
    // Listing the names would not show a target emptied through its link, so its content is
    // checked as well.
    EXPECT_EQ(cuivrelle::testing::read_file(dir_ / "pointed_at"), pdf);
}

// The JSON export of earlier versions left "<name>.json.XXXXXX"; only what it wrote goes.
TEST_F(ExportLeftoversRemoval, TheJsonExportsLeftoversGoWhenTheyHoldItsStart) {
    EXPECT_TRUE(is_export_leftover_name("mes_recettes.json.AbC123"));
    EXPECT_TRUE(is_export_leftover_name("Tarte.JSON.zzzzzz"));
    // Unlike the PDF names, a JSON name with a leading dot is not recognised.
    EXPECT_FALSE(is_export_leftover_name(".mes_recettes.json.AbC123"));
    EXPECT_FALSE(is_export_leftover_name("mes_recettes.json"));
    const auto old = std::chrono::minutes(60);
    const std::vector<std::pair<std::string, std::string>> removed = {
        {"mes_recettes.json.AbC123", "{\n  \"@context\": [\n    \"https://schema.org\""},
        {"coupe.json.AbC124", "{\n  \"@con"},
        {"vide.json.AbC125", ""},
    };
    // The expected start depends on the extension and is compared byte for byte: the same context
    // written compactly does not match, nor do PDF bytes under a JSON name.
    const std::vector<std::pair<std::string, std::string>> kept = {
        {"autre.json.AbC126", "{\"@context\":\"https://schema.org\"}"},  // not written by the program
        {"notes.json.AbC127", "[1, 2, 3]"},
        {"pdf_en_json.json.AbC128", "%PDF-1.4"},
    };
    for (const auto& [name, bytes] : removed) {
        write_file(dir_ / name, bytes);
        age(dir_ / name, old);
    }
    std::vector<std::string> expected;
    for (const auto& [name, bytes] : kept) {
        write_file(dir_ / name, bytes);
        age(dir_ / name, old);
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    remove_export_leftovers(dir_);
    EXPECT_EQ(entries(), expected);
}

TEST_F(ExportLeftoversRemoval, LeavesTheFilesOfOtherUsers) {
    // Name, content and age all qualify for removal, so only the owner can be what keeps this
    // file.
    const fs::path path = dir_ / "recette.pdf.AbC123";
    write_file(path, "%PDF-1.4\n");
    age(path, std::chrono::minutes(60));
    // Only the superuser can give a file away; cook is the ordinary user of this machine.
    if (::geteuid() != 0 || ::chown(path.c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "files can be given to another user only by the superuser";
    }
    remove_export_leftovers(dir_);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(ExportLeftoversRemoval, AFolderThatCannotBeReadIsLeftAlone) {
    // Neither an absent folder nor a plain file given as the folder may raise an exception, since
    // one escaping here would fail the test.
    remove_export_leftovers(dir_ / "absent");
    const fs::path file = dir_ / "fichier";
    write_file(file, "x");
    remove_export_leftovers(file);
    EXPECT_TRUE(fs::exists(file));
}

}  // namespace
