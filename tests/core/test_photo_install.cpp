// Putting a chosen picture into the user's photo folder, and reading picture files safely.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "files/atomic_file.h"

#include "photos/photo_file.h"
#include "photos/photo_install.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;

// Exercises installing a picture as a recipe photo: the format is sniffed from the bytes, the file
// is copied into the folder under the expected base name, and same-named photos with other
// extensions are removed once the copy is in place. Failing installs are checked for an intact old
// photo, no leftover temporary file and an exact French message. Disk trouble is simulated by a
// static write hook swapped in for one block, whose shared state is set before and put back after.
// The closing tests cover file stamps, bounded reading and the detection of cut-off JPEGs.
const std::string PNG = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of a png";
// The signature is built with an explicit length and then joined to plain text, so the two stay
// separate literals. Only the leading bytes are genuine; nothing in these fixtures would decode as
// an image.
const std::string JPEG = std::string("\xFF\xD8\xFF\xE0", 4) + "rest of a jpeg";
const std::string GIF = "GIF89a rest of a gif";

// Source pictures are written directly under root_, while installs go to folder_ below it, so a
// listing of folder_ shows just what an install added, kept or removed.
class PhotoInstall : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testing::make_temp_dir("cuivrelle-install");
        folder_ = root_ / "images_recettes";
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path source(const std::string& name, const std::string& bytes) {
        testing::write_file(root_ / name, bytes);
        return root_ / name;
    }
    // Lists every entry, subfolders and temporary files included, which is how a leftover copy
    // gets noticed. Sorting is needed because directory iteration has no defined order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root_, folder_;
};

// The format signature must be whole: "GIF87a" is enough with nothing after it, while the first
// four bytes of the PNG signature are not. Unrecognised formats and empty input give nullopt.
TEST(SniffPicture, FormatFromTheFirstBytes) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {PNG, ".png"},
        {JPEG, ".jpg"},
        {GIF, ".gif"},
        {"GIF87a", ".gif"},
        {"\x89PNG", std::nullopt},
        {"BM bitmap", std::nullopt},
        {"", std::nullopt},
        {"RIFF....WEBP", std::nullopt},
    };
    for (const auto& [bytes, extension] : cases)
        EXPECT_EQ(sniff_picture_extension(bytes), extension) << bytes;
}

// Installs succeed one after another in the same folder, each starting from the photo the previous
// one left. The mille_feuille picture is there to prove that cleanup touches one base name and not
// the whole folder.
TEST_F(PhotoInstall, TheNewPhotoTakesTheExpectedNameAndTheOtherExtensionsGo) {
    testing::write_file(folder_ / "tarte_tatin.png", PNG);
    testing::write_file(folder_ / "tarte_tatin.gif", GIF);
    testing::write_file(folder_ / "mille_feuille.png", PNG);
    // Named by its content: a camera's upper-case .JPG becomes .jpg.
    const PhotoInstallResult r = install_photo(source("IMG_0001.JPG", JPEG), folder_, "tarte_tatin");
    ASSERT_TRUE(r.installed) << r.error;
    EXPECT_EQ(*r.installed, folder_ / "tarte_tatin.jpg");
    EXPECT_EQ(testing::read_file(folder_ / "tarte_tatin.jpg"), JPEG);
    EXPECT_EQ(names(), (std::vector<std::string>{"mille_feuille.png", "tarte_tatin.jpg"}));
    // The picture is copied, not moved: the user's own file must survive.
    EXPECT_TRUE(fs::exists(root_ / "IMG_0001.JPG"));
    // The installed photo must stay readable by other users, whatever permissions its temporary
    // copy had.
    EXPECT_EQ(fs::status(folder_ / "tarte_tatin.jpg").permissions() & fs::perms::others_read,
              fs::perms::others_read);

    // ".jpeg" stays ".jpeg"; a PNG named .jpg is a PNG.
    ASSERT_TRUE(install_photo(source("photo.jpeg", JPEG), folder_, "tarte_tatin").installed);
    EXPECT_EQ(names(), (std::vector<std::string>{"mille_feuille.png", "tarte_tatin.jpeg"}));
    ASSERT_TRUE(install_photo(source("fake.jpg", PNG), folder_, "tarte_tatin").installed);
    EXPECT_EQ(names(), (std::vector<std::string>{"mille_feuille.png", "tarte_tatin.png"}));

    // Choosing the photo that is already in place keeps it.
    ASSERT_TRUE(install_photo(folder_ / "tarte_tatin.png", folder_, "tarte_tatin").installed);
    // Source and destination are the same path here, so replacing or cleaning up too early would
    // destroy the only copy.
    EXPECT_EQ(testing::read_file(folder_ / "tarte_tatin.png"), PNG);
}

TEST_F(PhotoInstall, FailuresLeaveThePhotosAsTheyWere) {
    testing::write_file(folder_ / "tarte_tatin.png", PNG);
    // Runs after every refusal. The .jpg entry is expected just in the last case, where the test
    // itself creates a folder of that name; it is looked up at call time, so the earlier cases
    // expect the .png alone.
    const auto unchanged = [&] {
        EXPECT_EQ(testing::read_file(folder_ / "tarte_tatin.png"), PNG);
        std::vector<std::string> expected{"tarte_tatin.png"};
        if (fs::exists(folder_ / "tarte_tatin.jpg")) expected.push_back("tarte_tatin.jpg");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names(), expected) << "a temporary file was left behind";
    };
    {
        SCOPED_TRACE("not a picture");
        const PhotoInstallResult r =
            install_photo(source("notes.jpg", "pas une image"), folder_, "tarte_tatin");
        EXPECT_FALSE(r.installed);
        EXPECT_NE(r.error.find("notes.jpg"), std::string::npos) << r.error;
        unchanged();
    }
    {
        SCOPED_TRACE("missing");
        const PhotoInstallResult r = install_photo(root_ / "absent.jpg", folder_, "tarte_tatin");
        EXPECT_FALSE(r.installed);
        EXPECT_NE(r.error.find("n'existe plus"), std::string::npos) << r.error;
        unchanged();
    }
    {
        SCOPED_TRACE("a FIFO, refused without waiting for a writer");
        // A plain blocking open of a FIFO for reading waits until someone opens it for writing,
        // and nobody does here.
        ASSERT_EQ(::mkfifo((root_ / "pipe.jpg").c_str(), 0644), 0);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(install_photo(root_ / "pipe.jpg", folder_, "tarte_tatin").installed);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        unchanged();
    }
    {
        SCOPED_TRACE("a folder");
        // The picture-like extension means the refusal has to come from the file type, not the
        // name.
        fs::create_directories(root_ / "dossier.jpg");
        EXPECT_FALSE(install_photo(root_ / "dossier.jpg", folder_, "tarte_tatin").installed);
        unchanged();
    }
    {
        SCOPED_TRACE("the name is taken by a folder: the rename fails after the copy");
        // JPEG content leads to exactly this target name, and a file cannot be renamed over a
        // directory. The old .png must still be there, so other extensions may go only after the
        // rename succeeds.
        fs::create_directories(folder_ / "tarte_tatin.jpg" / "inside");
        const PhotoInstallResult r = install_photo(source("new.jpg", JPEG), folder_, "tarte_tatin");
        EXPECT_FALSE(r.installed);
        EXPECT_NE(r.error.find(folder_.string()), std::string::npos) << r.error;
        unchanged();
    }
}

// The disk of the photo folder, through the file helper's calls: each write first runs `before`
// (which grows the source under copy), and a write fails with ENOSPC once `fail_after` bytes are
// written (never when negative).
struct PhotoDisk {
    // The hook is a plain static function with no object to carry state, hence static members.
    // They outlive a test, so each user resets them.
    static inline std::function<void()> before;
    static inline long long fail_after = -1;
    static inline long long written = 0;
    static ssize_t write(int fd, const void* data, std::size_t size) {
        if (before) before();
        // The test comes before the real write and counts the whole request, so a refused chunk
        // leaves nothing on disk. With a limit of 70000 and chunks of 65536, the first passes and
        // the second, which would reach 131072, fails.
        if (fail_after >= 0 && written + static_cast<long long>(size) > fail_after) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t n = ::write(fd, data, size);
        // Counts what the system accepted, which can be less than the size asked for; errors add
        // nothing.
        if (n > 0) written += n;
        return n;
    }
    static WriteCalls calls() {
        // Starts from the real calls and replaces write alone, so the other operations still act
        // on the real file system.
        WriteCalls calls = system_write_calls();
        calls.write = write;
        return calls;
    }
};

// The source starts at 100021 bytes, under the limit of 262144, so a size check made before
// copying lets it through. The first write adds 1048576 bytes, and from then on only a check
// during the copy can stop it.
TEST_F(PhotoInstall, APhotoThatGrowsWhileItIsCopiedStopsAtTheLimit) {
    testing::write_file(folder_ / "tarte_tatin.png", PNG);
    const fs::path growing = source("grandit.png", PNG + std::string(100000, 'p'));
    constexpr std::uintmax_t limit = 256 * 1024;
    // As a download still running would: the file grows by 1 MB each time the copy writes.
    PhotoDisk::before = [&] {
        // The stream writes directly, not through the hooked calls, so it neither re-enters the
        // hook nor adds to the written count. Leaving the lambda closes it, which makes the growth
        // visible to the next read.
        std::ofstream more(growing, std::ios::binary | std::ios::app);
        more << std::string(1 << 20, 'q');
    };
    PhotoDisk::written = 0;
    PhotoInstallResult r;
    {
        const ScopedWriteCalls disk(PhotoDisk::calls());
        r = install_photo(growing, folder_, "tarte_tatin", limit);
    }
    // The lambda refers to locals of this test, so it must be cleared before they go out of scope.
    PhotoDisk::before = nullptr;
    EXPECT_FALSE(r.installed);
    EXPECT_EQ(
        r.error,
        "« grandit.png » est trop grande pour être utilisée (plus de 256 ko) : elle n'a pas été copiée.");
    EXPECT_LE(PhotoDisk::written, static_cast<long long>(limit)) << "the copy went on past the limit";
    EXPECT_EQ(testing::read_file(folder_ / "tarte_tatin.png"), PNG);
    EXPECT_EQ(names(), std::vector<std::string>{"tarte_tatin.png"}) << "its temporary copy stays";

    // Too large before the copy: refused at once. The default limit is the picture card's.
    const PhotoInstallResult big =
        install_photo(source("huge.png", PNG + std::string(5000, 'h')), folder_, "tarte_tatin", 4096);
    // 5021 bytes against 4096: the message shows the limit divided by 1024, not the size of the
    // file.
    EXPECT_EQ(big.error,
              "« huge.png » est trop grande pour être utilisée (plus de 4 ko) : elle n'a pas été copiée.");
    testing::write_file(root_ / "sparse.png", PNG);
    // Extends the file to one byte over the default limit without writing the data. The PNG
    // signature stays in front, so size is the reason for refusal, not format.
    fs::resize_file(root_ / "sparse.png", MAX_PICTURE_FILE_BYTES + 1);
    EXPECT_EQ(
        install_photo(root_ / "sparse.png", folder_, "tarte_tatin").error,
        "« sparse.png » est trop grande pour être utilisée (plus de 256 Mo) : elle n'a pas été copiée.");
}

// The new photo is a .jpg of 300018 bytes and the old one a .png, so a cleanup done before the
// copy finished would lose the old photo with nothing to replace it.
TEST_F(PhotoInstall, AFullDiskDuringTheCopyKeepsTheOldPhoto) {
    testing::write_file(folder_ / "tarte_tatin.png", PNG);
    PhotoDisk::written = 0;
    PhotoDisk::fail_after = 70000;
    PhotoInstallResult r;
    {
        const ScopedWriteCalls disk(PhotoDisk::calls());
        r = install_photo(source("nouvelle.jpg", JPEG + std::string(300000, 'j')), folder_, "tarte_tatin");
    }
    // Back to never failing, or later users of the hook would inherit the full disk.
    PhotoDisk::fail_after = -1;
    EXPECT_FALSE(r.installed);
    EXPECT_EQ(r.error,
              "La photo ne peut pas être enregistrée dans " + folder_.string() + " : le disque est plein.");
    EXPECT_EQ(testing::read_file(folder_ / "tarte_tatin.png"), PNG)
        << "the other extension is removed only after";
    EXPECT_EQ(names(), std::vector<std::string>{"tarte_tatin.png"});
}

TEST_F(PhotoInstall, AFileThatCannotBeOpenedSaysWhy) {
    EXPECT_EQ(photo_read_refusal(source("ok.png", PNG)), std::nullopt);
    EXPECT_EQ(photo_read_refusal(root_ / "absent.png"),
              "« absent.png » ne peut pas être lue : le fichier n'existe plus.");
    // The link itself exists but its target does not. The message names the link, which is the
    // path that was chosen.
    fs::create_symlink(root_ / "absent.png", root_ / "lien.png");
    EXPECT_EQ(photo_read_refusal(root_ / "lien.png"),
              "« lien.png » ne peut pas être lue : le fichier n'existe plus.");
    const fs::path locked = source("protegee.png", PNG);
    fs::permissions(locked, fs::perms::none);
    fs::create_symlink(locked, root_ / "lien_protege.png");
    // Mode bits do not stop root, so the refusal below could not occur; the checks above have
    // already run by then.
    if (::access(locked.c_str(), R_OK) == 0) GTEST_SKIP() << "this user reads every file (root)";
    EXPECT_EQ(photo_read_refusal(root_ / "lien_protege.png"),
              "« lien_protege.png » ne peut pas être lue : l'accès à ce fichier est refusé.");
}

TEST(PhotoFile, AReplacementOfTheSameSizeAndDateHasAnotherStamp) {
    const fs::path root = testing::make_temp_dir("cuivrelle-stamp");
    const fs::path file = root / "photo.png";
    testing::write_file(file, "aaaa");
    const auto first = stamp_of(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 4U);
    EXPECT_EQ(stamp_of(file), first) << "an unchanged file keeps its stamp";

    // cp -p: same size, same modification time, another file.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    testing::write_file(root / "staged", "bbbb");
    // utimensat takes the access time first, then the modification time. It has to follow the
    // write, which would otherwise set a fresh date.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (root / "staged").c_str(), times, 0), 0);
    // Both files existed at once, so they have different inodes; after the rename the path leads
    // to the new one although size and date match.
    fs::rename(root / "staged", file);
    const auto second = stamp_of(file);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size, first->size);
    EXPECT_EQ(second->mtime_ns, first->mtime_ns);
    EXPECT_NE(second, first);

    // Rewritten in place with the date put back: the change time still moves.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The short pause beforehand lets the file system clock advance, as timestamps can be coarser
    // than their nanosecond fields. Without it this change could carry the same change time as the
    // previous one.
    testing::write_file(file, "cccc");
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Splits the nanosecond count into seconds and remainder: 5'000'000'007 becomes 5 s and 7 ns.
    // Setting the dates cannot restore the change time, which the system itself moves forward.
    const struct timespec back[2] = {st.st_atim,
                                     {second->mtime_ns / 1'000'000'000, second->mtime_ns % 1'000'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), back, 0), 0);
    const auto third = stamp_of(file);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->mtime_ns, second->mtime_ns);
    EXPECT_NE(third, second);

    // Only regular files have a stamp and are read.
    ASSERT_EQ(::mkfifo((root / "pipe.png").c_str(), 0644), 0);
    fs::create_directory(root / "dir.png");
    for (const char* name : {"pipe.png", "dir.png", "absent.png"}) {
        EXPECT_FALSE(stamp_of(root / name)) << name;
        EXPECT_FALSE(read_picture_file(root / name)) << name;
    }
    const auto read = read_picture_file(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes, "cccc");
    // The bytes come with the stamp of the file they were read from, so a caller can compare it
    // later with stamp_of.
    EXPECT_EQ(read->stamp, *third);
    // Four bytes against a limit of three: the result is empty, not a shortened picture.
    EXPECT_FALSE(read_picture_file(file, 3)) << "larger than the limit";
    fs::remove_all(root);
}

// Explicit lengths keep the zero bytes inside the literals. Each segment's length field counts its
// own two bytes: 00 04 covers itself plus 4A 46.
TEST(PhotoFile, TruncatedJpegsAreRecognised) {
    // SOI, an APP0 segment, a quantisation table, a start of scan, entropy data with a stuffed
    // 0xFF 0x00 and a restart marker, a second scan, then EOI.
    const std::string whole = std::string("\xFF\xD8", 2) + std::string("\xFF\xE0\x00\x04\x4A\x46", 6) +
                              std::string("\xFF\xDB\x00\x03\x01", 5) +
                              std::string("\xFF\xDA\x00\x03\x01", 5) +
                              std::string("\x12\x34\xFF\x00\x56\xFF\xD0\x78", 8) +
                              std::string("\xFF\xDA\x00\x03\x01\x9A\xBC", 7) + std::string("\xFF\xD9", 2);
    EXPECT_TRUE(jpeg_is_complete(whole));
    EXPECT_TRUE(jpeg_is_complete(whole + "trailing data of a phone"));
    // Cuts run from 2, where just SOI remains, to 33, which removes EOI exactly. Cut 4 stops
    // before a segment length, and cut 26 ends cleanly after the first scan, which still must not
    // count as complete.
    for (std::size_t cut = 2; cut < whole.size() - 1; ++cut) {
        EXPECT_FALSE(jpeg_is_complete(whole.substr(0, cut))) << "cut at " << cut;
    }
    // Not a JPEG at all: left to the decoder.
    EXPECT_TRUE(jpeg_is_complete(PNG));
    EXPECT_TRUE(jpeg_is_complete(""));
}

}  // namespace
}  // namespace cuivrelle
