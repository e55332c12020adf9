// "Ma liste de courses" in the window, as a cook uses it: recipes added from their shopping sheet at
// the quantity shown, the merged list read by aisle, a line ticked, a recipe removed, the list
// found again after a restart; and the list on paper and in a PDF, read back by pdftotext.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/pdf_read_back.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::App;
using cuivrelle::RecordingDesktop;
using cuivrelle::testing::named;
using cuivrelle::testing::ui;

// Holds the window by pointer, so that restart() can destroy it and open another on the same
// appdata. The accessors look their widget up again at each call, because the old widgets die with
// the old window.
class ShoppingListWindow : public ::testing::Test {
protected:
    cuivrelle::testing::TempAppData appdata;
    std::unique_ptr<App> app = std::make_unique<App>(std::make_unique<RecordingDesktop>());

    // The cast is valid because both places that build an App here give it a RecordingDesktop.
    // After restart() it is a new one, with none of the earlier answers or messages.
    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app->desktop()); }
    QWidget* list_window() { return named<QWidget>(*app, "shopping_list_window"); }
    QTreeWidget* lines() { return named<QTreeWidget>(*app, "shopping_lines"); }
    QTreeWidget* recipes() { return named<QTreeWidget>(*app, "shopping_recipes"); }
    QPushButton* button(const char* name) { return named<QPushButton>(*app, name); }

    // Searches the title, shows its recipe at `quantity` (its own when empty), then presses the
    // shopping sheet's button.
    void add(const QString& title, const QString& quantity = {}) {
        ui(*app).search_var->setText(title);
        ui(*app).search();
        // With no quantity given, the field is left as the search set it, and the recipe goes into
        // the list at its own amount.
        if (!quantity.isEmpty()) {
            ui(*app).qty_entry->setText(quantity);
            ui(*app).recalculate();
        }
        // Makes sure that the search brought up the recipe asked for, and not a neighbour. A
        // failure leaves this helper before the click, so the list stays as it was.
        ASSERT_TRUE(app->selection().current());
        ASSERT_EQ(QString::fromStdString(app->selection().current()->title), title);
        ui(*app).notebook->setCurrentWidget(ui(*app).tab_shop);
        QTest::mouseClick(button("add_to_shopping_list"), Qt::LeftButton);
        // Lets the events still waiting run, so that the list window is up to date when the caller
        // reads it.
        QApplication::processEvents();
    }

    // The lines to buy, by their text, and those ticked.
    std::vector<QString> line_texts() {
        std::vector<QString> out;
        for (int k = 0; k < lines()->topLevelItemCount(); ++k) {
            QTreeWidgetItem* item = lines()->topLevelItem(k);
            // Headings and lines to buy are all top-level items of one tree. The box tells them
            // apart: a line can be ticked, a heading cannot.
            if (item->flags() & Qt::ItemIsUserCheckable) out.push_back(item->text(0));
        }
        return out;
    }
    // Compares the whole text, amount included, so "6 œufs" is not found in "16 œufs". A missing
    // line records a failure and gives nullptr.
    QTreeWidgetItem* line(const QString& text) {
        for (int k = 0; k < lines()->topLevelItemCount(); ++k) {
            if (lines()->topLevelItem(k)->text(0) == text) return lines()->topLevelItem(k);
        }
        ADD_FAILURE() << "no line " << text.toStdString();
        return nullptr;
    }
    // Records no failure when the line is missing, unlike line(), so it can also check that a line
    // is gone.
    bool has_line(const QString& text) {
        const std::vector<QString> all = line_texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    std::vector<QString> headings() {
        std::vector<QString> out;
        for (int k = 0; k < lines()->topLevelItemCount(); ++k) {
            QTreeWidgetItem* item = lines()->topLevelItem(k);
            if (!(item->flags() & Qt::ItemIsUserCheckable)) out.push_back(item->text(0));
        }
        return out;
    }
    // One text per recipe, in the order of the tree: the title from the first column and the
    // quantity from the second, as in "Flan pâtissier · 8 parts".
    std::vector<QString> listed() {
        std::vector<QString> out;
        for (int k = 0; k < recipes()->topLevelItemCount(); ++k) {
            out.push_back(recipes()->topLevelItem(k)->text(0) + " · " + recipes()->topLevelItem(k)->text(1));
        }
        return out;
    }

    // Clicks the box of a line with the mouse, where the style draws it.
    void click_box(QTreeWidgetItem* item) {
        QStyleOptionViewItem option;
        option.initFrom(lines());
        // The rectangle is that of the item and not of the whole tree, in the coordinates of the
        // viewport, which is why the click goes to the viewport too.
        option.rect = lines()->visualItemRect(item);
        // Tells the style that the item has a box; without it the style has no box to place.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            lines()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, lines());
        QTest::mouseClick(lines()->viewport(), Qt::LeftButton, {}, box.center());
        QApplication::processEvents();
    }

    void restart() {
        // The old window is destroyed before the new one is built. A plain assignment would build
        // the new one first, and two windows would be open on the same data.
        app.reset();
        app = std::make_unique<App>(std::make_unique<RecordingDesktop>());
    }
};

TEST_F(ShoppingListWindow, TwoRecipesMergedTickedRemovedAndFoundAgainAfterARestart) {
    // Twelve parts is twice the base of six, so the amounts of the quiche checked below are
    // doubled ones.
    add(QStringLiteral("Quiche lorraine"), QStringLiteral("12"));
    EXPECT_TRUE(list_window()->isVisible());
    EXPECT_TRUE(has_line(QStringLiteral("6 œufs")));
    add(QStringLiteral("Flan pâtissier"));
    // Counts from the start of the test, so it covers both additions.
    EXPECT_TRUE(desktop().choices_asked.empty());  // a new recipe asks nothing

    EXPECT_EQ(listed(), (std::vector<QString>{QStringLiteral("Quiche lorraine · 12 parts"),
                                              QStringLiteral("Flan pâtissier · 8 parts")}));
    // The flan's 4 eggs join the quiche's 6; its whole milk joins the quiche's milk; the thick
    // cream of the quiche and the flan's pouring cream are two products.
    EXPECT_TRUE(has_line(QStringLiteral("10 œufs")));
    // 115 cl, written in litres: 40 cl are the quiche's, as the line shows once the flan is
    // removed, which leaves 75 cl for the flan.
    EXPECT_TRUE(has_line(QStringLiteral("1,15 L lait")));
    EXPECT_TRUE(has_line(QStringLiteral("40 cl crème fraîche épaisse")));
    EXPECT_TRUE(has_line(QStringLiteral("25 cl crème liquide")));
    EXPECT_TRUE(has_line(QStringLiteral("210 g beurre")));
    // The second column names the recipes that need the line, in the order they were added.
    EXPECT_EQ(line(QStringLiteral("10 œufs"))->text(1), QStringLiteral("Quiche lorraine, Flan pâtissier"));
    EXPECT_EQ(headings().front(), QStringLiteral("Boucherie et volaille"));
    EXPECT_NE(std::find(headings().begin(), headings().end(), QStringLiteral("Crèmerie et œufs")),
              headings().end());

    // Ticked with the keyboard, as the box would be with the mouse.
    lines()->setFocus();
    // The space bar acts on the current item, so the line has to be made current before the key is
    // sent.
    lines()->setCurrentItem(line(QStringLiteral("1,15 L lait")));
    QTest::keyClick(lines(), Qt::Key_Space);
    EXPECT_EQ(line(QStringLiteral("1,15 L lait"))->checkState(0), Qt::Checked);
    EXPECT_TRUE(line(QStringLiteral("1,15 L lait"))->font(0).strikeOut());
    // The ticked line leaves the text to copy.
    QMetaObject::invokeMethod(button("copy_list"), "click");
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("• 10 œufs\n")));
    // The amount is left out, so a line of milk with any quantity would be caught.
    EXPECT_FALSE(copied.contains(QStringLiteral("lait\n")));

    // Row 1 is the flan, the second recipe added.
    recipes()->setCurrentItem(recipes()->topLevelItem(1));
    QTest::mouseClick(button("remove_recipe"), Qt::LeftButton);
    EXPECT_EQ(listed(), (std::vector<QString>{QStringLiteral("Quiche lorraine · 12 parts")}));
    EXPECT_TRUE(has_line(QStringLiteral("6 œufs")));
    EXPECT_FALSE(has_line(QStringLiteral("25 cl crème liquide")));
    // Still milk to buy for the quiche, and the cook said it is in the basket.
    EXPECT_EQ(line(QStringLiteral("40 cl lait"))->checkState(0), Qt::Checked);
    // Kept to compare after the restart: the same lines, with the same amounts, in the same order.
    const std::vector<QString> before = line_texts();

    restart();
    // The list is loaded again but its window does not open by itself; the menu action shows it.
    EXPECT_FALSE(list_window()->isVisible());
    QAction* open = named<QAction>(*app, "action_shopping_list");
    open->trigger();
    EXPECT_TRUE(list_window()->isVisible());
    EXPECT_EQ(listed(), (std::vector<QString>{QStringLiteral("Quiche lorraine · 12 parts")}));
    EXPECT_EQ(line_texts(), before);
    EXPECT_EQ(line(QStringLiteral("40 cl lait"))->checkState(0), Qt::Checked);
    // The tick must come back on its own line and no other, so an unticked line is checked as
    // well.
    EXPECT_EQ(line(QStringLiteral("6 œufs"))->checkState(0), Qt::Unchecked);
}

TEST_F(ShoppingListWindow, AddingARecipeAgainAsksToAddOrReplaceAndCancelChangesNothing) {
    add(QStringLiteral("Quiche lorraine"), QStringLiteral("12"));
    struct Case {
        int answer;
        QString quantity;
        QString listed;
    };
    // The answer is the position in the choices offered, -1 being a cancel. The cases share one
    // list and follow each other: 12 + 6 gives 18, then 4 replaces it, then the cancel leaves 4
    // although 10 is shown.
    for (const Case& c : {Case{0, QStringLiteral("6"), QStringLiteral("Quiche lorraine · 18 parts")},
                          Case{1, QStringLiteral("4"), QStringLiteral("Quiche lorraine · 4 parts")},
                          Case{-1, QStringLiteral("10"), QStringLiteral("Quiche lorraine · 4 parts")}}) {
        desktop().choose_answer = c.answer;
        // The questions add up over the cases, so each one is checked for exactly one more.
        const std::size_t asked = desktop().choices_asked.size();
        add(QStringLiteral("Quiche lorraine"), c.quantity);
        ASSERT_EQ(desktop().choices_asked.size(), asked + 1);
        EXPECT_EQ(desktop().choices_asked.back().choices,
                  (QStringList{QStringLiteral("Ajouter encore"), QStringLiteral("Remplacer")}));
        EXPECT_EQ(listed(), (std::vector<QString>{c.listed})) << "answer " << c.answer;
    }
    // The key does what the button does.
    desktop().choose_answer = 1;
    ui(*app).qty_entry->setText(QStringLiteral("6"));
    ui(*app).recalculate();
    named<QAction>(*app, "action_add_to_shopping_list")->trigger();
    // The answer is still to replace, so 6 takes the place of 4; adding would have given 10.
    EXPECT_EQ(listed(), (std::vector<QString>{QStringLiteral("Quiche lorraine · 6 parts")}));
}

TEST_F(ShoppingListWindow, ClearingAsksFirstAndNoRecipeShownAddsNothing) {
    named<QAction>(*app, "action_add_to_shopping_list")->trigger();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].text, QStringLiteral("Choisis d'abord une recette."));
    // The action can still be triggered with no recipe and answers with a message, while the
    // button cannot be pressed at all.
    EXPECT_FALSE(button("add_to_shopping_list")->isEnabled());

    add(QStringLiteral("Quiche lorraine"));
    add(QStringLiteral("Flan pâtissier"));
    // A cancel must leave both recipes in the list. The answer 0 further down is the first choice,
    // which clears it.
    desktop().choose_answer = -1;
    QTest::mouseClick(button("clear_list"), Qt::LeftButton);
    EXPECT_EQ(listed().size(), 2u);
    desktop().choose_answer = 0;
    QTest::mouseClick(button("clear_list"), Qt::LeftButton);
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(line_texts().empty());
}

TEST_F(ShoppingListWindow, PrintedAndExportedListsReadBackByAisleWithWholeLines) {
    for (const QString& title : {QStringLiteral("Quiche lorraine"), QStringLiteral("Flan pâtissier"),
                                 QStringLiteral("Bœuf bourguignon"), QStringLiteral("Ratatouille niçoise"),
                                 QStringLiteral("Tarte Tatin")}) {
        add(title);
    }
    const QString bought = line_texts().front();
    // Three clicks tick, untick and tick again, so both directions are tested and the line ends
    // ticked. The line is looked up again by its text each time, so no item pointer is kept across
    // a click.
    click_box(line(bought));
    ASSERT_EQ(line(bought)->checkState(0), Qt::Checked);
    click_box(line(bought));
    ASSERT_EQ(line(bought)->checkState(0), Qt::Unchecked);
    click_box(line(bought));

    // Every line of the window, as written on paper: "• " and the line.
    std::set<std::string> expected_lines;
    for (const QString& text : line_texts()) {
        // The ticked line is left out: if it were printed, it would be reported below as unknown.
        if (text != bought) expected_lines.insert("• " + text.toStdString());
    }
    std::set<std::string> expected_headings;
    // Headings are in capitals on paper. QString changes the accented letters too, so "Crèmerie et
    // œufs" becomes "CRÈMERIE ET ŒUFS". The aisle of the ticked line is expected as well.
    for (const QString& heading : headings()) expected_headings.insert(heading.toUpper().toStdString());

    const std::filesystem::path folder = appdata.root();
    desktop().save_answer = QString::fromStdString((folder / "liste.pdf").string());
    QTest::mouseClick(button("export_list_pdf"), Qt::LeftButton);
    ASSERT_EQ(desktop().messages.back().text, QStringLiteral("PDF généré :\n") + desktop().save_answer);
    desktop().print_answer = QString::fromStdString((folder / "papier.pdf").string());
    QTest::mouseClick(button("print_list"), Qt::LeftButton);
    ASSERT_EQ(desktop().print_requests, 1);

    // The exported file and the printed one go through the same checks, so the two ways out must
    // give the same content.
    for (const std::filesystem::path& pdf : {folder / "liste.pdf", folder / "papier.pdf"}) {
        SCOPED_TRACE(pdf.filename().string());
        cuivrelle::testing::expect_qpdf_accepts(pdf);
        std::set<std::string> found_lines;
        std::set<std::string> found_headings;
        std::size_t pages = 0;
        for (const std::vector<std::string>& page : cuivrelle::testing::pdf_text_pages(pdf)) {
            ++pages;
            for (const std::string& text : page) {
                // Lines to buy are known by their bullet. Of the other texts, those equal to a
                // heading are kept and the rest, such as a title, is passed over.
                if (text.starts_with("• ")) {
                    // A whole line: none is cut, since each is one of the window's lines.
                    EXPECT_TRUE(expected_lines.count(text)) << "cut or unknown: " << text;
                    found_lines.insert(text);
                } else if (expected_headings.count(text)) {
                    found_headings.insert(text);
                }
            }
        }
        // Equal sets mean that nothing is missing. They hold each text once, so a line printed
        // twice would not show here.
        EXPECT_EQ(found_lines, expected_lines);
        EXPECT_EQ(found_headings, expected_headings);
        EXPECT_LE(pages, 2u);
    }
}

}  // namespace
