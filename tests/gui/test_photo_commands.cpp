// The three photo commands, run against the recording desktop.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTabWidget>

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "photo_test_support.h"
#include "photos/browser_launch.h"
#include "photos/photo_lookup.h"
#include "photos/picture_canvas.h"
#include "support/gui_text.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::testing::ui;

using cuivrelle::App;
using cuivrelle::RecordingDesktop;

// Runs the photo commands in a full application window whose desktop double records opened
// folders, addresses and messages instead of acting on them. A test usually searches to set or
// clear the current recipe, triggers a menu entry, a button or a method of the photos object, then
// reads the records. Setting folder_answer or url_answer to false makes the desktop report
// failure, which leads to the fallbacks: a browser started directly, then a warning with the text
// to copy. Records accumulate within a test, so loops clear them before the next command.
class PhotoCommands : public ::testing::Test {
protected:
    // Constructed before app and destroyed after it, so the temporary data folder is there for the
    // application's whole life.
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};

    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }

    void search(const QString& text) {
        ui(app).search_var->setText(text);
        app.findChild<QPushButton*>(QStringLiteral("search_button"))->click();
    }

    // Looks through the menu titled Photos, ignoring the '&' of its mnemonic, for an entry whose
    // text matches exactly. Returns null when there is none, which callers check before triggering
    // it.
    QAction* photos_entry(const QString& label) {
        for (QAction* menu : app.menuBar()->actions()) {
            if (QString(menu->text()).remove(QLatin1Char('&')) != QStringLiteral("Photos") ||
                menu->menu() == nullptr)
                continue;
            for (QAction* action : menu->menu()->actions()) {
                if (action->text() == label) return action;
            }
        }
        return nullptr;
    }

    // The one address the last command opened.
    QUrl opened_address() {
        // Both no address and several are reported as a failure, with the count. The empty URL
        // then returned keeps front() from being called on an empty list and lets the test run on
        // to its other checks.
        if (desktop().opened_urls.size() != 1) {
            ADD_FAILURE() << desktop().opened_urls.size() << " addresses opened";
            return {};
        }
        return desktop().opened_urls.front();
    }
};

// Resolves symbolic links and relative parts, so two spellings of one folder compare equal. Qt
// returns an empty string for a path that does not exist, so two missing folders would compare
// equal as well; the first test therefore also checks isDir().
QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// The build directory is a string literal supplied as a macro, joined to the rest of the path at
// compile time.
const QString RESOURCE_PHOTOS = QStringLiteral(CUIVRELLE_BINARY_DIR "/share/cuivrelle/images_recettes");

TEST_F(PhotoCommands, OpenPhotosFolderShowsTheUsersOwnFolderWithItsNote) {
    const std::filesystem::path own = appdata.data_dir() / "images_recettes";
    // Establishes that the folder found later was made by the command and not by starting the
    // application.
    ASSERT_FALSE(std::filesystem::exists(own));
    QAction* open = photos_entry(QStringLiteral("Ouvrir le dossier des vraies photos"));
    ASSERT_NE(open, nullptr);
    open->trigger();

    ASSERT_EQ(desktop().opened_folders.size(), 1U);
    EXPECT_EQ(canonical(desktop().opened_folders[0]), canonical(QString::fromStdString(own.string())));
    EXPECT_TRUE(QFileInfo(desktop().opened_folders[0]).isDir());
    // Created on demand, beside the store, with the installed note copied into it.
    EXPECT_EQ(cuivrelle::testing::read_file(own / "README_PHOTOS.txt"),
              cuivrelle::testing::read_file(RESOURCE_PHOTOS.toStdString() + "/README_PHOTOS.txt"));
    EXPECT_TRUE(desktop().opened_urls.empty()) << "no fallback while the file manager opens the folder";
    EXPECT_TRUE(desktop().messages.empty());

    // A note that the user edited is kept.
    cuivrelle::testing::write_file(own / "README_PHOTOS.txt", "mes notes");
    // The folder now exists, so this second call shows that the installed note is copied when it
    // is missing and does not overwrite one already there.
    ui(app).photos->open_photos_folder();
    EXPECT_EQ(cuivrelle::testing::read_file(own / "README_PHOTOS.txt"), "mes notes");
}

TEST_F(PhotoCommands, ResourcePhotoFolderHoldsTheInstalledFilesOnly) {
    // Folders are listed along with files, so a stray subfolder would show up as an extra name.
    // The sort that follows is case-sensitive, which puts README_PHOTOS.txt before the lower-case
    // names.
    QStringList names = QDir(RESOURCE_PHOTOS).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort();
    EXPECT_EQ(names, (QStringList{
                         QStringLiteral("README_PHOTOS.txt"), QStringLiteral("creme_patissiere.png"),
                         QStringLiteral("croissants_au_beurre.png"), QStringLiteral("mille_feuille.png"),
                         QStringLiteral("pain_d_epices_traditionnel.png"),
                         QStringLiteral("plat_representatif.png"), QStringLiteral("poulet_basquaise.png")}));
}

// A stand-in browser on PATH that writes its arguments, one a line, to a file.
class StandInBrowser {
public:
    // Writes an executable script under the given name, then points PATH at its folder alone, so
    // that a browser installed on the machine cannot be found instead. The environment belongs to
    // the whole process, so the object has to live as long as the command under test needs it.
    explicit StandInBrowser(const std::filesystem::path& dir, const std::string& name) : dir_(dir) {
        std::filesystem::create_directories(dir);
        record_ = dir / (name + ".args");
        const std::filesystem::path script = dir / name;
        // The arguments go to a .part file that is renamed when complete, so whoever waits for the
        // final name cannot read a half-written list. /bin/mv is given in full because the script
        // inherits a PATH without the system folders. The temporary stream closes at the end of
        // the statement, before the script can be run.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << record_.string() << ".part\"\n/bin/mv \"" << record_.string() << ".part\" \""
                              << record_.string() << "\"\n";
        // A file written through a stream is not executable, and without that permission it could
        // not be started as a program.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // Both values have to be saved before the two calls below change them.
        save("PATH");
        save("BROWSER");
        ::setenv("PATH", dir.c_str(), 1);
        ::unsetenv("BROWSER");
    }
    // Puts the environment back for the tests that follow in the same process. A variable that was
    // not set is removed again, since setting it to an empty text would not be the same state.
    ~StandInBrowser() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // The arguments it was started with, once it has run.
    std::optional<QStringList> arguments(int limit_ms = 5000) const {
        // The browser runs as a separate process, so its record appears some time after the
        // command returns. The wait polls every 10 ms and gives up with nullopt after limit_ms,
        // which the caller can tell apart from a browser that ran.
        QElapsedTimer timer;
        timer.start();
        while (!std::filesystem::exists(record_)) {
            if (timer.elapsed() > limit_ms) return std::nullopt;
            // Unlike a plain sleep, qWait keeps processing Qt events while it waits.
            QTest::qWait(10);
        }
        QString text = QString::fromStdString(cuivrelle::testing::read_file(record_));
        // The script ends each argument with a newline; left in place, the last one would add an
        // empty entry. For example "a\nb\n" becomes "a\nb" and splits into two arguments.
        if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
        return text.split(QLatin1Char('\n'));
    }

private:
    // The value is copied because the pointer from getenv may stop being valid once the variable
    // is changed. nullopt records that the variable was not set, as distinct from set but empty.
    void save(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::filesystem::path dir_, record_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PhotoCommands, OpenPhotosFolderFallsBackToTheBrowserStartedDirectly) {
    const std::filesystem::path bin = appdata.root() / "path";
    // Made before the command runs, as the constructor is what puts x-www-browser on PATH.
    const StandInBrowser browser(bin, "x-www-browser");
    desktop().folder_answer = false;
    ui(app).photos->open_photos_folder();

    // The desktop is still asked first; the browser comes in after its refusal.
    ASSERT_EQ(desktop().opened_folders.size(), 1U);
    EXPECT_TRUE(desktop().opened_urls.empty()) << "the desktop, which just failed, is not asked again";
    const auto args = browser.arguments();
    ASSERT_TRUE(args.has_value()) << "the browser was not started";
    ASSERT_EQ(args->size(), 1) << args->join(QLatin1Char('|')).toStdString();
    // The browser receives a file: address rather than a bare path, so it is parsed as a URL and
    // turned back into a path before the comparison.
    const QUrl url(args->front());
    EXPECT_TRUE(url.isLocalFile()) << args->front().toStdString();
    EXPECT_EQ(canonical(url.toLocalFile()), canonical(desktop().opened_folders[0]));
    EXPECT_TRUE(desktop().messages.empty());
}

TEST(BrowserCommands, BrowserVariableFirstThenTheDebianNamesWithTheAddressAsOneArgument) {
    // The semicolon and the encoded spaces would matter to a shell. They have to arrive unchanged
    // in a single list element, since the command is a program name with separate arguments and
    // not a command line.
    const QString address = QStringLiteral("file:///tmp/a%20b;rm%20-rf/");
    using cuivrelle::BrowserCommand;
    const QList<BrowserCommand> fallbacks = {{QStringLiteral("x-www-browser"), {address}},
                                             {QStringLiteral("sensible-browser"), {address}}};
    EXPECT_EQ(cuivrelle::browser_commands(address, QString()), fallbacks);
    // The variable holds several commands separated by colons. "firefox" has no %s, so the address
    // is appended; "lynx -dump %s" is split at the spaces and %s is replaced, giving -dump and the
    // address. The two fixed names still follow.
    EXPECT_EQ(cuivrelle::browser_commands(address, QStringLiteral("firefox:lynx -dump %s")),
              (QList<BrowserCommand>{{QStringLiteral("firefox"), {address}},
                                     {QStringLiteral("lynx"), {QStringLiteral("-dump"), address}}} +
               fallbacks));
}

TEST_F(PhotoCommands, WhenNothingCanOpenTheFolderTheCookIsToldWhereItIs) {
    // Used for its effect on PATH: the folder holds a script, but under a name that is not among
    // the fallbacks, so no browser can be found.
    const StandInBrowser nothing_here(appdata.root() / "empty", "not-a-browser");
    desktop().folder_answer = false;
    QElapsedTimer timer;
    timer.start();
    ui(app).photos->open_photos_folder();
    // With nothing to start, the warning has to come promptly instead of after a wait for a
    // browser.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(desktop().opened_urls.empty());
    ASSERT_EQ(desktop().messages.size(), 1U);
    // A reference into the recorded list, valid here because no further command adds a message.
    const auto& message = desktop().messages[0];
    EXPECT_EQ(message.kind, "warning");
    EXPECT_EQ(message.title, QStringLiteral("Dossier des photos"));
    // The folder on a line of its own, to select and copy.
    const QString folder = QString::fromStdString((appdata.data_dir() / "images_recettes").string());
    EXPECT_TRUE(message.text.endsWith(QStringLiteral("\n\n") + folder)) << message.text.toStdString();
    EXPECT_TRUE(message.text.startsWith(QStringLiteral("Aucun gestionnaire de fichiers ni navigateur")));
}

TEST_F(PhotoCommands, AFolderThatCannotBeMadeIsSaid) {
    // A file where the data folder's photo folder should be.
    cuivrelle::testing::write_file(appdata.data_dir() / "images_recettes", "pas un dossier");
    ui(app).photos->open_photos_folder();
    // Creation fails before the desktop is involved, so there is no attempt to open a path that is
    // not a folder.
    EXPECT_TRUE(desktop().opened_folders.empty());
    ASSERT_EQ(desktop().messages.size(), 1U);
    EXPECT_EQ(desktop().messages[0].kind, "warning");
    EXPECT_TRUE(
        desktop().messages[0].text.startsWith(QStringLiteral("Le dossier des photos n'a pas pu être créé")));
    EXPECT_TRUE(desktop().messages[0].text.endsWith(
        QString::fromStdString((appdata.data_dir() / "images_recettes").string())));
}

TEST_F(PhotoCommands, WhenNoBrowserStartsTheAddressIsShownToCopy) {
    search(QStringLiteral("Tarte Tatin"));
    ASSERT_TRUE(app.selection().current().has_value());
    desktop().url_answer = false;
    // The menu entry and the panel's button have to behave alike. std::function gives the two
    // lambdas, which have different types, one type for the list.
    for (const std::function<void()>& command : std::vector<std::function<void()>>{
             [&] { photos_entry(QStringLiteral("Chercher une photo libre sur Wikimedia"))->trigger(); },
             [&] { app.findChild<QPushButton*>(QStringLiteral("photo_button"))->click(); }}) {
        desktop().messages.clear();
        desktop().opened_urls.clear();
        command();
        // The desktop is asked once and refuses; there is no second attempt before the message
        // appears.
        ASSERT_EQ(desktop().opened_urls.size(), 1U);
        ASSERT_EQ(desktop().messages.size(), 1U);
        const auto& message = desktop().messages[0];
        EXPECT_EQ(message.kind, "warning");
        EXPECT_EQ(message.title, QStringLiteral("Photo libre"));
        // Built by calling free_photo_search_url with the title, so this test covers the wording
        // and the match with the request; the address itself is checked part by part in the tests
        // below.
        const QString address = QString::fromStdString(cuivrelle::free_photo_search_url("Tarte Tatin"));
        EXPECT_EQ(message.text, QStringLiteral("Aucun navigateur n'a pu être ouvert.\n"
                                               "Copie cette adresse dans ton navigateur :\n\n") +
                                    address);
        // What is shown is the address that was asked for.
        EXPECT_EQ(QUrl(address, QUrl::TolerantMode), desktop().opened_urls[0]);
    }
}

TEST_F(PhotoCommands, PhotosFolderIsCreatedWithItsParentsWhenMissing) {
    // photos_dir takes its folders as a parameter, so this test works in a directory of its own,
    // apart from the one the application uses.
    const std::filesystem::path root = cuivrelle::testing::make_temp_dir("cuivrelle-photos");
    // The user's folder lies four levels below root, and none of those levels exists yet, so the
    // parents have to be created too.
    const cuivrelle::ProgramFolders folders{root / "bin", root / "share" / "cuivrelle",
                                            root / "data" / "Orvaleine" / "Cuivrelle" / "images_recettes"};
    // Neither a folder beside the executable nor the installed one is the one that opens.
    std::filesystem::create_directories(root / "bin" / "images_recettes");
    std::filesystem::create_directories(root / "share" / "cuivrelle" / "images_recettes");

    const std::filesystem::path dir = cuivrelle::photos_dir(folders);
    EXPECT_EQ(dir, folders.user_photos_dir);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // A second call finds it in place.
    EXPECT_EQ(cuivrelle::photos_dir(folders), dir);
    std::filesystem::remove_all(root);
}

TEST_F(PhotoCommands, FreePhotoAddressForTheCurrentRecipe) {
    search(QStringLiteral("Pain d'épices traditionnel"));
    ASSERT_TRUE(app.selection().current().has_value());
    ASSERT_EQ(app.selection().current()->title, "Pain d'épices traditionnel");
    // The text changes without a search, so the field and the current recipe now disagree and the
    // address shows which of them was used.
    ui(app).search_var->setText(QStringLiteral("ignored while a recipe is current"));

    QAction* web = photos_entry(QStringLiteral("Chercher une photo libre sur Wikimedia"));
    ASSERT_NE(web, nullptr);
    web->trigger();
    const QUrl url = opened_address();
    EXPECT_TRUE(url.isValid()) << url.errorString().toStdString();
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.host(), QStringLiteral("commons.wikimedia.org"));
    EXPECT_EQ(url.path(), QStringLiteral("/w/index.php"));
    EXPECT_FALSE(url.hasFragment());
    // The title is followed by "food photo" and its spaces become '+'. QUrl does not turn '+' back
    // into a space, so the signs remain in the decoded form.
    EXPECT_EQ(
        url.query(QUrl::PrettyDecoded),
        QStringLiteral("search=Pain+d'épices+traditionnel+food+photo&title=Special:MediaSearch&type=image"));
    EXPECT_TRUE(desktop().messages.empty());

    // The panel's photo button runs the same command.
    desktop().opened_urls.clear();
    app.findChild<QPushButton*>(QStringLiteral("photo_button"))->click();
    EXPECT_EQ(opened_address(), url);
}

TEST_F(PhotoCommands, FreePhotoAddressWithoutRecipeUsesTheSearchFieldUntrimmed) {
    struct Case {
        const char* name;
        QString field;
        QString encoded;  // the "search" parameter as it stands in the address
        QString decoded;  // the same, percent-decoded
    };
    // An empty field is replaced by "recette cuisine", but a field of two spaces is kept: those
    // two and the one before "food" give three '+'. A '+' typed by the user becomes %2B, which
    // keeps it apart from a space, and '&', '=' and '#' are encoded so that they stay inside the
    // search parameter.
    const std::vector<Case> cases = {
        {"empty field", QString(), QStringLiteral("recette+cuisine+food+photo"),
         QStringLiteral("recette+cuisine+food+photo")},
        {"two spaces", QStringLiteral("  "), QStringLiteral("+++food+photo"),
         QStringLiteral("+++food+photo")},
        {"spaces around", QStringLiteral(" tarte  fine "), QStringLiteral("+tarte++fine++food+photo"),
         QStringLiteral("+tarte++fine++food+photo")},
        {"accents", QStringLiteral("crème brûlée"), QStringLiteral("cr%C3%A8me+br%C3%BBl%C3%A9e+food+photo"),
         QStringLiteral("crème+brûlée+food+photo")},
        {"ampersand", QStringLiteral("poulet & frites"), QStringLiteral("poulet+%26+frites+food+photo"),
         QStringLiteral("poulet+&+frites+food+photo")},
        {"hash", QStringLiteral("plat #1"), QStringLiteral("plat+%231+food+photo"),
         QStringLiteral("plat+#1+food+photo")},
        {"equals and plus", QStringLiteral("a=b+c"), QStringLiteral("a%3Db%2Bc+food+photo"),
         QStringLiteral("a=b+c+food+photo")},
        {"percent", QStringLiteral("100% beurre"), QStringLiteral("100%25+beurre+food+photo"),
         QStringLiteral("100%+beurre+food+photo")},
        {"control character", QStringLiteral("a\tb"), QStringLiteral("a%09b+food+photo"),
         QStringLiteral("a\tb+food+photo")},
        {"parameter lookalike", QStringLiteral("x&title=Evil&type=video#top"),
         QStringLiteral("x%26title%3DEvil%26type%3Dvideo%23top+food+photo"),
         QStringLiteral("x&title=Evil&type=video#top+food+photo")},
    };
    // With a recipe selected, its title would be used and the field ignored, so the cases need the
    // state without one.
    ASSERT_FALSE(app.selection().current().has_value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop().opened_urls.clear();
        ui(app).search_var->setText(c.field);
        ui(app).photos->search_free_photo_web();
        const QUrl url = opened_address();
        EXPECT_TRUE(url.isValid()) << url.errorString().toStdString();
        EXPECT_EQ(url.host(), QStringLiteral("commons.wikimedia.org"));
        EXPECT_EQ(url.path(), QStringLiteral("/w/index.php"));
        EXPECT_FALSE(url.hasFragment()) << url.toString().toStdString();

        const QUrlQuery query(url);
        const auto items = query.queryItems(QUrl::FullyDecoded);
        // Three parameters and no more: in the lookalike case an unencoded '&' would have added a
        // second title and type.
        ASSERT_EQ(items.size(), 3) << url.toString().toStdString();
        EXPECT_EQ(items[0].first, QStringLiteral("search"));
        EXPECT_EQ(items[0].second, c.decoded);
        // The decoded value cannot tell a typed '+' from a space, since "a=b+c" decodes to the
        // same sign for both. The encoded form shows the difference.
        EXPECT_EQ(query.queryItemValue(QStringLiteral("search"), QUrl::FullyEncoded), c.encoded);
        EXPECT_EQ(items[1], (std::pair<QString, QString>{QStringLiteral("title"),
                                                         QStringLiteral("Special:MediaSearch")}));
        EXPECT_EQ(items[2], (std::pair<QString, QString>{QStringLiteral("type"), QStringLiteral("image")}));
    }
}

TEST_F(PhotoCommands, FreePhotoAddressAfterASearchWithoutResult) {
    search(QStringLiteral("zzzz"));
    ASSERT_FALSE(app.selection().current().has_value());
    ui(app).photos->search_free_photo_web();
    const QUrl url = opened_address();
    // The search found nothing, but its text is still in the field and is what the address uses.
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded),
              QStringLiteral("zzzz+food+photo"));
}

TEST_F(PhotoCommands, ExpectedPhotoNameForTarteTatin) {
    search(QStringLiteral("Tarte Tatin"));
    ASSERT_TRUE(app.selection().current().has_value());
    ASSERT_EQ(app.selection().current()->title, "Tarte Tatin");

    QAction* name = photos_entry(QStringLiteral("Afficher le nom de fichier attendu"));
    ASSERT_NE(name, nullptr);
    name->trigger();
    ASSERT_EQ(desktop().messages.size(), 1U);
    const RecordingDesktop::Message& m = desktop().messages[0];
    EXPECT_EQ(m.kind, QStringLiteral("information"));
    EXPECT_EQ(m.title, QStringLiteral("Photo attendue"));
    // The message is checked line by line: introduction, file name, folder and two menu hints,
    // with empty lines after the first three, which makes eight. The count is asserted first
    // because indexing past the end of the list is not allowed.
    const QStringList lines = m.text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 8) << m.text.toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral(
                  "Pour mettre une vraie photo, place-la dans le dossier images_recettes avec ce nom :"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("tarte_tatin.png"));
    EXPECT_EQ(lines[3], QString());
    // The folder is named in full: the user's own, beside the store.
    EXPECT_EQ(lines[4], QStringLiteral("Dossier : ") +
                            QString::fromStdString((appdata.data_dir() / "images_recettes").string()));
    EXPECT_EQ(lines[5], QString());
    EXPECT_EQ(lines[6], QStringLiteral("Menu Photos > Ouvrir le dossier des vraies photos"));
    EXPECT_EQ(lines[7], QStringLiteral("ou Menu Photos > Choisir une photo pour cette recette\u2026"));
}

TEST_F(PhotoCommands, ExpectedPhotoNameSlugOfAccentedTitles) {
    // The slug is in lower case, without accents, and has '_' for a space, an apostrophe or a
    // hyphen: "Pain d'épices traditionnel" gives pain_d_epices_traditionnel.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Crème pâtissière"), QStringLiteral("creme_patissiere.png")},
        {QStringLiteral("Pain d'épices traditionnel"), QStringLiteral("pain_d_epices_traditionnel.png")},
        {QStringLiteral("Mille-feuille"), QStringLiteral("mille_feuille.png")},
    };
    for (const auto& [title, file] : cases) {
        SCOPED_TRACE(title.toStdString());
        desktop().messages.clear();
        search(title);
        ASSERT_TRUE(app.selection().current().has_value());
        // Makes sure that the search selected this very recipe, as the name is derived from the
        // selected title and not from the text typed.
        ASSERT_EQ(QString::fromStdString(app.selection().current()->title), title);
        ui(app).photos->show_expected_photo_name();
        ASSERT_EQ(desktop().messages.size(), 1U);
        EXPECT_EQ(desktop().messages[0].text.split(QLatin1Char('\n')).value(2), file);
    }
}

TEST_F(PhotoCommands, ExpectedPhotoNameWithoutRecipe) {
    // There are two ways to have no current recipe, an empty search and one without a match, and
    // both have to give the same message.
    const std::vector<std::pair<const char*, QString>> states = {
        {"welcome state", QString()},
        {"no result", QStringLiteral("zzzz")},
    };
    for (const auto& [name, query] : states) {
        SCOPED_TRACE(name);
        desktop().messages.clear();
        search(query);
        ASSERT_FALSE(app.selection().current().has_value());
        ui(app).photos->show_expected_photo_name();
        ASSERT_EQ(desktop().messages.size(), 1U);
        EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("information"));
        EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Photo"));
        EXPECT_EQ(desktop().messages[0].text, QStringLiteral("Choisis d'abord une recette."));
    }
}

}  // namespace
