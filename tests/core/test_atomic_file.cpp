// The file helper: a file is replaced whole or not at all. Every step that can fail (a write, the
// flush, the sync, the close, the rename) is made to fail in turn, as a full disk or a broken one
// would, and the old file must come out of it byte for byte, with a French message and nothing
// left beside it.
#include "files/atomic_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "recipes/utf8.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The system calls of a disk that fails at one step: after `writes_allowed` successful writes, or
// at the sync, the close or the rename, with `error` (ENOSPC by default).
struct FailingDisk {
    enum class Step { none, write, short_write, fsync, close, rename };
    static inline Step step = Step::none;
    static inline int writes_allowed = 0;
    static inline int error = ENOSPC;
    static inline int writes = 0;

    static ssize_t write(int fd, const void* data, std::size_t size) {
        if (step == Step::write && writes >= writes_allowed) {
            errno = error;
            return -1;
        }
        // A disk that takes nothing more and says nothing: the write returns 0.
        if (step == Step::short_write && writes >= writes_allowed) return 0;
        ++writes;
        return ::write(fd, data, size);
    }
    static int fsync(int fd) {
        if (step == Step::fsync) {
            errno = error;
            return -1;
        }
        return ::fsync(fd);
    }
    static int close(int fd) {
        const int closed = ::close(fd);
        if (step == Step::close) {
            errno = error;
            return -1;
        }
        return closed;
    }
    static int rename(const char* from, const char* to) {
        if (step == Step::rename) {
            errno = error;
            return -1;
        }
        return ::rename(from, to);
    }
    static WriteCalls calls() { return {write, fsync, close, rename}; }
};

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing::make_temp_dir("cuivrelle-atomic"); }
    void TearDown() override {
        FailingDisk::step = FailingDisk::Step::none;
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesTheFileWholeWithWhatWasWritten) {
    const fs::path target = dir_ / "recettes.json";
    testing::write_file(target, std::string(300000, 'v'));  // longer than the new file
    std::string expected;
    {
        AtomicFile file(target);
        EXPECT_EQ(file.temporary().parent_path(), dir_);
        EXPECT_TRUE(is_temporary_name(file.temporary().filename().string())) << file.temporary();
        // Parts of every size: smaller than the buffer, larger, exactly one buffer.
        for (const std::size_t size :
             {std::size_t{10}, std::size_t{200000}, std::size_t{1} << 16, std::size_t{3}}) {
            const std::string part(size, static_cast<char>('a' + expected.size() % 26));
            file.write(part);
            expected += part;
        }
        EXPECT_EQ(file.size(), expected.size());
        EXPECT_EQ(testing::read_file(target), std::string(300000, 'v')) << "nothing replaced before commit";
        file.commit();
    }
    EXPECT_EQ(testing::read_file(target), expected);
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"recettes.json"});

    write_file_atomically(target, "");
    EXPECT_EQ(testing::read_file(target), "");
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"recettes.json"});
}

TEST_F(AtomicFileTest, AbandonedFileLeavesTheOldOneAndNoTemporary) {
    const fs::path target = dir_ / "liste.pdf";
    testing::write_file(target, "ancien");
    {
        AtomicFile file(target);
        file.write(std::string(500000, 'n'));
    }
    EXPECT_EQ(testing::read_file(target), "ancien");
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"liste.pdf"});
}

// Each step of a full or failing disk: the old file is kept byte for byte, the message is French
// and names the file, and no temporary file stays.
TEST_F(AtomicFileTest, EveryFailingStepKeepsTheOldFileAndSaysWhyInFrench) {
    using Step = FailingDisk::Step;
    struct Case {
        const char* name;
        Step step;
        int writes_allowed;
        int error;
        const char* said;
    };
    const Case cases[] = {
        {"first write", Step::write, 0, ENOSPC, "n'a pas pu être écrit : le disque est plein"},
        {"a later write", Step::write, 2, ENOSPC, "n'a pas pu être écrit : le disque est plein"},
        {"quota", Step::write, 1, EDQUOT, "n'a pas pu être écrit : le disque est plein"},
        {"write taking nothing", Step::short_write, 1, 0, "n'a pas pu être écrit : le disque est plein"},
        {"flush at the sync", Step::fsync, 0, ENOSPC, "n'a pas pu être écrit : le disque est plein"},
        {"broken disk at the sync", Step::fsync, 0, EIO, "n'a pas pu être écrit : le disque n'a pas pu lire"},
        {"close", Step::close, 0, ENOSPC, "n'a pas pu être écrit : le disque est plein"},
        {"rename", Step::rename, 0, EACCES, "n'a pas pu être enregistré : tu n'as pas la permission"},
        {"rename across disks", Step::rename, 0, EXDEV, "n'a pas pu être enregistré : erreur du système n° "},
    };
    const std::string old_bytes = "%PDF-1.4 l'ancienne version, qui doit rester";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir_ / "recette.pdf";
        testing::write_file(target, old_bytes);
        FailingDisk::step = c.step;
        FailingDisk::writes_allowed = c.writes_allowed;
        FailingDisk::error = c.error;
        FailingDisk::writes = 0;
        std::string message;
        try {
            const ScopedWriteCalls disk(FailingDisk::calls());
            AtomicFile file(target);
            for (int i = 0; i < 4; ++i) file.write(std::string(100000, 'x'));
            file.commit();
            ADD_FAILURE() << "the write reported success";
        } catch (const FileWriteError& e) {
            message = e.what();
            EXPECT_FALSE(e.cause().empty());
        }
        FailingDisk::step = Step::none;
        EXPECT_THAT(message, StartsWith("le fichier « " + target.string() + " »"));
        EXPECT_THAT(message, HasSubstr(c.said));
        for (const char* english :
             {"Unknown error", "No space", "Input/output", "Permission denied", "Success"}) {
            EXPECT_THAT(message, Not(HasSubstr(english)));
        }
        EXPECT_EQ(testing::read_file(target), old_bytes);
        EXPECT_EQ(entries(dir_), std::vector<std::string>{"recette.pdf"});
    }
}

// A real limit of the system, not a stand-in: the file-size limit fails a write like a full disk.
TEST_F(AtomicFileTest, TheFileSizeLimitIsAFullDiskAndKeepsTheOldFile) {
    const fs::path target = dir_ / "gros.json";
    testing::write_file(target, "{}");
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        write_file_atomically(target, std::string(3 << 20, 'x'));
    } catch (const FileWriteError& e) {
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_THAT(message, HasSubstr("le disque est plein"));
    EXPECT_EQ(testing::read_file(target), "{}");
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"gros.json"});
}

TEST_F(AtomicFileTest, RefusalsBeforeAnythingIsMadeAreToldInFrench) {
    fs::create_directories(dir_ / "dossier.pdf" / "dedans");
    testing::write_file(dir_ / "fichier", "x");
    struct Case {
        fs::path target;
        const char* said;
    };
    const Case cases[] = {
        {dir_ / "absent" / "a.pdf", "le dossier n'existe pas"},
        {dir_ / "fichier" / "a.pdf", "son dossier n'est pas un dossier"},
        {dir_ / "dossier.pdf", "ce nom est celui d'un dossier"},
    };
    for (const Case& c : cases) {
        try {
            AtomicFile file(c.target);
            ADD_FAILURE() << c.target << " was started";
        } catch (const FileWriteError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "le fichier « " + c.target.string() + " » n'a pas pu être créé : " + c.said);
        }
    }
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{"dossier.pdf", "fichier"}));
}

TEST_F(AtomicFileTest, PermissionsOfTheOldFileAreKeptAndANewFileFollowsTheUmask) {
    const fs::path old = dir_ / "ancien.json";
    testing::write_file(old, "a");
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    write_file_atomically(old, "b");
    struct stat info {};
    ASSERT_EQ(::stat(old.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    const mode_t previous = ::umask(027);
    write_file_atomically(dir_ / "nouveau.json", "c");
    ::umask(previous);
    ASSERT_EQ(::stat((dir_ / "nouveau.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(AtomicFileTest, ALinkIsFollowedOrReplacedAsAsked) {
    fs::create_directories(dir_ / "ailleurs");
    testing::write_file(dir_ / "ailleurs" / "vrai.png", "vrai");
    fs::create_symlink("ailleurs/vrai.png", dir_ / "lien.png");

    write_file_atomically(dir_ / "lien.png", "suivi");
    EXPECT_TRUE(fs::is_symlink(dir_ / "lien.png"));
    EXPECT_EQ(testing::read_file(dir_ / "ailleurs" / "vrai.png"), "suivi");

    write_file_atomically(dir_ / "lien.png", "remplacé", TargetLink::replace);
    EXPECT_FALSE(fs::is_symlink(dir_ / "lien.png"));
    EXPECT_EQ(testing::read_file(dir_ / "lien.png"), "remplacé");
    EXPECT_EQ(testing::read_file(dir_ / "ailleurs" / "vrai.png"), "suivi")
        << "the file it pointed to is left";
    EXPECT_EQ(entries(dir_ / "ailleurs"), std::vector<std::string>{"vrai.png"});
}

TEST(TemporaryNames, TheProgramKnowsItsOwnAndOnlyThem) {
    for (const char* name :
         {".cuivrelle-tmp-recette.pdf.AbC123", ".cuivrelle-tmp-sauvegarde_x1Y2z3", ".cuivrelle-tmp-a"}) {
        EXPECT_TRUE(is_temporary_name(name)) << name;
    }
    for (const char* name : {".cuivrelle-tmp-", "cuivrelle-tmp-recette.pdf.AbC123", ".cuivrelle-tmprecette",
                             "recette.pdf.AbC123", ".recette.pdf.AbC123", ".cuivrelle", ""}) {
        EXPECT_FALSE(is_temporary_name(name)) << name;
    }
    // A long target name is cut in its temporary name, which stays within the system's limit, and
    // never inside a character.
    const fs::path dir = testing::make_temp_dir("cuivrelle-atomic-long");
    const std::string long_name = std::string(127, 'a') + "\xC3\xA9" + std::string(100, 'e') + ".pdf";
    {
        AtomicFile file(dir / long_name);
        const std::string temporary = file.temporary().filename().string();
        EXPECT_LE(temporary.size(), 255u);
        EXPECT_TRUE(is_temporary_name(temporary));
        EXPECT_TRUE(is_valid_utf8(temporary)) << temporary;
        file.write("x");
        file.commit();
    }
    EXPECT_EQ(testing::read_file(dir / long_name), "x");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace cuivrelle
