// Finding a recipe's picture, the resource folder and the free-photo address.
#include <gtest/gtest.h>

#include <fstream>

#include "photos/photo_lookup.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;

class PhotoLookup : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testing::make_temp_dir("cuivrelle-photos");
        folders_ = {root_ / "bin", root_ / "share" / "cuivrelle", root_ / "data" / "images_recettes"};
        fs::create_directories(folders_.executable_dir);
        fs::create_directories(folders_.resource_dir / "images_recettes");
    }
    void TearDown() override { fs::remove_all(root_); }

    static void touch(const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    fs::path installed(const std::string& name) const {
        return folders_.resource_dir / "images_recettes" / name;
    }
    fs::path own(const std::string& name) const { return folders_.user_photos_dir / name; }

    fs::path root_;
    ProgramFolders folders_;
};

TEST_F(PhotoLookup, ResourceFolderBesideTheExecutableFolderOrTheExecutableFolderItself) {
    EXPECT_EQ(resource_dir_for(folders_.executable_dir), folders_.resource_dir);
    const fs::path lone = root_ / "elsewhere" / "bin";
    fs::create_directories(lone);
    EXPECT_EQ(resource_dir_for(lone), lone);
}

TEST_F(PhotoLookup, ExtensionsInOrderAndNeverTheInstalledDefaultPicture) {
    const std::string slug = "tarte_tatin";
    EXPECT_EQ(recipe_image_path("Tarte Tatin", folders_), std::nullopt);
    // The installed default picture shows another dish: a recipe without a photo gets none.
    touch(installed("plat_representatif.png"));
    EXPECT_EQ(recipe_image_path("Tarte Tatin", folders_), std::nullopt);
    EXPECT_EQ(recipe_image_path("Recette", folders_), std::nullopt);
    for (const char* ext : {".jpeg", ".jpg", ".gif", ".png"}) {
        touch(installed(slug + ext));
        EXPECT_EQ(recipe_image_path("Tarte Tatin", folders_), installed(slug + ext)) << ext;
    }
    // The empty slug tries the bare extensions.
    touch(installed(".gif"));
    EXPECT_EQ(recipe_image_path("???", folders_), installed(".gif"));
}

TEST_F(PhotoLookup, FolderBesideTheExecutableHidesTheInstalledOneEntirely) {
    touch(installed("tarte_tatin.png"));
    touch(installed("plat_representatif.png"));
    const fs::path beside = folders_.executable_dir / "images_recettes";
    touch(beside / "poulet_basquaise.jpg");
    EXPECT_EQ(recipe_image_path("Poulet basquaise", folders_), beside / "poulet_basquaise.jpg");
    EXPECT_EQ(recipe_image_path("Tarte Tatin", folders_), std::nullopt);
    // A default picture beside the executable is installed too: not the cook's.
    touch(beside / "plat_representatif.png");
    EXPECT_EQ(recipe_image_path("Tarte Tatin", folders_), std::nullopt);
    EXPECT_EQ(resource_path("images_recettes", folders_), beside);
    // The open command never looks beside the executable.
    EXPECT_EQ(photos_dir(folders_), folders_.user_photos_dir);
}

TEST_F(PhotoLookup, TheUsersOwnFolderComesFirstThenTheRulesBehindIt) {
    touch(installed("tarte_tatin.png"));
    touch(installed("plat_representatif.png"));
    // The user's photo wins over the installed one, whatever its extension.
    touch(own("tarte_tatin.jpeg"));
    EXPECT_EQ(recipe_image_path("Tarte Tatin", folders_), own("tarte_tatin.jpeg"));
    touch(own("tarte_tatin.gif"));
    EXPECT_EQ(recipe_image_path("Tarte Tatin", folders_), own("tarte_tatin.gif"));
    // A recipe without a photo of the user's gets the installed one; without either, only the
    // default picture that the cook put into their own folder.
    touch(installed("mille_feuille.png"));
    EXPECT_EQ(recipe_image_path("Mille-feuille", folders_), installed("mille_feuille.png"));
    EXPECT_EQ(recipe_image_path("Pain russe", folders_), std::nullopt);
    touch(own("plat_representatif.png"));
    EXPECT_EQ(recipe_image_path("Pain russe", folders_), own("plat_representatif.png"));
    EXPECT_EQ(recipe_image_path("Mille-feuille", folders_), installed("mille_feuille.png"));

    // Behind the user's folder, a folder beside the executable still hides the installed one.
    const fs::path beside = folders_.executable_dir / "images_recettes";
    touch(beside / "mille_feuille.jpg");
    EXPECT_EQ(recipe_image_path("Mille-feuille", folders_), beside / "mille_feuille.jpg");
    EXPECT_EQ(recipe_image_path("Tarte Tatin", folders_), own("tarte_tatin.gif"));
    fs::remove(own("plat_representatif.png"));
    EXPECT_EQ(recipe_image_path("Pain russe", folders_), std::nullopt);

    // Without a user's folder (none known), the lookup is the one of the folders behind it.
    ProgramFolders none = folders_;
    none.user_photos_dir.clear();
    EXPECT_EQ(recipe_image_path("Tarte Tatin", none), std::nullopt);
    EXPECT_THROW(photos_dir(none), fs::filesystem_error);
}

TEST_F(PhotoLookup, PhotosDirIsCreatedWhenMissingWithTheInstalledNote) {
    std::ofstream(installed("README_PHOTOS.txt")) << "Déposez ici vos photos";
    ASSERT_FALSE(fs::exists(folders_.user_photos_dir));
    EXPECT_EQ(photos_dir(folders_), folders_.user_photos_dir);
    EXPECT_TRUE(fs::is_directory(folders_.user_photos_dir));
    EXPECT_EQ(testing::read_file(own("README_PHOTOS.txt")), "Déposez ici vos photos");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folders_.user_photos_dir)) ++entries;
    EXPECT_EQ(entries, 1U) << "no temporary file is left";
    // Without an installed note the folder is made all the same.
    fs::remove_all(folders_.user_photos_dir);
    fs::remove(installed("README_PHOTOS.txt"));
    EXPECT_EQ(photos_dir(folders_), folders_.user_photos_dir);
    EXPECT_FALSE(fs::exists(own("README_PHOTOS.txt")));
    // A file where a parent folder should be.
    std::ofstream(root_ / "file") << "x";
    EXPECT_THROW(photos_dir({root_ / "bin", root_ / "share", root_ / "file" / "images_recettes"}),
                 fs::filesystem_error);
}

TEST(UserPhotosDir, BesideTheStoreInTheDataFolder) {
    testing::TempAppData appdata;
    EXPECT_EQ(user_photos_dir(), appdata.data_dir() / "images_recettes");
    EXPECT_EQ(program_folders().user_photos_dir, appdata.data_dir() / "images_recettes");
    EXPECT_FALSE(fs::exists(appdata.data_dir() / "images_recettes")) << "looking it up creates nothing";
}

TEST_F(PhotoLookup, ADroppedPhotoIsFoundAtTheNextCall) {
    touch(own("plat_representatif.png"));
    EXPECT_EQ(recipe_image_path("Crème brûlée", folders_), own("plat_representatif.png"));
    touch(installed("creme_brulee.jpg"));
    EXPECT_EQ(recipe_image_path("Crème brûlée", folders_), installed("creme_brulee.jpg"));
}

TEST(FreePhotoAddress, QueryTextCannotChangeTheAddressStructure) {
    const std::string base = "https://commons.wikimedia.org/w/index.php?search=";
    const std::string tail = "+food+photo&title=Special:MediaSearch&type=image";
    const std::pair<const char*, const char*> cases[] = {
        {"recette cuisine", "recette+cuisine"},
        {"Crème brûlée", "Crème+brûlée"},
        {"  ", "++"},
        {"a&type=video", "a%26type%3Dvideo"},
        {"tarte #1", "tarte+%231"},
        {"50% + 1", "50%25+%2B+1"},
        {"a\nb\x7f", "a%0Ab%7F"},
        {"a\u0080b\u009Fc", "a%C2%80b%C2%9Fc"},
        {"\u00A0\u00E9", "\u00A0\u00E9"},  // the no-break space and é stay as they are
        {"Pain d'épices", "Pain+d'épices"},
    };
    for (const auto& [query, encoded] : cases) {
        EXPECT_EQ(free_photo_search_url(query), base + encoded + tail) << query;
    }
}

}  // namespace
}  // namespace cuivrelle
