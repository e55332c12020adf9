// The printing of the current recipe: its menu entries and key, its messages, and pages that read
// like the PDF export's. The printer writes a PDF file here, so the paper can be read back.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageRanges>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "export/page_layout.h"
#include "export/print_pages.h"
#include "support/gui_text.h"
#include "support/pdf_read_back.h"
#include "support/recording_desktop.h"
#include "support/shell.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::testing::ui;

using cuivrelle::testing::expect_qpdf_accepts;
using cuivrelle::testing::pdf_text_pages;
using cuivrelle::testing::quoted;
using cuivrelle::testing::require_tool;
using cuivrelle::testing::run;
using cuivrelle::testing::split;

using cuivrelle::App;
using cuivrelle::RecordingDesktop;
namespace fs = std::filesystem;

QString qpath(const fs::path& path) {
    return QString::fromStdString(path.string());
}

using Pages = cuivrelle::testing::PdfPages;

struct Word {
    double x_min, x_max, y_max;
    std::string text;
};

// The words of each page with their boxes, in points from the page's top-left corner.
std::vector<std::vector<Word>> word_boxes(const fs::path& pdf, double& page_width, double& page_height) {
    int status = 0;
    const std::string output = run("pdftotext -bbox -enc UTF-8 " + quoted(pdf) + " - 2>&1", status);
    EXPECT_EQ(status, 0) << output;
    std::vector<std::vector<Word>> pages;
    static const std::regex page_re(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const std::regex word_re(
        R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (const std::string& line : split(output, '\n')) {
        std::smatch m;
        if (std::regex_search(line, m, page_re)) {
            page_width = std::stod(m[1]);
            page_height = std::stod(m[2]);
            pages.emplace_back();
        } else if (std::regex_search(line, m, word_re) && !pages.empty()) {
            pages.back().push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), m[4]});
        }
    }
    return pages;
}

class PrintCommand : public ::testing::Test {
protected:
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};
    fs::path out_dir = cuivrelle::testing::make_temp_dir("cuivrelle-print");

    void SetUp() override {
        for (const char* tool : {"pdftotext", "qpdf"}) ASSERT_NO_FATAL_FAILURE(require_tool(tool));
    }

    ~PrintCommand() override {
        std::error_code ec;
        fs::remove_all(out_dir, ec);
    }

    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }

    void select(const std::string& title) {
        ui(app).search_var->setText(QString::fromStdString(title));
        app.findChild<QPushButton*>(QStringLiteral("search_button"))->click();
        ASSERT_TRUE(app.selection().current().has_value());
        ASSERT_EQ(app.selection().current()->title, title);
    }

    QAction* project_entry(const QString& object_name) {
        auto* menu = app.menuBar()->findChild<QMenu*>(QStringLiteral("menu_projet"));
        if (menu == nullptr) return nullptr;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == object_name) return action;
        }
        return nullptr;
    }

    // The export of the current recipe, to compare with.
    fs::path exported(const std::string& name) {
        const fs::path pdf = out_dir / (name + "-export.pdf");
        desktop().save_answer = qpath(pdf);
        ui(app).exports->export_pdf_simple();
        EXPECT_TRUE(fs::exists(pdf));
        return pdf;
    }

    fs::path printed(const std::string& name) {
        const fs::path pdf = out_dir / (name + "-print.pdf");
        desktop().print_answer = qpath(pdf);
        ui(app).exports->print_recipe();
        EXPECT_TRUE(fs::exists(pdf));
        return pdf;
    }

    // A recipe of three pages, whose method is long enough to be cut between words.
    void add_long_recipe() {
        std::string steps;
        for (int i = 1; i <= 50; ++i) {
            steps += std::to_string(i) +
                     ". Incorporer délicatement le beurre pommade à la pâte jusqu'à consistance lisse, puis "
                     "laisser reposer au frais.\n";
        }
        SQLite::Statement insert = app.store().statement(
            "INSERT INTO recipes(title,country,region,category,type,difficulty,time,servings,"
            "yield_type,base_amount,target_unit,piece_count,keywords,ingredients,steps,tips,"
            "shopping) VALUES(?,'France','Lyon','Pâtisserie','Gâteau','Difficile','5 h',"
            "'Pour 8 personnes • 1 moule','personnes',8,'personnes',0,'essai long',?,?,?,?)");
        insert.bind(1, "Gâteau très long");
        // The last line is far wider than the page in any font: it is printed narrowed, whole.
        insert.bind(
            2, "250 g farine\n200 g beurre\n1 œuf 🥚\nZeste d'½ citron\n" + std::string(86, 'm') + " W");
        insert.bind(3, steps + "51. Servir.");
        insert.bind(4, "Se garde trois jours.");
        insert.bind(5, "Farine, beurre, œufs, citron.");
        insert.exec();
    }
};

TEST_F(PrintCommand, MenuEntriesAndTheDesktopPrintKey) {
    QAction* print = project_entry(QStringLiteral("action_print"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text().remove(QLatin1Char('&')), QStringLiteral("Imprimer la recette…"));
    EXPECT_EQ(print->shortcut(), QKeySequence(QKeySequence::Print));
    EXPECT_EQ(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QAction* preview = project_entry(QStringLiteral("action_print_preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->text().remove(QLatin1Char('&')), QStringLiteral("Aperçu avant impression…"));

    // Ctrl+P in the window, wherever the focus is, opens the print dialog.
    select("Tarte Tatin");
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    QApplication::setActiveWindow(&app);
    app.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
    for (QWidget* focus : std::vector<QWidget*>{ui(app).search_var, ui(app).qty_entry}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        const int before = desktop().print_requests;
        QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(desktop().print_requests, before + 1);
    }
    EXPECT_TRUE(desktop().messages.empty());
    EXPECT_TRUE(fs::is_empty(out_dir));
}

TEST_F(PrintCommand, WithoutRecipeWarnsAndOpensNoDialog) {
    ASSERT_FALSE(app.selection().current().has_value());
    for (const char* entry : {"action_print", "action_print_preview"}) {
        SCOPED_TRACE(entry);
        desktop().messages.clear();
        project_entry(QString::fromLatin1(entry))->trigger();
        ASSERT_EQ(desktop().messages.size(), 1U);
        EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("warning"));
        EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Impression"));
        EXPECT_EQ(desktop().messages[0].text, QStringLiteral("Choisis d'abord une recette."));
    }
    EXPECT_EQ(desktop().print_requests, 0);
    EXPECT_EQ(desktop().preview_requests, 0);
}

TEST_F(PrintCommand, CancelledDialogPrintsNothing) {
    select("Croissants au beurre");
    desktop().print_answer = QString();
    project_entry(QStringLiteral("action_print"))->trigger();
    EXPECT_EQ(desktop().print_requests, 1);
    EXPECT_TRUE(desktop().messages.empty());
    EXPECT_TRUE(fs::is_empty(out_dir));
}

TEST_F(PrintCommand, PrintsTheLinesAndPagesOfTheExport) {
    add_long_recipe();
    const std::vector<std::pair<std::string, std::size_t>> recipes = {
        {"Pain d'épices traditionnel", 1}, {"Croissants au beurre", 2}, {"Gâteau très long", 3}};
    for (const auto& [title, page_count] : recipes) {
        SCOPED_TRACE(title);
        select(title);
        const std::string name = std::to_string(page_count);
        const fs::path exported_pdf = exported(name);
        expect_qpdf_accepts(exported_pdf);
        const Pages from_export = pdf_text_pages(exported_pdf);
        const fs::path paper = printed(name);
        expect_qpdf_accepts(paper);
        const Pages from_print = pdf_text_pages(paper);
        ASSERT_EQ(from_export.size(), page_count);
        EXPECT_EQ(from_print, from_export);
        // Page numbers only on a document of several pages.
        const std::string last_line = from_print.back().back();
        EXPECT_EQ(last_line.starts_with("Page "), page_count > 1) << last_line;
    }
    // Only the export says something: the printing is silent when it succeeds.
    EXPECT_EQ(desktop().messages.size(), recipes.size());
}

TEST_F(PrintCommand, LinesStandWhereTheExportPutsThem) {
    add_long_recipe();
    select("Gâteau très long");
    double width = 0;
    double height = 0;
    const auto pages = word_boxes(printed("long"), width, height);
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        // The lines, by the bottom of their words: each starts at the left margin, 17 points apart.
        std::map<long, double> line_starts;
        double foot_bottom = 0;
        for (const Word& word : pages[n]) {
            EXPECT_LE(word.x_max, width - 49.0) << word.text;
            if (word.y_max > height - 60) {
                foot_bottom = std::max(foot_bottom, word.y_max);
                continue;
            }
            const long key = std::lround(word.y_max);
            auto [it, added] = line_starts.emplace(key, word.x_min);
            if (!added) it->second = std::min(it->second, word.x_min);
        }
        ASSERT_GE(line_starts.size(), 2u);
        for (const auto& [bottom, x] : line_starts) EXPECT_NEAR(x, 50.0, 1.0) << "line at " << bottom;
        EXPECT_NEAR(line_starts.begin()->first, 42.0, 5.0);
        // Empty lines leave gaps of several steps.
        for (auto it = std::next(line_starts.begin()); it != line_starts.end(); ++it) {
            const double steps = static_cast<double>(it->first - std::prev(it)->first) / 17.0;
            EXPECT_NEAR(steps, std::round(steps), 0.1) << "line at " << it->first;
        }
        // The page number sits 40 points above the bottom edge (its descent below that line).
        EXPECT_NEAR(foot_bottom, height - 40.0, 4.0);
    }
}

TEST_F(PrintCommand, PrintsOnlyThePagesChosenInTheDialog) {
    add_long_recipe();
    select("Gâteau très long");
    const Pages all = pdf_text_pages(exported("all"));
    ASSERT_EQ(all.size(), 3u);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const fs::path paper = out_dir / "pages-2-3.pdf";
    printer.setOutputFileName(qpath(paper));
    QPageRanges ranges;
    ranges.addRange(2, 3);
    printer.setPageRanges(ranges);
    const cuivrelle::PrintOutcome outcome =
        cuivrelle::print_pages(printer, cuivrelle::layout_pages(ui(app).exports->export_text_for_current()));
    EXPECT_EQ(outcome.result, cuivrelle::PrintOutcome::Result::printed);
    EXPECT_EQ(pdf_text_pages(paper), (Pages{all[1], all[2]}));
}

TEST_F(PrintCommand, PreviewShowsThePagesOfThePrint) {
    select("Croissants au beurre");
    const Pages from_export = pdf_text_pages(exported("export"));
    const fs::path preview = out_dir / "preview.pdf";
    desktop().preview_answer = qpath(preview);
    project_entry(QStringLiteral("action_print_preview"))->trigger();
    EXPECT_EQ(desktop().preview_requests, 1);
    EXPECT_EQ(pdf_text_pages(preview), from_export);
}

TEST_F(PrintCommand, PrinterThatCannotStartGivesTheErrorBox) {
    select("Croissants au beurre");
    desktop().print_answer = qpath(out_dir / "absent" / "papier.pdf");
    ui(app).exports->print_recipe();
    ASSERT_EQ(desktop().messages.size(), 1U);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("error"));
    EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Impression"));
    EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("Impossible d'imprimer la recette : ")))
        << desktop().messages[0].text.toStdString();
    EXPECT_FALSE(fs::exists(out_dir / "absent"));
}

}  // namespace
