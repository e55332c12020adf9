/*
 * Builds and runs a window that shows one week of planned recipes as a grid of seven days by two
 * meals. monday_ says which week is shown and week_ holds what was last read for it; show_week
 * sets the first, reload refills the second from menu_ and show_places copies it into the widgets.
 * Buttons, keys, drops and the dialog's callback write through menu_, then reload, so the grid
 * follows the store and not the gesture. Printing and PDF export read the week again before
 * drawing. The widgets don't exist until ensure_built has run.
 */
#include "planner/week_menu_view.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "desktop/desktop.h"
#include "desktop/theme.h"
#include "files/atomic_file.h"
#include "planner/meal_list.h"
#include "planner/menu_texts.h"
#include "planner/week_print.h"
#include "planner/week_sheet.h"
#include "recipes/recipe_db.h"
#include "recipes/store_error_text.h"
#include "sheets/selection.h"
#include "shopping/shopping_store.h"

namespace cuivrelle {

namespace {

const QString MENU_TITLE = QStringLiteral("Menu de la semaine");
const QString ADD_TITLE = QStringLiteral("Ajouter au menu");

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The rules hang on object names and on dynamic properties that build and show_places set, so
// renaming a widget or a property silently drops its colours. The text is read as Latin-1, so keep
// it plain ASCII.
const char* STYLE = R"(
QWidget#week_menu { background: #0B1220; }
QWidget#week_menu QLabel { color: #E5E7EB; background: transparent; }
QWidget#week_menu QLabel#week_heading { color: #FBBF24; }
QWidget#week_menu QLabel#week_title { color: #93C5FD; }
QWidget#week_menu QLabel[meal_heading="true"] { color: #93C5FD; }
QWidget#week_menu QLabel[today="true"] { color: #FBBF24; }
QWidget#week_menu QLabel#week_status { color: #CBD5E1; }
QWidget#week_menu QListWidget {
    background: #0F172A; color: #E5E7EB; border: 1px solid #1F2937; border-radius: 4px; outline: 0;
}
QWidget#week_menu QListWidget[weekend="true"] { background: #131C31; }
QWidget#week_menu QListWidget[dropping="true"] { border: 2px solid #F59E0B; }
QWidget#week_menu QListWidget::item { padding: 3px; }
QWidget#week_menu QListWidget::item:selected { background: #F59E0B; color: #111827; }
QWidget#week_menu QPushButton {
    background: #1F2937; color: #E5E7EB; border: 1px solid #374151; border-radius: 4px; padding: 6px 10px;
}
QWidget#week_menu QPushButton:hover { background: #374151; }
QWidget#week_menu QPushButton#week_shopping { background: #F59E0B; color: #111827; border: 0px; }
QWidget#week_menu QPushButton#week_shopping:hover { background: #FBBF24; }
)";

// Qt matches property selectors such as [today="true"] when a widget is polished. After a property
// changes on a widget already styled, the old look stays until the style is taken off and put on
// again.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

}  // namespace

// Members are initialised in the order the class declares them: today_ must come before monday_,
// which calls it. The call goes through the member because the parameter has been moved from by
// then.
WeekMenuView::WeekMenuView(QWidget& window, Desktop& desktop, RecipeDB& store, const Selection& selection,
                           std::function<Day()> today)
    : QWidget(&window, Qt::Window),
      window_(window),
      desktop_(desktop),
      store_(store),
      menu_(store),
      selection_(selection),
      today_(std::move(today)),
      monday_(monday_of(today_())) {
    // The style sheet selects everything under QWidget#week_menu, so this name must match it.
    setObjectName("week_menu");
    setWindowTitle(MENU_TITLE + QStringLiteral(" - ") + QString::fromUtf8(APP_NAME));
    setStyleSheet(QString::fromLatin1(STYLE));
    // A plain QWidget subclass doesn't paint a style sheet's background by itself; without this
    // attribute the window's dark colour would be missing.
    setAttribute(Qt::WA_StyledBackground);
    resize(1180, 860);
    // Keeps week_ and monday_ on the same week even before the first read.
    week_.monday = monday_;
}

// The grid is made when the week is first shown, not at the program's start.
void WeekMenuView::ensure_built() {
    // Until this has run, the label and meal pointers are null. show_places and set_status
    // therefore call it first, and chosen_place tests built_ instead, so that merely asking
    // doesn't create the window's content.
    if (built_) return;
    built_ = true;
    build();
}

// Runs once, through ensure_built. The widgets, layouts and actions end up owned by the view
// through Qt's parent links, so nothing here is deleted by hand. No dates or recipes are filled
// in: show_places does that for whichever week is shown.
void WeekMenuView::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(8);

    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("\U0001F4C5 ") + MENU_TITLE, this);
    heading->setObjectName("week_heading");
    heading->setFont(ui_font(18, true));
    top->addWidget(heading);
    top->addSpacing(18);
    week_label_ = new QLabel(this);
    week_label_->setObjectName("week_title");
    week_label_->setFont(ui_font(13, true));
    top->addWidget(week_label_, 1);
    // The tip names a key but doesn't bind it; the shortcuts are set on actions further down, so a
    // changed key has to be changed in both places.
    const auto button = [this](const QString& text, const char* name, const QString& tip = {}) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFont(ui_font(10, true));
        if (!tip.isEmpty()) b->setToolTip(tip);
        return b;
    };
    QPushButton* previous =
        button(QStringLiteral("◀ Semaine précédente"), "week_previous", QStringLiteral("Alt+Gauche"));
    QPushButton* current =
        button(QStringLiteral("Cette semaine"), "week_this", QStringLiteral("Alt+Origine"));
    QPushButton* next =
        button(QStringLiteral("Semaine suivante ▶"), "week_next", QStringLiteral("Alt+Droite"));
    top->addWidget(previous);
    top->addWidget(current);
    top->addWidget(next);
    outer->addLayout(top);

    // What a chosen place can do: buttons, the context menu of every meal, and keys.
    auto* open_action = new QAction(QStringLiteral("Ouvrir la recette"), this);
    // The same three action objects serve the view and all the meal lists, so a key, a context
    // menu entry and a button lead to one slot.
    auto* change_action = new QAction(QStringLiteral("Modifier…"), this);
    change_action->setShortcut(QKeySequence(Qt::Key_F2));
    auto* remove_action = new QAction(QStringLiteral("Retirer du menu"), this);
    remove_action->setShortcut(QKeySequence::Delete);
    for (QAction* action : {open_action, change_action, remove_action}) {
        // The keys work while the focus is in this window or one of its children, not in the main
        // window, where Delete or F2 may mean something else.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    connect(open_action, &QAction::triggered, this, &WeekMenuView::open_chosen);
    connect(change_action, &QAction::triggered, this, &WeekMenuView::change_chosen);
    connect(remove_action, &QAction::triggered, this, &WeekMenuView::remove_chosen);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Row 0 holds the meal headings and column 0 the day labels, which is why meal m goes to
    // column m + 1 and day d to row d + 1.
    for (std::size_t m = 0; m < 2; ++m) {
        auto* label = new QLabel(q(std::string(meal_heading(MEALS[m]))), this);
        label->setProperty("meal_heading", true);
        label->setFont(ui_font(12, true));
        grid->addWidget(label, 0, static_cast<int>(m) + 1, Qt::AlignLeft);
    }
    for (std::size_t d = 0; d < 7; ++d) {
        const int row = static_cast<int>(d) + 1;
        auto* day = new QLabel(this);
        day->setObjectName(QStringLiteral("day_label_%1").arg(d));
        day->setFont(ui_font(11, true));
        // Reserves room for a long date written on one line, so the column doesn't grow and shrink
        // as the weeks go by.
        day->setMinimumWidth(day->fontMetrics().horizontalAdvance(QStringLiteral("mercredi 30 septembre")) +
                             8);
        day->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        day_labels_[d] = day;
        grid->addWidget(day, row, 0);
        for (std::size_t m = 0; m < 2; ++m) {
            auto* meal = new MealList(this);
            meal->setObjectName(QStringLiteral("meal_%1_%2").arg(d).arg(q(std::string(meal_name(MEALS[m])))));
            // Days count from Monday as 0, so 5 and 6 are Saturday and Sunday. The columns keep
            // their weekday in any week, so this is set once and needs no repolish later.
            meal->setProperty("weekend", d >= 5);
            // With this policy Qt makes the context menu out of the widget's own actions, hence
            // the addActions call that follows.
            meal->setContextMenuPolicy(Qt::ActionsContextMenu);
            meal->addActions({open_action, change_action, remove_action});
            meal->setMinimumHeight(64);
            meals_[d][m] = meal;
            grid->addWidget(meal, row, static_cast<int>(m) + 1);
            // Works out the date when a drop happens, not when the grid is built, because the same
            // lists are reused for all weeks. With monday_ on the 7th, the list of d = 2 stands
            // for the 9th; after next_week it stands for the 16th.
            const auto slot = [this, d, m] { return Slot{add_days(monday_, static_cast<int>(d)), MEALS[m]}; };
            connect(meal, &MealList::recipe_dropped, this,
                    [this, slot](std::int64_t recipe, int index) { add_dropped(slot(), recipe, index); });
            connect(meal, &MealList::place_dropped, this,
                    [this, slot](std::int64_t entry, int index) { move_dropped(slot(), entry, index); });
            connect(meal, &MealList::open_requested, this, &WeekMenuView::open_place);
            // One place is chosen in the whole week.
            connect(meal, &QListWidget::itemSelectionChanged, this, [this, meal] {
                // Clearing another list makes it emit this signal too. Without the early return,
                // that emptied list would clear the others in turn, including the one where the
                // cook has just chosen a place.
                if (meal->selectedItems().isEmpty()) return;
                for (auto& day_meals : meals_) {
                    for (MealList* other : day_meals) {
                        if (other != meal) other->clearSelection();
                    }
                }
            });
        }
        // The seven day rows share the spare height equally; the heading row has no stretch and
        // keeps its own height.
        grid->setRowStretch(row, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid, 1);

    auto* actions = new QHBoxLayout;
    QPushButton* open_button =
        button(QStringLiteral("Ouvrir la recette"), "place_open", QStringLiteral("Entrée"));
    QPushButton* change_button = button(QStringLiteral("Modifier…"), "place_change", QStringLiteral("F2"));
    QPushButton* remove_button =
        button(QStringLiteral("Retirer du menu"), "place_remove", QStringLiteral("Suppr"));
    QPushButton* shopping =
        button(QStringLiteral("\U0001F6D2 Liste de courses de la semaine"), "week_shopping");
    QPushButton* print =
        button(QStringLiteral("\U0001F5A8\uFE0F Imprimer le menu…"), "week_print", QStringLiteral("Ctrl+P"));
    QPushButton* preview = button(QStringLiteral("Aperçu avant impression…"), "week_preview");
    QPushButton* pdf = button(QStringLiteral("\U0001F4C4 Exporter le menu en PDF…"), "week_pdf");
    for (QPushButton* b : {open_button, change_button, remove_button}) actions->addWidget(b);
    actions->addStretch(1);
    for (QPushButton* b : {shopping, print, preview, pdf}) actions->addWidget(b);
    outer->addLayout(actions);

    status_ = new QLabel(this);
    status_->setObjectName("week_status");
    status_->setFont(ui_font(10));
    status_->setWordWrap(true);
    // A first hint only: set_status overwrites it after the first successful change.
    status_->setText(
        QStringLiteral("Glisse une recette des résultats dans un repas, ou choisis Semaine > Ajouter au "
                       "menu… sur la recette affichée."));
    outer->addWidget(status_);

    connect(previous, &QPushButton::clicked, this, &WeekMenuView::previous_week);
    connect(current, &QPushButton::clicked, this, &WeekMenuView::this_week);
    connect(next, &QPushButton::clicked, this, &WeekMenuView::next_week);
    connect(open_button, &QPushButton::clicked, this, &WeekMenuView::open_chosen);
    connect(change_button, &QPushButton::clicked, this, &WeekMenuView::change_chosen);
    connect(remove_button, &QPushButton::clicked, this, &WeekMenuView::remove_chosen);
    connect(shopping, &QPushButton::clicked, this, &WeekMenuView::add_week_to_shopping);
    connect(print, &QPushButton::clicked, this, &WeekMenuView::print_week);
    connect(preview, &QPushButton::clicked, this, &WeekMenuView::preview_week);
    connect(pdf, &QPushButton::clicked, this, &WeekMenuView::export_week_pdf);

    // Binds a key to a command for the whole window, whichever child has the focus. The action
    // needs addAction as well as a parent, or its shortcut would not be active.
    const auto key = [this](QKeySequence keys, void (WeekMenuView::*command)()) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, command);
        addAction(action);
    };
    key(QKeySequence(Qt::ALT | Qt::Key_Left), &WeekMenuView::previous_week);
    key(QKeySequence(Qt::ALT | Qt::Key_Right), &WeekMenuView::next_week);
    key(QKeySequence(Qt::ALT | Qt::Key_Home), &WeekMenuView::this_week);
    key(QKeySequence::Print, &WeekMenuView::print_week);
    // Wired by hand because QWidget::close returns bool and so doesn't fit the void command type
    // that the helper above takes.
    auto* close_action = new QAction(this);
    close_action->setShortcut(QKeySequence(Qt::Key_Escape));
    close_action->setShortcutContext(Qt::WindowShortcut);
    connect(close_action, &QAction::triggered, this, &QWidget::close);
    addAction(close_action);
}

// The week is read before the window is shown, so it never appears with stale places. While it is
// still hidden, a read failure or a notice of removed places is shown over the main window.
void WeekMenuView::open_menu() {
    reload();
    show();
    raise();
    activateWindow();
}

// Any day will do: it is brought back to its Monday, which keeps monday_ a Monday for the slots,
// the labels and the titles that count from it.
void WeekMenuView::show_week(Day day) {
    monday_ = monday_of(day);
    reload();
}

void WeekMenuView::previous_week() {
    show_week(add_days(monday_, -7));
}

void WeekMenuView::next_week() {
    show_week(add_days(monday_, 7));
}

// Asks for the date again at each use, so a program left open past midnight goes to the right
// week.
void WeekMenuView::this_week() {
    show_week(today_());
}

// The step that brings the screen in line with the store; the commands that change the menu end up
// here. The grid is refreshed before a message is shown, so what lies behind the message is
// already current.
void WeekMenuView::reload() {
    try {
        week_ = menu_.week(monday_);
    } catch (const std::exception& e) {
        // An empty week replaces the old one on failure. Otherwise the places of the week shown
        // before would stand under the new week's dates.
        week_ = WeekMenu{monday_, {}, {}};
        show_places();
        report_failure(QStringLiteral("Le menu n'a pas pu être lu"), e);
        return;
    }
    show_places();
    tell_removed(week_.gone);
}

// The places are dropped even when the window is hidden, since the store must not wait for it.
// Redrawing can wait: open_menu reads the week again anyway.
void WeekMenuView::recipes_changed() {
    std::vector<RemovedPlace> removed;
    try {
        removed = menu_.drop_gone();
    } catch (const std::exception& e) {
        report_failure(QStringLiteral("Le menu n'a pas pu être mis à jour"), e);
        return;
    }
    tell_removed(removed);
    if (isVisible()) reload();
}

void WeekMenuView::tell_removed(const std::vector<RemovedPlace>& removed) {
    if (removed.empty()) return;
    // A hidden window can't usefully carry a message box, so the main window does it then.
    // report_failure makes the same choice.
    desktop_.information(isVisible() ? static_cast<QWidget*>(this) : &window_, MENU_TITLE,
                         q(removed_places_text(removed)));
}

// Draws from week_ and reads nothing from the store. The places are looked up by date and meal, so
// week_ must have been read for monday_, or the lists would come out empty or wrong.
void WeekMenuView::show_places() {
    ensure_built();
    week_label_->setText(q(week_text(monday_)));
    // Taken once, so the seven rows are compared with the same day even if midnight passes during
    // the loop.
    const Day today = today_();
    for (std::size_t d = 0; d < 7; ++d) {
        const Day day = add_days(monday_, static_cast<int>(d));
        // The day's name on its own line, its date below.
        day_labels_[d]->setText(q(std::string(day_name(static_cast<int>(d)))) + QLatin1Char('\n') +
                                q(day_text(day)).section(QLatin1Char(' '), 1));
        day_labels_[d]->setProperty("today", day == today);
        // Done for the seven labels, not just today's: the label that was highlighted in the week
        // shown before has to lose its colour too.
        repolish(day_labels_[d]);
        for (std::size_t m = 0; m < 2; ++m) meals_[d][m]->show_places(week_.in({day, MEALS[m]}));
    }
}

// The selection handler set up in build leaves at most one list with a selection, so the first
// place found is the one chosen.
std::optional<std::int64_t> WeekMenuView::chosen_place() const {
    if (!built_) return std::nullopt;
    for (const auto& day_meals : meals_) {
        for (const MealList* meal : day_meals) {
            if (std::optional<std::int64_t> place = meal->chosen_place()) return place;
        }
    }
    return std::nullopt;
}

MenuSlotDialog* WeekMenuView::dialog() const {
    return dialog_.data();
}

// One dialog at a time. Closing deletes it, and dialog_, a QPointer, then becomes null by itself,
// so dialog() doesn't return a dead pointer. open() returns at once, so the callbacks given to the
// dialog run after the method that made it has ended and must own copies of what they use.
void WeekMenuView::open_dialog(MenuSlotDialog* dialog) {
    if (dialog_) dialog_->close();
    dialog_ = dialog;
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->open();
}

void WeekMenuView::report_failure(const QString& what, const std::exception& failure) {
    desktop_.error(isVisible() ? static_cast<QWidget*>(this) : &window_, MENU_TITLE,
                   what + QStringLiteral(" : ") + q(caught_failure_text(failure)));
}

void WeekMenuView::set_status(const QString& text) {
    ensure_built();
    status_->setText(text);
}

// Opens over the main window and can run before the week window was ever shown. The callback
// returns an empty text when the recipe was placed, or the reason why it was not.
void WeekMenuView::add_current_recipe() {
    const std::optional<Recipe>& current = selection_.current();
    // A recipe without an id has no row in the store, and the callback below needs that id to read
    // it back.
    if (!current || !current->id) {
        desktop_.information(&window_, ADD_TITLE, QStringLiteral("Choisis d'abord une recette."));
        return;
    }
    // The amount the cook is looking at: the wanted quantity when it scales the recipe.
    const double amount = selection_.scaling() ? selection_.scaling()->wanted : current->base_amount;
    const Day today = today_();
    // Proposes today when the week shown contains it, otherwise that week's Monday. On a Thursday,
    // the current week starts the dialog at Thursday and the next one at its Monday.
    const Day start = monday_of(today) == monday_ ? today : monday_;
    // Copied out of the selection, because the cook may show another recipe while the dialog is
    // open; the callback must still add the one named in its title.
    const std::int64_t recipe_id = *current->id;
    const std::string title = current->title;
    auto* dialog = new MenuSlotDialog(
        &window_, QStringLiteral("Ajouter au menu"), QStringLiteral("Ajouter au menu"), title,
        current->target_unit, {start, Meal::MIDI}, amount,
        [this, recipe_id, title](const Slot& slot, double wanted) -> QString {
            try {
                // Read again: the store holds the recipe as it is now.
                const std::optional<Recipe> recipe = store_.read_row(recipe_id);
                if (!recipe) return QStringLiteral("Cette recette n'est plus dans la base de recettes.");
                menu_.add(slot, *recipe, wanted);
            } catch (const std::exception& e) {
                return QStringLiteral("Le menu n'a pas pu être enregistré : ") + q(caught_failure_text(e));
            }
            // The week that received the recipe is shown, even if the cook picked a date outside
            // the one on screen. The status comes last and names the place just made.
            show_week(slot.day);
            set_status(q(placed_text(title, slot)));
            return {};
        });
    open_dialog(dialog);
}

// Handles a recipe dragged onto a meal, with no dialog: the amount is chosen here, and index is
// the position in the meal where it was dropped.
void WeekMenuView::add_dropped(const Slot& slot, std::int64_t recipe_id, int index) {
    try {
        const std::optional<Recipe> recipe = store_.read_row(recipe_id);
        if (!recipe) {
            desktop_.warning(this, ADD_TITLE,
                             QStringLiteral("Cette recette n'est plus dans la base de recettes."));
            return;
        }
        // The recipe shown in the main window comes at the quantity shown; any other at its own.
        const std::optional<Recipe>& current = selection_.current();
        // An unsaved recipe has an empty id, which never equals recipe_id, so it can't lend its
        // quantity to another one. If the dropped recipe is on screen at 6 with a base of 4, it
        // goes in at 6; a different recipe goes in at its own base.
        const bool shown = current && current->id == recipe_id && selection_.scaling();
        const double amount = shown ? selection_.scaling()->wanted : recipe->base_amount;
        // A negative index becomes 0, the front of the meal. Cast directly, -1 would turn into the
        // largest size_t.
        const std::int64_t entry =
            menu_.add(slot, *recipe, amount, static_cast<std::size_t>(std::max(0, index)));
        reload();
        // Must follow reload: the new entry isn't in any list before that. The view doesn't look
        // up which list holds it and simply asks all fourteen.
        for (const auto& day_meals : meals_) {
            for (MealList* meal : day_meals) meal->choose_place(entry);
        }
        set_status(q(placed_text(recipe->title, slot)));
    } catch (const std::exception& e) {
        report_failure(QStringLiteral("Le menu n'a pas pu être enregistré"), e);
    }
}

// There is no early return after a failure: reload then puts the lists back to what the store
// really holds, whatever the drag left on screen.
void WeekMenuView::move_dropped(const Slot& slot, std::int64_t entry, int index) {
    try {
        menu_.move(entry, slot, static_cast<std::size_t>(std::max(0, index)));
    } catch (const std::exception& e) {
        report_failure(QStringLiteral("Le menu n'a pas pu être enregistré"), e);
    }
    reload();
    for (const auto& day_meals : meals_) {
        for (MealList* meal : day_meals) meal->choose_place(entry);
    }
}

// This and the two commands below turn "the chosen place" into an entry id and pass it on. A meal
// list's open_requested signal already carries the id and goes straight to open_place.
void WeekMenuView::open_chosen() {
    if (const std::optional<std::int64_t> place = chosen_place()) {
        open_place(*place);
    } else {
        desktop_.information(this, MENU_TITLE, QStringLiteral("Choisis d'abord une recette du menu."));
    }
}

void WeekMenuView::change_chosen() {
    if (const std::optional<std::int64_t> place = chosen_place()) {
        change_place(*place);
    } else {
        desktop_.information(this, MENU_TITLE, QStringLiteral("Choisis d'abord une recette du menu."));
    }
}

void WeekMenuView::remove_chosen() {
    if (const std::optional<std::int64_t> place = chosen_place()) {
        remove_place(*place);
    } else {
        desktop_.information(this, MENU_TITLE, QStringLiteral("Choisis d'abord une recette du menu."));
    }
}

// The place as the store holds it now; none, said or shown, when it cannot be read or is gone
// (another copy of the program took it out: the week is read again).
std::optional<PlannedRecipe> WeekMenuView::read_place(std::int64_t entry) {
    // An empty result means the cook has been told or the week has been refreshed, so callers just
    // return without a message of their own.
    std::optional<PlannedRecipe> place;
    try {
        place = menu_.entry(entry);
    } catch (const std::exception& e) {
        report_failure(QStringLiteral("Le menu n'a pas pu être lu"), e);
        return std::nullopt;
    }
    if (!place) reload();
    return place;
}

void WeekMenuView::open_place(std::int64_t entry) {
    const std::optional<PlannedRecipe> place = read_place(entry);
    if (!place) return;
    emit open_recipe_requested(place->recipe_id, place->amount);
}

// Starts the dialog from the stored slot and amount, not from week_, which may be older. The title
// is copied because the callback outlives place.
void WeekMenuView::change_place(std::int64_t entry) {
    const std::optional<PlannedRecipe> place = read_place(entry);
    if (!place) return;
    const std::string title = place->title;
    auto* dialog = new MenuSlotDialog(
        this, QStringLiteral("Modifier dans le menu"), QStringLiteral("Enregistrer"), title, place->unit,
        place->slot, place->amount, [this, entry, title](const Slot& slot, double amount) -> QString {
            try {
                // A false result is the case where the entry vanished while the dialog was open; a
                // failing store throws instead and gets the other message.
                if (!menu_.update(entry, slot, amount))
                    return QStringLiteral("Cette recette n'est plus au menu.");
            } catch (const std::exception& e) {
                return QStringLiteral("Le menu n'a pas pu être enregistré : ") + q(caught_failure_text(e));
            }
            show_week(slot.day);
            // If the new date lies in another week, show_week has moved there first, so the place
            // is chosen again where it now stands.
            for (const auto& day_meals : meals_) {
                for (MealList* meal : day_meals) meal->choose_place(entry);
            }
            set_status(q(placed_text(title, slot)));
            return {};
        });
    open_dialog(dialog);
}

void WeekMenuView::remove_place(std::int64_t entry) {
    try {
        // Read before the removal, since the status line needs its title and slot. If it is
        // already gone, no status is written, and the reload below takes it off the screen.
        const std::optional<PlannedRecipe> place = menu_.entry(entry);
        menu_.remove(entry);
        if (place) set_status(q(unplaced_text(place->title, place->slot)));
    } catch (const std::exception& e) {
        report_failure(QStringLiteral("Le menu n'a pas pu être enregistré"), e);
    }
    reload();
}

// Takes the recipes from the store by monday_, not from week_, and hands them over in a single
// add_all call. The status and the signal come only after that call has succeeded; an empty week
// or a failure leaves both out.
void WeekMenuView::add_week_to_shopping() {
    const QString title = QStringLiteral("Liste de courses de la semaine");
    std::vector<std::pair<Recipe, double>> recipes;
    try {
        recipes = menu_.week_recipes(monday_);
        if (recipes.empty()) {
            desktop_.information(
                this, title,
                QStringLiteral("Le menu de cette semaine est vide : place d'abord des recettes "
                               "dans ses repas."));
            return;
        }
        ShoppingStore(store_).add_all(recipes);
    } catch (const std::exception& e) {
        report_failure(QStringLiteral("La liste de courses n'a pas pu être enregistrée"), e);
        return;
    }
    set_status(q(shopping_added_text(recipes.size())));
    emit shopping_list_changed();
}

// Shared by printing and preview. Reading again first puts the store's present state on paper, and
// the preview does so at each painting. print_week_sheet returns a text on failure and nothing
// otherwise, including when the job was aborted.
void WeekMenuView::paint_week(QPrinter& printer) {
    reload();
    if (const std::optional<QString> failure = print_week_sheet(printer, week_sheet(week_))) {
        desktop_.error(this, QStringLiteral("Impression"),
                       QStringLiteral("Impossible d'imprimer le menu : ") + *failure);
    }
}

namespace {

// A4 whatever the machine's locale would choose, and named after the week.
void prepare(QPrinter& printer, Day monday) {
    // Applied before the printer is handed to the setup dialog or the preview, so these are
    // starting values and not a last word over the cook's choices.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(MENU_TITLE + QStringLiteral(" — ") + q(week_text(monday)));
}

}  // namespace

void WeekMenuView::print_week() {
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, monday_);
    // False ends the command quietly, before anything is drawn.
    if (!desktop_.print_setup(this, printer)) return;
    paint_week(printer);
}

void WeekMenuView::preview_week() {
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, monday_);
    // The printer lives on this method's stack, so print_preview must be done with it, and with
    // the callback, by the time it returns.
    desktop_.print_preview(this, printer, [this](QPrinter& target) { paint_week(target); });
}

// Goes through four steps: choose the name, draw into a temporary file, check the bytes, write
// them to the chosen path. A stop at any of the first three leaves the chosen file untouched. It
// calls print_week_sheet itself instead of paint_week to give its own error text, hence its own
// reload.
void WeekMenuView::export_week_pdf() {
    const QString path = desktop_.save_file_name(this, q(week_pdf_name(monday_)),
                                                 QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    // No path means no file was chosen, which isn't an error, so nothing is said.
    if (path.isEmpty()) return;
    const QString title = QStringLiteral("Export PDF");
    const QString failed = QStringLiteral("Impossible de générer le PDF : ");
    reload();
    // The printer writes its file unchecked: it draws into a private temporary file, and the bytes
    // reach the chosen file through the program's checked writer, whole or not at all.
    QTemporaryFile drawn(QDir::tempPath() + QStringLiteral("/cuivrelle-menu-XXXXXX.pdf"));
    if (!drawn.open()) {
        desktop_.error(this, title,
                       failed + QStringLiteral("le menu n'a pas pu être mis en page : ") +
                           q(system_error_text(errno)) + QStringLiteral("."));
        return;
    }
    // Closing keeps the file on disk under its name, so the printer can write to it; the
    // QTemporaryFile object removes it on the way out, early returns included.
    drawn.close();
    {
        QPrinter printer(QPrinter::HighResolution);
        prepare(printer, monday_);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(drawn.fileName());
        if (const std::optional<QString> failure = print_week_sheet(printer, week_sheet(week_))) {
            desktop_.error(this, title,
                           failed + QStringLiteral("le menu n'a pas pu être mis en page : ") + *failure +
                               QStringLiteral("."));
            return;
        }
    }  // the printer's file is complete once the printer is gone
    QByteArray bytes;
    // If the file can't be reopened, bytes stays empty and fails the test below, so that case
    // needs no branch of its own.
    if (drawn.open()) bytes = drawn.readAll();
    // A page drawn to a disk that filled up lacks its end: the printer does not say so.
    if (!bytes.startsWith("%PDF-") || !bytes.trimmed().endsWith("%%EOF")) {
        desktop_.error(this, title,
                       failed +
                           QStringLiteral("le menu n'a pas pu être mis en page (le dossier temporaire « ") +
                           QDir::tempPath() + QStringLiteral(" » est peut-être plein)."));
        return;
    }
    try {
        // encodeName gives the path in the bytes the file system expects, so accented names reach
        // std::filesystem intact.
        const QByteArray name = QFile::encodeName(path);
        write_file_atomically(
            std::filesystem::path(std::string(name.constData(), static_cast<std::size_t>(name.size()))),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::exception& e) {
        desktop_.error(this, title, failed + q(caught_failure_text(e)));
        return;
    }
    desktop_.information(this, title, QStringLiteral("PDF généré :\n") + path);
}

}  // namespace cuivrelle
