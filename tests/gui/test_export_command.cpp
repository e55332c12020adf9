// The PDF export command: its dialog request, its messages, and the file it leaves behind.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/gui_text.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::testing::ui;

using cuivrelle::App;
using cuivrelle::RecordingDesktop;

namespace fs = std::filesystem;

using cuivrelle::testing::read_file;
using cuivrelle::testing::write_file;

// Qt reads a std::string as UTF-8, so the accented names used below, such as "pain d'épices.pdf",
// keep their bytes on a system whose paths are UTF-8.
QString qpath(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Drives the whole application against a desktop that records messages and save requests and
// answers the dialog from save_answer. A test picks a recipe through the search box, sets
// save_answer, starts the export, then reads the records and the files in out_dir.
class ExportCommand : public ::testing::Test {
protected:
    // Declared before app, so it is built first and destroyed last: the application starts and
    // ends while the temporary data folder exists.
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};
    fs::path out_dir = cuivrelle::testing::make_temp_dir("cuivrelle-export");

    // Runs before the members are destroyed. The read-only test leaves a folder without write
    // permission, and its content could not be deleted until the owner's rights are back. Each
    // entry gets them before the iterator moves on into it, since a folder comes before its
    // content. The calls given ec report a failure there instead of throwing.
    ~ExportCommand() override {
        std::error_code ec;
        fs::permissions(out_dir, fs::perms::owner_all, ec);
        for (const auto& entry : fs::recursive_directory_iterator(out_dir, ec)) {
            fs::permissions(entry.path(), fs::perms::owner_all, ec);
        }
        fs::remove_all(out_dir, ec);
    }

    // The cast is unchecked; it holds because app was built with a RecordingDesktop.
    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }

    // Goes through the same field and button as the user, so the selection changes by the
    // program's own search.
    void search(const QString& text) {
        ui(app).search_var->setText(text);
        app.findChild<QPushButton*>(QStringLiteral("search_button"))->click();
    }

    // Checks that the search really landed on this title, so a later failure concerns the export
    // and not the choice of recipe. A failed ASSERT leaves this helper, not the test that called
    // it.
    void select(const std::string& title) {
        search(QString::fromStdString(title));
        ASSERT_TRUE(app.selection().current().has_value());
        ASSERT_EQ(app.selection().current()->title, title);
    }

    // Finds the command by its visible label. The menu's title is compared without its '&'
    // shortcut mark, but the entry's text has to match exactly. The result is nullptr when the
    // menu or the entry is absent.
    QAction* export_entry() {
        for (QAction* menu : app.menuBar()->actions()) {
            if (QString(menu->text()).remove(QLatin1Char('&')) != QStringLiteral("Projet") ||
                menu->menu() == nullptr)
                continue;
            for (QAction* action : menu->menu()->actions()) {
                if (action->text() == QStringLiteral("Exporter la recette en PDF simple")) return action;
            }
        }
        return nullptr;
    }

    // Runs the export to `path` and expects the error box.
    void expect_export_error(const fs::path& path) {
        // Earlier messages are dropped so that the count of one below belongs to this export
        // alone.
        desktop().messages.clear();
        desktop().save_answer = qpath(path);
        ui(app).exports->export_pdf_simple();
        ASSERT_EQ(desktop().messages.size(), 1U);
        const RecordingDesktop::Message& m = desktop().messages[0];
        EXPECT_EQ(m.kind, QStringLiteral("error"));
        EXPECT_EQ(m.title, QStringLiteral("Export PDF"));
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("Impossible de générer le PDF : ")))
            << m.text.toStdString();
        // The prefix alone is not enough: some reason has to follow it.
        EXPECT_GT(m.text.size(), QStringLiteral("Impossible de générer le PDF : ").size())
            << "no description";
    }
};

TEST_F(ExportCommand, WithoutRecipeWarnsAndOpensNoDialog) {
    // Two ways to have no current recipe: an empty search, and a search that matches nothing.
    const std::vector<std::pair<const char*, QString>> states = {
        {"welcome state", QString()},
        {"no result", QStringLiteral("zzzz")},
    };
    for (const auto& [name, query] : states) {
        SCOPED_TRACE(name);
        desktop().messages.clear();
        search(query);
        // The precondition of the case. With a recipe selected, the warning would not be expected.
        ASSERT_FALSE(app.selection().current().has_value());
        QAction* entry = export_entry();
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        ASSERT_EQ(desktop().messages.size(), 1U);
        EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("warning"));
        EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Export"));
        EXPECT_EQ(desktop().messages[0].text, QStringLiteral("Choisis d'abord une recette."));
        // Save requests are not cleared between the two states, so this also covers the earlier
        // pass.
        EXPECT_TRUE(desktop().save_requests.empty());
    }
}

TEST_F(ExportCommand, CancelledDialogShowsNothing) {
    select("Pain d'épices traditionnel");
    // A null string plays the part of a cancelled dialog, as Qt's own file dialogs return one.
    desktop().save_answer = QString();
    app.findChild<QPushButton*>(QStringLiteral("export_button"))->click();
    // The dialog was asked for once, so the silence checked next comes from the cancel and not
    // from a command that stopped before it.
    EXPECT_EQ(desktop().save_requests.size(), 1U);
    EXPECT_TRUE(desktop().messages.empty());
    EXPECT_TRUE(fs::is_empty(out_dir));
}

TEST_F(ExportCommand, SuggestedNameFilterAndSuffix) {
    select("Pain d'épices traditionnel");
    export_entry()->trigger();
    ASSERT_EQ(desktop().save_requests.size(), 1U);
    const RecordingDesktop::SaveRequest& request = desktop().save_requests[0];
    // Spaces become underscores, while the apostrophe and the accent stay.
    EXPECT_EQ(request.suggested_name, QStringLiteral("Pain_d'épices_traditionnel.pdf"));
    EXPECT_EQ(request.filter, QStringLiteral("PDF (*.pdf)"));
    EXPECT_EQ(request.default_suffix, QStringLiteral("pdf"));
}

TEST_F(ExportCommand, SuggestedNameOfATitleWithASlash) {
    // The row is written straight into the table to get a title with a slash. The \n escapes are
    // real line breaks by the time SQLite sees them, which separates the two ingredients.
    app.store()
        .statement(
            "INSERT INTO "
            "recipes(title,country,region,category,type,difficulty,time,servings,yield_type,base_amount,"
            "target_unit,piece_count,keywords,ingredients,steps,tips,shopping) VALUES('Bœuf / "
            "carottes','France',"
            "'Lyon','Cuisine','Plat','Facile','3 h','Pour 6 personnes','personnes',6,'personnes',0,"
            "'boeuf carottes','1 kg bœuf\n1 kg carottes','1. Mijoter.','','Bœuf, carottes.')")
        .exec();
    select("Bœuf / carottes");

    const fs::path target = out_dir / "boeuf.pdf";
    desktop().save_answer = qpath(target);
    ui(app).exports->export_pdf_simple();
    ASSERT_EQ(desktop().save_requests.size(), 1U);
    const QString suggested = desktop().save_requests[0].suggested_name;
    // A slash left in the name would be read as a folder separator. The test pins both ends of the
    // name but leaves open what replaces " / " between them.
    EXPECT_FALSE(suggested.contains(QLatin1Char('/'))) << suggested.toStdString();
    EXPECT_TRUE(suggested.startsWith(QStringLiteral("Bœuf_"))) << suggested.toStdString();
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("_carottes.pdf"))) << suggested.toStdString();

    // The export itself works for that title.
    ASSERT_EQ(desktop().messages.size(), 1U);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("information"));
    EXPECT_TRUE(read_file(target).starts_with("%PDF-1.4"));
}

TEST_F(ExportCommand, SuccessWritesThePdfAndSaysWhere) {
    select("Pain d'épices traditionnel");
    ui(app).qty_entry->setText(QStringLiteral("3"));  // the export shows the stored texts, whatever is wanted
    const fs::path target = out_dir / "pain d'épices.pdf";
    desktop().save_answer = qpath(target);
    ui(app).exports->export_pdf_simple();

    ASSERT_EQ(desktop().messages.size(), 1U);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("information"));
    EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Export PDF"));
    // The path is shown as it was chosen, with its space, apostrophe and accent.
    EXPECT_EQ(desktop().messages[0].text, QStringLiteral("PDF généré :\n") + qpath(target));

    const std::string pdf = read_file(target);
    ASSERT_TRUE(pdf.starts_with("%PDF-1.4\n")) << pdf.substr(0, 20);
    // The marker has to be the very last bytes, without a line break after it.
    EXPECT_TRUE(pdf.ends_with("%%EOF"));
    EXPECT_NE(pdf.find("(Cuivrelle - Orvaleine) Tj"), std::string::npos);
    // In WinAnsi é is the single byte 0xE9. Text left in UTF-8 would hold two bytes here, 0xC3
    // 0xA9, and the search would fail.
    EXPECT_NE(pdf.find("(Pain d'\xE9pices traditionnel) Tj"), std::string::npos);
    // WinAnsi text: the bullet (0x95) and the ligature (0x9C) are kept.
    EXPECT_NE(pdf.find("(Quantit\xE9 : Pour 8 personnes \x95 1 moule \xE0 cake \x95 environ 900 g fini) Tj"),
              std::string::npos);
    EXPECT_NE(pdf.find("(1 \x9C"
                       "uf) Tj"),
              std::string::npos);
    EXPECT_NE(pdf.find("(M\xC9THODE) Tj"), std::string::npos);
    EXPECT_NE(pdf.find("(LISTE COURSES) Tj"), std::string::npos);
}

TEST_F(ExportCommand, ExportReplacesAnExistingFileWhole) {
    select("Tarte Tatin");
    const fs::path target = out_dir / "tatin.pdf";
    // If the export wrote over the start of this file without cutting it, x's beyond the end of
    // the PDF would remain; the last two checks look for that.
    write_file(target, std::string(200000, 'x'));
    desktop().save_answer = qpath(target);
    ui(app).exports->export_pdf_simple();
    ASSERT_EQ(desktop().messages.size(), 1U);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("information"));
    const std::string pdf = read_file(target);
    EXPECT_TRUE(pdf.starts_with("%PDF-1.4\n"));
    EXPECT_TRUE(pdf.ends_with("%%EOF"));
    EXPECT_EQ(pdf.find("xxxx"), std::string::npos);
}

TEST_F(ExportCommand, PathThatIsAFolderGivesTheErrorBox) {
    select("Tarte Tatin");
    // The name ends in .pdf like a valid target, so the failure comes from its being a folder.
    const fs::path folder = out_dir / "dossier.pdf";
    fs::create_directories(folder);
    write_file(folder / "garder.txt", "à garder");

    expect_export_error(folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(read_file(folder / "garder.txt"), "à garder");
    // The listing is not recursive, so "dossier.pdf" counts as one and garder.txt is not counted.
    // A temporary file left beside the folder would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(out_dir), fs::directory_iterator()), 1)
        << "the failed export left a file behind";
}

TEST_F(ExportCommand, PathInAMissingFolderGivesTheErrorBox) {
    select("Tarte Tatin");
    const fs::path target = out_dir / "absent" / "recette.pdf";
    expect_export_error(target);
    // The export must not create the missing parent folder to make the path work.
    EXPECT_FALSE(fs::exists(out_dir / "absent"));
}

TEST_F(ExportCommand, ReadOnlyFolderGivesTheErrorBoxAndKeepsTheExistingFile) {
    select("Tarte Tatin");
    const fs::path folder = out_dir / "lecture_seule";
    fs::create_directories(folder);
    const fs::path target = folder / "recette.pdf";
    write_file(target, "ancien contenu");
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Without write permission on the folder, no file can be created or renamed in it, and the
    // file's own mode blocks writing in place. The execute bit stays so that recipe.pdf can still
    // be reached and read at the end.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);

    // Where permissions do not bind (the superuser), the case cannot be made.
    if (std::ofstream(folder / "probe").good()) {
        fs::remove(folder / "probe");
        GTEST_SKIP() << "this user can write into a read-only folder";
    }
    expect_export_error(target);
    EXPECT_EQ(read_file(target), "ancien contenu");
}

}  // namespace
