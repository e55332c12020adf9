// "Menu de la semaine" in the real window: recipes placed by the dialog of "Ajouter au menu…" and
// by drag and drop from the results list, moved, changed and removed, opened in the main window at
// their amount, the weeks moved through, the week's shopping list, the printed page, and the word
// to the cook when an own recipe of the menu is deleted.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <SQLiteCpp/Statement.h>

#include "planner/meal_list.h"
#include "planner/menu_slot_dialog.h"
#include "planner/menu_store.h"
#include "planner/recipe_drag.h"
#include "planner/week_menu_view.h"
#include "planner/week_print.h"
#include "planner/week_sheet.h"
#include "recipes/own_recipes.h"
#include "sheets/number_format.h"
#include "sheets/scale_ingredients.h"
#include "shopping/shopping_store.h"
#include "support/gui_text.h"
#include "support/pdf_read_back.h"
#include "support/recording_desktop.h"
#include "support/shell.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::App;
using cuivrelle::Day;
using cuivrelle::MealList;
using cuivrelle::MenuSlotDialog;
using cuivrelle::MenuStore;
using cuivrelle::Recipe;
using cuivrelle::RecordingDesktop;
using cuivrelle::WeekMenuView;
using cuivrelle::testing::named;
using cuivrelle::testing::ui;
namespace fs = std::filesystem;

// Takes plain numbers in the order year, month, day: ymd(2026, 12, 28) is 28 December 2026.
Day ymd(int y, unsigned m, unsigned d) {
    return Day(std::chrono::year(y), std::chrono::month(m), std::chrono::day(d));
}

// Reads the text as UTF-8, which the accented titles and the dashes in the expected lines depend
// on.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The lines a meal shows, in their order.
QStringList lines_of(const QListWidget* meal) {
    QStringList lines;
    for (int row = 0; row < meal->count(); ++row) lines << meal->item(row)->text();
    return lines;
}

// A drag carrying `data` entering the meal and dropped at `at` (viewport coordinates), as the
// desktop delivers it; the data stays the caller's.
void drop_on(MealList* meal, const QMimeData* data, QPoint at) {
    // An item view receives its drag and drop events on the viewport, and `at` is measured there;
    // events sent to the list itself would miss that path.
    QWidget* viewport = meal->viewport();
    // Both actions are offered because this helper carries recipes from the results list as well
    // as places already in the menu.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // Enter, move and drop are sent in the order Qt uses for a real drag, and the test stops at
    // the first one the meal refuses.
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // A fatal check in a helper ends the helper, not the test that called it; the checks on the
    // meal's lines after the call then show the missing drop.
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    ASSERT_TRUE(drop.isAccepted());
}

class WeekMenu : public ::testing::Test {
protected:
    // Declared before `app`, so the temporary data folder exists when the window opens its store
    // and is still there while the window is destroyed.
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};
    // Receives the printed and exported PDF files, apart from the data folder of the program.
    fs::path out_dir = cuivrelle::testing::make_temp_dir("cuivrelle-week");

    // The error_code form does not throw on a file system error, which matters in a destructor.
    // The body runs before the members are destroyed, so the window still exists here.
    ~WeekMenu() override {
        std::error_code ec;
        fs::remove_all(out_dir, ec);
    }

    // The cast holds because `app` is built above with a RecordingDesktop.
    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }
    WeekMenuView* week() { return named<WeekMenuView>(app, "week_menu"); }
    // Finds a meal by object name: day 0 is Monday and `which` is "midi" or "soir", so (4, "midi")
    // looks for "meal_4_midi", Friday's lunch.
    MealList* meal(int day, const char* which) {
        const std::string name = "meal_" + std::to_string(day) + "_" + which;
        return named<MealList>(app, name.c_str());
    }
    template <typename T>
    T* in_week(const char* name) {
        // Searches below the week's window, not the whole main window, so a like-named part
        // elsewhere is not picked up.
        return named<T>(*week(), name);
    }

    // Looks the entry up by object name, not by its visible text. Gives null when the menu or the
    // entry is missing, which the callers check before they trigger it.
    QAction* week_entry(const char* object_name) {
        auto* menu = app.menuBar()->findChild<QMenu*>(QStringLiteral("menu_semaine"));
        if (menu == nullptr) return nullptr;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String(object_name)) return action;
        }
        return nullptr;
    }

    // The main window on screen, as the cook has it, then the week's window over it.
    void open_week() {
        // The main window comes first because the week's window is its child; waiting for exposure
        // makes sure each is really on screen before clicks and keys are sent to it.
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
        QAction* open = week_entry("action_week_menu");
        ASSERT_NE(open, nullptr);
        open->trigger();
        ASSERT_TRUE(week()->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(week()));
    }

    // The recipe shown in the main window, found as the cook finds it.
    void select(const std::string& title, const QString& quantity = {}) {
        // The search is expected to leave the recipe selected. The title is checked as well, since
        // a search on words could bring up another recipe first.
        ui(app).search_var->setText(qs(title));
        ui(app).search();
        ASSERT_TRUE(app.selection().current().has_value());
        ASSERT_EQ(app.selection().current()->title, title);
        // An empty quantity leaves the recipe at its own amount; tests use this to see which
        // amount the dialog proposes.
        if (!quantity.isEmpty()) {
            ui(app).qty_entry->setText(quantity);
            // Run after the field is set, as the cook would confirm it, so that the new quantity
            // takes effect for the recipe shown.
            ui(app).recalculate();
        }
    }

    // "Ajouter au menu…" for the recipe shown: the dialog, filled as the cook fills it, then its button.
    MenuSlotDialog* add_by_dialog() {
        QAction* add = week_entry("action_add_to_menu");
        // EXPECT with a return, because the fatal ASSERT macros can be used only in functions that
        // return void.
        EXPECT_NE(add, nullptr);
        if (add == nullptr) return nullptr;
        add->trigger();
        // The trigger has already returned while the dialog is still open, so the dialog does not
        // block and the test can fill it directly.
        MenuSlotDialog* dialog = week()->dialog();
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            EXPECT_TRUE(dialog->isVisible());
        }
        return dialog;
    }

    // The indexes are those of the dialog's boxes: days 0 to 6 from Monday, meal 0 for midi and 1
    // for soir, so (2, 1) is Wednesday evening. The dialog closes if it takes the amount and stays
    // open with a message if not.
    void fill(MenuSlotDialog* dialog, int day, int meal_index, const QString& amount) {
        named<QComboBox>(*dialog, "menu_day")->setCurrentIndex(day);
        named<QComboBox>(*dialog, "menu_meal")->setCurrentIndex(meal_index);
        QLineEdit* field = named<QLineEdit>(*dialog, "menu_amount");
        // The field comes filled with a proposed amount; without clearing it, typing "10" could
        // give "610".
        field->clear();
        cuivrelle::testing::type_text(field, amount);
        named<QPushButton>(*dialog, "menu_ok")->click();
    }

    // Reads a recipe from the store by its exact title, with the id and the amounts the menu
    // needs. A title that is not there fails the test through executeStep().
    cuivrelle::Recipe stored(const std::string& title) {
        SQLite::Statement st =
            app.store().statement(std::string(cuivrelle::SELECT_ALL_ROWS) + " WHERE title=?");
        // Bound rather than joined into the SQL, so a title such as "Soupe à l'oignon gratinée"
        // needs no quoting.
        st.bind(1, title);
        EXPECT_TRUE(st.executeStep()) << title;
        return cuivrelle::RecipeDB::row_to_dict(st);
    }

    // Drags the result line of that title out of the results list, as its view would.
    std::unique_ptr<QMimeData> result_drag(const std::string& title) {
        // The list is searched first, so the row exists in the model before it is looked for.
        ui(app).search_var->setText(qs(title));
        ui(app).search();
        QAbstractItemModel* model = ui(app).result_list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            // Compares by containment, as a result line may carry more than the title; the first
            // matching row is taken.
            if (!index.data().toString().contains(qs(title))) continue;
            EXPECT_TRUE(model->flags(index) & Qt::ItemIsDragEnabled);
            // In Qt the caller owns what mimeData() returns, and here the unique_ptr takes it
            // over. It must outlive the drop, during which the events merely point to it.
            return std::unique_ptr<QMimeData>(model->mimeData({index}));
        }
        ADD_FAILURE() << "no result line for " << title;
        return nullptr;
    }
};

TEST_F(WeekMenu, ItsWindowAndTheMenuEntries) {
    QAction* add = week_entry("action_add_to_menu");
    QAction* open = week_entry("action_week_menu");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(add->text(), QStringLiteral("Ajouter au menu…"));
    EXPECT_EQ(add->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    EXPECT_EQ(open->text(), QStringLiteral("Menu de la semaine"));
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+M")));

    // Without a recipe shown, the dialog does not open.
    add->trigger();
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].text, QStringLiteral("Choisis d'abord une recette."));
    EXPECT_EQ(week()->dialog(), nullptr);

    // Its own window, owned by the main window, at this week.
    open_week();
    EXPECT_TRUE(week()->isWindow());
    // Having a parent makes it belong to the main window, yet it remains a window of its own; both
    // facts are checked because a child widget would otherwise be drawn inside its parent.
    EXPECT_EQ(week()->parentWidget(), &app);
    EXPECT_EQ(week()->monday(), cuivrelle::monday_of(cuivrelle::today_local()));
    EXPECT_EQ(in_week<QLabel>("week_title")->text(), qs(cuivrelle::week_text(week()->monday())));
    for (int d = 0; d < 7; ++d) {
        for (const char* m : {"midi", "soir"}) EXPECT_EQ(meal(d, m)->count(), 0) << d << m;
    }
}

TEST_F(WeekMenu, ThreeRecipesByTheDialogOneByDragAndOneOpenedAtItsAmount) {
    open_week();
    const Day monday = week()->monday();
    const Day today = cuivrelle::today_local();

    // The quiche at the quantity the cook set in the main window, Wednesday evening.
    select("Quiche lorraine", QStringLiteral("8"));
    // Carries the 8 set just before in the main window; the recipe's own amount is not what the
    // field must show.
    MenuSlotDialog* dialog = add_by_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(named<QLineEdit>(*dialog, "menu_amount")->text(), QStringLiteral("8"));
    EXPECT_EQ(named<QLabel>(*dialog, "menu_amount_unit")->text(), QStringLiteral("parts"));
    EXPECT_EQ(named<QLabel>(*dialog, "menu_week_label")->text(), qs(cuivrelle::week_text(monday)));
    auto* days = named<QComboBox>(*dialog, "menu_day");
    ASSERT_EQ(days->count(), 7);
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(days->itemText(d), qs(cuivrelle::day_text(cuivrelle::add_days(monday, d))));
    EXPECT_EQ(days->currentIndex(), cuivrelle::weekday_index(today));  // today, in this week
    // An amount that is not one is refused, and nothing is written.
    fill(dialog, 2, 1, QStringLiteral("huit"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->message().isEmpty());
    EXPECT_EQ(meal(2, "soir")->count(), 0);
    fill(dialog, 2, 1, QStringLiteral("8"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(lines_of(meal(2, "soir")), QStringList{QStringLiteral("Quiche lorraine — 8 parts")});

    // The dessert of the same dinner, at the recipe's own amount unless changed.
    select("Crème brûlée");
    // The earlier pointer is replaced, since the first dialog was closed by its accepted amount
    // and this recipe gets a fresh call.
    dialog = add_by_dialog();
    ASSERT_NE(dialog, nullptr);
    // No quantity was given to select(), so the field must show the stored base amount, written
    // the French way.
    EXPECT_EQ(named<QLineEdit>(*dialog, "menu_amount")->text(),
              qs(cuivrelle::format_number_fr(stored("Crème brûlée").base_amount)));
    fill(dialog, 2, 1, QStringLiteral("8"));
    // Lines of one meal stay in the order in which they were added, so the quiche comes before the
    // dessert.
    EXPECT_EQ(lines_of(meal(2, "soir")), (QStringList{QStringLiteral("Quiche lorraine — 8 parts"),
                                                      QStringLiteral("Crème brûlée — 8 personnes")}));

    // Sunday lunch, at a decimal amount typed with a comma.
    select("Croissants au beurre");
    dialog = add_by_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(named<QLabel>(*dialog, "menu_amount_unit")->text(), QStringLiteral("croissants"));
    // The comma is read as the decimal sign. The line then says "1,5 croissant" in the singular
    // although the label said "croissants", because French takes the plural from 2 upwards.
    fill(dialog, 6, 0, QStringLiteral("1,5"));
    EXPECT_EQ(lines_of(meal(6, "midi")), QStringList{QStringLiteral("Croissants au beurre — 1,5 croissant")});

    // A result line dragged onto Friday's lunch, at its own amount.
    const cuivrelle::Recipe stew = stored("Bœuf bourguignon");
    const std::unique_ptr<QMimeData> carried = result_drag("Bœuf bourguignon");
    ASSERT_NE(carried, nullptr);
    // The drag carries the id of the recipe, and the meal gets from it which recipe was dropped.
    EXPECT_EQ(cuivrelle::dragged_recipe(carried.get()), stew.id);
    EXPECT_TRUE(ui(app).result_list->dragEnabled());
    // Friday's lunch is still empty, so the exact point does not decide an order here.
    drop_on(meal(4, "midi"), carried.get(), QPoint(10, 10));
    EXPECT_EQ(lines_of(meal(4, "midi")),
              QStringList{qs("Bœuf bourguignon — " +
                             cuivrelle::yield_amount_text(stew.target_unit, stew.base_amount))});

    // What the window shows is what the store holds.
    const cuivrelle::WeekMenu stored_week = MenuStore(app.store()).week(monday);
    // Two on Wednesday evening, one on Friday and one on Sunday. They come back sorted by day, not
    // by when they were added: entry 0 is Wednesday's and entry 3 is Sunday's at 1.5, though the
    // stew was added after it.
    ASSERT_EQ(stored_week.entries.size(), 4u);
    EXPECT_EQ(stored_week.entries[0].slot,
              (cuivrelle::Slot{cuivrelle::add_days(monday, 2), cuivrelle::Meal::SOIR}));
    EXPECT_EQ(stored_week.entries[3].amount, 1.5);

    // Wednesday's quiche opened: the main window shows it at 8, its sheets scaled.
    QListWidget* wednesday = meal(2, "soir");
    // The rectangle is in viewport coordinates, so the clicks below go to the viewport as well.
    const QRect line = wednesday->visualItemRect(wednesday->item(0));
    // A double click as the system reports it: a click, then the second press as a double click.
    QTest::mouseClick(wednesday->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
    QTest::mouseDClick(wednesday->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
    ASSERT_TRUE(app.selection().current().has_value());
    EXPECT_EQ(app.selection().current()->title, "Quiche lorraine");
    EXPECT_EQ(ui(app).qty_entry->text(), QStringLiteral("8"));
    ASSERT_TRUE(app.selection().scaling().has_value());
    // The scaling is checked apart from the field, since a field that reads 8 does not prove that
    // the sheets were recalculated.
    EXPECT_EQ(app.selection().scaling()->wanted, 8);
    EXPECT_THAT(ui(app).recipe_text->toPlainText().toStdString(),
                ::testing::HasSubstr("Quantités recalculées pour 8 parts"));
    EXPECT_EQ(ui(app).panel->chosen_row()->title, "Quiche lorraine");

    // The croissants by the button, at 1,5 though their own amount differs.
    meal(6, "midi")->setCurrentRow(0);
    in_week<QPushButton>("place_open")->click();
    EXPECT_EQ(app.selection().current()->title, "Croissants au beurre");
    EXPECT_EQ(ui(app).qty_entry->text(), QStringLiteral("1,5"));
    // No message box came up in the whole test; the refused "huit" was told inside the dialog.
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_F(WeekMenu, PlacesMovedChangedAndRemoved) {
    open_week();
    const Day monday = week()->monday();
    // Works on the same store as the window but behind its back, so reload() is needed before the
    // window shows what was added here.
    MenuStore menu(app.store());
    // The ids of the places are kept to check further down that a move or a change keeps the same
    // place instead of making a new one.
    const std::int64_t soup =
        menu.add({monday, cuivrelle::Meal::MIDI}, stored("Soupe à l'oignon gratinée"), 4);
    const std::int64_t tart = menu.add({monday, cuivrelle::Meal::MIDI}, stored("Tarte Tatin"), 6);
    menu.add({cuivrelle::add_days(monday, 1), cuivrelle::Meal::SOIR}, stored("Aligot"), 4);
    week()->reload();
    ASSERT_EQ(meal(0, "midi")->count(), 2);

    // A place carried to the top of Tuesday's dinner, from the line its meal offers.
    const auto place_data = [](MealList* list, int row) {
        // Builds the data of a dragged place from its line, with the place's id and the visible
        // text. It is made before the drop, as the line leaves its old meal when the place moves.
        return std::unique_ptr<QMimeData>(
            cuivrelle::menu_place_mime_data(MealList::place_of(list->item(row)), list->item(row)->text()));
    };
    std::unique_ptr<QMimeData> carried = place_data(meal(0, "midi"), 1);
    QListWidget* tuesday = meal(1, "soir");
    // One pixel below the top edge of the Aligot line falls in its upper half, so the tart is put
    // before it.
    drop_on(meal(1, "soir"), carried.get(),
            tuesday->visualItemRect(tuesday->item(0)).topLeft() + QPoint(4, 1));
    EXPECT_EQ(lines_of(meal(0, "midi")),
              QStringList{QStringLiteral("Soupe à l'oignon gratinée — 4 personnes")});
    EXPECT_EQ(lines_of(meal(1, "soir")),
              (QStringList{QStringLiteral("Tarte Tatin — 6 parts"), QStringLiteral("Aligot — 4 personnes")}));
    // The moved place keeps its id and is the chosen one after the drop.
    EXPECT_EQ(week()->chosen_place(), tart);
    // Dropped on its own meal below itself, the tart goes last.
    carried = place_data(meal(1, "soir"), 0);
    // Two pixels above the bottom of the viewport lies below both lines, which means the end of
    // the meal. Source and target are the same meal here, so the tart must change its position
    // without being doubled.
    drop_on(meal(1, "soir"), carried.get(), QPoint(4, meal(1, "soir")->viewport()->height() - 2));
    EXPECT_EQ(lines_of(meal(1, "soir")),
              (QStringList{QStringLiteral("Aligot — 4 personnes"), QStringLiteral("Tarte Tatin — 6 parts")}));

    // Changed by its dialog: Saturday lunch, 10 parts.
    ASSERT_TRUE(meal(1, "soir")->choose_place(tart));
    in_week<QPushButton>("place_change")->click();
    MenuSlotDialog* dialog = week()->dialog();
    ASSERT_NE(dialog, nullptr);
    // When it changes a place, the dialog opens at that place's own day, meal and amount, not at
    // today as for a new one.
    EXPECT_EQ(dialog->slot(), (cuivrelle::Slot{cuivrelle::add_days(monday, 1), cuivrelle::Meal::SOIR}));
    EXPECT_EQ(named<QLineEdit>(*dialog, "menu_amount")->text(), QStringLiteral("6"));
    fill(dialog, 5, 0, QStringLiteral("10"));
    // The place has left Tuesday and stands on Saturday with the new amount, so the change moved
    // it rather than adding a second one.
    EXPECT_EQ(lines_of(meal(5, "midi")), QStringList{QStringLiteral("Tarte Tatin — 10 parts")});
    EXPECT_EQ(lines_of(meal(1, "soir")), QStringList{QStringLiteral("Aligot — 4 personnes")});

    // Removed with the key, and with the context menu's entry.
    meal(5, "midi")->setFocus();
    ASSERT_TRUE(meal(5, "midi")->choose_place(tart));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(week()));
    // The test waits until the window is active, because key handling that depends on focus does
    // not work reliably in an inactive window.
    QApplication::setActiveWindow(week());
    week()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(week()));
    QTest::keyClick(meal(5, "midi"), Qt::Key_Delete);
    EXPECT_EQ(meal(5, "midi")->count(), 0);
    EXPECT_THAT(in_week<QLabel>("week_status")->text().toStdString(),
                ::testing::HasSubstr("« Tarte Tatin » n'est plus au menu du"));
    ASSERT_TRUE(meal(0, "midi")->choose_place(soup));
    QAction* remove = nullptr;
    // The entry is looked up among the list's own actions, so the test can trigger it without
    // opening a context menu that would wait for an answer.
    for (QAction* action : meal(0, "midi")->actions()) {
        if (action->text() == QStringLiteral("Retirer du menu")) remove = action;
    }
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    EXPECT_EQ(meal(0, "midi")->count(), 0);
    // Three places were added, the tart and the soup are removed, and the Aligot of Tuesday
    // remains.
    EXPECT_EQ(menu.week(monday).entries.size(), 1u);

    // With nothing chosen, the buttons say so.
    in_week<QPushButton>("place_remove")->click();
    ASSERT_FALSE(desktop().messages.empty());
    EXPECT_EQ(desktop().messages.back().text, QStringLiteral("Choisis d'abord une recette du menu."));
}

TEST_F(WeekMenu, WeeksFromMondayToSundayAcrossTheYearsEnd) {
    open_week();
    // The first of January 2027 is a Friday and belongs to the week that begins in December, so it
    // must appear at day 4 of that week.
    MenuStore(app.store()).add({ymd(2027, 1, 1), cuivrelle::Meal::SOIR}, stored("Aligot"), 12);
    // Given a Thursday on purpose: the view goes back to the Monday of the week, 28 December,
    // whatever day it is handed.
    week()->show_week(ymd(2026, 12, 31));
    EXPECT_EQ(week()->monday(), ymd(2026, 12, 28));
    // Both years are named because the week spans two of them; the week of 4 to 10 January below
    // gives its month and year once.
    EXPECT_EQ(in_week<QLabel>("week_title")->text(),
              QStringLiteral("Semaine du 28 décembre 2026 au 3 janvier 2027"));
    // Day and date stand on two lines, and the first of a month is written "1er", the others as
    // plain numbers.
    const QStringList expected = {
        QStringLiteral("lundi\n28 décembre"),    QStringLiteral("mardi\n29 décembre"),
        QStringLiteral("mercredi\n30 décembre"), QStringLiteral("jeudi\n31 décembre"),
        QStringLiteral("vendredi\n1er janvier"), QStringLiteral("samedi\n2 janvier"),
        QStringLiteral("dimanche\n3 janvier")};
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(named<QLabel>(*week(), ("day_label_" + std::to_string(d)).c_str())->text(), expected[d]);
    }
    EXPECT_EQ(lines_of(meal(4, "soir")), QStringList{QStringLiteral("Aligot — 12 personnes")});

    in_week<QPushButton>("week_next")->click();
    EXPECT_EQ(in_week<QLabel>("week_title")->text(), QStringLiteral("Semaine du 4 au 10 janvier 2027"));
    // The same row of the next week is empty, which shows that the Aligot is tied to its date and
    // not to the weekday.
    EXPECT_EQ(meal(4, "soir")->count(), 0);
    // Two steps back from 4 January: first to 28 December, then to 21 December.
    in_week<QPushButton>("week_previous")->click();
    in_week<QPushButton>("week_previous")->click();
    EXPECT_EQ(in_week<QLabel>("week_title")->text(), QStringLiteral("Semaine du 21 au 27 décembre 2026"));
    in_week<QPushButton>("week_this")->click();
    EXPECT_EQ(week()->monday(), cuivrelle::monday_of(cuivrelle::today_local()));
}

TEST_F(WeekMenu, TheWeeksShoppingGoesIntoTheListInOneStep) {
    open_week();
    // The spy must be connected before the click, since it counts just the signals sent after it
    // was made.
    QSignalSpy changed(week(), &WeekMenuView::shopping_list_changed);
    // An empty week puts nothing in the list and says why.
    in_week<QPushButton>("week_shopping")->click();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(named<QWidget>(app, "shopping_list_window")->isVisible());
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Liste de courses de la semaine"));

    const Day monday = week()->monday();
    MenuStore menu(app.store());
    menu.add({monday, cuivrelle::Meal::MIDI}, stored("Quiche lorraine"), 6);
    menu.add({cuivrelle::add_days(monday, 3), cuivrelle::Meal::SOIR}, stored("Gratin dauphinois"), 4);
    // The quiche stands twice in the week, at 6 and at 2, so that the list has to join the two
    // amounts.
    menu.add({cuivrelle::add_days(monday, 5), cuivrelle::Meal::SOIR}, stored("Quiche lorraine"), 2);
    // Seven days after Monday is the next Monday, the first day that no longer belongs to the week
    // shown.
    menu.add({cuivrelle::add_days(monday, 7), cuivrelle::Meal::SOIR}, stored("Cassoulet"), 8);  // next week
    week()->reload();
    in_week<QPushButton>("week_shopping")->click();
    // One signal for three recipes: the list is changed once as a whole, not recipe by recipe.
    EXPECT_EQ(changed.count(), 1);
    // The main window shows the list it now holds.
    EXPECT_TRUE(named<QWidget>(app, "shopping_list_window")->isVisible());
    const std::vector<cuivrelle::ListedRecipe> listed = cuivrelle::ShoppingStore(app.store()).recipes();
    // Two recipes from three places: the quiche is joined to 6 + 2 = 8 parts, and the Cassoulet of
    // the next week is left out. The status line below still counts the three places.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].title, "Quiche lorraine");
    EXPECT_EQ(listed[0].wanted, 8);
    EXPECT_EQ(listed[1].title, "Gratin dauphinois");
    EXPECT_EQ(in_week<QLabel>("week_status")->text(),
              QStringLiteral("3 recettes du menu ajoutées à « Ma liste de courses »."));
}

// Prints a fixed week, 28 December 2026 to 3 January 2027, so the dates expected on the page do
// not depend on the day the tests run.
class WeekMenuPrint : public WeekMenu {
protected:
    // The tools that read the PDF files are looked for before a window is opened; a fatal failure
    // there stops the test at once instead of failing later on an unreadable file.
    void SetUp() override {
        for (const char* tool : {"pdftotext", "qpdf"})
            ASSERT_NO_FATAL_FAILURE(cuivrelle::testing::require_tool(tool));
        open_week();
        week()->show_week(ymd(2026, 12, 28));
    }

    fs::path printed(const std::string& name) {
        const fs::path pdf = out_dir / (name + ".pdf");
        // The answer has to be set before the click, because the desktop is asked for it while the
        // click is being handled.
        desktop().print_answer = qs(pdf.string());
        in_week<QPushButton>("week_print")->click();
        EXPECT_TRUE(fs::exists(pdf));
        return pdf;
    }
};

TEST_F(WeekMenuPrint, AWeekOfEightRecipesOnOnePage) {
    MenuStore menu(app.store());
    const Day monday = ymd(2026, 12, 28);
    // Day counted from Monday, meal, title and amount. Thursday evening holds two recipes and some
    // meals hold none, as in an ordinary week.
    const std::vector<std::tuple<int, cuivrelle::Meal, const char*, double>> plan = {
        {0, cuivrelle::Meal::MIDI, "Salade niçoise", 4},
        {0, cuivrelle::Meal::SOIR, "Soupe à l'oignon gratinée", 4},
        {1, cuivrelle::Meal::MIDI, "Quiche lorraine", 6},
        {2, cuivrelle::Meal::SOIR, "Pot-au-feu", 8},
        {3, cuivrelle::Meal::SOIR, "Bouillabaisse", 6},
        {3, cuivrelle::Meal::SOIR, "Tarte Tatin", 8},
        {4, cuivrelle::Meal::MIDI, "Aligot", 4},
        {6, cuivrelle::Meal::MIDI, "Crêpes sucrées", 12},
    };
    for (const auto& [day, m, title, amount] : plan)
        menu.add({cuivrelle::add_days(monday, day), m}, stored(title), amount);
    week()->reload();

    const fs::path pdf = printed("eight");
    cuivrelle::testing::expect_qpdf_accepts(pdf);
    const cuivrelle::testing::PdfPages pages = cuivrelle::testing::pdf_text_pages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    // The words as read, a cell's lines run together.
    std::string text;
    // A long entry may be broken over several lines in its cell; joined by spaces it can again be
    // found as one phrase.
    for (const std::string& line : pages[0]) text += line + " ";
    for (const char* expected :
         {"Menu de la semaine", "Semaine du 28 décembre 2026 au 3 janvier 2027", "Midi", "Soir",
          "jeudi 31 décembre", "vendredi 1er janvier", "samedi 2 janvier",
          "Soupe à l'oignon gratinée — 4 personnes", "Quiche lorraine — 6 parts", "Tarte Tatin — 8 parts",
          "Crêpes sucrées — 12 crêpes"}) {
        EXPECT_THAT(text, ::testing::HasSubstr(expected));
    }
    // A usual week is printed at the largest size.
    QPrinter printer(QPrinter::HighResolution);
    // The size is computed for a page format, so A4 is set explicitly and does not depend on a
    // default printer.
    printer.setPageSize(QPageSize(QPageSize::A4));
    EXPECT_EQ(cuivrelle::week_print_text_size(printer, cuivrelle::week_sheet(menu.week(monday))),
              cuivrelle::WEEK_PRINT_LARGEST);
    // Printing says nothing when it succeeds. This also makes sure that the one message counted
    // further down comes from the PDF export.
    EXPECT_TRUE(desktop().messages.empty());

    // The same page as a PDF file of its own, and in the preview.
    const fs::path file = out_dir / "menu.pdf";
    desktop().save_answer = qs(file.string());
    in_week<QPushButton>("week_pdf")->click();
    ASSERT_EQ(desktop().save_requests.size(), 1u);
    // The proposed name carries the Monday of the week as year, month and day, so files of several
    // weeks sort by date.
    EXPECT_EQ(desktop().save_requests[0].suggested_name, QStringLiteral("menu_semaine_2026-12-28.pdf"));
    cuivrelle::testing::expect_qpdf_accepts(file);
    // Compares the text read back page by page: print, export and preview must give the same page.
    EXPECT_EQ(cuivrelle::testing::pdf_text_pages(file), pages);
    ASSERT_EQ(desktop().messages.size(), 1u);
    EXPECT_EQ(desktop().messages[0].title, QStringLiteral("Export PDF"));
    desktop().preview_answer = qs((out_dir / "preview.pdf").string());
    in_week<QPushButton>("week_preview")->click();
    EXPECT_EQ(cuivrelle::testing::pdf_text_pages(out_dir / "preview.pdf"), pages);
}

TEST_F(WeekMenuPrint, ACrowdedWeekStillFitsOnePage) {
    MenuStore menu(app.store());
    Recipe long_one;
    // The long title has to wrap in its cell, which together with six recipes in a meal leaves too
    // little room at the largest size.
    long_one.title = "Grand plateau de fruits de mer de la côte atlantique avec ses trois sauces maison";
    long_one.country = "France";
    long_one.category = "Cuisine";
    long_one.base_amount = 6;
    long_one.target_unit = "personnes";
    long_one.ingredients = "1 kg moules";
    long_one.steps = "1. Ouvrir.";
    const std::int64_t id = cuivrelle::insert_own_recipe(app.store(), long_one);
    // The menu is given the recipe as the store holds it, with its id, not the one filled in by
    // hand above.
    const cuivrelle::Recipe stored_long = *cuivrelle::recipe_by_id(app.store(), id);
    for (int d = 0; d < 7; ++d) {
        for (cuivrelle::Meal m : cuivrelle::MEALS) {
            // Seven days with two meals of six recipes make 84 places; their amounts run from 6 to
            // 11, so the unit stays in the plural throughout.
            for (int k = 0; k < 6; ++k)
                menu.add({cuivrelle::add_days(ymd(2026, 12, 28), d), m}, stored_long, 6 + k);
        }
    }
    week()->reload();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The full week has to be printed smaller than an ordinary one, which is how it stays on one
    // page.
    EXPECT_LT(cuivrelle::week_print_text_size(printer, cuivrelle::week_sheet(menu.week(ymd(2026, 12, 28)))),
              cuivrelle::WEEK_PRINT_LARGEST);

    const cuivrelle::testing::PdfPages pages = cuivrelle::testing::pdf_text_pages(printed("crowded"));
    ASSERT_EQ(pages.size(), 1u);
    std::string text;
    for (const std::string& line : pages[0]) text += line + " ";
    EXPECT_THAT(text, ::testing::HasSubstr("dimanche 3 janvier"));
    EXPECT_THAT(text, ::testing::HasSubstr("Grand plateau"));
    // Every one of the 84 recipes is there, with its amount.
    std::size_t count = 0;
    // Counts one "personnes" for each place: the word is the unit after the amount and does not
    // occur in the title. Starting again at `at + 1` keeps the loop from finding the same word
    // twice.
    for (std::size_t at = text.find("personnes"); at != std::string::npos;
         at = text.find("personnes", at + 1))
        ++count;
    EXPECT_EQ(count, 84u);
}

TEST_F(WeekMenu, ADeletedOwnRecipeLeavesTheMenuWithAWord) {
    Recipe mine;
    mine.title = "Gratin de Mamie";
    mine.country = "France";
    mine.category = "Cuisine";
    mine.base_amount = 4;
    mine.target_unit = "personnes";
    mine.ingredients = "1 kg pommes de terre";
    mine.steps = "1. Cuire.";
    const std::int64_t id = cuivrelle::insert_own_recipe(app.store(), mine);
    open_week();
    const Day monday = week()->monday();
    MenuStore(app.store())
        .add({cuivrelle::add_days(monday, 3), cuivrelle::Meal::SOIR},
             *cuivrelle::recipe_by_id(app.store(), id), 6);
    // A second recipe in the same meal shows that the deletion takes out its own place and leaves
    // its neighbour alone.
    MenuStore(app.store())
        .add({cuivrelle::add_days(monday, 3), cuivrelle::Meal::SOIR}, stored("Tarte Tatin"), 6);
    week()->reload();
    ASSERT_EQ(meal(3, "soir")->count(), 2);

    // The editor deletes the recipe shown in the main window, so it is selected first.
    select("Gratin de Mamie");
    // Set before the deletion, which asks for a confirmation; with a no the recipe would stay.
    desktop().confirm_answer = true;
    ui(app).editor->delete_recipe();
    ASSERT_FALSE(desktop().messages.empty());
    // A reference into the list of messages; it is read before the reload below, which could add
    // to that list and make it invalid.
    const RecordingDesktop::Message& word = desktop().messages.back();
    EXPECT_EQ(word.title, QStringLiteral("Menu de la semaine"));
    EXPECT_EQ(word.text,
              qs("La recette « Gratin de Mamie » n'existe plus : elle est retirée du menu (" +
                 cuivrelle::slot_text({cuivrelle::add_days(monday, 3), cuivrelle::Meal::SOIR}) + ")."));
    // The week's window has followed the deletion by itself, without a reload() from the test.
    EXPECT_EQ(lines_of(meal(3, "soir")), QStringList{QStringLiteral("Tarte Tatin — 6 parts")});
    // Said once.
    const std::size_t said = desktop().messages.size();
    // The place is already out of the stored menu, so a further reload finds nothing to report.
    week()->reload();
    EXPECT_EQ(desktop().messages.size(), said);
}

}  // namespace
