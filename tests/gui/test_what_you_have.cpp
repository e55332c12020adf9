// "J'ai une autre quantité de cet ingrédient…": the recipe sheet's menu on an ingredient line asks
// what the cook has, and the wanted quantity follows; a bad answer says so and changes nothing.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <memory>

#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::App;
using cuivrelle::RecordingDesktop;
using cuivrelle::testing::ui;

class WhatYouHaveWindow : public ::testing::Test {
protected:
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};
    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }

    void SetUp() override {
        app.show();
        ui(app).search_var->setText(QStringLiteral("Crêpes"));
        ui(app).search();
        ASSERT_TRUE(app.selection().current());
    }

    // The menu of the recipe sheet on the first line that holds `part`.
    std::unique_ptr<QMenu> menu_on(const QString& part) {
        QPlainTextEdit* pane = ui(app).recipe_text;
        for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
            if (!block.text().contains(part)) continue;
            QTextCursor cursor(block);
            pane->setTextCursor(cursor);
            pane->ensureCursorVisible();
            return std::unique_ptr<QMenu>(ui(app).notebook->recipe_menu(pane->cursorRect(cursor).center()));
        }
        ADD_FAILURE() << "no line with " << part.toStdString();
        return nullptr;
    }
    QAction* have_action(QMenu& menu) {
        return menu.findChild<QAction*>(QStringLiteral("what_you_have_action"));
    }
};

TEST_F(WhatYouHaveWindow, TheAnswerSetsTheWantedQuantityAndTheSheetsFollow) {
    const QString base = ui(app).qty_entry->text();
    std::unique_ptr<QMenu> menu = menu_on(QStringLiteral("farine"));
    ASSERT_TRUE(menu);
    QAction* have = have_action(*menu);
    ASSERT_NE(have, nullptr);
    EXPECT_EQ(menu->actions().front(), have);  // first, before the pane's own entries

    // Half the flour: half the crêpes, whatever the flour line says.
    const QString flour = ui(app).recipe_text->textCursor().block().text().trimmed();
    const double grams = flour.section(QLatin1Char(' '), 0, 0).toDouble();
    ASSERT_GT(grams, 0);
    desktop().text_answer = QString::number(grams / 2) + QStringLiteral(" g");
    have->trigger();
    ASSERT_EQ(desktop().texts_asked.size(), 1u);
    EXPECT_TRUE(desktop().texts_asked[0].label.contains(flour))
        << desktop().texts_asked[0].label.toStdString();
    EXPECT_EQ(ui(app).qty_entry->text().toDouble() * 2, base.toDouble());
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(QString::number(grams / 2) +
                                                            QStringLiteral(" g farine")));

    // Asked again on the scaled sheet: the line is found back, and the base line is quoted.
    std::unique_ptr<QMenu> again = menu_on(QStringLiteral("farine"));
    ASSERT_NE(have_action(*again), nullptr);
    desktop().text_answer = QStringLiteral("beaucoup");
    have_action(*again)->trigger();
    EXPECT_TRUE(desktop().texts_asked.back().label.contains(flour));
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].kind, QStringLiteral("warning"));
    EXPECT_TRUE(desktop().messages[0].text.startsWith(QStringLiteral("Quantité non comprise")));
    EXPECT_EQ(ui(app).qty_entry->text().toDouble() * 2, base.toDouble());  // unchanged

    // Cancelled: nothing.
    desktop().text_answer.reset();
    have_action(*menu_on(QStringLiteral("farine")))->trigger();
    EXPECT_EQ(desktop().messages.size(), 1u);
}

TEST_F(WhatYouHaveWindow, OnlyIngredientLinesOfferIt) {
    std::unique_ptr<QMenu> heading = menu_on(QStringLiteral("INGRÉDIENTS"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(have_action(*heading), nullptr);
    EXPECT_FALSE(heading->actions().isEmpty());  // the pane's own entries stay
}

}  // namespace
