// The three sheets of the selected recipe and the wanted-quantity field that follows it.
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLineEdit>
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
#include "sheets/scale_ingredients.h"
#include "sheets/wanted_quantity.h"
#include "support/gui_text.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::testing::ui;

using cuivrelle::Anchor;
using cuivrelle::App;
using cuivrelle::CardItem;
using cuivrelle::ItemKind;
using cuivrelle::Recipe;
using cuivrelle::RecordingDesktop;

using cuivrelle::testing::type_text;

// Drives the search, the result list and the quantity field of a whole App, then reads back the
// plain text of the three panes, the footer of the card and the message beside the field. A test
// searches for a recipe, which selects it and puts its base amount in the field, and then types
// another amount. Expected texts come from the record in the store or from a Panes snapshot, which
// has to be taken while the field still stands at the base. Typed amounts change what is shown,
// not the stored record.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Puts a line break between entries and none after the last, so {"a", "", "b"} gives "a", a blank
// line and "b". An entry may itself hold several lines, as the stored ingredients do.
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
    // Stands before the App so that it is built first and destroyed last.
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};

    QPushButton* button(const char* name) { return app.findChild<QPushButton*>(QString::fromLatin1(name)); }

    // The record as the store holds it.
    Recipe stored(const std::string& title) {
        SQLite::Statement st =
            app.store().statement(std::string(cuivrelle::SELECT_ALL_ROWS) + " WHERE title = ?");
        // Bound as a parameter, so the apostrophe in "Pain d'épices" needs no escaping. SQLite
        // numbers parameters from 1.
        st.bind(1, title);
        // The row can be read only after a step that returns true. Without one the test is marked
        // as failed and gets an empty record.
        if (!st.executeStep()) {
            ADD_FAILURE() << "no stored recipe " << title;
            return {};
        }
        return cuivrelle::RecipeDB::row_to_dict(st);
    }

    // Sets the text and presses the button, so the search runs by the same path as a click.
    void search(const QString& text) {
        ui(app).search_var->setText(text);
        button("search_button")->click();
    }

    // Gives the position among the listed rows, which the tests use as the row of the list's
    // model. It is -1 when the title is missing, so callers check it before building an index.
    int line_of(const std::string& title) {
        for (std::size_t i = 0; i < ui(app).panel->rows().size(); ++i) {
            if (ui(app).panel->rows()[i].title == title) return static_cast<int>(i);
        }
        ADD_FAILURE() << title << " is not listed";
        return -1;
    }

    // Replaces the field's text the way a user does: select all, then type.
    void retype_quantity(const QString& text) {
        // Deleting is a step of its own because an empty text types nothing afterwards:
        // retype_quantity(QString()) has to leave the field empty.
        QTest::keyClick(ui(app).qty_entry, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ui(app).qty_entry, Qt::Key_Backspace);
        type_text(ui(app).qty_entry, text);
    }

    // Takes the first text item anchored to the left. The fallback is a visible phrase, so a
    // failed comparison tells a missing footer from an empty one.
    std::string left_footer() {
        for (const CardItem& item : ui(app).canvas->card().items) {
            if (item.kind == ItemKind::Text && item.anchor == Anchor::Left) return item.text;
        }
        return "<no left footer>";
    }

    // The three sheets as one value, so that a single comparison covers them all.
    struct Panes {
        QString recipe, steps, shop;
        bool operator==(const Panes&) const = default;
    };
    // Copies the texts, so a snapshot stays as it was when the panes are rendered again.
    Panes panes() {
        return {ui(app).recipe_text->toPlainText(), ui(app).steps_text->toPlainText(),
                ui(app).shop_text->toPlainText()};
    }
};

TEST_F(RecipeSheets, ThreeSheetsOfPainDEpicesTraditionnel) {
    // The expected sheets are put together from this record; only the headings and the fixed
    // advice are written out in the test.
    const Recipe r = stored("Pain d'épices traditionnel");
    search(QStringLiteral("Pain d'épices traditionnel"));
    ASSERT_TRUE(app.selection().current().has_value());
    ASSERT_EQ(app.selection().current()->title, "Pain d'épices traditionnel");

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
    // The stored list names no quantity: below it, what to buy of the ingredients, by aisle.
    const QString shopping_head = join_lines({
        "Liste des composants / ingrédients à se procurer",
        "",
        r.shopping,
        "",
        "Quantités à acheter pour " + cuivrelle::yield_amount_text(r.target_unit, r.base_amount) + " :",
    });
    // The empty first entry makes this text begin with a line break, so endsWith() also checks
    // that the heading starts a line of its own.
    const QString shopping_foot = join_lines({
        "",
        "Matériel recommandé :",
        "\u2022 Balance précise",
        "\u2022 Cul-de-poule ou saladier",
        "\u2022 Maryse / spatule",
        "\u2022 Plaque ou moule adapté",
        "\u2022 Four ou plaque de cuisson selon recette",
    });
    EXPECT_EQ(ui(app).recipe_text->toPlainText(), recipe_sheet);
    EXPECT_EQ(ui(app).steps_text->toPlainText(), method_sheet);
    const QString shop = ui(app).shop_text->toPlainText();
    // The shopping sheet is compared by its beginning, its end and two lines between them, while
    // the other two sheets are compared whole.
    EXPECT_TRUE(shop.startsWith(shopping_head + "\n")) << shop.toStdString();
    EXPECT_TRUE(shop.endsWith(shopping_foot)) << shop.toStdString();
    EXPECT_TRUE(shop.contains(QStringLiteral("\nÉpicerie sucrée\n"))) << shop.toStdString();
    // The line breaks on both sides make this match a complete line and not a part of a longer
    // one.
    EXPECT_TRUE(shop.contains(QStringLiteral("\n• 250 g farine\n"))) << shop.toStdString();

    // The stored texts really have several lines and the sheet keeps them as they are.
    EXPECT_GE(ui(app).recipe_text->toPlainText().count(QLatin1Char('\n')), 20);
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(QStringLiteral("\n250 g farine\n180 g miel\n")));
    EXPECT_FALSE(ui(app).shop_text->toPlainText().endsWith(QLatin1Char('\n')));
}

TEST_F(RecipeSheets, ADifferentLineResetsTheQuantityToItsBaseAmount) {
    // A word that both titles contain, so that the two recipes are in one list and the selection
    // can move between them without a new search.
    search(QStringLiteral("pain"));
    const int epices = line_of("Pain d'épices traditionnel");
    const int campagne = line_of("Pain de campagne");
    ASSERT_GE(epices, 0);
    ASSERT_GE(campagne, 0);

    ui(app).result_list->setCurrentIndex(ui(app).result_list->model()->index(epices, 0));
    EXPECT_EQ(app.selection().current()->title, "Pain d'épices traditionnel");
    EXPECT_EQ(ui(app).qty_entry->text(), QStringLiteral("8"));

    // Puts in an amount that is the base of neither recipe, so the values read next cannot be left
    // over from the typing.
    retype_quantity(QStringLiteral("3"));
    ui(app).result_list->setCurrentIndex(ui(app).result_list->model()->index(campagne, 0));
    EXPECT_EQ(app.selection().current()->title, "Pain de campagne");
    EXPECT_EQ(ui(app).qty_entry->text(), QStringLiteral("500"));

    // Back on the first recipe the field shows its base 8, not the 3 typed before: an amount is
    // not remembered for each recipe.
    ui(app).result_list->setCurrentIndex(ui(app).result_list->model()->index(epices, 0));
    EXPECT_EQ(ui(app).qty_entry->text(), QStringLiteral("8"));
}

TEST_F(RecipeSheets, TheSameRecipeKeepsTheUsersQuantity) {
    search(QStringLiteral("Pain de campagne"));
    ASSERT_EQ(app.selection().current()->title, "Pain de campagne");
    ASSERT_EQ(ui(app).qty_entry->text(), QStringLiteral("500"));
    const Panes sheets = panes();

    // Every key release in the field renders the same recipe again and keeps the text.
    retype_quantity(QStringLiteral("une fournée"));
    EXPECT_EQ(ui(app).qty_entry->text(), QStringLiteral("une fournée"));
    EXPECT_EQ(panes(), sheets);

    // Three ways to render the same recipe again. The Left key moves the cursor without changing
    // the text, so its release is a rendering with nothing new typed.
    const std::vector<std::pair<const char*, std::function<void()>>> renderings = {
        {"key release in the field", [&] { QTest::keyClick(ui(app).qty_entry, Qt::Key_Left); }},
        {"recalculate button", [&] { button("recalc_button")->click(); }},
        {"new search, same first result", [&] { search(QStringLiteral("Pain de campagne")); }},
    };
    for (const auto& [name, render] : renderings) {
        SCOPED_TRACE(name);
        // What the user typed into a pane is replaced: this proves that a rendering took place.
        ui(app).recipe_text->setPlainText(QStringLiteral("notes of the user"));
        render();
        EXPECT_EQ(app.selection().current()->title, "Pain de campagne");
        EXPECT_EQ(ui(app).qty_entry->text(), QStringLiteral("une fournée"));
        EXPECT_EQ(panes(), sheets);
    }
}

TEST_F(RecipeSheets, WelcomeAndNoResultClearTheQuantityAndTheNextRenderingResetsIt) {
    search(QStringLiteral("Pain de campagne"));
    ASSERT_EQ(ui(app).qty_entry->text(), QStringLiteral("500"));

    // No recipe, no amount of it: the field and its message are emptied.
    for (const QString& empty_search : {QStringLiteral("zzzz"), QString()}) {
        SCOPED_TRACE(empty_search.toStdString());
        retype_quantity(QStringLiteral("douze"));
        // The message has to be there first, or finding it gone after the search would prove
        // nothing.
        ASSERT_EQ(ui(app).panel->quantity_message(), QString::fromUtf8(cuivrelle::WANTED_NOT_UNDERSTOOD));
        search(empty_search);
        ASSERT_FALSE(app.selection().current().has_value());
        EXPECT_EQ(ui(app).qty_entry->text(), QString());
        EXPECT_EQ(ui(app).panel->quantity_message(), QString());
        // The same recipe as before, yet its field starts again at 500 and not at "douze": with no
        // selection in between, it counts as newly chosen. A search that finds the recipe already
        // shown keeps the text instead.
        search(QStringLiteral("Pain de campagne"));
        EXPECT_EQ(ui(app).qty_entry->text(), QStringLiteral("500"));
    }
}

TEST_F(RecipeSheets, BaseAmountZeroPutsOneIntoTheField) {
    // Written straight into the table because the recipe form refuses a base amount of 0. The
    // made-up title lets the search find this row.
    app.store()
        .statement(
            "INSERT INTO "
            "recipes(title,country,region,category,type,difficulty,time,servings,yield_type,base_amount,"
            "target_unit,piece_count,keywords,ingredients,steps,tips,shopping) VALUES('Bouillon "
            "zebulon','France',"
            "'','Cuisine','Soupe','Facile','1 h','Pour 1 "
            "marmite','poids',0,'marmite',0,'','eau','Chauffer.','','')")
        .exec();
    search(QStringLiteral("Bouillon zebulon"));
    ASSERT_TRUE(app.selection().current().has_value());
    ASSERT_EQ(app.selection().current()->title, "Bouillon zebulon");
    // A base of 0 is shown as 1, and the card takes the same amount with the unit of the row.
    EXPECT_EQ(ui(app).qty_entry->text(), QStringLiteral("1"));
    EXPECT_EQ(left_footer(), "Quantité : 1 marmite");
}

TEST_F(RecipeSheets, AnEmptyFieldOrTheBaseAmountKeepsTheStoredSheets) {
    search(QStringLiteral("Croissants au beurre"));
    ASSERT_EQ(app.selection().current()->title, "Croissants au beurre");
    const Recipe r = stored("Croissants au beurre");
    ASSERT_EQ(ui(app).qty_entry->text(), QStringLiteral("12"));
    const Panes sheets = panes();

    // An empty field shows the recipe at its base, and the card says so.
    retype_quantity(QString());
    EXPECT_EQ(left_footer(), "Quantité : 12 croissants");
    EXPECT_EQ(ui(app).panel->quantity_message(), QString()) << "nothing typed yet is no mistake";
    EXPECT_EQ(panes(), sheets);

    // Typed key by key, the field passes through 1 before it reaches 12, so the sheets must come
    // back from another amount to the stored texts.
    type_text(ui(app).qty_entry, QStringLiteral("12"));
    EXPECT_EQ(left_footer(), "Quantité : 12 croissants");

    // The sheets keep the stored servings text and the stored ingredient quantities.
    EXPECT_EQ(panes(), sheets);
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(q("\nQuantité : " + r.servings + "\n")));
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(q("\n" + r.ingredients + "\n")));
}

TEST_F(RecipeSheets, NothingSelectedMeansTheFieldAndTheButtonDoNothing) {
    search(QStringLiteral("Croissants au beurre"));
    ASSERT_TRUE(app.selection().current().has_value());
    {
        // The signals of the list view are held back while its selection is cleared, and the
        // braces end this before any key is typed. The recipe shown stays the current one, with no
        // line selected.
        const QSignalBlocker blocker(ui(app).result_list);
        ui(app).result_list->clearSelection();
    }
    ASSERT_TRUE(ui(app).result_list->selectionModel()->selectedIndexes().isEmpty());

    // A mark that a rendering would overwrite; finding it unchanged below shows that none took
    // place.
    ui(app).recipe_text->setPlainText(QStringLiteral("notes of the user"));
    // A copy of the items, not a reference, so it can be compared with the card after the keys and
    // the click.
    const auto card_before = ui(app).canvas->card().items;
    const auto current_before = app.selection().current();

    type_text(ui(app).qty_entry, QStringLiteral("9"));
    button("recalc_button")->click();

    // The 9 was added to the base amount 12 already in the field; a rendering that reset the field
    // would have brought 12 back.
    EXPECT_EQ(ui(app).qty_entry->text(), QStringLiteral("129"));
    EXPECT_EQ(ui(app).recipe_text->toPlainText(), QStringLiteral("notes of the user"));
    EXPECT_TRUE(ui(app).canvas->card().items == card_before) << "the card was redrawn";
    EXPECT_EQ(app.selection().current(), current_before);
}

TEST_F(RecipeSheets, ATextNotUnderstoodIsKeptAndSaysSoBesideTheField) {
    search(QStringLiteral("Croissants au beurre"));
    ASSERT_EQ(app.selection().current()->title, "Croissants au beurre");
    const Panes sheets = panes();
    const QString message = QString::fromUtf8(cuivrelle::WANTED_NOT_UNDERSTOOD);
    ASSERT_EQ(ui(app).panel->quantity_message(), QString());

    // A number at the start is not enough: "1,5 douzaine" and "12 personnes" are refused because
    // the word after it is not this recipe's unit. The emoji row has characters of two UTF-16
    // units and a joiner, and the last row has outer spaces; the field must keep them all
    // unchanged.
    const std::vector<std::pair<const char*, QString>> cases = {
        {"letters", QStringLiteral("une douzaine")},
        {"number and word", QStringLiteral("1,5 douzaine")},
        {"another unit", QStringLiteral("12 personnes")},
        {"emoji", QString::fromStdU32String(U"\U0001F950 x 3 \U0001F468\u200D\U0001F373")},
        {"accents and spaces", QStringLiteral("  beaucoup à pâtisser  ")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        retype_quantity(text);
        EXPECT_EQ(ui(app).qty_entry->text(), text);
        // The sheets stay at the base, and so does the card, instead of "12 personnes croissants".
        EXPECT_EQ(left_footer(), "Quantité : 12 croissants");
        EXPECT_EQ(panes(), sheets);
        EXPECT_EQ(ui(app).panel->quantity_message(), message);
        EXPECT_FALSE(ui(app).qty_entry->styleSheet().isEmpty()) << "the field is marked";
    }
    // Mended, the message goes and the sheets follow: "24 croissants" is read as 24.
    retype_quantity(QStringLiteral("24 croissants"));
    EXPECT_EQ(ui(app).panel->quantity_message(), QString());
    EXPECT_TRUE(ui(app).qty_entry->styleSheet().isEmpty());
    EXPECT_EQ(left_footer(), "Quantité : 24 croissants");
    // Twice the base of 12 croissants, so the 450 g of flour become 900 g.
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(QStringLiteral("\n900 g farine T45\n")));
    // A whole number followed by a fraction sign is read as their sum, 1.5, and written with a
    // decimal comma.
    retype_quantity(QStringLiteral("1 ½"));
    EXPECT_EQ(left_footer(), "Quantité : 1,5 croissants");
    EXPECT_EQ(ui(app).panel->quantity_message(), QString());

    // A long text: the last character is typed, the rest pasted before it.
    QString long_text;
    // Fills 9999 places with the alphabet over and over in small letters, so the capital Z typed
    // after them can be recognised as the last of 10000.
    for (int i = 0; long_text.size() < 9999; ++i) long_text += QChar(u'a' + i % 26);
    ui(app).qty_entry->setText(long_text);
    // Moves the cursor behind the text without selecting it; a selection would be replaced by the
    // typed letter.
    ui(app).qty_entry->end(false);
    type_text(ui(app).qty_entry, QStringLiteral("Z"));
    ASSERT_EQ(ui(app).qty_entry->text().size(), 10000);
    EXPECT_EQ(ui(app).qty_entry->text(), long_text + QStringLiteral("Z"));
    EXPECT_EQ(left_footer(), "Quantité : 12 croissants");
    EXPECT_EQ(ui(app).panel->quantity_message(), message);
}

TEST_F(RecipeSheets, AWantedNumberScalesTheIngredientsAndTheShoppingList) {
    search(QStringLiteral("Croissants au beurre"));
    ASSERT_EQ(app.selection().current()->title, "Croissants au beurre");
    const Recipe r = stored("Croissants au beurre");
    // Taken at the base of 12, before anything is typed: the scaled sheets are compared with it,
    // and so are the sheets after the amounts that must not scale.
    const Panes sheets = panes();
    const QString line =
        QStringLiteral("Quantités recalculées pour 24 croissants (recette de base : 12 croissants)");

    retype_quantity(QStringLiteral("24"));
    EXPECT_EQ(left_footer(), "Quantité : 24 croissants");
    const QString recipe = ui(app).recipe_text->toPlainText();
    // Checks the order as well as the words: heading, notice and first ingredient follow each
    // other directly.
    EXPECT_TRUE(
        recipe.contains(QStringLiteral("\nINGRÉDIENTS\n") + line + QStringLiteral("\n900 g farine T45\n")))
        << recipe.toStdString();
    // The gilding does not grow with the batch.
    EXPECT_TRUE(recipe.contains(QStringLiteral("\nDorure : 1 œuf\n")));
    // The scaled quantity replaces the stored one; the two must not stand side by side.
    EXPECT_FALSE(recipe.contains(QStringLiteral("450 g farine T45")));
    // The servings line says the wanted amount and the base one; the tips keep their stored text; the
    // method follows the batch.
    EXPECT_TRUE(recipe.contains(QStringLiteral(
        "\nQuantité : Pour 24 croissants • environ 80 g par pièce avant cuisson (recette de base : 12 "
        "croissants)\n")))
        << recipe.toStdString();
    EXPECT_TRUE(recipe.endsWith(q("\nCONSEILS\n" + r.tips)));
    const QString steps = ui(app).steps_text->toPlainText();
    EXPECT_TRUE(
        steps.startsWith(QStringLiteral("Méthode détaillée - Croissants au beurre\n\nMéthode pour 24 "
                                        "croissants (recette de base : 12)\n1. ")))
        << steps.toStdString();
    EXPECT_TRUE(steps.contains(QStringLiteral("5. Découper 24 triangles d'environ 15 cm de base")));
    EXPECT_NE(steps, sheets.steps);
    // This shopping list has no quantities of its own: no recalculation is claimed over it, and
    // what to buy for 24 follows it.
    const QString shop = ui(app).shop_text->toPlainText();
    EXPECT_FALSE(shop.contains(QStringLiteral("Quantités recalculées"))) << shop.toStdString();
    // Everything the base sheet has above the quantities to buy must open the scaled sheet
    // unchanged.
    EXPECT_TRUE(
        shop.startsWith(sheets.shop.left(sheets.shop.indexOf(QStringLiteral("\n\nQuantités à acheter")))));
    EXPECT_TRUE(shop.contains(QStringLiteral("\n\nQuantités à acheter pour 24 croissants :\n")))
        << shop.toStdString();
    EXPECT_TRUE(shop.contains(QStringLiteral("\n• 900 g farine T45\n"))) << shop.toStdString();

    // The button renders the same scaled sheets again.
    const Panes scaled = panes();
    ui(app).recipe_text->setPlainText(QStringLiteral("notes of the user"));
    button("recalc_button")->click();
    // Each rendering starts from the stored quantities. Scaling the shown text a second time would
    // make 1800 g out of the 900 g of flour.
    EXPECT_EQ(panes(), scaled);

    // Anything that is not a number other than the base shows the stored texts, and the card the
    // base amount.
    for (const QString& text :
         {QStringLiteral("beaucoup"), QStringLiteral("0"), QStringLiteral("-24"), QStringLiteral("12,0")}) {
        SCOPED_TRACE(text.toStdString());
        retype_quantity(text);
        EXPECT_EQ(panes(), sheets);
        EXPECT_EQ(left_footer(), "Quantité : 12 croissants");
    }
    // The store keeps its texts.
    EXPECT_EQ(stored("Croissants au beurre"), r);
}

TEST_F(RecipeSheets, TheSheetsFollowAsTheNumberIsTyped) {
    search(QStringLiteral("Quiche lorraine"));
    ASSERT_EQ(app.selection().current()->title, "Quiche lorraine");
    ASSERT_EQ(ui(app).qty_entry->text(), QStringLiteral("6"));
    // Starts from an empty field so that each key below adds one character: 1, 12, then "12," and
    // 12,5.
    retype_quantity(QString());

    type_text(ui(app).qty_entry, QStringLiteral("1"));
    // The base is 200 g for 6 parts, so one part takes 33.3 g, shown as 33 g.
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(QStringLiteral("\n33 g farine\n")));
    type_text(ui(app).qty_entry, QStringLiteral("2"));
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(
        QStringLiteral("\nQuantités recalculées pour 12 parts (recette de base : 6 parts)\nTemps de cuisson "
                       ": ceux de la recette "
                       "de base ; surveiller la cuisson de 2 moules au four ensemble.\n400 g farine\n")));
    // The quiche's mould of 24 cm cannot hold twice the filling: two of them.
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(
        QStringLiteral("\nQuantité : Pour 12 personnes (recette de base : 6 personnes) • moule proposé : 2 "
                       "moules de 24 cm\n")));
    EXPECT_TRUE(ui(app).steps_text->toPlainText().contains(QStringLiteral("en foncer 2 moules de 24 cm")));
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(QStringLiteral("\n6 œufs\n")));
    // The shopping list of this recipe holds quantities, and they follow.
    const QString shop = ui(app).shop_text->toPlainText();
    // This stored list is one running text with commas, so the quantities are replaced inside the
    // line.
    EXPECT_TRUE(shop.contains(QStringLiteral("400 g farine, 200 g beurre froid, 10 cl eau froide, ")));
    EXPECT_TRUE(shop.contains(QStringLiteral(", 6 œufs, ")));
    // An item without a quantity passes through as it is.
    EXPECT_TRUE(shop.contains(QStringLiteral(", Sel, poivre")));
    // A number that ends in its comma still counts as 12, so the sheets do not jump back to the
    // base while a decimal is being typed.
    type_text(ui(app).qty_entry, QStringLiteral(","));
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(QStringLiteral("\n400 g farine\n")));
    type_text(ui(app).qty_entry, QStringLiteral("5"));
    // 200 g for 6 parts gives 416.7 g for 12.5 parts, rounded to the nearest gram.
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(QStringLiteral("\n417 g farine\n")));
}

TEST_F(RecipeSheets, ANewRecipeResetsTheFieldAndTheSheetsToTheBase) {
    search(QStringLiteral("Quiche lorraine"));
    ASSERT_EQ(app.selection().current()->title, "Quiche lorraine");
    const Panes quiche = panes();
    retype_quantity(QStringLiteral("12"));
    // Makes sure the quiche was really scaled, so that the return to its base at the end means
    // something.
    ASSERT_NE(panes(), quiche);

    search(QStringLiteral("Croissants au beurre"));
    ASSERT_EQ(app.selection().current()->title, "Croissants au beurre");
    // The field alone proves little here, because the 12 typed for the quiche is also the base of
    // the croissants. The unscaled flour below and the 6 on the way back to the quiche show the
    // reset.
    EXPECT_EQ(ui(app).qty_entry->text(), QStringLiteral("12"));
    EXPECT_FALSE(ui(app).recipe_text->toPlainText().contains(QStringLiteral("Quantités recalculées")));
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().contains(QStringLiteral("\n450 g farine T45\n")));
    EXPECT_FALSE(ui(app).shop_text->toPlainText().contains(QStringLiteral("Quantités recalculées")));

    search(QStringLiteral("Quiche lorraine"));
    EXPECT_EQ(ui(app).qty_entry->text(), QStringLiteral("6"));
    EXPECT_EQ(panes(), quiche);
}

}  // namespace

namespace {

TEST_F(RecipeSheets, TheSheetsAreReadOnlyAndStillCopy) {
    search(QStringLiteral("Pain d'épices"));
    for (QPlainTextEdit* pane : ui(app).notebook->panes()) {
        SCOPED_TRACE(pane->objectName().toStdString());
        const QString before = pane->toPlainText();
        pane->setFocus();
        // Letters, Backspace and Return are the ways a key could insert, remove or break text;
        // none may change a sheet.
        QTest::keyClicks(pane, QStringLiteral("zz"));
        QTest::keyClick(pane, Qt::Key_Backspace);
        QTest::keyClick(pane, Qt::Key_Return);
        EXPECT_EQ(pane->toPlainText(), before);
        // Selecting and copying must go on working in a read-only pane. The clipboard is shared
        // between the rounds, so a pane that failed to copy would leave an earlier text there for
        // the comparison.
        pane->selectAll();
        pane->copy();
        EXPECT_EQ(QApplication::clipboard()->text(), before);
    }
}

}  // namespace
