// The three sheets of the selected recipe and the wanted-quantity field that follows it.
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>

#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "photos/picture_canvas.h"
#include "support/temp_appdata.h"
#include "ui/app.h"
#include "ui/desktop.h"

// Readable QString values in failure messages.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using cuivrelle::Anchor;
using cuivrelle::App;
using cuivrelle::CardItem;
using cuivrelle::ItemKind;
using cuivrelle::Recipe;
using cuivrelle::RecordingDesktop;

void type_text(QWidget* widget, const QString& text) {
    for (const char32_t c : text.toStdU32String()) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QString join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return q(out);
}

class RecipeSheets : public ::testing::Test {
protected:
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};

    QPushButton* button(const char* name) { return app.findChild<QPushButton*>(QString::fromLatin1(name)); }

    // The record as the store holds it.
    Recipe stored(const std::string& title) {
        SQLite::Statement st(app.db->conn, std::string(cuivrelle::SELECT_ALL_ROWS) + " WHERE title = ?");
        st.bind(1, title);
        if (!st.executeStep()) {
            ADD_FAILURE() << "no stored recipe " << title;
            return {};
        }
        return cuivrelle::RecipeDB::row_to_dict(st);
    }

    void search(const QString& text) {
        app.search_var->setText(text);
        button("search_button")->click();
    }

    int line_of(const std::string& title) {
        for (std::size_t i = 0; i < app.rows.size(); ++i) {
            if (app.rows[i].title == title) return static_cast<int>(i);
        }
        ADD_FAILURE() << title << " is not listed";
        return -1;
    }

    // Replaces the field's text the way a user does: select all, then type.
    void retype_quantity(const QString& text) {
        QTest::keyClick(app.qty_entry, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(app.qty_entry, Qt::Key_Backspace);
        type_text(app.qty_entry, text);
    }

    std::string left_footer() {
        for (const CardItem& item : app.canvas->card().items) {
            if (item.kind == ItemKind::Text && item.anchor == Anchor::Left) return item.text;
        }
        return "<no left footer>";
    }

    struct Panes {
        QString recipe, steps, shop;
        bool operator==(const Panes&) const = default;
    };
    Panes panes() {
        return {app.recipe_text->toPlainText(), app.steps_text->toPlainText(), app.shop_text->toPlainText()};
    }
};

TEST_F(RecipeSheets, ThreeSheetsOfPainDEpicesTraditionnel) {
    const Recipe r = stored("Pain d'épices traditionnel");
    search(QStringLiteral("Pain d'épices traditionnel"));
    ASSERT_TRUE(app.current.has_value());
    ASSERT_EQ(app.current->title, "Pain d'épices traditionnel");

    const QString recipe_sheet = join_lines({
        r.title,
        "Pays : " + r.country,
        "Région : " + r.region,
        "Catégorie : " + r.category + " / " + r.type,
        "Difficulté : " + r.difficulty,
        "Temps : " + r.time,
        "Quantité : " + r.servings,
        "",
        "INGRÉDIENTS",
        r.ingredients,
        "",
        "CONSEILS",
        r.tips,
    });
    const QString method_sheet = join_lines({
        "Méthode détaillée - " + r.title,
        "",
        r.steps,
        "",
        "Sous-titres de fabrication :",
        "\u2022 Préparer le matériel avant de commencer.",
        "\u2022 Peser précisément les ingrédients.",
        "\u2022 Respecter les températures et les temps de repos.",
        "\u2022 Corriger la texture selon le résultat observé.",
    });
    const QString shopping_sheet = join_lines({
        "Liste des composants / ingrédients à se procurer",
        "",
        r.shopping,
        "",
        "Matériel recommandé :",
        "\u2022 Balance précise",
        "\u2022 Cul-de-poule ou saladier",
        "\u2022 Maryse / spatule",
        "\u2022 Plaque ou moule adapté",
        "\u2022 Four ou plaque de cuisson selon recette",
    });
    EXPECT_EQ(app.recipe_text->toPlainText(), recipe_sheet);
    EXPECT_EQ(app.steps_text->toPlainText(), method_sheet);
    EXPECT_EQ(app.shop_text->toPlainText(), shopping_sheet);

    // The stored texts really have several lines and the sheet keeps them as they are.
    EXPECT_GE(app.recipe_text->toPlainText().count(QLatin1Char('\n')), 20);
    EXPECT_TRUE(app.recipe_text->toPlainText().contains(QStringLiteral("\n250 g farine\n180 g miel\n")));
    EXPECT_FALSE(app.shop_text->toPlainText().endsWith(QLatin1Char('\n')));
}

TEST_F(RecipeSheets, ADifferentLineResetsTheQuantityToItsBaseAmount) {
    search(QStringLiteral("pain"));
    const int epices = line_of("Pain d'épices traditionnel");
    const int campagne = line_of("Pain de campagne");
    ASSERT_GE(epices, 0);
    ASSERT_GE(campagne, 0);

    app.result_list->setCurrentIndex(app.result_list->model()->index(epices, 0));
    EXPECT_EQ(app.current->title, "Pain d'épices traditionnel");
    EXPECT_EQ(app.qty_var->text(), QStringLiteral("8"));

    retype_quantity(QStringLiteral("3"));
    app.result_list->setCurrentIndex(app.result_list->model()->index(campagne, 0));
    EXPECT_EQ(app.current->title, "Pain de campagne");
    EXPECT_EQ(app.qty_var->text(), QStringLiteral("500"));

    app.result_list->setCurrentIndex(app.result_list->model()->index(epices, 0));
    EXPECT_EQ(app.qty_var->text(), QStringLiteral("8"));
}

TEST_F(RecipeSheets, TheSameRecipeKeepsTheUsersQuantity) {
    search(QStringLiteral("Pain de campagne"));
    ASSERT_EQ(app.current->title, "Pain de campagne");
    ASSERT_EQ(app.qty_var->text(), QStringLiteral("500"));
    const Panes sheets = panes();

    // Every key release in the field renders the same recipe again and keeps the text.
    retype_quantity(QStringLiteral("750 g"));
    EXPECT_EQ(app.qty_var->text(), QStringLiteral("750 g"));
    EXPECT_EQ(panes(), sheets);

    const std::vector<std::pair<const char*, std::function<void()>>> renderings = {
        {"key release in the field", [&] { QTest::keyClick(app.qty_entry, Qt::Key_Left); }},
        {"recalculate button", [&] { button("recalc_button")->click(); }},
        {"new search, same first result", [&] { search(QStringLiteral("Pain de campagne")); }},
    };
    for (const auto& [name, render] : renderings) {
        SCOPED_TRACE(name);
        // What the user typed into a pane is replaced: this proves that a rendering took place.
        app.recipe_text->setPlainText(QStringLiteral("notes of the user"));
        render();
        EXPECT_EQ(app.current->title, "Pain de campagne");
        EXPECT_EQ(app.qty_var->text(), QStringLiteral("750 g"));
        EXPECT_EQ(panes(), sheets);
    }
}

TEST_F(RecipeSheets, AfterWelcomeOrNoResultTheNextRenderingResetsTheQuantity) {
    search(QStringLiteral("Pain de campagne"));
    ASSERT_EQ(app.qty_var->text(), QStringLiteral("500"));

    retype_quantity(QStringLiteral("2"));
    search(QStringLiteral("zzzz"));
    ASSERT_FALSE(app.current.has_value());
    EXPECT_EQ(app.qty_var->text(), QStringLiteral("2"));
    search(QStringLiteral("Pain de campagne"));
    EXPECT_EQ(app.qty_var->text(), QStringLiteral("500"));

    retype_quantity(QStringLiteral("2"));
    search(QString());
    ASSERT_FALSE(app.current.has_value());
    EXPECT_EQ(app.qty_var->text(), QStringLiteral("2"));
    search(QStringLiteral("Pain de campagne"));
    EXPECT_EQ(app.qty_var->text(), QStringLiteral("500"));
}

TEST_F(RecipeSheets, BaseAmountZeroPutsOneIntoTheField) {
    app.db->conn.exec(
        "INSERT INTO "
        "recipes(title,country,region,category,type,difficulty,time,servings,yield_type,base_amount,"
        "target_unit,piece_count,keywords,ingredients,steps,tips,shopping) VALUES('Bouillon "
        "zebulon','France',"
        "'','Cuisine','Soupe','Facile','1 h','Pour 1 "
        "marmite','poids',0,'marmite',0,'','eau','Chauffer.','','')");
    search(QStringLiteral("Bouillon zebulon"));
    ASSERT_TRUE(app.current.has_value());
    ASSERT_EQ(app.current->title, "Bouillon zebulon");
    EXPECT_EQ(app.qty_var->text(), QStringLiteral("1"));
    EXPECT_EQ(left_footer(), "Quantité : 1 marmite");
}

TEST_F(RecipeSheets, TypingInTheFieldChangesOnlyThePictureCard) {
    search(QStringLiteral("Croissants au beurre"));
    ASSERT_EQ(app.current->title, "Croissants au beurre");
    const Recipe r = stored("Croissants au beurre");
    ASSERT_EQ(app.qty_var->text(), QStringLiteral("12"));
    const Panes sheets = panes();

    retype_quantity(QString());
    EXPECT_EQ(left_footer(), "Quantité :  croissants");  // an empty field: two spaces

    type_text(app.qty_entry, QStringLiteral("12"));
    EXPECT_EQ(left_footer(), "Quantité : 12 croissants");
    type_text(app.qty_entry, QStringLiteral("0"));
    EXPECT_EQ(left_footer(), "Quantité : 120 croissants");

    // The sheets keep the stored servings text and the stored ingredient quantities.
    EXPECT_EQ(panes(), sheets);
    EXPECT_TRUE(app.recipe_text->toPlainText().contains(q("\nQuantité : " + r.servings + "\n")));
    EXPECT_TRUE(app.recipe_text->toPlainText().contains(q("\n" + r.ingredients + "\n")));
}

TEST_F(RecipeSheets, NothingSelectedMeansTheFieldAndTheButtonDoNothing) {
    search(QStringLiteral("Croissants au beurre"));
    ASSERT_TRUE(app.current.has_value());
    {
        const QSignalBlocker blocker(app.result_list);
        app.result_list->clearSelection();
    }
    ASSERT_TRUE(app.result_list->selectionModel()->selectedIndexes().isEmpty());

    app.recipe_text->setPlainText(QStringLiteral("notes of the user"));
    const auto card_before = app.canvas->card().items;
    const auto current_before = app.current;

    type_text(app.qty_entry, QStringLiteral("9"));
    button("recalc_button")->click();

    EXPECT_EQ(app.qty_var->text(), QStringLiteral("129"));
    EXPECT_EQ(app.recipe_text->toPlainText(), QStringLiteral("notes of the user"));
    EXPECT_TRUE(app.canvas->card().items == card_before) << "the card was redrawn";
    EXPECT_EQ(app.current, current_before);
}

TEST_F(RecipeSheets, AnyTextTypedIntoTheFieldIsKeptAndShownAsTyped) {
    search(QStringLiteral("Croissants au beurre"));
    ASSERT_EQ(app.current->title, "Croissants au beurre");
    const Panes sheets = panes();

    const std::vector<std::pair<const char*, QString>> cases = {
        {"letters", QStringLiteral("une douzaine")},
        {"comma", QStringLiteral("1,5")},
        {"emoji", QString::fromStdU32String(U"\U0001F950 x 3 \U0001F468\u200D\U0001F373")},
        {"accents and spaces", QStringLiteral("  beaucoup à pâtisser  ")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        retype_quantity(text);
        EXPECT_EQ(app.qty_var->text(), text);
        EXPECT_EQ(left_footer(), "Quantité : " + text.toStdString() + " croissants");
        EXPECT_EQ(panes(), sheets);
    }

    // A long text: the last character is typed, the rest pasted before it.
    QString long_text;
    for (int i = 0; long_text.size() < 9999; ++i) long_text += QChar(u'a' + i % 26);
    app.qty_entry->setText(long_text);
    app.qty_entry->end(false);
    type_text(app.qty_entry, QStringLiteral("Z"));
    ASSERT_EQ(app.qty_var->text().size(), 10000);
    EXPECT_EQ(app.qty_var->text(), long_text + QStringLiteral("Z"));
    EXPECT_EQ(left_footer(), "Quantité : " + (long_text + QStringLiteral("Z")).toStdString() + " croissants");
}

}  // namespace
