// The search panel as the window sees it: what its signals say when the cook types, chooses a
// filter or a line with the keyboard or the mouse; and the results model kept consistent, as any
// view expects, through searches with lines, without lines and with a failed read.
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "support/gui_text.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

using cuivrelle::testing::type_text;
using cuivrelle::testing::ui;

class PanelSignals : public ::testing::Test {
protected:
    void SetUp() override {
        app.resize(1450, 900);
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    }

    testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};
    SearchPanel* panel = ui(app).panel;
    QSignalSpy searches{panel, &SearchPanel::search_requested};
    QSignalSpy chosen{panel, &SearchPanel::row_chosen};
    QSignalSpy quantities{panel, &SearchPanel::quantity_changed};
    QSignalSpy exports{panel, &SearchPanel::export_requested};
    QSignalSpy photo_searches{panel, &SearchPanel::photo_search_requested};
};

TEST_F(PanelSignals, EveryKeyReleasedInTheSearchFieldAsksForOneSearchAndShowsNoLineTwice) {
    type_text(ui(app).search_var, QStringLiteral("maroc"));
    EXPECT_EQ(searches.count(), 5) << "one search per key released";
    EXPECT_EQ(chosen.count(), 0) << "the first line is selected by the search, not chosen by the cook";
    EXPECT_EQ(quantities.count(), 0);
    EXPECT_EQ(ui(app).panel->rows().size(), 3U);
    ASSERT_TRUE(app.selection().current().has_value());
    EXPECT_EQ(app.selection().current()->title, "Tajine d'agneau aux pruneaux");

    // Accented letters, one event each, as a keyboard sends them.
    ui(app).search_var->clear();
    searches.clear();
    type_text(ui(app).search_var, QStringLiteral("crème"));
    EXPECT_EQ(searches.count(), 5);
    EXPECT_EQ(ui(app).panel->query(), "crème");

    // The filters and the button ask for a search too; the quantity field asks for a recalculation.
    searches.clear();
    const int morocco = ui(app).country_var->findText(QStringLiteral("Maroc"));
    ASSERT_GE(morocco, 0);
    emit ui(app).country_var->activated(morocco);
    ui(app).search_button->click();
    EXPECT_EQ(searches.count(), 2);
    type_text(ui(app).qty_entry, QStringLiteral("12"));
    EXPECT_EQ(quantities.count(), 2);
    ui(app).recalc_button->click();
    EXPECT_EQ(quantities.count(), 3);
    EXPECT_EQ(searches.count(), 2) << "the quantity field never searches";

    app.findChild<QPushButton*>(QStringLiteral("export_button"))->click();
    app.findChild<QPushButton*>(QStringLiteral("photo_button"))->click();
    EXPECT_EQ(exports.count(), 1);
    EXPECT_EQ(photo_searches.count(), 1);
}

TEST_F(PanelSignals, ALineChosenWithTheKeyboardOrTheMouseIsSaidOnceAndShown) {
    type_text(ui(app).search_var, QStringLiteral("maroc"));
    ASSERT_EQ(ui(app).panel->rows().size(), 3U);
    QListView* list = ui(app).result_list;
    list->setFocus();

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(ui(app).panel->chosen_row(), &ui(app).panel->rows()[1]);
    ASSERT_TRUE(app.selection().current().has_value());
    EXPECT_EQ(app.selection().current()->title, ui(app).panel->rows()[1].title);
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().startsWith(
        QString::fromStdString(ui(app).panel->rows()[1].title)));

    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(chosen.count(), 2);
    EXPECT_EQ(app.selection().current()->title, ui(app).panel->rows()[2].title);

    // The mouse on the first line.
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(chosen.count(), 3);
    EXPECT_EQ(app.selection().current()->title, "Tajine d'agneau aux pruneaux");

    // A click on the line already chosen changes nothing and says nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(chosen.count(), 3);
    EXPECT_EQ(searches.count(), 5) << "choosing a line never searches";
}

// The model's own consistency (rows, indexes, parents, resets) checked by Qt's tester at every
// change; its complaints arrive as warnings and are collected here.
class ResultsModelConsistency : public PanelSignals {
protected:
    void SetUp() override {
        PanelSignals::SetUp();
        complaints().clear();
        previous_ = qInstallMessageHandler(&ResultsModelConsistency::collect);
        tester_ = std::make_unique<QAbstractItemModelTester>(
            ui(app).result_list->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override {
        tester_.reset();
        qInstallMessageHandler(previous_);
        EXPECT_TRUE(complaints().empty()) << complaints().front();
    }

    static std::vector<std::string>& complaints() {
        static std::vector<std::string> all;
        return all;
    }
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg) complaints().push_back(message.toStdString());
    }

    std::unique_ptr<QAbstractItemModelTester> tester_;
    QtMessageHandler previous_ = nullptr;
};

TEST_F(ResultsModelConsistency, ThroughASearchAnEmptyResultAndAFailedRead) {
    QAbstractItemModel* model = ui(app).result_list->model();
    type_text(ui(app).search_var, QStringLiteral("pain"));
    const int lines = model->rowCount();
    ASSERT_GT(lines, 1);
    EXPECT_EQ(model->index(0, 0).data().toString(),
              QString::fromStdString(ui(app).panel->rows()[0].country + " \u2022 " +
                                     ui(app).panel->rows()[0].title + "  [" +
                                     ui(app).panel->rows()[0].category + "]"));
    EXPECT_FALSE(model->index(lines, 0).isValid());
    EXPECT_FALSE(model->index(0, 1).isValid());

    type_text(ui(app).search_var, QStringLiteral("zzzz"));
    EXPECT_EQ(model->rowCount(), 0);

    // Another program takes the table away: the read fails, the list is emptied.
    app.store().statement("ALTER TABLE recipes RENAME TO recipes_elsewhere").exec();
    ui(app).search_var->clear();
    type_text(ui(app).search_var, QStringLiteral("pain"));
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(app.selection().current().has_value());
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(QStringLiteral("recettes.sqlite")));

    app.store().statement("ALTER TABLE recipes_elsewhere RENAME TO recipes").exec();
    QTest::keyClick(ui(app).search_var, Qt::Key_End);
    EXPECT_EQ(model->rowCount(), lines);
}

}  // namespace
}  // namespace cuivrelle
