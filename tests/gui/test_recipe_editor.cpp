// The editing commands of the menu "Projet", driven through the real recipe form on the offscreen
// platform: writing, changing, copying and deleting recipes, and exchanging them as JSON-LD files.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "editor/recipe_editor.h"
#include "editor/recipe_form.h"
#include "exchange/schema_recipe.h"
#include "recipes/collection.h"
#include "recipes/own_recipes.h"
#include "support/gui_text.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::testing::ui;

using cuivrelle::App;
using cuivrelle::Recipe;
using cuivrelle::RecipeForm;
using cuivrelle::RecordingDesktop;
namespace fs = std::filesystem;

// The root folder comes from a macro that the build has to define, so the sample files are found
// whatever the working directory is.
const fs::path DATA = fs::path(CUIVRELLE_TEST_DATA_DIR) / "exchange";

using cuivrelle::testing::type_text;

// Runs the menu commands on a real App with a recording desktop in place of the dialogs. The app
// is held by pointer so a test can end it and start another on the same data folder; appdata is
// declared before it and therefore outlives it.
class RecipeEditing : public ::testing::Test {
protected:
    cuivrelle::testing::TempAppData appdata;
    std::unique_ptr<App> app = std::make_unique<App>(std::make_unique<RecordingDesktop>());
    fs::path out_dir = cuivrelle::testing::make_temp_dir("cuivrelle-exchange");

    ~RecipeEditing() override { fs::remove_all(out_dir); }

    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app->desktop()); }

    // Finds an entry by its visible text without the mnemonic "&". text() returns a copy, so
    // removing the sign leaves the action itself unchanged. An unknown text records a failure and
    // returns null, which trigger() tolerates.
    QAction* action(const QString& text) {
        auto* menu = app->findChild<QMenu*>("menu_projet");
        for (QAction* a : menu->actions()) {
            if (a->text().remove('&') == text) return a;
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    void trigger(const QString& text) {
        if (QAction* a = action(text)) a->trigger();
    }

    // Asked for again at each use and not kept in a variable, since closing the form may leave
    // this null or leave a hidden form behind.
    RecipeForm* form() { return ui(*app).editor->form(); }
    QLineEdit* line(const char* name) { return form()->findChild<QLineEdit*>(name); }
    // The old content is deleted before typing, so an empty text leaves an empty field. The
    // refusal cases need this when they go back to a form that already holds a title.
    void set_line(const char* name, const QString& text) {
        QLineEdit* field = line(name);
        field->selectAll();
        field->del();
        type_text(field, text);
    }
    void set_text(const char* name, const QString& text) {
        form()->findChild<QPlainTextEdit*>(name)->setPlainText(text);
    }
    // An editable box takes any text, listed or not. For a fixed list the text has to be found
    // first; findText gives -1 when it is not there, and the box would then show no choice.
    void choose(const char* name, const QString& text) {
        auto* box = form()->findChild<QComboBox*>(name);
        if (box->isEditable()) {
            box->setCurrentText(text);
        } else {
            box->setCurrentIndex(box->findText(text));
        }
    }
    void click_save() { QTest::mouseClick(form()->findChild<QPushButton*>("save_button"), Qt::LeftButton); }
    // The refusal shown, beside its field or under the fields.
    QString form_message() { return form()->message(); }

    // Runs the search directly after setting the text, so the result list and the selection are up
    // to date when this returns.
    void search(const QString& text) {
        ui(*app).search_var->setText(text);
        ui(*app).search();
    }
    // Counts built-in and own recipes together. A query that wrote nothing therefore shows as an
    // unchanged total, while a test of own recipes alone uses own_recipes().
    long rows() {
        SQLite::Statement count = app->store().statement("SELECT COUNT(*) FROM recipes");
        count.executeStep();
        return static_cast<long>(count.getColumn(0).getInt64());
    }
    // In Qt the current item and the selected item are separate things. A row counts only when it
    // is both, so a row that has the focus without being highlighted gives -1.
    int selected_row() {
        const QModelIndex index = ui(*app).result_list->currentIndex();
        return ui(*app).result_list->selectionModel()->isSelected(index) ? index.row() : -1;
    }
    // Inserts through the store, past the form. The window is not told, so a test that needs the
    // recipe on screen calls search() afterwards. The returned id is what later checks use to
    // follow the recipe.
    std::int64_t add_own(const std::string& title) {
        Recipe r;
        r.title = title;
        r.category = "Cuisine";
        r.ingredients = "2 poireaux\n1 pomme de terre";
        r.steps = "1. Cuire.\n2. Mixer.";
        return cuivrelle::insert_own_recipe(app->store(), r);
    }
};

TEST_F(RecipeEditing, MenuEntriesAndShortcuts) {
    // The platform's standard key for a new document is expected here, not a literal key, while F2
    // is fixed.
    EXPECT_EQ(action("Nouvelle recette…")->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(action("Modifier la recette…")->shortcut(), QKeySequence(Qt::Key_F2));
    for (const char* entry : {"Copier dans mes recettes…", "Supprimer la recette…", "Importer des recettes…",
                              "Exporter mes recettes…"}) {
        EXPECT_NE(action(QString::fromUtf8(entry)), nullptr);
    }
}

// Follows a recipe from the typed fields to the database, then back to the search field, the
// result list, the recipe text and the quantity field, which must all show the saved recipe.
TEST_F(RecipeEditing, NewRecipeIsSavedThenFoundAndSelected) {
    search(QStringLiteral("tarte"));  // another recipe is shown first
    trigger(QStringLiteral("Nouvelle recette…"));
    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(form()->isVisible());
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Nouvelle recette"));
    set_line("title_field", QStringLiteral("Tarte fine aux pêches de Léa"));
    choose("country_field", QStringLiteral("France"));
    choose("category_field", QStringLiteral("Pâtisserie"));
    set_line("type_field", QStringLiteral("Tarte"));
    set_line("base_amount_field", QStringLiteral("6"));
    set_line("unit_field", QStringLiteral("parts"));
    set_line("keywords_field", QStringLiteral("tarte peche ete"));
    set_text("ingredients_field", QStringLiteral("1 pâte feuilletée\n4 pêches\n30 g sucre"));
    set_text("steps_field", QStringLiteral("1. Étaler la pâte.\n2. Couvrir de pêches.\n3. Cuire 25 min."));
    // The amount 6 with the unit "parts" is already read as a number of pieces while the form is
    // open, before anything is saved.
    EXPECT_TRUE(form()->findChild<QLabel*>("yield_label")->text().contains(QStringLiteral("6 pièce")));
    click_save();
    // An empty message means that the form refused nothing.
    EXPECT_EQ(form_message(), QString());

    const std::vector<Recipe> own = cuivrelle::own_recipes(app->store());
    ASSERT_EQ(own.size(), 1u);
    const Recipe& saved = own[0];
    EXPECT_EQ(saved.title, "Tarte fine aux pêches de Léa");
    // These values were not typed as such. The yield type and count come from 6 and "parts"; the
    // shopping list is the three ingredient lines joined by commas.
    EXPECT_EQ(saved.yield_type, "pieces");
    EXPECT_EQ(saved.piece_count, 6);
    EXPECT_EQ(saved.shopping, "1 pâte feuilletée, 4 pêches, 30 g sucre");
    // The earlier search for "tarte" has been replaced by the new title, so the list shows the
    // recipe that was just saved.
    EXPECT_EQ(ui(*app).search_var->text(), QStringLiteral("Tarte fine aux pêches de Léa"));
    ASSERT_TRUE(app->selection().current().has_value());
    EXPECT_EQ(app->selection().current()->id, saved.id);
    const int row = selected_row();
    // Checked before the row is used as an index: -1 converted to size_t would be a huge number.
    ASSERT_GE(row, 0);
    EXPECT_EQ(ui(*app).panel->rows()[static_cast<std::size_t>(row)].id, saved.id);
    EXPECT_TRUE(ui(*app).recipe_text->toPlainText().startsWith(
        QStringLiteral("Tarte fine aux pêches de Léa\nPays : France")));
    EXPECT_EQ(ui(*app).qty_entry->text(), QStringLiteral("6"));
    // Lets pending events of the closing run first. The form may then be gone or merely hidden;
    // both count as closed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form() == nullptr || !form()->isVisible());
}

TEST_F(RecipeEditing, GivingUpChangedFieldsIsAskedFirst) {
    // An untouched form closes at once, without a question.
    trigger(QStringLiteral("Nouvelle recette…"));
    ASSERT_NE(form(), nullptr);
    QTest::keyClick(form(), Qt::Key_Escape);
    EXPECT_TRUE(desktop().choices_asked.empty());
    EXPECT_FALSE(form() != nullptr && form()->isVisible());

    // Typed fields: Escape asks; "Annuler" keeps the form and what was typed, "Abandonner les
    // changements" closes it.
    trigger(QStringLiteral("Nouvelle recette…"));
    ASSERT_NE(form(), nullptr);
    set_line("title_field", QStringLiteral("Soupe de Mamie"));
    // -1 stands for the cancel button, while 0 and above are positions in the list of choices
    // offered.
    desktop().choose_answer = -1;
    QTest::keyClick(form(), Qt::Key_Escape);
    ASSERT_EQ(desktop().choices_asked.size(), 1U);
    EXPECT_EQ(desktop().choices_asked[0].choices, QStringList{QStringLiteral("Abandonner les changements")});
    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(form()->isVisible());
    EXPECT_EQ(line("title_field")->text(), QStringLiteral("Soupe de Mamie"));

    desktop().choose_answer = 0;
    // The button must ask the same question as Escape. The recorded questions add up, hence 2
    // below.
    form()->findChild<QPushButton*>("cancel_button")->click();
    EXPECT_EQ(desktop().choices_asked.size(), 2U);
    EXPECT_FALSE(form() != nullptr && form()->isVisible());
    // The total is back to the built-in recipes alone, so neither abandoned form wrote anything.
    EXPECT_EQ(rows(), static_cast<long>(cuivrelle::RECIPES.size()));
}

TEST_F(RecipeEditing, SavedRecipeIsShownEvenWhenTheFiltersWouldHideIt) {
    // The filter is set to a country the new recipe does not have. Saving must put it back to
    // "Tous", or the saved recipe would be missing from the list.
    ui(*app).country_var->setCurrentIndex(ui(*app).country_var->findText(QStringLiteral("Italie")));
    trigger(QStringLiteral("Nouvelle recette…"));
    set_line("title_field", QStringLiteral("Soupe du jardin"));
    choose("country_field", QStringLiteral("France"));
    click_save();
    ASSERT_TRUE(app->selection().current().has_value());
    EXPECT_EQ(app->selection().current()->title, "Soupe du jardin");
    EXPECT_EQ(ui(*app).country_var->currentText(), QStringLiteral("Tous"));
}

TEST_F(RecipeEditing, RefusalsAreShownInTheFormAndWriteNothing) {
    // Gives the third case an own recipe to collide with; the second collides with a built-in
    // title.
    add_own("Velouté de poireaux");
    const struct {
        const char* title;
        const char* amount;
        const char* message;
    } cases[] = {
        {"", "4", "Donne un titre à la recette."},
        {"Poulet basquaise", "4", "est le titre d'une recette du livre"},
        {"Velouté de poireaux", "4", "Une autre recette s'appelle déjà « Velouté de poireaux »"},
        {"Gâteau", "beaucoup", "La quantité de base doit être un nombre positif"},
        {"Gâteau", "0", "nombre positif"},
    };
    trigger(QStringLiteral("Nouvelle recette…"));
    // Taken after add_own, so the total already includes that recipe and any increase comes from a
    // save that should have been refused.
    const long before = rows();
    // All cases go through the same open form, which also shows that a refusal leaves it usable
    // for the next attempt.
    for (const auto& c : cases) {
        set_line("title_field", QString::fromUtf8(c.title));
        set_line("base_amount_field", QString::fromUtf8(c.amount));
        click_save();
        EXPECT_TRUE(form_message().contains(QString::fromUtf8(c.message)))
            << c.title << ": " << form_message().toStdString();
        EXPECT_TRUE(form()->isVisible()) << c.title;
        EXPECT_EQ(rows(), before) << c.title;
    }
    QTest::mouseClick(form()->findChild<QPushButton*>("cancel_button"), Qt::LeftButton);
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(app->selection().current().has_value());
}

TEST_F(RecipeEditing, OwnRecipeIsEditedInPlace) {
    const std::int64_t id = add_own("Velouté de poireaux");
    search(QStringLiteral("Velouté de poireaux"));
    trigger(QStringLiteral("Modifier la recette…"));
    ASSERT_NE(form(), nullptr);
    // An own recipe opens for editing at once; the question about copying is for built-in ones.
    EXPECT_TRUE(desktop().confirmations.empty());
    EXPECT_EQ(line("title_field")->text(), QStringLiteral("Velouté de poireaux"));
    EXPECT_EQ(form()->findChild<QPlainTextEdit*>("ingredients_field")->toPlainText(),
              QStringLiteral("2 poireaux\n1 pomme de terre"));
    set_line("title_field", QStringLiteral("Velouté de poireaux au curry"));
    set_text("ingredients_field", QStringLiteral("3 poireaux\n1 pomme de terre\n1 c. à café curry"));
    click_save();
    EXPECT_EQ(form_message(), QString());
    // Looked up by the old id although the title has changed. Together with the count of 1 below,
    // it shows that the row was updated and no second one was added.
    const std::optional<Recipe> stored = cuivrelle::recipe_by_id(app->store(), id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->title, "Velouté de poireaux au curry");
    EXPECT_EQ(stored->ingredients, "3 poireaux\n1 pomme de terre\n1 c. à café curry");
    EXPECT_EQ(cuivrelle::own_recipes(app->store()).size(), 1u);
    ASSERT_TRUE(app->selection().current().has_value());
    EXPECT_EQ(app->selection().current()->id, id);
    EXPECT_TRUE(ui(*app).recipe_text->toPlainText().contains(QStringLiteral("1 c. à café curry")));
}

TEST_F(RecipeEditing, BuiltInRecipeIsCopiedNotChangedAndTheCopySurvivesARestart) {
    search(QStringLiteral("Poulet basquaise"));
    ASSERT_EQ(app->selection().current()->title, "Poulet basquaise");
    // A copy of the whole record, kept because the selection moves to the new recipe after saving.
    // It is compared with the stored row and with the copy later on.
    const Recipe builtin = *app->selection().current();

    // Declining the question must leave everything closed, so no form exists after it.
    desktop().confirm_answer = false;
    trigger(QStringLiteral("Modifier la recette…"));
    ASSERT_EQ(desktop().confirmations.size(), 1u);
    EXPECT_TRUE(desktop().confirmations[0].text.contains(QStringLiteral("recette du livre")));
    EXPECT_EQ(form(), nullptr);

    desktop().confirm_answer = true;
    trigger(QStringLiteral("Modifier la recette…"));
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Copier dans mes recettes"));
    // The proposed title differs from the original, as a recipe bearing the title of a built-in
    // one is refused.
    EXPECT_EQ(line("title_field")->text(), QStringLiteral("Poulet basquaise (ma version)"));
    // The copy's keywords one by one, as the cook's recipes hold them.
    EXPECT_EQ(
        line("keywords_field")->text(),
        QStringLiteral("poulet, basquaise, poivron, tomate, piment, espelette, pays, basque, france, plat"));
    // The stored built-in keywords are separated by spaces. This guards the comparison above: it
    // shows that the commas were put in for the copy.
    ASSERT_EQ(builtin.keywords, "poulet basquaise poivron tomate piment espelette pays basque france plat");
    set_text("tips_field", QStringLiteral("Une pointe de piment d'Espelette."));
    click_save();
    EXPECT_EQ(form_message(), QString());
    ASSERT_TRUE(app->selection().current().has_value());
    const std::int64_t copy_id = *app->selection().current()->id;
    EXPECT_NE(copy_id, *builtin.id);
    // Compares every field that Recipe's equality covers, so a change to the original other than
    // its title is noticed too.
    EXPECT_EQ(*cuivrelle::recipe_by_id(app->store(), *builtin.id), builtin);

    // The old app is destroyed before the new one is built. A plain assignment would construct the
    // second App first, and for a moment two would be open on the same data.
    app.reset();  // quit, then start again on the same data folder
    app = std::make_unique<App>(std::make_unique<RecordingDesktop>());
    const std::optional<Recipe> copy = cuivrelle::recipe_by_id(app->store(), copy_id);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->title, "Poulet basquaise (ma version)");
    EXPECT_EQ(copy->tips, "Une pointe de piment d'Espelette.");
    EXPECT_EQ(copy->ingredients, builtin.ingredients);
    search(QStringLiteral("Poulet basquaise"));
    // The search finds the built-in recipe and the copy, whose title contains the same words.
    EXPECT_EQ(ui(*app).panel->rows().size(), 2u);
}

TEST_F(RecipeEditing, OnlyTheUsersOwnRecipesCanBeDeleted) {
    auto* menu = app->findChild<QMenu*>("menu_projet");
    search(QStringLiteral("Poulet basquaise"));
    // Whether the entry is enabled is worked out when the menu is about to open. The menu is never
    // opened here, so the signal is sent by hand, and again after the selection changes.
    emit menu->aboutToShow();
    EXPECT_FALSE(action("Supprimer la recette…")->isEnabled());
    const long before = rows();
    ui(*app).editor->delete_recipe();  // as a shortcut would, past the disabled entry
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_TRUE(desktop().messages[0].text.contains(QStringLiteral("ne peut pas être supprimée")));
    // The refusal comes before any question: a built-in recipe gets a message only.
    EXPECT_TRUE(desktop().confirmations.empty());
    EXPECT_EQ(rows(), before);

    const std::int64_t id = add_own("Velouté de poireaux");
    search(QStringLiteral("Velouté de poireaux"));
    emit menu->aboutToShow();
    EXPECT_TRUE(action("Supprimer la recette…")->isEnabled());
    // Cancelling must keep the row, and the question must name the recipe, so the cook sees what
    // would be deleted.
    desktop().choose_answer = -1;  // "Annuler"
    trigger(QStringLiteral("Supprimer la recette…"));
    ASSERT_EQ(desktop().choices_asked.size(), 1u);
    EXPECT_TRUE(desktop().choices_asked[0].text.contains(QStringLiteral("« Velouté de poireaux »")));
    EXPECT_EQ(desktop().choices_asked[0].choices, QStringList{QStringLiteral("Supprimer")});
    EXPECT_TRUE(cuivrelle::recipe_by_id(app->store(), id).has_value());

    desktop().choose_answer = 0;  // "Supprimer"
    trigger(QStringLiteral("Supprimer la recette…"));
    EXPECT_FALSE(cuivrelle::recipe_by_id(app->store(), id).has_value());
    EXPECT_TRUE(ui(*app).panel->rows().empty());
    EXPECT_FALSE(app->selection().current().has_value());
}

TEST_F(RecipeEditing, ExportDeleteAndImportBack) {
    add_own("Velouté de poireaux");
    const std::int64_t second = add_own("Gratin de blettes");
    // The reference for the whole round trip: its size, its order and its records are compared
    // with what the import brings back.
    const std::vector<Recipe> before = cuivrelle::own_recipes(app->store());
    search(QStringLiteral("Gratin de blettes"));

    const fs::path file = out_dir / "mes_recettes.json";
    desktop().save_answer = QString::fromStdString(file.string());
    // The answer is a position in the list of choices: 0 exports all own recipes, 1 the one shown.
    desktop().choose_answer = 0;  // "Exporter toutes mes recettes (2)", not only the one shown
    trigger(QStringLiteral("Exporter mes recettes…"));
    ASSERT_FALSE(desktop().choices_asked.empty());
    EXPECT_EQ(desktop().choices_asked.back().choices,
              (QStringList{QStringLiteral("Exporter toutes mes recettes (2)"),
                           QStringLiteral("Exporter cette recette")}));
    ASSERT_EQ(desktop().save_requests.size(), 1u);
    EXPECT_EQ(desktop().save_requests[0].default_suffix, QStringLiteral("json"));
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(desktop().messages.back().text,
              QStringLiteral("2 recettes exportées :\n") + desktop().save_answer);
    EXPECT_EQ(fs::directory_iterator(out_dir)->path(), file);  // no temporary file left beside it

    desktop().choose_answer = 1;  // only the recipe shown
    const fs::path single = out_dir / "gratin.json";
    desktop().save_answer = QString::fromStdString(single.string());
    trigger(QStringLiteral("Exporter mes recettes…"));
    // Put back so that the answer for a single recipe does not affect a later question.
    desktop().choose_answer = 0;
    // The suggested name is made from the title: "Gratin de blettes" in lower case, with
    // underscores for the spaces.
    EXPECT_EQ(desktop().save_requests.back().suggested_name, QStringLiteral("gratin_de_blettes.json"));
    EXPECT_EQ(cuivrelle::read_recipe_file(single).recipes.size(), 1u);

    // Deleted through the store, without the menu's question. The collection holds no own recipe
    // when the import starts, so whatever is found afterwards came from the file.
    for (const Recipe& r : before) cuivrelle::delete_own_recipe(app->store(), *r.id);
    desktop().open_answer = QString::fromStdString(file.string());
    trigger(QStringLiteral("Importer des recettes…"));
    EXPECT_EQ(desktop().messages.back().kind, QStringLiteral("information"));
    EXPECT_EQ(desktop().messages.back().text, QStringLiteral("2 recettes importées."));
    std::vector<Recipe> after = cuivrelle::own_recipes(app->store());
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Imported recipes get new ids above the old ones. The id is then overwritten with the
        // earlier one, so that the comparison covers all the other fields.
        EXPECT_GT(*after[i].id, second);
        after[i].id = before[i].id;
        EXPECT_EQ(after[i], before[i]);
    }
    EXPECT_EQ(app->selection().current()->title, "Velouté de poireaux");

    trigger(QStringLiteral("Importer des recettes…"));  // the same file again: nothing doubled
    EXPECT_EQ(desktop().messages.back().text,
              QStringLiteral("Rien à importer de « mes_recettes.json » : ses 2 recettes sont déjà dans ta "
                             "collection telles quelles."));
    EXPECT_EQ(cuivrelle::own_recipes(app->store()).size(), 2u);
}

TEST_F(RecipeEditing, BadFilesImportNothingAndSaySo) {
    const fs::path huge = out_dir / "huge.json";
    cuivrelle::testing::write_file(huge, "[");
    // Stretches the one-character file to 52,428,800 bytes; resize_file fills the added part with
    // zero bytes, so no large text has to be built in memory.
    fs::resize_file(huge, 50u * 1024 * 1024);
    // Each file is paired with a word from the reason the cook must be given, so a file refused
    // for another reason fails the test.
    const std::pair<fs::path, const char*> cases[] = {
        {DATA / "bad" / "truncated.json", "incomplet"},
        {DATA / "bad" / "not_json.json", "n'est pas du JSON"},
        {DATA / "bad" / "wrong_type.json", "forme inattendue"},
        {huge, "trop volumineux"},
    };
    const long before = rows();
    for (const auto& [file, reason] : cases) {
        desktop().open_answer = QString::fromStdString(file.string());
        trigger(QStringLiteral("Importer des recettes…"));
        ASSERT_FALSE(desktop().messages.empty());
        const auto& message = desktop().messages.back();
        EXPECT_EQ(message.kind, QStringLiteral("warning")) << file;
        EXPECT_TRUE(message.text.contains(QString::fromUtf8(reason))) << message.text.toStdString();
        // The closing sentence must be true as well, which the unchanged row count below confirms.
        EXPECT_TRUE(message.text.endsWith(QStringLiteral("Aucune recette n'a été importée."))) << file;
        EXPECT_EQ(rows(), before) << file;
    }
    // An empty path plays a cancelled file dialog. It must add no message, unlike a file that was
    // refused.
    desktop().open_answer.clear();  // cancelled
    const std::size_t messages = desktop().messages.size();
    trigger(QStringLiteral("Importer des recettes…"));
    EXPECT_EQ(desktop().messages.size(), messages);
}

// What a killed export of an earlier version left beside the file goes with the next export into
// that folder; the export's own temporary file never stays.
TEST_F(RecipeEditing, AnExportRemovesTheLeftoversOfAKilledOne) {
    // Without an own recipe the export stops at a message and would never reach the folder.
    add_own("Velouté de poireaux");
    const fs::path left = out_dir / "mes_recettes.json.Xy12Ab";
    cuivrelle::testing::write_file(left, "{\n  \"@context\": [");
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Same beginning, same content and same age as the leftover, so only the ending of the name
    // tells them apart: ".bak" is somebody else's file and must stay.
    const fs::path strangers = out_dir / "mes_recettes.json.bak";
    cuivrelle::testing::write_file(strangers, "{\n  \"@context\": [");
    fs::last_write_time(strangers, fs::file_time_type::clock::now() - std::chrono::hours(1));
    desktop().save_answer = QString::fromStdString((out_dir / "mes_recettes.json").string());
    trigger(QStringLiteral("Exporter mes recettes…"));
    EXPECT_EQ(desktop().messages.back().kind, QStringLiteral("information"));
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(strangers));
    // Exactly two entries remain, the new export and the ".bak" file, so no temporary file is left
    // either. A default-constructed directory_iterator is the end of the range.
    EXPECT_EQ(std::distance(fs::directory_iterator(out_dir), fs::directory_iterator()), 2);
}

TEST_F(RecipeEditing, CommandsWithoutARecipeSaySo) {
    // Nothing is selected in a freshly started app, so each of these commands must answer with the
    // message and open no form.
    for (const char* entry : {"Modifier la recette…", "Copier dans mes recettes…", "Supprimer la recette…"}) {
        trigger(QString::fromUtf8(entry));
        ASSERT_FALSE(desktop().messages.empty());
        EXPECT_EQ(desktop().messages.back().text, QStringLiteral("Choisis d'abord une recette.")) << entry;
    }
    EXPECT_EQ(form(), nullptr);
    // The export does not depend on a selection but on having own recipes, hence a different
    // message. It comes before the file dialog, so no save request is recorded.
    trigger(QStringLiteral("Exporter mes recettes…"));
    EXPECT_TRUE(
        desktop().messages.back().text.startsWith(QStringLiteral("Tu n'as pas encore de recette à toi.")));
    EXPECT_TRUE(desktop().save_requests.empty());
}

}  // namespace
