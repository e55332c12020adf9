// The data folder when the environment names no folder: APPDATA and HOME unset or empty.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "recipes/recipe_db.h"
#include "support/scoped_env.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

using testing::ScopedEnv;

// Runs in another folder than the user's home, so that a path made from the current folder shows.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const passwd* user = getpwuid(getuid());
        // A fatal assertion leaves SetUp() at once, so pw_dir is not read through a null pointer,
        // and GoogleTest then skips the test body.
        ASSERT_NE(user, nullptr) << "the test's user has no entry in the password database";
        // getpwuid() returns static storage that a later lookup may overwrite, so the folder is
        // copied into a path of the fixture's own.
        passwd_home_ = user->pw_dir;
        work_ = testing::make_temp_dir("cuivrelle-cwd");
        previous_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(work_);
    }
    void TearDown() override {
        // The process must leave the work folder before it is deleted; otherwise later tests would
        // run in a current folder that no longer exists.
        std::filesystem::current_path(previous_cwd_);
        std::filesystem::remove_all(work_);
    }

    std::filesystem::path passwd_home_;
    std::filesystem::path work_;
    std::filesystem::path previous_cwd_;
};

TEST_F(DataFolder, WithoutAppdataOrHomeTheHomeOfThePasswordDatabaseIsUsed) {
    struct Case {
        const char* appdata;
        const char* home;
    };
    // A null pointer stands for an unset variable and "" for one that is set but empty; the four
    // rows cover each pairing of the two states.
    for (const Case c : {Case{nullptr, nullptr}, Case{"", nullptr}, Case{nullptr, ""}, Case{"", ""}}) {
        SCOPED_TRACE(std::string("APPDATA ") + (c.appdata ? "empty" : "unset") + ", HOME " +
                     (c.home ? "empty" : "unset"));
        ScopedEnv appdata("APPDATA", c.appdata);
        ScopedEnv home("HOME", c.home);
        const std::filesystem::path folder = appdata_dir_path();
        EXPECT_EQ(folder, passwd_home_ / "Orvaleine" / "Cuivrelle");
        EXPECT_TRUE(folder.is_absolute()) << folder;
        // rfind() with position 0 tests for a prefix: it gives 0 if the path starts with the work
        // folder and npos if not. absolute() resolves against the current folder, so a relative
        // "Orvaleine/Cuivrelle" would land under work_ and give 0.
        EXPECT_NE(std::filesystem::absolute(folder).string().rfind(work_.string(), 0), 0U)
            << "the data folder lies in the current folder: " << folder;
    }
}

TEST_F(DataFolder, HomeAndAppdataStillComeFirst) {
    // This test does not create the folder: the checks compare paths only.
    const std::filesystem::path other = work_ / "elsewhere";
    {
        ScopedEnv appdata("APPDATA", nullptr);
        ScopedEnv home("HOME", other.c_str());
        EXPECT_EQ(appdata_dir_path(), other / "Orvaleine" / "Cuivrelle");
    }
    {
        ScopedEnv appdata("APPDATA", other.c_str());
        ScopedEnv home("HOME", nullptr);
        EXPECT_EQ(appdata_dir_path(), other / "Orvaleine" / "Cuivrelle");
    }
}

}  // namespace
}  // namespace cuivrelle
