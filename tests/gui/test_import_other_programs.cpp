// "Importer des recettes…" in the window with the files of other programs: one preview before
// anything is written for an import of several recipes, a cancel that writes nothing (neither
// rows nor photos), a confirmation that writes them all with their photos after the store, and a
// lone recipe imported without a question.
#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <webp/encode.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "photos/photo_lookup.h"
#include "support/archive_maker.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Encodes a 48 × 32 image of a single colour as PNG in memory. The tests call it again to compare
// with a photo on disk, so they count on the same colour giving the same bytes, and on the import
// copying a PNG byte for byte: a photo encoded anew with other settings would fail the comparison
// even with equal pixels.
std::string png_of(Qt::GlobalColor colour) {
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The length is passed along because PNG data holds zero bytes; built from the pointer alone,
    // the string would end after the eight bytes of the signature.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Raw PNG bytes are not valid UTF-8, which dump() needs in a JSON string, so a photo travels as
// base64 text.
std::string base64(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
}

// Builds one recipe as JSON. The uid is the name, so two recipes with one name also share their
// uid and differ only by ingredients and photo. An empty photo leaves "photo_data" out altogether
// instead of writing an empty string.
json paprika(const std::string& name, const std::string& ingredients, const std::string& photo) {
    json o = {{"uid", name},
              {"name", name},
              {"ingredients", ingredients},
              {"directions", "Préparer les ingrédients.\nCuire à feu doux."},
              {"servings", "4"},
              {"categories", {"Plats"}},
              {"notes", "Recette de Jeanne."}};
    if (!photo.empty()) o["photo_data"] = base64(photo);
    return o;
}

// GoogleTest builds a new fixture for each test, so no test sees the recipes, photos or recorded
// messages of another.
class ImportOtherPrograms : public ::testing::Test {
protected:
    // Runs while app_ and appdata_ still exist. It removes just the folder of import and export
    // files; the data folder belongs to appdata_.
    void TearDown() override { fs::remove_all(dir_); }

    // The cast is unchecked: it holds because app_ is built below with a RecordingDesktop, and has
    // to change if that does.
    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app_.desktop()); }
    // Counts the whole table. The tests compare it with a count taken beforehand, so they don't
    // depend on how many recipes a new store holds.
    long rows() {
        SQLite::Statement count = app_.store().statement("SELECT COUNT(*) FROM recipes");
        count.executeStep();
        return static_cast<long>(count.getColumn(0).getInt64());
    }
    // A folder that does not exist yet counts as 0, since directory_iterator would throw on it.
    // Text files are left out: two PNG files and one .txt give 2.
    std::size_t photo_files() {
        const fs::path folder = appdata_.data_dir() / PHOTOS_FOLDER_NAME;
        if (!fs::exists(folder)) return 0;
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(folder)) n += e.path().extension() != ".txt";
        return n;
    }
    // Through the window's menu, as the cook does.
    void import_from_menu(const fs::path& file,
                          const QString& command = QStringLiteral("Importer des recettes…")) {
        // The answers are set before the command runs, because its dialog takes them from the
        // desktop. File and folder get the same path, so one helper serves both commands. Messages
        // and choices are emptied so that a size of 1 afterwards speaks of this import alone;
        // open_requests is not emptied.
        desktop().open_answer = QString::fromStdString(file.string());
        desktop().open_folder_answer = desktop().open_answer;
        desktop().messages.clear();
        desktop().choices_asked.clear();
        for (QAction* entry : app_.menuBar()->actions()) {
            // An entry of the menu bar without a submenu returns null here.
            if (entry->menu() == nullptr) continue;
            for (QAction* action : entry->menu()->actions()) {
                if (action->text() == command) {
                    action->trigger();
                    return;
                }
            }
        }
        // Reached when no action bears this exact text. FAIL leaves this helper only, and the
        // calling test goes on to its own checks.
        FAIL() << "no menu entry « " << command.toStdString() << " »";
    }
    // Three recipes, two of them under one title, two with their photo.
    fs::path paprika_export() {
        const fs::path file = dir_ / "Export 2026-12-01.paprikarecipes";
        // Each recipe is compressed with gzip by itself before it goes into the zip, so an import
        // has two layers to undo.
        const auto entry = [](const json& recipe) { return testing::gzip_bytes(recipe.dump()); };
        // The order matters to the tests: the preview lists the recipes in this order, and the
        // first one is selected after the import. The second "Pot-au-feu de Jeanne" comes last and
        // has no photo, hence three rows but two photo files.
        testing::write_zip(
            file, {{"Pot-au-feu de Jeanne.paprikarecipe",
                    entry(paprika("Pot-au-feu de Jeanne", "1,5 kg de paleron\n4 carottes\n2 poireaux",
                                  png_of(Qt::red)))},
                   {"Hachis parmentier de Jeanne.paprikarecipe",
                    entry(paprika("Hachis parmentier de Jeanne",
                                  "600 g de bœuf haché\n1 kg de pommes de terre", png_of(Qt::blue)))},
                   {"Pot-au-feu de Jeanne 2.paprikarecipe",
                    entry(paprika("Pot-au-feu de Jeanne", "1 kg de jarret\n6 navets", ""))}});
        return file;
    }

    // Declared before app_ because members are built in this order and destroyed in reverse: the
    // temporary data folder is there before the window opens its store, and outlives it.
    testing::TempAppData appdata_;
    App app_{std::make_unique<RecordingDesktop>()};
    fs::path dir_ = testing::make_temp_dir("cuivrelle-other-programs");
};

TEST_F(ImportOtherPrograms, ThePreviewComesFirstAndACancelWritesNothing) {
    const long before = rows();
    // -1 stands for closing the question without picking a choice; 0 and above are positions in
    // the list of choices.
    desktop().choose_answer = -1;
    import_from_menu(paprika_export());
    ASSERT_EQ(desktop().choices_asked.size(), 1u);
    const RecordingDesktop::Choice& preview = desktop().choices_asked[0];
    EXPECT_EQ(preview.choices, QStringList{QStringLiteral("Importer les 3 recettes")});
    // Both recipes with the same title are listed, told apart by the file each comes from, and the
    // third line has no mention of a photo.
    EXPECT_TRUE(preview.text.startsWith(QStringLiteral(
        "3 recettes seront importées :\n• « Pot-au-feu de Jeanne » — Pot-au-feu de Jeanne.paprikarecipe "
        "(avec sa photo)\n• « Hachis parmentier de Jeanne » — Hachis parmentier de Jeanne.paprikarecipe "
        "(avec sa photo)\n• « Pot-au-feu de Jeanne » — Pot-au-feu de Jeanne 2.paprikarecipe\n")))
        << preview.text.toStdString();
    // Of the two recipes sharing a title, one is counted: the first takes the title and the second
    // finds it taken.
    EXPECT_TRUE(preview.text.contains(QStringLiteral("1 recette porte un titre déjà pris")))
        << preview.text.toStdString();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(photo_files(), 0u);
    // A cancel is still reported, with one message.
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.contains(QStringLiteral("annulé")));
}

TEST_F(ImportOtherPrograms, AConfirmedImportWritesEveryRecipeThenTheirPhotos) {
    const long before = rows();
    desktop().choose_answer = 0;
    import_from_menu(paprika_export());
    ASSERT_EQ(desktop().choices_asked.size(), 1u);
    EXPECT_EQ(rows(), before + 3);
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("3 recettes importées.")))
        << desktop().messages[0].text.toStdString();
    EXPECT_EQ(photo_files(), 2u);
    const fs::path folder = appdata_.data_dir() / PHOTOS_FOLDER_NAME;
    // The file name comes from the title: lower case, with spaces and hyphens turned into
    // underscores.
    EXPECT_EQ(testing::read_file(folder / "pot_au_feu_de_jeanne.png"), png_of(Qt::red));
    EXPECT_EQ(testing::read_file(folder / "hachis_parmentier_de_jeanne.png"), png_of(Qt::blue));
    EXPECT_EQ(recipe_image_path("Hachis parmentier de Jeanne"), folder / "hachis_parmentier_de_jeanne.png");
    ASSERT_TRUE(app_.selection().current().has_value());
    EXPECT_EQ(app_.selection().current()->title, "Pot-au-feu de Jeanne");
    // The paleron shows that the first recipe of that title is selected, since its namesake has "1
    // kg de jarret".
    EXPECT_TRUE(testing::ui(app_).recipe_text->toPlainText().contains(QStringLiteral("1,5 kg de paleron")));

    // The same file again: the first two are there already; the third is there under its new
    // title, so it clashes with the first and is asked about once.
    desktop().choose_answer = 2;
    import_from_menu(paprika_export());
    // A single question means that no preview came before the one about the clash, as the helper
    // emptied the list of the first import.
    ASSERT_EQ(desktop().choices_asked.size(), 1u);
    EXPECT_TRUE(desktop().choices_asked[0].text.startsWith(QStringLiteral(
        "1 recette du fichier porte le titre d'une recette de ta collection, avec un autre contenu :\n"
        "• « Pot-au-feu de Jeanne »")))
        << desktop().choices_asked[0].text.toStdString();
    // The count dates from before the first import, so "+ 3" means that the second one added
    // nothing.
    EXPECT_EQ(rows(), before + 3);
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("Rien à importer")))
        << desktop().messages[0].text.toStdString();
}

TEST_F(ImportOtherPrograms, AnExportTakesThePhotosAlongAndAnotherMachineGetsThemBack) {
    desktop().choose_answer = 0;
    import_from_menu(paprika_export());
    const fs::path out = dir_ / "vers l'autre machine";
    fs::create_directories(out);
    desktop().save_answer = QString::fromStdString((out / "mes_recettes.json").string());
    testing::ui(app_).editor->export_recipes();
    // The export is called directly, without the helper, so the import's preview is still in the
    // list and back() picks the export's question. The 0 set above answers this one too.
    EXPECT_EQ(desktop().choices_asked.back().choices.front(),
              QStringLiteral("Exporter toutes mes recettes (3)"));
    EXPECT_EQ(testing::read_file(out / "pot_au_feu_de_jeanne.png"), png_of(Qt::red));
    EXPECT_EQ(testing::read_file(out / "hachis_parmentier_de_jeanne.png"), png_of(Qt::blue));
    const json file = json::parse(testing::read_file(out / "mes_recettes.json"));
    // The image is a bare file name, to be looked up beside the JSON file. The third recipe has no
    // photo, so its key is absent, not empty.
    EXPECT_EQ(file["@graph"][0]["image"], "pot_au_feu_de_jeanne.png");
    EXPECT_FALSE(file["@graph"][2].contains("image"));
    EXPECT_TRUE(desktop().messages.back().text.endsWith(QStringLiteral("\n2 photos écrites à côté.")))
        << desktop().messages.back().text.toStdString();

    // The other machine: a store and a photo folder of its own.
    testing::TempAppData other_appdata;
    // Built after other_appdata, so this window works in that folder; the photo is looked for
    // there below.
    App other{std::make_unique<RecordingDesktop>()};
    auto& other_desktop = static_cast<RecordingDesktop&>(other.desktop());
    other_desktop.open_answer = QString::fromStdString((out / "mes_recettes.json").string());
    testing::ui(other).editor->import_recipes();
    ASSERT_EQ(other_desktop.messages.size(), 1u);
    EXPECT_TRUE(other_desktop.messages[0].text.startsWith(QStringLiteral("3 recettes importées.")))
        << other_desktop.messages[0].text.toStdString();
    EXPECT_EQ(
        testing::read_file(other_appdata.data_dir() / PHOTOS_FOLDER_NAME / "hachis_parmentier_de_jeanne.png"),
        png_of(Qt::blue));
}

TEST_F(ImportOtherPrograms, ALoneRecipeOfAPageInMicrodataIsImportedWithoutAPreview) {
    const fs::path page = dir_ / "Galettes.html";
    testing::write_file(page,
                        "<html><body><article itemscope itemtype=\"http://schema.org/Recipe\">"
                        "<h1 itemprop=\"name\">Galettes de sarrasin complètes</h1>"
                        "<img itemprop=\"image\" src=\"./Galettes_files/galette.png\">"
                        "<p itemprop=\"recipeCuisine\">Française</p>"
                        "<li itemprop=\"recipeIngredient\">250 g de farine de sarrasin</li>"
                        "<li itemprop=\"recipeIngredient\">1 œuf</li>"
                        "<p itemprop=\"recipeInstructions\">Mélanger et laisser reposer une nuit.</p>"
                        "</article></body></html>");
    fs::create_directories(dir_ / "Galettes_files");
    testing::write_file(dir_ / "Galettes_files" / "galette.png", png_of(Qt::darkYellow));
    import_from_menu(page);
    EXPECT_TRUE(desktop().choices_asked.empty());
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].text,
              QStringLiteral("1 recette importée : « Galettes de sarrasin complètes »."));
    ASSERT_TRUE(app_.selection().current().has_value());
    // The page gives the cuisine as an adjective, "Française", and the recipe gets the country's
    // name.
    EXPECT_EQ(app_.selection().current()->country, "France");
    // The photo is named after the recipe, not after galette.png, and the accent of "complètes" is
    // dropped.
    EXPECT_EQ(
        testing::read_file(appdata_.data_dir() / PHOTOS_FOLDER_NAME / "galettes_de_sarrasin_completes.png"),
        png_of(Qt::darkYellow));
}

// A folder as another program leaves it: a recipe file of one kind, one of another, and a note
// that is no recipe, all read as one import.
TEST_F(ImportOtherPrograms, AFolderIsReadWholeAsOneImport) {
    const fs::path folder = dir_ / "Recettes de Jeanne";
    fs::create_directories(folder / "desserts");
    testing::write_file(
        folder / "Pot-au-feu de Jeanne.paprikarecipe",
        testing::gzip_bytes(
            paprika("Pot-au-feu de Jeanne", "1,5 kg de paleron\n4 carottes", png_of(Qt::red)).dump()));
    testing::write_file(folder / "desserts" / "Compote.cook",
                        "Cuire @pommes{6} avec @sucre{40%g} pendant ~{20%minutes}.\n");
    testing::write_file(folder / "LISEZMOI.txt", "Mes recettes, exportées le 1er décembre.\n");
    const long before = rows();
    desktop().choose_answer = 0;
    import_from_menu(folder, QStringLiteral("Importer un dossier de recettes…"));
    // Checked first because back() on an empty list is undefined.
    ASSERT_FALSE(desktop().open_requests.empty());
    EXPECT_EQ(desktop().open_requests.back().title, QStringLiteral("Importer un dossier de recettes"));
    ASSERT_EQ(desktop().choices_asked.size(), 1u);  // the preview of the two recipes
    // Two recipes, one of them from the subfolder: the text note is not counted.
    EXPECT_EQ(desktop().choices_asked[0].choices, QStringList{QStringLiteral("Importer les 2 recettes")});
    EXPECT_EQ(rows(), before + 2);
    EXPECT_EQ(testing::read_file(appdata_.data_dir() / PHOTOS_FOLDER_NAME / "pot_au_feu_de_jeanne.png"),
              png_of(Qt::red));
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("2 recettes importées.")))
        << desktop().messages[0].text.toStdString();
}

// The web program's export with its picture in WebP: the photo folder gets the same picture as a
// PNG, which it shows.
TEST_F(ImportOtherPrograms, AWebPPictureOfAnExportArrivesAsAPng) {
    // RGBA8888 keeps the bytes in the order red, green, blue, alpha on every platform, as the WebP
    // encoder reads them.
    QImage blue(32, 24, QImage::Format_RGBA8888);
    blue.fill(Qt::blue);
    std::uint8_t* encoded = nullptr;
    // The encoder allocates the output itself and returns 0 on failure. Lossless coding lets the
    // test compare a pixel exactly at the end.
    const std::size_t encoded_size =
        WebPEncodeLosslessRGBA(blue.constBits(), blue.width(), blue.height(), blue.bytesPerLine(), &encoded);
    ASSERT_GT(encoded_size, 0u);
    const std::string webp(reinterpret_cast<const char*>(encoded), encoded_size);
    // The bytes were copied into the string above; memory from the encoder must be released with
    // WebPFree.
    WebPFree(encoded);
    const json soup = {{"name", "Soupe de potimarron"},
                       {"recipe_yield", "4 personnes"},
                       {"recipe_ingredient", {{{"quantity", 1}, {"food", {{"name", "potimarron"}}}}}},
                       {"recipe_instructions", {{{"text", "Cuire et mixer."}}}}};
    const fs::path file = dir_ / "export_mealie.zip";
    // The JSON names no picture: only its place under the recipe's own folder ties it to the soup.
    testing::write_zip(
        file, {{"recipes/soupe/soupe.json", soup.dump()}, {"recipes/soupe/images/original.webp", webp}});
    import_from_menu(file);
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("1 recette importée")))
        << desktop().messages[0].text.toStdString();
    const fs::path photo = appdata_.data_dir() / PHOTOS_FOLDER_NAME / "soupe_de_potimarron.png";
    ASSERT_TRUE(fs::exists(photo));
    // Naming the format asks for the PNG decoder, so WebP bytes merely stored under a .png name
    // would give a null image.
    const QImage back(QString::fromStdString(photo.string()), "PNG");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), blue.size());
    EXPECT_EQ(back.pixelColor(5, 5), QColor(Qt::blue));
}

// A WebP picture that cannot be decoded leaves its recipe without a photo, and the report says so.
TEST_F(ImportOtherPrograms, ADamagedWebPPictureIsSaidAndTheRecipeStillComes) {
    const json soup = {{"name", "Soupe de potimarron"},
                       {"recipe_yield", "4 personnes"},
                       {"recipe_ingredient", {{{"quantity", 1}, {"food", {{"name", "potimarron"}}}}}},
                       {"recipe_instructions", {{{"text", "Cuire et mixer."}}}}};
    const fs::path file = dir_ / "export_mealie.zip";
    // A WebP header followed by text instead of picture data. The length 16 (4 + 4 + 8) is needed
    // because the header holds zero bytes: without it the string would end after five characters.
    testing::write_zip(file, {{"recipes/soupe/soupe.json", soup.dump()},
                              {"recipes/soupe/images/original.webp",
                               std::string("RIFF\x24\x00\x00\x00WEBPVP8 ", 16) + "abîmée"}});
    import_from_menu(file);
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("1 recette importée")))
        << desktop().messages[0].text.toStdString();
    EXPECT_TRUE(desktop().messages[0].text.contains(
        QStringLiteral("La photo de « Soupe de potimarron » est une image WebP abîmée")))
        << desktop().messages[0].text.toStdString();
    // The damaged bytes are not kept in the photo folder either.
    EXPECT_EQ(photo_files(), 0u);
}

TEST_F(ImportOtherPrograms, ARefusedArchiveSaysWhichFileAndWhyAndImportsNothing) {
    const long before = rows();
    const fs::path file = dir_ / "recettes.zip";
    // The first entry could be imported by itself; the second climbs out of the folder with "../",
    // and that refuses the whole archive.
    testing::write_zip(file, {{"tarte.cook", "Cuire @pommes{6}.\n"}, {"../../evasion.cook", "@sel"}});
    import_from_menu(file);
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(desktop().messages[0].text,
              QStringLiteral(
                  "Impossible d'importer « recettes.zip » : « recettes.zip » contient un fichier qui sort "
                  "de son dossier (« ../../evasion.cook ») : l'archive est refusée.\n\nAucune recette n'a "
                  "été importée."));
    // Shows that tarte.cook was not written before the refusal.
    EXPECT_EQ(rows(), before);
}

}  // namespace
}  // namespace cuivrelle
