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
#include <memory>
#include <string>
#include <vector>

#include "photos/photo_lookup.h"
#include "support/temp_appdata.h"
#include "ui/app.h"
#include "ui/desktop.h"

// Readable QString values in failure messages.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using cuivrelle::App;
using cuivrelle::RecordingDesktop;

class PhotoCommands : public ::testing::Test {
protected:
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};

    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }

    void search(const QString& text) {
        app.search_var->setText(text);
        app.findChild<QPushButton*>(QStringLiteral("search_button"))->click();
    }

    QAction* photos_entry(const QString& label) {
        for (QAction* menu : app.menuBar()->actions()) {
            if (QString(menu->text()).remove(QLatin1Char('&')) != QStringLiteral("Photos") || menu->menu() == nullptr) continue;
            for (QAction* action : menu->menu()->actions()) {
                if (action->text() == label) return action;
            }
        }
        return nullptr;
    }

    // The one address the last command opened.
    QUrl opened_address() {
        if (desktop().opened_urls.size() != 1) {
            ADD_FAILURE() << desktop().opened_urls.size() << " addresses opened";
            return {};
        }
        return desktop().opened_urls.front();
    }
};

QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

const QString RESOURCE_PHOTOS = QStringLiteral(CUIVRELLE_BINARY_DIR "/share/cuivrelle/images_recettes");

TEST_F(PhotoCommands, OpenPhotosFolderShowsTheResourceFolder) {
    QAction* open = photos_entry(QStringLiteral("Ouvrir le dossier des vraies photos"));
    ASSERT_NE(open, nullptr);
    open->trigger();

    ASSERT_EQ(desktop().opened_folders.size(), 1U);
    EXPECT_EQ(canonical(desktop().opened_folders[0]), canonical(RESOURCE_PHOTOS));
    EXPECT_TRUE(QFileInfo(desktop().opened_folders[0]).isDir());
    EXPECT_TRUE(desktop().opened_urls.empty()) << "no fallback while the file manager opens the folder";
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_F(PhotoCommands, ResourcePhotoFolderHoldsTheInstalledFilesOnly) {
    QStringList names = QDir(RESOURCE_PHOTOS).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort();
    EXPECT_EQ(names, (QStringList{
                         QStringLiteral("README_PHOTOS.txt"), QStringLiteral("creme_patissiere.png"),
                         QStringLiteral("croissants_au_beurre.png"), QStringLiteral("mille_feuille.png"),
                         QStringLiteral("pain_d_epices_traditionnel.png"),
                         QStringLiteral("plat_representatif.png"), QStringLiteral("poulet_basquaise.png")}));
}

TEST_F(PhotoCommands, OpenPhotosFolderFallsBackToTheBrowser) {
    desktop().folder_answer = false;
    app.open_photos_folder();

    ASSERT_EQ(desktop().opened_folders.size(), 1U);
    ASSERT_EQ(desktop().opened_urls.size(), 1U);
    const QUrl url = desktop().opened_urls[0];
    EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
    EXPECT_EQ(canonical(url.toLocalFile()), canonical(RESOURCE_PHOTOS));
    EXPECT_EQ(canonical(url.toLocalFile()), canonical(desktop().opened_folders[0]));
    EXPECT_TRUE(desktop().messages.empty());

    // A refused fallback shows nothing either.
    desktop().url_answer = false;
    app.open_photos_folder();
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_F(PhotoCommands, PhotosFolderIsCreatedWithItsParentsWhenMissing) {
    const std::filesystem::path root = cuivrelle::testing::make_temp_dir("cuivrelle-photos");
    const cuivrelle::ProgramFolders folders{root / "bin", root / "share" / "cuivrelle"};
    // A folder of that name beside the executable is never the one that opens.
    std::filesystem::create_directories(root / "bin" / "images_recettes");

    const std::filesystem::path dir = cuivrelle::photos_dir(folders);
    EXPECT_EQ(dir.lexically_normal(), (root / "share" / "cuivrelle" / "images_recettes").lexically_normal());
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // A second call finds it in place.
    EXPECT_EQ(cuivrelle::photos_dir(folders), dir);
    std::filesystem::remove_all(root);
}

TEST_F(PhotoCommands, FreePhotoAddressForTheCurrentRecipe) {
    search(QStringLiteral("Pain d'épices traditionnel"));
    ASSERT_TRUE(app.current.has_value());
    ASSERT_EQ(app.current->title, "Pain d'épices traditionnel");
    app.search_var->setText(QStringLiteral("ignored while a recipe is current"));

    QAction* web = photos_entry(QStringLiteral("Chercher une photo libre sur Wikimedia"));
    ASSERT_NE(web, nullptr);
    web->trigger();
    const QUrl url = opened_address();
    EXPECT_TRUE(url.isValid()) << url.errorString().toStdString();
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.host(), QStringLiteral("commons.wikimedia.org"));
    EXPECT_EQ(url.path(), QStringLiteral("/w/index.php"));
    EXPECT_FALSE(url.hasFragment());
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
    ASSERT_FALSE(app.current.has_value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop().opened_urls.clear();
        app.search_var->setText(c.field);
        app.search_free_photo_web();
        const QUrl url = opened_address();
        EXPECT_TRUE(url.isValid()) << url.errorString().toStdString();
        EXPECT_EQ(url.host(), QStringLiteral("commons.wikimedia.org"));
        EXPECT_EQ(url.path(), QStringLiteral("/w/index.php"));
        EXPECT_FALSE(url.hasFragment()) << url.toString().toStdString();

        const QUrlQuery query(url);
        const auto items = query.queryItems(QUrl::FullyDecoded);
        ASSERT_EQ(items.size(), 3) << url.toString().toStdString();
        EXPECT_EQ(items[0].first, QStringLiteral("search"));
        EXPECT_EQ(items[0].second, c.decoded);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("search"), QUrl::FullyEncoded), c.encoded);
        EXPECT_EQ(items[1], (std::pair<QString, QString>{QStringLiteral("title"),
                                                         QStringLiteral("Special:MediaSearch")}));
        EXPECT_EQ(items[2], (std::pair<QString, QString>{QStringLiteral("type"), QStringLiteral("image")}));
    }
}

TEST_F(PhotoCommands, FreePhotoAddressAfterASearchWithoutResult) {
    search(QStringLiteral("zzzz"));
    ASSERT_FALSE(app.current.has_value());
    app.search_free_photo_web();
    const QUrl url = opened_address();
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded),
              QStringLiteral("zzzz+food+photo"));
}

TEST_F(PhotoCommands, ExpectedPhotoNameForTarteTatin) {
    search(QStringLiteral("Tarte Tatin"));
    ASSERT_TRUE(app.current.has_value());
    ASSERT_EQ(app.current->title, "Tarte Tatin");

    QAction* name = photos_entry(QStringLiteral("Afficher le nom de fichier attendu"));
    ASSERT_NE(name, nullptr);
    name->trigger();
    ASSERT_EQ(desktop().messages.size(), 1U);
    const RecordingDesktop::Message& m = desktop().messages[0];
    EXPECT_EQ(m.kind, QStringLiteral("information"));
    EXPECT_EQ(m.title, QStringLiteral("Photo attendue"));
    const QStringList lines = m.text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5) << m.text.toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral(
                  "Pour mettre une vraie photo, place-la dans le dossier images_recettes avec ce nom :"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("tarte_tatin.png"));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], QStringLiteral("Menu Photos > Ouvrir le dossier des vraies photos"));
}

TEST_F(PhotoCommands, ExpectedPhotoNameSlugOfAccentedTitles) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Crème pâtissière"), QStringLiteral("creme_patissiere.png")},
        {QStringLiteral("Pain d'épices traditionnel"), QStringLiteral("pain_d_epices_traditionnel.png")},
        {QStringLiteral("Mille-feuille"), QStringLiteral("mille_feuille.png")},
    };
    for (const auto& [title, file] : cases) {
        SCOPED_TRACE(title.toStdString());
        desktop().messages.clear();
        search(title);
        ASSERT_TRUE(app.current.has_value());
        ASSERT_EQ(QString::fromStdString(app.current->title), title);
        app.show_expected_photo_name();
        ASSERT_EQ(desktop().messages.size(), 1U);
        EXPECT_EQ(desktop().messages[0].text.split(QLatin1Char('\n')).value(2), file);
    }
}

TEST_F(PhotoCommands, ExpectedPhotoNameWithoutRecipe) {
    const std::vector<std::pair<const char*, QString>> states = {
        {"welcome state", QString()},
        {"no result", QStringLiteral("zzzz")},
    };
    for (const auto& [name, query] : states) {
        SCOPED_TRACE(name);
        desktop().messages.clear();
        search(query);
        ASSERT_FALSE(app.current.has_value());
        app.show_expected_photo_name();
        ASSERT_EQ(desktop().messages.size(), 1U);
        EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("information"));
        EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Photo"));
        EXPECT_EQ(desktop().messages[0].text, QStringLiteral("Choisis d'abord une recette."));
    }
}

}  // namespace
