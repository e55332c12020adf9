// The temporary files that a stopped run leaves: a write killed before its rename leaves its
// temporary file, which the next start (or the next write into that folder) removes, and nothing
// that the program did not make is ever touched.
#include "files/leftovers.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;
using std::chrono::minutes;

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void age(const fs::path& path, minutes by) {
    std::error_code ec;
    fs::last_write_time(path, fs::file_time_type::clock::now() - by, ec);
    ASSERT_FALSE(ec) << path;
}

void make(const fs::path& path, const std::string& bytes, minutes old) {
    testing::write_file(path, bytes);
    age(path, old);
}

// Starts a write in a child process that is killed before it commits, as a user or the system
// would stop the program: the temporary file it was filling stays. Returns its name.
std::string killed_write(const fs::path& target, const std::string& bytes) {
    const fs::path folder = target.parent_path();
    int ready[2];
    if (::pipe(ready) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        try {
            AtomicFile file(target);
            file.write(bytes);
            file.write(std::string(1 << 17, 'x'));  // past the buffer: bytes on the disk
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
            ::pause();  // killed here, before the commit
        } catch (...) {
        }
        ::_exit(3);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (!started) return {};
    for (const std::string& name : entries(folder)) {
        if (is_temporary_name(name)) return name;
    }
    return {};
}

class Leftovers : public ::testing::Test {
protected:
    void SetUp() override { root_ = testing::make_temp_dir("cuivrelle-leftovers"); }
    void TearDown() override {
        note_temporaries_in({});
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path root_;
};

TEST_F(Leftovers, OnlyOldPlainFilesAndFoldersOfTheProgramsOwnNamesGo) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool removed;
    };
    const fs::path& dir = root_;
    const auto file = [](std::string bytes, minutes old) {
        return [bytes, old](const fs::path& path) { make(path, bytes, old); };
    };
    const std::vector<Case> cases = {
        {".cuivrelle-tmp-recette.pdf.AbC123", file("%PDF-1.4", minutes(60)), true},
        {".cuivrelle-tmp-mes_recettes.json.x9Y8z7", file("{", minutes(10)), true},
        {".cuivrelle-tmp-sauvegarde_Qw3rTy", file("PK\x03\x04", minutes(60)), true},
        {".cuivrelle-tmp-vide.AAAAAA", file("", minutes(6)), true},
        {".cuivrelle-tmp-encore.pdf.young1", file("%PDF", minutes(1)), false},
        {".cuivrelle-tmp-futur.pdf.future", file("%PDF", minutes(-60)), false},
        // Strangers' files of similar names.
        {"cuivrelle-tmp-recette.pdf.AbC123", file("%PDF-1.4", minutes(60)), false},
        {".cuivrelle-tmprecette.pdf", file("%PDF-1.4", minutes(60)), false},
        {".cuivrelle-tmp-", file("x", minutes(60)), false},
        {"recette.pdf", file("%PDF-1.4", minutes(60)), false},
        {".config", file("x", minutes(60)), false},
        {".cuivrelle-tmp-dossier.XXXXXX",
         [](const fs::path& path) {
             fs::create_directory(path);
             age(path, minutes(60));
         },
         false},
        {".cuivrelle-tmp-lien.pdf.link01",
         [&dir](const fs::path& path) {
             make(dir / "pointed_at", "%PDF", minutes(60));
             fs::create_symlink("pointed_at", path);
         },
         false},
        {".cuivrelle-tmp-deux_noms.pdf.hard01",
         [&dir](const fs::path& path) {
             make(dir / "first_name", "%PDF", minutes(60));
             fs::create_hard_link(dir / "first_name", path);
         },
         false},
        // A restore's photo folder: what it holds goes with it, links never followed.
        {".cuivrelle-tmp-images.AbC123.d",
         [&dir](const fs::path& path) {
             fs::create_directories(path / "sous-dossier");
             make(path / "tarte_tatin.png", "\x89PNG", minutes(60));
             make(path / "sous-dossier" / "x.jpg", "\xFF\xD8\xFF", minutes(60));
             make(dir / "photo_du_cuisinier.png", "\x89PNG", minutes(60));
             fs::create_hard_link(dir / "photo_du_cuisinier.png", path / "second_nom.png");
             fs::create_directory_symlink(dir / "dossier_voisin", path / "lien");
             age(path, minutes(60));
         },
         true},
        {".cuivrelle-tmp-images_Qw3rTy",  // the earlier versions' name
         [](const fs::path& path) {
             fs::create_directory(path);
             age(path, minutes(60));
         },
         true},
        {".cuivrelle-tmp-images.young1.d",
         [](const fs::path& path) {
             fs::create_directory(path);
             age(path, minutes(1));
         },
         false},
        // Put aside by a swap that was cut short: it may be all that is left of the photos.
        {".cuivrelle-tmp-images.AbC123.d-ancien",
         [](const fs::path& path) {
             fs::create_directory(path);
             age(path, minutes(60));
         },
         false},
        {"cuivrelle-tmp-images.AbC123.d",
         [](const fs::path& path) {
             fs::create_directory(path);
             age(path, minutes(60));
         },
         false},
        {".cuivrelle-tmp-images_Qw3rTy_mes_photos",
         [](const fs::path& path) {
             fs::create_directory(path);
             age(path, minutes(60));
         },
         false},
        {".cuivrelle-tmp-lien.AbC123.d",
         [&dir](const fs::path& path) { fs::create_directory_symlink(dir / "dossier_voisin", path); }, false},
        {".cuivrelle-tmp-tube.pdf.fifo01",
         [](const fs::path& path) {
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
             age(path, minutes(60));
         },
         false},
    };
    fs::create_directory(dir / "dossier_voisin");
    make(dir / "dossier_voisin" / "a_lui.txt", "x", minutes(60));
    std::vector<std::string> kept = {"dossier_voisin", "first_name", "photo_du_cuisinier.png", "pointed_at"};
    for (const Case& c : cases) {
        c.make(dir / c.name);
        if (!c.removed) kept.push_back(c.name);
    }
    std::sort(kept.begin(), kept.end());

    EXPECT_TRUE(remove_leftover_temporaries(dir)) << "the young ones remain";
    EXPECT_EQ(entries(dir), kept);
    EXPECT_EQ(entries(dir / "dossier_voisin"), std::vector<std::string>{"a_lui.txt"});
    EXPECT_EQ(testing::read_file(dir / "photo_du_cuisinier.png"), "\x89PNG");
    EXPECT_FALSE(remove_leftover_temporaries(root_ / "absent"));
}

TEST_F(Leftovers, EarlierPhotoNamesAreKnownAndOnlyPicturesGo) {
    for (const char* name :
         {".tarte_tatin.png.AbC123", ".x.jpeg.000000", ".gateau.gif.zzzzzz", ".a.jpg.Qw3rTy"}) {
        EXPECT_TRUE(is_earlier_photo_temporary_name(name)) << name;
    }
    for (const char* name : {"tarte_tatin.png.AbC123", ".tarte_tatin.png", ".tarte_tatin.txt.AbC123",
                             ".png.AbC123", ".tarte.png.AbC12", ".tarte.png.AbC1234", ".tarte.png.AbC-23"}) {
        EXPECT_FALSE(is_earlier_photo_temporary_name(name)) << name;
    }
    const fs::path folder = root_ / "images_recettes";
    fs::create_directories(folder);
    make(folder / ".tarte_tatin.png.AbC123", std::string("\x89PNG\r\n\x1a\n", 8) + "data", minutes(60));
    make(folder / ".gateau.jpg.Qw3rTy", "\xFF\xD8\xFF\xE0 jpeg", minutes(60));
    make(folder / ".coupe.gif.GiF001", "GIF8", minutes(60));  // cut inside the signature
    make(folder / ".vide.png.000000", "", minutes(60));
    make(folder / ".notes.png.AbC123", "mes notes", minutes(60));  // not a picture: someone else's
    make(folder / ".jeune.png.AbC123", "\x89PNG", minutes(1));
    make(folder / "tarte_tatin.png", std::string("\x89PNG\r\n\x1a\n", 8), minutes(60));
    remove_earlier_photo_temporaries(folder);
    EXPECT_EQ(entries(folder),
              (std::vector<std::string>{".jeune.png.AbC123", ".notes.png.AbC123", "tarte_tatin.png"}));
}

// What a killed run leaves in each place the program writes, and what the start then removes.
TEST_F(Leftovers, TheStartRemovesWhatKilledWritesLeftEverywhereAndNothingElse) {
    const fs::path data = root_ / "Orvaleine" / "Cuivrelle";
    const fs::path photos = data / "images_recettes";
    const fs::path documents = root_ / "Documents";
    const fs::path desktop = root_ / "Bureau";
    for (const fs::path& folder : {photos, documents, desktop}) fs::create_directories(folder);

    // The program notes the folders it writes into from its start on.
    clean_up_at_start(data, photos);
    const std::string json = killed_write(documents / "mes_recettes.json", "{\n  \"@context\"");
    const std::string pdf = killed_write(desktop / "Tarte_Tatin.pdf", "%PDF-1.4\n");
    const std::string photo = killed_write(photos / "tarte_tatin.png", std::string("\x89PNG\r\n\x1a\n", 8));
    const std::string archive = killed_write(data / "sauvegarde.zip", "PK\x03\x04");
    for (const std::string* name : {&json, &pdf, &photo, &archive}) ASSERT_FALSE(name->empty());
    EXPECT_TRUE(fs::exists(documents / json));

    // An earlier version's photo leftover, and strangers' files with names close to the program's.
    make(photos / ".gateau.png.AbC123", std::string("\x89PNG\r\n\x1a\n", 8), minutes(60));
    make(documents / "mes_recettes.json.AbC123", "{\n  \"@context\"", minutes(60));  // not the helper's
    make(documents / ".cuivrelle-tmp", "x", minutes(60));
    make(desktop / "cuivrelle-tmp-Tarte.pdf.AbC123", "%PDF", minutes(60));
    make(photos / ".notes.png.AbC123", "mes notes", minutes(60));

    // A start right after the kill leaves them: they could be another copy's writes in progress.
    clean_up_at_start(data, photos);
    EXPECT_TRUE(fs::exists(documents / json));
    EXPECT_TRUE(fs::exists(photos / photo));

    // Minutes later, the next start removes them all, wherever they are.
    age(documents / json, minutes(10));
    age(desktop / pdf, minutes(10));
    age(photos / photo, minutes(10));
    age(data / archive, minutes(10));
    clean_up_at_start(data, photos);
    EXPECT_EQ(entries(documents), (std::vector<std::string>{".cuivrelle-tmp", "mes_recettes.json.AbC123"}));
    EXPECT_EQ(entries(desktop), std::vector<std::string>{"cuivrelle-tmp-Tarte.pdf.AbC123"});
    EXPECT_EQ(entries(photos), std::vector<std::string>{".notes.png.AbC123"});
    EXPECT_EQ(entries(data), (std::vector<std::string>{TEMPORARIES_JOURNAL_NAME, "images_recettes"}));

    // The folders now clean are dropped from the journal: the next kill there is noted again.
    EXPECT_EQ(testing::read_file(data / TEMPORARIES_JOURNAL_NAME), "");
    const std::string again = killed_write(documents / "autre.json", "{");
    ASSERT_FALSE(again.empty());
    EXPECT_NE(testing::read_file(data / TEMPORARIES_JOURNAL_NAME).find(documents.string() + '\0'),
              std::string::npos);
}

TEST_F(Leftovers, AWriteRemovesTheOldLeftoversOfItsFolderAndNotesItOnce) {
    const fs::path folder = root_ / "exports";
    fs::create_directories(folder);
    note_temporaries_in(root_ / "journal");
    make(folder / ".cuivrelle-tmp-ancien.pdf.AbC123", "%PDF", minutes(60));
    make(folder / ".cuivrelle-tmp-en_cours.pdf.AbC123", "%PDF", minutes(1));
    write_file_atomically(folder / "recette.pdf", "%PDF-1.4");
    write_file_atomically(folder / "autre.pdf", "%PDF-1.4");
    EXPECT_EQ(entries(folder),
              (std::vector<std::string>{".cuivrelle-tmp-en_cours.pdf.AbC123", "autre.pdf", "recette.pdf"}));
    EXPECT_EQ(testing::read_file(root_ / "journal"), folder.string() + '\0');
}

}  // namespace
}  // namespace cuivrelle
