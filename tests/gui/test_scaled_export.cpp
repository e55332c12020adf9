// The PDF of a recipe shown for another quantity holds the recalculated lists, read back by pdftotext.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/pdf_read_back.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::testing::ui;

namespace fs = std::filesystem;
using cuivrelle::App;
using cuivrelle::RecordingDesktop;

// The lines pdftotext reads back, empty ones left out, the pages one after the other.
std::vector<std::string> pdf_lines(const fs::path& pdf) {
    std::vector<std::string> lines;
    for (const std::vector<std::string>& page : cuivrelle::testing::pdf_text_pages(pdf)) {
        lines.insert(lines.end(), page.begin(), page.end());
    }
    return lines;
}

class ScaledExport : public ::testing::Test {
protected:
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};
    fs::path out_dir = cuivrelle::testing::make_temp_dir("cuivrelle-scaled-export");

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(cuivrelle::testing::require_tool("pdftotext")); }
    ~ScaledExport() override {
        std::error_code ec;
        fs::remove_all(out_dir, ec);
    }

    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }

    void show(const QString& title, const QString& quantity) {
        ui(app).search_var->setText(title);
        app.findChild<QPushButton*>(QStringLiteral("search_button"))->click();
        ASSERT_TRUE(app.selection().current().has_value());
        ASSERT_EQ(QString::fromStdString(app.selection().current()->title), title);
        QTest::keyClick(ui(app).qty_entry, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ui(app).qty_entry, Qt::Key_Backspace);
        QTest::keyClicks(ui(app).qty_entry, quantity);
    }

    std::vector<std::string> exported(const std::string& name) {
        const fs::path target = out_dir / name;
        desktop().save_answer = QString::fromStdString(target.string());
        ui(app).exports->export_pdf_simple();
        EXPECT_EQ(desktop().messages.size(), 1U);
        if (!desktop().messages.empty()) {
            EXPECT_EQ(desktop().messages.back().kind, QStringLiteral("information"));
        }
        desktop().messages.clear();
        return pdf_lines(target);
    }
};

std::size_t index_of(const std::vector<std::string>& lines, const std::string& line) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line) return i;
    }
    ADD_FAILURE() << "no line \"" << line << "\"";
    return lines.size();
}

TEST_F(ScaledExport, HoldsWhatTheSheetsShow) {
    ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("Croissants au beurre"), QStringLiteral("24")));
    const std::vector<std::string> lines = exported("croissants.pdf");
    const std::string note = "Quantités recalculées pour 24 croissants (recette de base : 12 croissants)";

    const std::size_t ingredients = index_of(lines, "INGRÉDIENTS");
    ASSERT_LT(ingredients + 9, lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + ingredients + 1, lines.begin() + ingredients + 10),
              (std::vector<std::string>{note, "900 g farine T45", "460 ml lait froid", "100 g sucre",
                                        "36 g levure fraîche", "18 g sel", "80 g beurre mou",
                                        "Tourage : 460 g beurre sec", "Dorure : 1 œuf"}));
    // The method follows: its line, then the steps with the pieces to cut.
    const std::size_t method = index_of(lines, "MÉTHODE");
    ASSERT_LT(method + 1, lines.size());
    EXPECT_EQ(lines[method + 1], "Méthode pour 24 croissants (recette de base : 12)");
    // The page cuts the long step: its start is enough.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("5. Découper 24 triangles"); }));
    const std::size_t shopping = index_of(lines, "LISTE COURSES");
    ASSERT_LT(shopping + 1, lines.size());
    // The stored list names no quantity: the export does not claim to have recalculated it.
    EXPECT_EQ(lines[shopping + 1], "Farine T45, lait, sucre, levure fraîche, sel, beurre, œufs.");
    // The servings line says the wanted amount and the base one, cut at a word; the size of a piece
    // stays.
    const std::size_t quantity = index_of(
        lines, "Quantité : Pour 24 croissants • environ 80 g par pièce avant cuisson (recette de base :");
    ASSERT_LT(quantity + 1, lines.size());
    EXPECT_EQ(lines[quantity + 1], "12 croissants)");

    // The same recipe at its base amount exports its stored texts again.
    ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("Croissants au beurre"), QStringLiteral("12")));
    const std::vector<std::string> base = exported("base.pdf");
    EXPECT_LT(index_of(base, "450 g farine T45"), base.size());
    for (const std::string& line : base)
        EXPECT_EQ(line.find("Quantités recalculées"), std::string::npos) << line;
}

TEST_F(ScaledExport, ShoppingListWithQuantities) {
    ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("Quiche lorraine"), QStringLiteral("12")));
    const std::vector<std::string> lines = exported("quiche.pdf");
    const std::size_t shopping = index_of(lines, "LISTE COURSES");
    ASSERT_LT(shopping + 2, lines.size());
    EXPECT_EQ(lines[shopping + 1], "Quantités recalculées pour 12 parts (recette de base : 6 parts)");
    // The list is one long line, which the page cuts: its start is enough here.
    // The list stands under its line, on the next page when the page ends there.
    std::size_t list = shopping + 2;
    if (lines[list].starts_with("Page ")) ++list;
    ASSERT_LT(list, lines.size());
    EXPECT_EQ(lines[list].rfind("400 g farine, 200 g beurre froid, 10 cl eau froide, 400 g lardons fumés", 0),
              0U)
        << lines[list];
}

}  // namespace
