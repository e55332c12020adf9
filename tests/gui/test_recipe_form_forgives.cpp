// The recipe form as the cook meets it, driven by keys on the offscreen platform: Enter goes to the
// next field and never saves, "Enregistrer" answers its button, Alt+E and Ctrl+S; a refusal shows
// beside its field, marked and focused, and goes once the field is mended; titles clash whatever
// their case and composition; the shopping list made from the ingredients follows them while a
// written one is kept; the country typed stays as typed and reaches the country filter.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "editor/recipe_editor.h"
#include "editor/recipe_form.h"
#include "recipes/own_recipes.h"
#include "support/gui_text.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

using testing::type_text;
using testing::ui;

// Runs the recipe form inside a whole App and compares what is typed with what the form shows and
// what the store then holds. A test opens the form through the editor, for a new recipe or for one
// found by search, reaches its widgets by object name, sends keys or clicks, then reads the
// messages, the focus and the own recipes. The helpers go through form(), so a form has to be open
// before they are used. Saving can take the form away, so after a save the tests turn to the store
// or open the form again.
class FormUse : public ::testing::Test {
protected:
    // Declared before the App: members are built in order and destroyed in reverse, so this is in
    // place before the App starts and outlives it.
    testing::TempAppData appdata;
    std::unique_ptr<App> app = std::make_unique<App>(std::make_unique<RecordingDesktop>());

    // Asks the editor each time instead of keeping a pointer, because the form may be gone after a
    // save; the result can then be null.
    RecipeForm* form() { return ui(*app).editor->form(); }
    // Looks a widget up by type and object name together, so a wrong type counts as missing too.
    // The failure is added without stopping the test, since the fatal assertions of GoogleTest
    // only work in functions that return void.
    template <typename T>
    T* field(const char* name) {
        T* found = form()->findChild<T*>(name);
        if (found == nullptr) ADD_FAILURE() << "no field " << name;
        return found;
    }
    QLineEdit* line(const char* name) { return field<QLineEdit>(name); }
    QLabel* label(const char* name) { return field<QLabel>(name); }
    // Empties the field by editing commands and then types, so the form sees an empty text and
    // each intermediate one, not a single replacement.
    void retype(const char* name, const QString& text) {
        QLineEdit* edit = line(name);
        edit->selectAll();
        edit->del();
        type_text(edit, text);
    }
    // The form opened and made the active window, as the cook sees it.
    void open_new() {
        // The assertions here end only this helper when they fail, not the test that called it.
        ui(*app).editor->new_recipe();
        ASSERT_NE(form(), nullptr);
        // Keyboard focus and shortcuts belong to the active window, so the checks on focusWidget()
        // and the Ctrl+S and Alt+E keys depend on this wait.
        form()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
    }
    // Goes the cook's way: the title is searched and edit_recipe() then works on the selected
    // recipe. The id must be that of a stored recipe, and its title distinctive enough for the
    // search to select it.
    void open_own(std::int64_t id) {
        ui(*app).search_var->setText(QString::fromStdString(recipe_by_id(app->store(), id)->title));
        ui(*app).search();
        ui(*app).editor->edit_recipe();
        ASSERT_NE(form(), nullptr);
        form()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
    }
    // Reads a dynamic property; on a widget where it was never set the value is empty and converts
    // to false.
    bool marked(QWidget* w) { return w->property("invalid").toBool(); }
    // Reads the store anew at each call, so it counts recipes really written, not what the form
    // reports.
    std::size_t own_count() { return own_recipes(app->store()).size(); }
};

TEST_F(FormUse, EnterGoesToTheNextFieldAndNeverSaves) {
    open_new();
    // Title and base amount are filled in first so that the form could be saved. Without them a
    // refusal would also leave the count at 0, and the test could not tell it from Enter doing
    // nothing.
    retype("title_field", QStringLiteral("Soupe du soir"));
    retype("base_amount_field", QStringLiteral("4"));
    // Each one-line field in turn, the editable lists among them: Enter, Return on the keypad.
    const struct {
        const char* name;
        Qt::Key key;
    } fields[] = {
        {"title_field", Qt::Key_Return},       {"region_field", Qt::Key_Enter},
        {"type_field", Qt::Key_Return},        {"time_field", Qt::Key_Return},
        {"base_amount_field", Qt::Key_Return}, {"unit_field", Qt::Key_Return},
        {"servings_field", Qt::Key_Enter},     {"keywords_field", Qt::Key_Return},
    };
    for (const auto& f : fields) {
        QLineEdit* edit = line(f.name);
        // Each round puts the focus on its own field, so the check that it has left does not
        // depend on where the round before ended.
        edit->setFocus();
        QTest::keyClick(edit, f.key);
        EXPECT_TRUE(form()->isVisible()) << f.name;
        EXPECT_NE(QApplication::focusWidget(), edit) << f.name << ": the focus stayed";
    }
    line("title_field")->setFocus();
    QTest::keyClick(line("title_field"), Qt::Key_Return);
    QWidget* next = QApplication::focusWidget();
    // In an editable list the focus may be reported on the box or on the line edit inside it; both
    // mean that the country comes after the title.
    EXPECT_TRUE(next == field<QComboBox>("country_field") ||
                next == field<QComboBox>("country_field")->lineEdit())
        << (next ? next->objectName().toStdString() : "none");
    for (const char* name : {"country_field", "difficulty_field"}) {
        // The text of an editable list is typed into its inner line edit, so the key goes there.
        // Only the form staying open is checked for these two.
        QLineEdit* edit = field<QComboBox>(name)->lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(form()->isVisible()) << name;
    }
    field<QComboBox>("category_field")->setFocus();
    QTest::keyClick(field<QComboBox>("category_field"), Qt::Key_Return);
    EXPECT_TRUE(form()->isVisible());
    EXPECT_EQ(own_count(), 0u) << "Enter saved the form";
    // In the multi-line fields Enter starts a new line.
    auto* ingredients = field<QPlainTextEdit>("ingredients_field");
    ingredients->setFocus();
    type_text(ingredients, QStringLiteral("3 poireaux"));
    QTest::keyClick(ingredients, Qt::Key_Return);
    type_text(ingredients, QStringLiteral("1 oignon"));
    EXPECT_EQ(ingredients->toPlainText(), QStringLiteral("3 poireaux\n1 oignon"));
    EXPECT_EQ(own_count(), 0u);
    // In a Qt dialog Enter presses the default button, and an auto-default button can take over
    // that role, so both flags must be off on each button, whichever one has the focus.
    for (QPushButton* button : form()->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }

    // Ctrl+S saves.
    QTest::keyClick(line("type_field"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(own_count(), 1u);
    // Either outcome counts as closed; null is tested first because there may be no form left to
    // ask.
    EXPECT_TRUE(form() == nullptr || !form()->isVisible());
}

TEST_F(FormUse, TheSaveButtonAnswersItsMnemonic) {
    open_new();
    auto* save = field<QPushButton>("save_button");
    EXPECT_EQ(save->text(), QStringLiteral("💾 &Enregistrer"));
    retype("title_field", QStringLiteral("Soupe du midi"));
    retype("base_amount_field", QStringLiteral("2"));
    // The ampersand before the E makes Alt+E the mnemonic. Checked before the key is sent, so that
    // a label without one fails here and not as a save that never came.
    ASSERT_FALSE(QKeySequence::mnemonic(save->text()).isEmpty());
    QTest::keyClick(line("title_field"), Qt::Key_E, Qt::AltModifier);
    // A mnemonic clicks as the mouse would, after a moment.
    for (int waited = 0; own_count() == 0 && waited < 2000; waited += 50) QTest::qWait(50);
    ASSERT_EQ(own_count(), 1u);
    EXPECT_EQ(own_recipes(app->store())[0].title, "Soupe du midi");
}

TEST_F(FormUse, ARefusalShowsBesideItsFieldAndGoesOnceTheFieldIsMended) {
    // Gives the titles an own recipe to clash with, beside the book's Tarte Tatin. From here the
    // own count is 1: refused saves must leave it there and the accepted one at the end makes it
    // 2.
    insert_own_recipe(app->store(), [] {
        Recipe r;
        r.title = "Velouté d'hiver";
        r.category = "Cuisine";
        r.base_amount = 4;
        return r;
    }());
    open_new();
    // Required fields are marked.
    for (const char* name : {"Titre *", "Famille *", "Quantité de base *"}) {
        bool found = false;
        for (QLabel* l : form()->findChildren<QLabel*>())
            found = found || l->text() == QString::fromUtf8(name);
        EXPECT_TRUE(found) << name;
    }
    EXPECT_EQ(label("required_hint")->text(), QStringLiteral("* obligatoire"));

    QLineEdit* title = line("title_field");
    QLabel* title_error = label("title_error");
    EXPECT_FALSE(title_error->isVisible());
    // The rows vary case, outer spaces and composition: the last one writes é as e followed by the
    // combining accent U+0301, bytes CC 81 in UTF-8. The message quotes the stored title, not the
    // typed one, and only its beginning is compared.
    const struct {
        const char* typed;  // accented letters typed one key at a time, decomposed ones included
        const char* message;
    } clashes[] = {
        {"tarte tatin", "« Tarte Tatin » est le titre d'une recette du livre"},
        {"  TARTE TATIN ", "« Tarte Tatin » est le titre d'une recette du livre"},
        {"velouté d'HIVER", "Une autre recette s'appelle déjà « Velouté d'hiver »"},
        {"Veloute\xCC\x81 d'hiver", "Une autre recette s'appelle déjà « Velouté d'hiver »"},
    };
    // A valid amount leaves the title as the one reason for a refusal.
    retype("base_amount_field", QStringLiteral("4"));
    for (const auto& c : clashes) {
        SCOPED_TRACE(c.typed);
        // Takes the focus off the title, where the round before left it.
        line("base_amount_field")->setFocus();
        retype("title_field", QString::fromUtf8(c.typed));
        field<QPushButton>("save_button")->click();
        EXPECT_TRUE(title_error->isVisible());
        EXPECT_TRUE(title_error->text().startsWith(QString::fromUtf8(c.message)))
            << title_error->text().toStdString();
        EXPECT_EQ(form()->message(), title_error->text());
        EXPECT_EQ(form()->refused_field(), RecipeField::title);
        EXPECT_TRUE(marked(title));
        EXPECT_EQ(QApplication::focusWidget(), title);
        // The general message line stays empty: a refusal that belongs to a field is shown at that
        // field alone.
        EXPECT_EQ(label("message_label")->text(), QString());
    }
    EXPECT_EQ(own_count(), 1u);

    // Still a clash (a space at the end counts for nothing): the refusal stays while the cook
    // types; a free title takes it away.
    title->end(false);
    type_text(title, QStringLiteral(" "));
    EXPECT_TRUE(title_error->isVisible());
    EXPECT_TRUE(title_error->text().contains(QStringLiteral("« Velouté d'hiver »")));
    EXPECT_TRUE(marked(title));
    type_text(title, QStringLiteral("aux poires"));
    EXPECT_FALSE(title_error->isVisible());
    EXPECT_FALSE(marked(title));
    EXPECT_EQ(form()->message(), QString());

    // The amount: its own field, and the next refusal takes the place of the last.
    retype("base_amount_field", QStringLiteral("beaucoup"));
    field<QPushButton>("save_button")->click();
    QLabel* amount_error = label("base_amount_error");
    EXPECT_TRUE(amount_error->isVisible());
    EXPECT_TRUE(
        amount_error->text().startsWith(QStringLiteral("La quantité de base doit être un nombre positif")));
    EXPECT_TRUE(marked(line("base_amount_field")));
    EXPECT_EQ(QApplication::focusWidget(), line("base_amount_field"));
    EXPECT_FALSE(title_error->isVisible());
    retype("base_amount_field", QStringLiteral("0"));
    EXPECT_TRUE(amount_error->isVisible()) << "0 is no amount either";
    // The comma is the decimal sign, so this reads as one and a half, a positive number, and the
    // refusal goes without another save.
    retype("base_amount_field", QStringLiteral("1,5"));
    EXPECT_FALSE(amount_error->isVisible());
    EXPECT_FALSE(marked(line("base_amount_field")));

    // Optional: when the variable holds a file path, a picture of the form with a refused title is
    // saved there. That save is refused, so the count of own recipes is the same with or without
    // the picture.
    const char* shot = std::getenv("CUIVRELLE_FORM_SHOT");
    if (shot != nullptr) {
        retype("title_field", QStringLiteral("tarte tatin"));
        field<QPushButton>("save_button")->click();
        form()->grab().save(QString::fromLocal8Bit(shot));
    }
    // Contains a title of the book without being equal to it: whole titles are compared, so this
    // one is free.
    retype("title_field", QStringLiteral("Tarte Tatin aux poires"));
    field<QPushButton>("save_button")->click();
    EXPECT_EQ(own_count(), 2u);
}

TEST_F(FormUse, AMadeShoppingListFollowsTheIngredientsAndAWrittenOneIsKept) {
    // The shopping text is left empty, which is what makes this list one that follows the
    // ingredients.
    Recipe made;
    made.title = "Poêlée de légumes";
    made.category = "Cuisine";
    made.base_amount = 4;
    made.ingredients = "2 courgettes\n1 poivron";
    const std::int64_t made_id = insert_own_recipe(app->store(), made);
    // A copy that differs only in title and shopping text, so the written list alone accounts for
    // the different behaviour. The title must differ as well, for open_own() searches by it.
    Recipe written = made;
    written.title = "Poêlée écrite";
    written.shopping = "Courgettes\nPoivron rouge";
    const std::int64_t written_id = insert_own_recipe(app->store(), written);

    open_own(made_id);
    auto* shopping = field<QPlainTextEdit>("shopping_field");
    EXPECT_EQ(shopping->toPlainText(), QString()) << "a made list is left to the ingredients";
    EXPECT_TRUE(
        label("shopping_state_label")->text().startsWith(QStringLiteral("Faite à partir des ingrédients")));
    field<QPlainTextEdit>("ingredients_field")
        ->setPlainText(QStringLiteral("3 courgettes\n1 poivron\n1 oignon"));
    field<QPushButton>("save_button")->click();
    // A made list joins the lines of the ingredients with a comma and a space.
    EXPECT_EQ(recipe_by_id(app->store(), made_id)->shopping, "3 courgettes, 1 poivron, 1 oignon");
    EXPECT_TRUE(ui(*app).shop_text->toPlainText().contains(QStringLiteral("1 oignon")));

    // Opened again after that save, and changed again: it follows again.
    open_own(made_id);
    field<QPlainTextEdit>("ingredients_field")->setPlainText(QStringLiteral("4 courgettes"));
    QTest::keyClick(field<QPlainTextEdit>("ingredients_field"), Qt::Key_S, Qt::ControlModifier);
    // The list stored by the save before was not empty, yet it still counts as made and is
    // replaced whole.
    EXPECT_EQ(recipe_by_id(app->store(), made_id)->shopping, "4 courgettes");

    open_own(written_id);
    // Looked up again because the form was opened anew; the earlier pointer belongs to the form
    // that was saved.
    shopping = field<QPlainTextEdit>("shopping_field");
    EXPECT_EQ(shopping->toPlainText(), QStringLiteral("Courgettes\nPoivron rouge"));
    EXPECT_TRUE(label("shopping_state_label")->text().startsWith(QStringLiteral("Écrite par toi")));
    field<QPlainTextEdit>("ingredients_field")->setPlainText(QStringLiteral("5 courgettes"));
    field<QPushButton>("save_button")->click();
    const Recipe kept = *recipe_by_id(app->store(), written_id);
    EXPECT_EQ(kept.ingredients, "5 courgettes");
    EXPECT_EQ(kept.shopping, "Courgettes\nPoivron rouge");

    // Emptied by the cook, the list is made from the ingredients from then on, and the form says so.
    open_own(written_id);
    shopping = field<QPlainTextEdit>("shopping_field");
    shopping->clear();
    EXPECT_TRUE(
        label("shopping_state_label")->text().startsWith(QStringLiteral("Faite à partir des ingrédients")));
    field<QPushButton>("save_button")->click();
    // Made from the ingredients stored by the save before, although this time only the shopping
    // field was touched.
    EXPECT_EQ(recipe_by_id(app->store(), written_id)->shopping, "5 courgettes");
}

TEST_F(FormUse, TheCountryStaysAsTypedAndReachesTheFilter) {
    open_new();
    retype("title_field", QStringLiteral("Carbonnade flamande"));
    retype("base_amount_field", QStringLiteral("4"));
    auto* country = field<QComboBox>("country_field");
    // Emptied first so that the text compared below consists of the typed letters alone.
    country->lineEdit()->clear();
    country->lineEdit()->setFocus();
    type_text(country->lineEdit(), QStringLiteral("Belgique"));
    // An editable QComboBox completes inline by default and could append the rest of a listed
    // country. The text is read after the last key and again after Tab, since leaving the field is
    // another moment when it could change.
    EXPECT_EQ(country->currentText(), QStringLiteral("Belgique")) << "completed while typing";
    QTest::keyClick(country->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(country->currentText(), QStringLiteral("Belgique")) << "completed when leaving";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(own_count(), 1u);
    EXPECT_EQ(own_recipes(app->store())[0].country, "Belgique");

    QComboBox* filter = ui(*app).country_var;
    // findText() looks for the exact text by default and gives -1 when there is none.
    const int at = filter->findText(QStringLiteral("Belgique"));
    ASSERT_GE(at, 0) << "the cook's country is not in the filter";
    filter->setCurrentIndex(at);
    // With the search text empty, the country filter alone decides which recipes are listed.
    ui(*app).search_var->clear();
    ui(*app).search();
    ASSERT_FALSE(ui(*app).panel->rows().empty());
    EXPECT_EQ(ui(*app).panel->rows()[0].title, "Carbonnade flamande");
}

// A box opened over the form has the look of the window's other boxes, not the form's colours.
TEST_F(FormUse, MessageBoxesOverTheFormKeepTheLightLook) {
    open_new();
    // Shows a box with the given parent and reads the colour its text is drawn in. A style sheet
    // passes from parent to child in Qt, which is how the form could colour the box. show() is
    // used because exec() would block, and the events are run so that the style is applied before
    // the palette is read.
    const auto text_colour = [](QWidget* parent) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Recette"), QStringLiteral("Un texte"),
                        QMessageBox::Ok, parent);
        box.show();
        QApplication::processEvents();
        auto* text = box.findChild<QLabel*>("qt_msgbox_label");
        EXPECT_NE(text, nullptr);
        return text ? text->palette().color(text->foregroundRole()) : QColor();
    };
    const QColor over_form = text_colour(form());
    EXPECT_EQ(over_form, text_colour(app.get()));
    // Equality alone would also hold if both boxes had this colour.
    EXPECT_NE(over_form, QColor("#93C5FD"));
    // The form's own labels keep their colours.
    QLabel* heading = label("form_heading");
    EXPECT_EQ(heading->palette().color(heading->foregroundRole()), QColor("#FBBF24"));
}

}  // namespace
}  // namespace cuivrelle
