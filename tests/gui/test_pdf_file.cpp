// The PDF file as the export writes it: whole or not at all, over an existing file without changing
// what the user had set on it, and with nothing left beside it.
#include "export/pdf_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "export/pdf_writer.h"
#include "support/temp_appdata.h"

namespace {

namespace fs = std::filesystem;
using cuivrelle::build_basic_pdf;
using cuivrelle::PdfError;
using cuivrelle::testing::read_file;
using cuivrelle::testing::write_file;

// On POSIX the path's bytes pass through unchanged and are read as UTF-8, so a name such as "Bœuf"
// survives.
QString qpath(const fs::path& path) {
    return QString::fromStdString(path.string());
}

void write_pdf(const fs::path& path, const std::string& text) {
    cuivrelle::write_basic_pdf(qpath(path), text);
}

// Directory order is unspecified, hence the sort. Hidden names are listed too, so a temporary file
// left behind breaks the comparison; subfolders are not entered.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Follows links, so a link gives the mode of its file. The mask 07777 drops the file type and
// keeps the permission bits.
mode_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Where permissions do not bind (the superuser), a protected file or folder cannot be made.
bool write_protected(const fs::path& path) {
    // Asks the system instead of reading the mode bits: for the superuser a file of mode 0400
    // still counts as writable, and the test can then be skipped.
    return ::access(path.c_str(), W_OK) != 0;
}

class PdfFile : public ::testing::Test {
protected:
    void SetUp() override { dir_ = cuivrelle::testing::make_temp_dir("cuivrelle-pdf"); }
    // Gives the owner full rights back first, since nothing can be removed from a folder left
    // read-only by a test. Errors go into ec, so cleaning up throws nothing.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ec)) {
            // Changing permissions follows links, so a link is passed over and its target left as
            // it is.
            if (!entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(dir_, ec);
    }

    // Expects the write to fail with a French description that names the target.
    static std::string failure_of(const fs::path& target, const std::string& text) {
        // Other exceptions go through to the test. When nothing is thrown, the failure is recorded
        // and the empty text returned also fails the caller's check on the cause.
        try {
            write_pdf(target, text);
        } catch (const PdfError& e) {
            EXPECT_THAT(e.what(),
                        ::testing::StartsWith("le fichier « " + target.string() + " » n'a pas pu être"));
            return e.what();
        }
        ADD_FAILURE() << "no error for " << target;
        return {};
    }

    fs::path dir_;
};

TEST_F(PdfFile, WritesTheBuiltBytesAndNothingElse) {
    const fs::path target = dir_ / "Bœuf_bourguignon.pdf";
    write_pdf(target, "Bœuf (à la)\nligne 2");
    EXPECT_EQ(read_file(target), build_basic_pdf("Bœuf (à la)\nligne 2"));
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"Bœuf_bourguignon.pdf"});

    // Over an existing, longer file: replaced whole.
    write_file(target, std::string(10000, 'z'));
    // Writing in place without truncating would leave a tail of "z" after the short PDF; comparing
    // the whole content rules that out.
    write_pdf(target, "court");
    EXPECT_EQ(read_file(target), build_basic_pdf("court"));
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"Bœuf_bourguignon.pdf"});
}

TEST_F(PdfFile, WritesIntoTheWorkingFolderForABareName) {
    const fs::path previous = fs::current_path();
    // A bare name has no parent folder to write beside. The working folder belongs to the whole
    // process, so it is put back before the checks.
    fs::current_path(dir_);
    write_pdf("nu.pdf", "x");
    fs::current_path(previous);
    EXPECT_EQ(read_file(dir_ / "nu.pdf"), build_basic_pdf("x"));
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"nu.pdf"});
}

TEST_F(PdfFile, NewFileGetsOrdinaryPermissions) {
    // The umask must be applied to 0666: 022 gives 0644, 027 gives 0640 and 0 gives 0666. A
    // temporary file created as 0600, as mkstemp does, would fail here if its mode were kept.
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        const mode_t previous = ::umask(mask);
        // The number is written in decimal, so mask 022 names the file "mask18.pdf".
        const fs::path target = dir_ / ("mask" + std::to_string(mask) + ".pdf");
        write_pdf(target, "x");
        ::umask(previous);
        EXPECT_EQ(mode_of(target), 0666 & ~mask);
    }
}

TEST_F(PdfFile, ExistingFileKeepsItsPermissions) {
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0666}}) {
        SCOPED_TRACE(mode);
        const fs::path target = dir_ / ("mode" + std::to_string(mode) + ".pdf");
        write_file(target, "ancien");
        // Set by chmod, which ignores the umask, so the starting mode is exact. With a usual umask
        // of 022, a new file would get 0644, which is none of these four modes: the old file's
        // mode has to be carried over.
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        write_pdf(target, "nouveau");
        EXPECT_EQ(read_file(target), build_basic_pdf("nouveau"));
        EXPECT_EQ(mode_of(target), mode);
    }
}

TEST_F(PdfFile, SymbolicLinkStaysALinkAndItsFileIsReplaced) {
    // A link in one folder to a file in another, through a second link, with relative targets.
    fs::create_directories(dir_ / "recettes");
    fs::create_directories(dir_ / "bureau");
    const fs::path file = dir_ / "recettes" / "tatin.pdf";
    write_file(file, "ancien");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    // A relative target is resolved from the link's own folder: raccourci.pdf leads to lien.pdf,
    // then to recettes/tatin.pdf.
    fs::create_symlink("../recettes/tatin.pdf", dir_ / "bureau" / "lien.pdf");
    fs::create_symlink("lien.pdf", dir_ / "bureau" / "raccourci.pdf");

    for (const char* name : {"lien.pdf", "raccourci.pdf"}) {
        SCOPED_TRACE(name);
        // The link's name serves as the text, so the second pass cannot succeed on the bytes of
        // the first.
        write_pdf(dir_ / "bureau" / name, name);
        EXPECT_TRUE(fs::is_symlink(dir_ / "bureau" / "lien.pdf"));
        EXPECT_TRUE(fs::is_symlink(dir_ / "bureau" / "raccourci.pdf"));
        EXPECT_EQ(fs::read_symlink(dir_ / "bureau" / "lien.pdf"), "../recettes/tatin.pdf");
        EXPECT_EQ(fs::read_symlink(dir_ / "bureau" / "raccourci.pdf"), "lien.pdf");
        EXPECT_EQ(read_file(file), build_basic_pdf(name));
        EXPECT_EQ(mode_of(file), 0600u);
        // Both folders are listed, as a temporary file could be left beside the link or beside the
        // real file.
        EXPECT_EQ(entries(dir_ / "recettes"), std::vector<std::string>{"tatin.pdf"});
        EXPECT_EQ(entries(dir_ / "bureau"), (std::vector<std::string>{"lien.pdf", "raccourci.pdf"}));
    }
}

TEST_F(PdfFile, TargetThatIsAFolderIsLeftAlone) {
    const fs::path target = dir_ / "dossier.pdf";
    fs::create_directory(target);
    write_file(target / "dedans.txt", "contenu");
    EXPECT_THAT(failure_of(target, "texte"), ::testing::HasSubstr("ce nom est celui d'un dossier"));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(read_file(target / "dedans.txt"), "contenu");
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"dossier.pdf"});
    EXPECT_EQ(entries(target), std::vector<std::string>{"dedans.txt"});
}

TEST_F(PdfFile, MissingFolderIsSaidInFrench) {
    const fs::path target = dir_ / "absent" / "recette.pdf";
    EXPECT_THAT(failure_of(target, "texte"), ::testing::HasSubstr("le dossier n'existe pas"));
    // The missing folder must not be created on the way to the error.
    EXPECT_TRUE(entries(dir_).empty());
}

// A write that the system refuses halfway: the file-size limit binds the superuser too.
TEST_F(PdfFile, FailedWriteKeepsTheOldBytesAndLeavesNoTemporaryFile) {
    const fs::path target = dir_ / "recette.pdf";
    const std::string before = build_basic_pdf("ancienne version");
    write_file(target, before);
    std::string long_text;
    for (int i = 0; i < 400; ++i) long_text += "Une ligne de la nouvelle version, assez longue.\n";
    // The PDF must be over twice the 4096-byte limit set below, so that the write is cut partway.
    // The text alone has 400 lines of 48 bytes, or 19200.
    ASSERT_GT(build_basic_pdf(long_text).size(), 8192u);

    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error instead.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered, so an ordinary user can raise it again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept for later, so that the limit and the signal handler are restored before the checks. It
    // stays empty if nothing is thrown, and then fails the first of them.
    std::string message;
    try {
        write_pdf(target, long_text);
    } catch (const PdfError& e) {
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_handler);

    EXPECT_THAT(message, ::testing::StartsWith("le fichier « " + target.string() + " » n'a pas pu être"));
    EXPECT_EQ(read_file(target), before);
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"recette.pdf"});
}

TEST_F(PdfFile, ProtectedFolderOrFileKeepsTheOldBytes) {
    struct Case {
        const char* name;
        bool folder_read_only;
        bool file_read_only;
        const char* cause;
    };
    for (const Case& c : {Case{"read-only folder", true, false, "le dossier est protégé en écriture"},
                          Case{"read-only file", false, true, "le fichier est protégé en écriture"}}) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        fs::create_directory(folder);
        const fs::path target = folder / "recette.pdf";
        const std::string before = build_basic_pdf("ancienne version");
        write_file(target, before);
        // The folder stays writable here, so replacing the file by a rename would succeed; the
        // file's own protection has to be respected.
        if (c.file_read_only) fs::permissions(target, fs::perms::owner_read);
        // Read and execute rights remain, so the folder can still be listed and the old file read.
        if (c.folder_read_only) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        if (!write_protected(c.file_read_only ? target : folder)) {
            GTEST_SKIP() << "this user writes where permissions forbid it (root)";
        }

        EXPECT_THAT(failure_of(target, "nouvelle version"), ::testing::HasSubstr(c.cause));
        EXPECT_EQ(read_file(target), before);
        EXPECT_EQ(entries(folder), std::vector<std::string>{"recette.pdf"});
    }
}

// Sets a file's last write to `minutes` ago.
void age(const fs::path& path, int minutes) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
}

TEST_F(PdfFile, LeftoversOfInterruptedExportsAreRemovedAndNothingElse) {
    // The same bytes go into each file prepared here, so content cannot tell a leftover from
    // another file.
    const std::string start = build_basic_pdf("x").substr(0, 100);
    // What an interrupted export leaves: this writer's and the earlier hidden pattern.
    const std::vector<std::string> leftovers = {"recette.pdf.AbC123", ".recette.pdf.xY9z0Q",
                                                "Tarte_Tatin.pdf.qwerty"};
    for (const std::string& name : leftovers) {
        write_file(dir_ / name, start);
        age(dir_ / name, 60);
    }
    // Other files, hidden or not, however old.
    const std::vector<std::string> others = {".config",     ".recette.pdf.swp", ".notes.txt.AbCdEf",
                                             "recette.pdf", ".cache.AbC123",    "photo.jpg.AbC123"};
    for (const std::string& name : others) {
        write_file(dir_ / name, start);
        age(dir_ / name, 60);
    }
    // A temporary file of an export that may still run.
    write_file(dir_ / "autre.pdf.Rcnt01", start);
    // Its name fits the leftovers' pattern; only its age, 1 minute against 60, keeps it.
    age(dir_ / "autre.pdf.Rcnt01", 1);

    // The leftovers belong to other recipes, so exporting one file must clean up the folder for
    // the others too.
    write_pdf(dir_ / "nouvelle.pdf", "nouvelle");

    std::vector<std::string> expected = others;
    expected.push_back("autre.pdf.Rcnt01");
    expected.push_back("nouvelle.pdf");
    // entries() returns sorted names, so the expected list needs the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir_), expected);
}

}  // namespace
