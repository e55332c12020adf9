#pragma once
// "Menu de la semaine": its own window, owned by the main window, showing the seven days of one
// week (Monday to Sunday) by their two meals, moved from week to week. Recipes come into a meal
// from the recipe the main window shows ("Ajouter au menu…", a small dialog) or by drag and drop
// from the results list; a place is moved by drag and drop or by its dialog, changed in amount,
// removed, or opened in the main window at its amount. The week goes into "Ma liste de courses" in
// one step and onto one printed page. Every change is one transaction of the store (MenuStore);
// the window only shows what the store then holds.

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "planner/menu_slot_dialog.h"
#include "planner/menu_store.h"
#include "planner/week_dates.h"

class QLabel;
class QPrinter;

namespace cuivrelle {

class Desktop;
class MealList;
class RecipeDB;
class Selection;

class WeekMenuView : public QWidget {
    Q_OBJECT

public:
    // `window` is the main window: the window belongs to it, and "Ajouter au menu…" opens over it.
    // `selection` is what the main window shows, read at every command; the store, the desktop and
    // the selection must outlive the view. `today` gives the day of "Cette semaine".
    WeekMenuView(QWidget& window, Desktop& desktop, RecipeDB& store, const Selection& selection,
                 std::function<Day()> today = today_local);

    // "Menu de la semaine": shows the window in front, at the week it shows.
    void open_menu();
    // "Ajouter au menu…": the dialog for the recipe shown in the main window, starting from its
    // wanted quantity; tells the cook to choose one first when none is shown.
    void add_current_recipe();

    // The week that holds `day`; and the arrows and "Cette semaine".
    void show_week(Day day);
    void previous_week();
    void next_week();
    void this_week();
    Day monday() const { return monday_; }

    // Reads the week again (a recipe written in the main window shows under its new title).
    void reload();
    // After a recipe was deleted: its places leave the menu, and the cook is told which.
    void recipes_changed();

    // The commands on the chosen place: open it in the main window, change it (its dialog),
    // remove it from the menu. Without a chosen place, they say so.
    void open_chosen();
    void change_chosen();
    void remove_chosen();
    // The place chosen in any meal of the week, or none.
    std::optional<std::int64_t> chosen_place() const;

    // "Liste de courses de la semaine": every recipe of the week at its amount into the list.
    void add_week_to_shopping();
    // The week on one page: printed, previewed, or written as a PDF file.
    void print_week();
    void preview_week();
    void export_week_pdf();

    // The dialog now open (adding or changing), or none.
    MenuSlotDialog* dialog() const;

signals:
    // The cook asked to see a recipe of the menu: the main window shows it at that amount.
    void open_recipe_requested(std::int64_t recipe_id, double amount);
    // Recipes of the week went into "Ma liste de courses".
    void shopping_list_changed();

private:
    void ensure_built();
    void build();
    void show_places();
    // Tells the cook of places taken out because their recipe is gone.
    void tell_removed(const std::vector<RemovedPlace>& removed);
    void add_dropped(const Slot& slot, std::int64_t recipe_id, int index);
    void move_dropped(const Slot& slot, std::int64_t entry, int index);
    std::optional<PlannedRecipe> read_place(std::int64_t entry);
    void open_place(std::int64_t entry);
    void change_place(std::int64_t entry);
    void remove_place(std::int64_t entry);
    void open_dialog(MenuSlotDialog* dialog);
    void paint_week(QPrinter& printer);
    void report_failure(const QString& what, const std::exception& failure);
    void set_status(const QString& text);

    QWidget& window_;
    Desktop& desktop_;
    RecipeDB& store_;
    MenuStore menu_;
    const Selection& selection_;
    std::function<Day()> today_;
    Day monday_;
    WeekMenu week_;
    QLabel* week_label_ = nullptr;
    QLabel* status_ = nullptr;
    std::array<QLabel*, 7> day_labels_{};
    std::array<std::array<MealList*, 2>, 7> meals_{};
    QPointer<MenuSlotDialog> dialog_;
    bool built_ = false;
};

}  // namespace cuivrelle
