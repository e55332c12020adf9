// "Importer des recettes…" with large and untidy files: the progress while it writes, a cancel that
// leaves the store as it was, a report of a few lines, and recipes left out with a line each.
#include <QAction>
#include <QMenu>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <filesystem>
#include <memory>
#include <string>

#include "editor/recipe_editor.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;
using testing::ui;

// Builds one JSON-LD graph of recipes named "Recette 0", "Recette 1" and so on, each with a yield
// of 4 and one ingredient. With eggs "3" the ingredient becomes "3 œufs": same titles, other
// content. extra_last is pasted as it is after the last recipe, so it has to bring its own leading
// comma.
std::string small_recipes(int count, const std::string& extra_last = {}, const std::string& eggs = "2") {
    std::string text = R"({"@context":"https://schema.org","@graph":[)";
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? "," : "") + std::string(R"({"@type":"Recipe","name":"Recette )") +
                std::to_string(i) + R"(","recipeYield":"4","recipeIngredient":[")" + eggs + R"( œufs"]})";
    }
    return text + extra_last + "]}";
}

// Each test writes a JSON file, has the desktop hand it to the real import command, and compares
// the recorded progress, questions and messages with the number of rows in the store.
class ImportCommand : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(dir_); }

    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app_.desktop()); }
    long rows() {
        SQLite::Statement count = app_.store().statement("SELECT COUNT(*) FROM recipes");
        // COUNT(*) gives one row even for an empty table, so a single step is enough.
        count.executeStep();
        return static_cast<long>(count.getColumn(0).getInt64());
    }
    // The file keeps the same name from one import to the next, and that name appears in the
    // expected messages. Messages are cleared here, but progresses and choices_asked go on growing
    // across imports, which the tests allow for in their indexes and counts.
    void import(const std::string& bytes) {
        const fs::path file = dir_ / "recettes.json";
        testing::write_file(file, bytes);
        desktop().open_answer = QString::fromStdString(file.string());
        desktop().messages.clear();
        ui(app_).editor->import_recipes();
    }

    // Built before app_ and destroyed after it, so the application never outlives its data folder.
    testing::TempAppData appdata_;
    App app_{std::make_unique<RecordingDesktop>()};
    fs::path dir_ = testing::make_temp_dir("cuivrelle-import");
};

TEST_F(ImportCommand, TheProgressIsShownAndACancelLeavesTheStoreAsItWas) {
    // The tests compare with this count because the store need not be empty at the start.
    const long before = rows();
    desktop().cancel_progress_at = 512;
    import(small_recipes(1000));
    // The reading, of a length not known beforehand, then the writing.
    ASSERT_EQ(desktop().progresses.size(), 2u);
    EXPECT_EQ(desktop().progresses[0].text, QStringLiteral("Lecture de « recettes.json »…"));
    // A total of 0 stands for a length that is not known.
    EXPECT_EQ(desktop().progresses[0].total, 0);
    EXPECT_FALSE(desktop().progresses[0].steps.empty()) << "the window answers while the file is read";
    EXPECT_TRUE(desktop().progresses[0].ended);
    const RecordingDesktop::ProgressRecord& progress = desktop().progresses[1];
    EXPECT_EQ(progress.title, QStringLiteral("Importer des recettes"));
    EXPECT_EQ(progress.total, 1000);
    // Progress is reported every 256 recipes, and the cancel comes at the third report. By then
    // the writing is under way, so the unchanged row count below shows that it was undone.
    EXPECT_EQ(progress.steps, (std::vector<long long>{0, 256, 512}));
    EXPECT_TRUE(progress.ended);
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].text,
              QStringLiteral("Import de « recettes.json » annulé : aucune recette n'a été importée."));
    EXPECT_EQ(rows(), before);

    // No report reaches -1, so this import runs to its end.
    desktop().cancel_progress_at = -1;
    import(small_recipes(1000));
    // 1000 is not a multiple of 256 (the last one below it is 768), so a closing report is needed
    // to show the full total.
    EXPECT_EQ(desktop().progresses.back().steps.back(), 1000);
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].text, QStringLiteral("1000 recettes importées."));
    EXPECT_EQ(rows(), before + 1000);
    // The first recipe of the file is the one selected after the import.
    EXPECT_EQ(app_.selection().current()->title, "Recette 0");
}

TEST_F(ImportCommand, TheReportNamesAFewRenamedTitlesAndTheRecipesLeftOut) {
    import(small_recipes(1000));
    // Other content under the same titles: kept beside them, the first answer of the one question.
    import(small_recipes(1000, R"(,{"@type":"Recipe","name":"Trop grande","recipeYield":1e400})", "3"));
    // One preview for the first import, then the question and the preview for the second: three in
    // all, with the question at index 1.
    ASSERT_EQ(desktop().choices_asked.size(), 3u)
        << "each import its preview, the second its one question first";
    EXPECT_EQ(desktop().choices_asked[1].choices,
              (QStringList{QStringLiteral("Garder les deux"), QStringLiteral("Remplacer"),
                           QStringLiteral("Passer")}));
    ASSERT_EQ(desktop().messages.size(), 1u);
    const QString report = desktop().messages[0].text;
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("information"));
    EXPECT_TRUE(
        report.startsWith(QStringLiteral("1000 recettes importées.\n« Recette 0 » existait déjà : elle "
                                         "s'appelle « Recette 0 (importée) ».")))
        << report.toStdString();
    // All 1000 titles were already taken, so 995 summed up here leaves 5 named one by one.
    EXPECT_TRUE(report.contains(QStringLiteral("… et 995 autres recettes dont le titre existait déjà")));
    // 1e400 is beyond the largest double, about 1.8e308. That recipe alone is left out, and the
    // 1000 others still go in.
    EXPECT_TRUE(
        report.endsWith(QStringLiteral("1 recette du fichier n'a pas été importée :\n« Trop grande » n'a "
                                       "pas été importée : son champ « recipeYield » contient un nombre "
                                       "trop grand pour être lu.")))
        << report.toStdString();
    // Twelve line breaks make at most 13 lines, however many recipes were renamed.
    EXPECT_LE(report.count(QLatin1Char('\n')), 12);
}

TEST_F(ImportCommand, AFileOfNumbersOutOfRangeIsRefusedInFrench) {
    const long before = rows();
    // Two numbers a double cannot hold: one with an exponent, and an integer written out as 401
    // nines. The second sits in a recipe that is otherwise readable, and it is the file's only
    // one.
    for (const std::string& bytes :
         {std::string("[1e400]"), std::string(R"({"@type":"Recipe","name":"X","recipeYield":)") + "9" +
                                      std::string(400, '9') + "}"}) {
        import(bytes);
        ASSERT_EQ(desktop().messages.size(), 1u);
        const QString text = desktop().messages[0].text;
        EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("warning"));
        // These words would come from an English parser message passed on to the user.
        EXPECT_FALSE(text.contains(QStringLiteral("overflow"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("exception"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Aucune recette n'a été importée."))) << text.toStdString();
    }
    EXPECT_EQ(rows(), before);
}

}  // namespace
}  // namespace cuivrelle
