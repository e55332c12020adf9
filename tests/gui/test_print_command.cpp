// The printing of the current recipe: its menu entries and key, its messages, and pages that read
// like the PDF export's. The printer writes a PDF file here, so the paper can be read back.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageRanges>
#include <QPageSize>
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
#include <set>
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

// Goes through std::string because the desktop's recorded answers and QPrinter take a QString,
// while the tests build their paths with std::filesystem.
QString qpath(const fs::path& path) {
    return QString::fromStdString(path.string());
}

using Pages = cuivrelle::testing::PdfPages;

// One word as pdftotext boxes it, in points. The top edge is not kept: the tests tell lines apart
// by the bottom of their words, y_max, which grows down the page.
struct Word {
    double x_min, x_max, y_max;
    std::string text;
};

// The words of each page with their boxes, in points from the page's top-left corner.
std::vector<std::vector<Word>> word_boxes(const fs::path& pdf, double& page_width, double& page_height) {
    int status = 0;
    // The error stream is folded into the output, so when pdftotext fails its own message is what
    // the failed expectation prints.
    const std::string output = run("pdftotext -bbox -enc UTF-8 " + quoted(pdf) + " - 2>&1", status);
    EXPECT_EQ(status, 0) << output;
    std::vector<std::vector<Word>> pages;
    static const std::regex page_re(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const std::regex word_re(
        R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (const std::string& line : split(output, '\n')) {
        std::smatch m;
        if (std::regex_search(line, m, page_re)) {
            // The size is written again at each page, so the caller ends up with that of the last
            // page. The tests use it for the whole document, which holds as long as all its pages
            // share one size; with no page found, the caller's values stay as they were.
            page_width = std::stod(m[1]);
            page_height = std::stod(m[2]);
            pages.emplace_back();
        } else if (std::regex_search(line, m, word_re) && !pages.empty()) {
            // A word goes to the page opened last, which is why the loop relies on the output's
            // order and ignores a word before the first page tag. The text keeps pdftotext's XML
            // escapes, which does not matter when two such outputs are compared.
            pages.back().push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), m[4]});
        }
    }
    return pages;
}

// Drives the printing through a real App whose desktop is a recording double: a test sets the
// answer a dialog will give, runs the command, then reads the recorded requests and messages or
// the PDF written to out_dir. The data folder is declared before the app, so it is set up first
// and is destroyed after the app.
class PrintCommand : public ::testing::Test {
protected:
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};
    fs::path out_dir = cuivrelle::testing::make_temp_dir("cuivrelle-print");

    void SetUp() override {
        // A fatal failure inside require_tool only leaves that function; the macro turns it into a
        // return from SetUp, and GoogleTest then skips the test body.
        for (const char* tool : {"pdftotext", "qpdf"}) ASSERT_NO_FATAL_FAILURE(require_tool(tool));
    }

    ~PrintCommand() override {
        // The error_code overload keeps a failed removal from throwing, since an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(out_dir, ec);
    }

    // The cast is unchecked. It holds because the fixture builds its App with a RecordingDesktop
    // and nothing else.
    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }

    // Finds a recipe as the cook would, by typing its title and pressing the search button. The
    // title is then compared exactly, so a search that settles on a neighbouring recipe fails here
    // and not in a later comparison of pages.
    void select(const std::string& title) {
        ui(app).search_var->setText(QString::fromStdString(title));
        app.findChild<QPushButton*>(QStringLiteral("search_button"))->click();
        ASSERT_TRUE(app.selection().current().has_value());
        ASSERT_EQ(app.selection().current()->title, title);
    }

    // Looks an entry up by object name, which the mnemonic "&" and the wording of its text do not
    // affect. Returns null when the menu or the entry is absent.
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
        // The answer has to be in place before the command runs, because the desktop double gives
        // it while the export is asking for a file name.
        desktop().save_answer = qpath(pdf);
        ui(app).exports->export_pdf_simple();
        EXPECT_TRUE(fs::exists(pdf));
        return pdf;
    }

    // Same steps as exported(), through the print dialog's answer. The two suffixes differ, so one
    // name can serve for both files of a comparison. A print_page_size set on the desktop
    // beforehand stays in force for later calls.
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
            // Each step ends with a line feed, so the 51st step added at binding time starts its
            // own line and closes the text without an empty one.
            steps += std::to_string(i) +
                     ". Incorporer délicatement le beurre pommade à la pâte jusqu'à consistance lisse, puis "
                     "laisser reposer au frais.\n";
        }
        // Written straight into the table, past the form and its checks. The five placeholders
        // are, in order, title, ingredients, steps, tips and shopping; the binds below follow that
        // numbering, so a column moved in the list means renumbering them.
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
    // Qt marks the mnemonic letter with "&" inside the text, so it is taken out before comparing.
    EXPECT_EQ(print->text().remove(QLatin1Char('&')), QStringLiteral("Imprimer la recette…"));
    // Both forms are checked: the platform's standard print key, and the literal Ctrl+P that the
    // key event below sends.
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
    // A shortcut is only delivered in an active window, so the key must not be sent before this
    // wait succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
    for (QWidget* focus : std::vector<QWidget*>{ui(app).search_var, ui(app).qty_entry}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        // Requests add up over the loop, so each round compares with its own starting count: 0 to
        // 1 for the search field, then 1 to 2 for the quantity field.
        const int before = desktop().print_requests;
        QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(desktop().print_requests, before + 1);
    }
    EXPECT_TRUE(desktop().messages.empty());
    EXPECT_TRUE(fs::is_empty(out_dir));
}

// With nothing selected, both entries must stop at the warning before any dialog is asked for,
// which the two request counters at the end show.
TEST_F(PrintCommand, WithoutRecipeWarnsAndOpensNoDialog) {
    ASSERT_FALSE(app.selection().current().has_value());
    for (const char* entry : {"action_print", "action_print_preview"}) {
        SCOPED_TRACE(entry);
        // Messages pile up in the desktop double; clearing them lets the second entry be judged on
        // exactly one message of its own.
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
    // A null path is how the double plays a dialog that was cancelled. The request is still
    // counted, so the test can tell a refused dialog from one that never opened.
    desktop().print_answer = QString();
    project_entry(QStringLiteral("action_print"))->trigger();
    EXPECT_EQ(desktop().print_requests, 1);
    EXPECT_TRUE(desktop().messages.empty());
    EXPECT_TRUE(fs::is_empty(out_dir));
}

TEST_F(PrintCommand, PrintsTheLinesAndPagesOfTheExport) {
    add_long_recipe();
    // One recipe for each page count from 1 to 3. The counts differ, so they also serve below as
    // distinct file names.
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
        // Fatal, because the check of the last line calls back() on the pages and would be
        // undefined on an empty document.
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
            // The right margin is 50 points, with one point of tolerance: on a page 595 points
            // wide, no word may end beyond 546.
            EXPECT_LE(word.x_max, width - 49.0) << word.text;
            // The lowest 60 points belong to the page number. On an 842-point page, a word whose
            // bottom lies below 782 counts as foot and is kept out of the line grid.
            if (word.y_max > height - 60) {
                foot_bottom = std::max(foot_bottom, word.y_max);
                continue;
            }
            // Rounding gives the words of one line the same whole-number key despite small
            // fractions in their boxes. The map then keeps the smallest x_min per key, which is
            // where the line starts, whatever order the words come in.
            const long key = std::lround(word.y_max);
            auto [it, added] = line_starts.emplace(key, word.x_min);
            if (!added) it->second = std::min(it->second, word.x_min);
        }
        ASSERT_GE(line_starts.size(), 2u);
        for (const auto& [bottom, x] : line_starts) EXPECT_NEAR(x, 50.0, 1.0) << "line at " << bottom;
        EXPECT_NEAR(line_starts.begin()->first, 42.0, 5.0);
        // Empty lines leave gaps of several steps.
        for (auto it = std::next(line_starts.begin()); it != line_starts.end(); ++it) {
            // Bottoms at 42 and 93, for example, are 51 points apart, or 3 steps: two empty lines
            // between two printed ones. The tolerance of 0.1 step is 1.7 points, enough for the
            // rounding of the keys.
            const double steps = static_cast<double>(it->first - std::prev(it)->first) / 17.0;
            EXPECT_NEAR(steps, std::round(steps), 0.1) << "line at " << it->first;
        }
        // The page number sits 40 points above the bottom edge (its descent below that line).
        EXPECT_NEAR(foot_bottom, height - 40.0, 4.0);
    }
}

TEST_F(PrintCommand, EveryPaperHoldsEveryLineAboveItsFoot) {
    add_long_recipe();
    select("Gâteau très long");
    // The export's words in order, without its page feet.
    const auto text_of = [](const std::vector<std::vector<Word>>& pages, double height,
                            std::vector<std::string>& feet) {
        std::string all;
        for (const auto& page : pages) {
            std::string foot;
            for (const Word& word : page) {
                if (word.y_max > height - 50) {
                    foot += (foot.empty() ? "" : " ") + word.text;
                } else {
                    all += word.text;
                }
            }
            feet.push_back(foot);
        }
        return all;
    };
    double width = 0, height = 0;
    std::vector<std::string> export_feet;
    const auto export_pages = word_boxes(exported("paper"), width, height);
    const std::string exported_text = text_of(export_pages, height, export_feet);
    ASSERT_EQ(export_feet.size(), 3u);

    // Page sizes in points, rounded to whole numbers, and the largest number of distinct text
    // lines a page may carry. The count is an upper limit: a last page or one with empty lines
    // holds fewer.
    const struct {
        const char* name;
        QPageSize::PageSizeId size;
        double width, height;
        std::size_t lines_per_page;
    } papers[] = {
        {"A4", QPageSize::A4, 595, 842, 42},
        {"Letter", QPageSize::Letter, 612, 792, 41},
        {"A5", QPageSize::A5, 420, 595, 30},
    };
    for (const auto& paper : papers) {
        SCOPED_TRACE(paper.name);
        // Must be set before printed(), which has the page laid out for the paper the dialog
        // returned.
        desktop().print_page_size = QPageSize(paper.size);
        const fs::path pdf = printed(paper.name);
        expect_qpdf_accepts(pdf);
        double w = 0, h = 0;
        const auto pages = word_boxes(pdf, w, h);
        EXPECT_NEAR(w, paper.width, 1.0);
        EXPECT_NEAR(h, paper.height, 1.0);
        std::vector<std::string> feet;
        // Every word is printed, in order: none lost past a page's last line.
        EXPECT_EQ(text_of(pages, h, feet), exported_text);
        ASSERT_GE(pages.size(), 3u);
        for (std::size_t n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE("page " + std::to_string(n + 1));
            // The foot alone at the bottom: no line of text runs into it.
            EXPECT_EQ(feet[n], "Page " + std::to_string(n + 1) + " / " + std::to_string(pages.size()));
            double lowest_text = 0;
            std::set<long> lines;
            for (const Word& word : pages[n]) {
                // The line of m's is narrowed to fit, which pdftotext's boxes do not follow.
                if (word.text.find("mmmm") == std::string::npos) {
                    EXPECT_LE(word.x_max, w - 40.0) << word.text << ": past the paper's right margin";
                }
                if (word.y_max > h - 50) continue;
                lowest_text = std::max(lowest_text, word.y_max);
                // Turns a word's bottom into its line number: 42 gives 0, 59 gives 1, 93 gives 3.
                // Words of one line fall on the same number, so the size of the set is the number
                // of lines that carry text.
                lines.insert(std::lround((word.y_max - 42.0) / 17.0));
            }
            // The text must end at least 12 points above the foot's line at h - 40, so on A4 above
            // 790.
            EXPECT_LT(lowest_text, h - 40.0 - 12.0) << "the last line is not above the foot";
            EXPECT_LE(lines.size(), paper.lines_per_page);
        }
        if (paper.size == QPageSize::A4) {
            EXPECT_EQ(pdf_text_pages(pdf), pdf_text_pages(exported("a4-again")))
                << "on A4, the export's pages";
        }
    }
}

TEST_F(PrintCommand, PagesLaidOutForA4PrintWholeAndSmallerOnA5) {
    // As the shopping list's two columns are: laid out for A4, printed on whatever paper is set.
    add_long_recipe();
    select("Gâteau très long");
    // The pages are laid out once, without a printer, and the same object is printed on both
    // papers. Any difference between the two files therefore comes from print_pages.
    const auto pages = cuivrelle::layout_pages(ui(app).exports->export_text_for_current());
    const auto print_on = [&](QPageSize::PageSizeId size, const std::string& name) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const fs::path pdf = out_dir / name;
        printer.setOutputFileName(qpath(pdf));
        printer.setPageSize(QPageSize(size));
        EXPECT_EQ(cuivrelle::print_pages(printer, pages).result, cuivrelle::PrintOutcome::Result::printed);
        return pdf;
    };
    const fs::path a4 = print_on(QPageSize::A4, "a4.pdf");
    const fs::path a5 = print_on(QPageSize::A5, "a5.pdf");
    // The same lines on the same pages.
    EXPECT_EQ(pdf_text_pages(a5), pdf_text_pages(a4));
    double w4 = 0, h4 = 0, w5 = 0, h5 = 0;
    const auto boxes4 = word_boxes(a4, w4, h4);
    const auto boxes5 = word_boxes(a5, w5, h5);
    // Page and word counts are checked fatally before the words are compared index by index, as
    // the loops read both lists with the indices of one.
    ASSERT_EQ(boxes5.size(), boxes4.size());
    EXPECT_NEAR(h5, 595, 1.0);
    for (std::size_t n = 0; n < boxes5.size(); ++n) {
        ASSERT_EQ(boxes5[n].size(), boxes4[n].size());
        // For instance, a word whose bottom is at 802 on A4 should be at about 566.7 on A5, give
        // or take 2 points.
        for (std::size_t k = 0; k < boxes5[n].size(); ++k) {
            // Every word where A4 puts it, in proportion (A5 is A4 shrunk by 1 / sqrt 2).
            EXPECT_NEAR(boxes5[n][k].y_max, boxes4[n][k].y_max * 595.0 / 842.0, 2.0) << boxes5[n][k].text;
            EXPECT_LE(boxes5[n][k].x_max, w5) << boxes5[n][k].text;
        }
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
    // Page ranges count from 1, so 2 to 3 means all[1] and all[2] below. Those pages are compared
    // with their feet, so a partial print must keep the numbering of the whole document.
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
    // The double renders the preview into this file, which lets it be read back and compared like
    // a print.
    desktop().preview_answer = qpath(preview);
    project_entry(QStringLiteral("action_print_preview"))->trigger();
    EXPECT_EQ(desktop().preview_requests, 1);
    EXPECT_EQ(pdf_text_pages(preview), from_export);
}

TEST_F(PrintCommand, PrinterThatCannotStartGivesTheErrorBox) {
    select("Croissants au beurre");
    // The folder "absent" does not exist, so the PDF cannot be opened for writing and the printer
    // fails to start.
    desktop().print_answer = qpath(out_dir / "absent" / "papier.pdf");
    // Called directly, not through printed(), which expects a file to appear.
    ui(app).exports->print_recipe();
    ASSERT_EQ(desktop().messages.size(), 1U);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("error"));
    EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Impression"));
    // Only the beginning is fixed; what follows the colon is left open.
    EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("Impossible d'imprimer la recette : ")))
        << desktop().messages[0].text.toStdString();
    EXPECT_FALSE(fs::exists(out_dir / "absent"));
}

}  // namespace
