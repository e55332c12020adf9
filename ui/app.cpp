/*
 * Builds the main window and ties its parts together. The store is opened first and lent to the
 * parts that read or write recipes, then the menu, search panel, sheets and notebook are made, and
 * signals link them. A search reads the panel's filters, fills its rows from the store and passes
 * the chosen row on to be read whole, put in `selection_` and drawn on the sheets. The wanted
 * amount lives as text in the panel and is copied to `selection_` each time a recipe is shown, so
 * code that changes the amount writes the panel first and then shows the recipe again. Writes,
 * deletes and restores come back as signals that search again and refresh the shopping list and
 * week menu.
 */
#include "ui/app.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QSplitter>
#include <QVBoxLayout>

#include "backup/backup_commands.h"
#include "cooking/cooking_mode.h"
#include "cooking/cooking_timers.h"
#include "cooking/timer_strip.h"
#include "desktop/theme.h"
#include "editor/recipe_editor.h"
#include "export/export_commands.h"
#include "notebook/notebook_panel.h"
#include "notebook/notebook_search.h"
#include "photos/photo_commands.h"
#include "photos/picture_card_view.h"
#include "planner/week_menu_view.h"
#include "recipes/own_recipes.h"
#include "sheets/number_format.h"
#include "sheets/read_failure_text.h"
#include "sheets/sheet_text.h"
#include "sheets/wanted_quantity.h"
#include "shopping/shopping_list_window.h"
#include "ui/keyboard_paths.h"
#include "ui/recipe_sheets.h"
#include "ui/search_panel.h"
#include "ui/window_behaviour.h"

namespace cuivrelle {

// The order counts: the parts take references to the store, the desktop and one another, so what
// is lent must exist before its borrower. The parts made here are also the receivers the menu
// connects to in `create_ui`.
App::App(std::unique_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {
    // 1. The window exists but is not shown. 2. Nothing else happens until the store is open.
    store_ = std::make_unique<RecipeDB>();
    editor_ = new RecipeEditor(*this, *desktop_, *store_, selection_.current(), this);
    editor_->setObjectName("recipe_editor");
    // `panel_` does not exist yet at this point. The lambda captures `this` and reads the pointer
    // when called, so it must not run before `create_ui` has made the panel.
    photos_ = new PhotoCommands(
        *this, *desktop_, folders_, selection_.current(),
        [this] { return panel_->typed_text().toStdString(); }, this);
    photos_->setObjectName("photo_commands");
    export_ = new ExportCommands(*this, *desktop_, selection_, this);
    export_->setObjectName("export_commands");
    backup_ = new BackupCommands(*this, *desktop_, *store_, folders_, this);
    backup_->setObjectName("backup_commands");
    shopping_ = new ShoppingListWindow(*store_, *desktop_, this);
    week_menu_ = new WeekMenuView(*this, *desktop_, *store_, selection_);
    cooking_timers_ = new CookingTimers(*desktop_, this);
    cooking_timers_->setObjectName("cooking_timers");

    install_font_fallbacks();
    setWindowTitle(QString::fromUtf8(APP_NAME) + " - " + QString::fromUtf8(COMPANY));
    // This size is set before the maximised state is added, so it is what the window has to return
    // to when the user leaves that state.
    resize(1450, 900);
    setMinimumSize(1100, 720);
    // A platform without a maximised state simply keeps 1450 x 900.
    setWindowState(windowState() | Qt::WindowMaximized);
    // The palette colour gives the window its dark ground, and `setAutoFillBackground` is what
    // makes the widget paint it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor("#0B1220"));
    setPalette(palette);
    setAutoFillBackground(true);
    apply_base_theme();
    setStyleSheet(theme_style_sheet());
    // These three calls cannot change places: `connect_parts` needs the panel, sheets, notebook
    // and cooking mode that `create_ui` makes, and the welcome screen writes to the panel and
    // sheets.
    create_ui();
    connect_parts();
    show_welcome_screen();
}

// C++ destroys the members after this body and before the base class destructor, which is where Qt
// deletes remaining children. Left to that, child parts would outlive `store_` and `selection_`. A
// child deleted by hand removes itself from its parent's list, so nothing is deleted twice.
App::~App() {
    // The parts go first, while the store and the selection they were lent are still there: no
    // signal of a part being taken down can reach a window without its members.
    delete takeCentralWidget();
    delete editor_;
    delete photos_;
    delete export_;
    delete backup_;
    delete shopping_;
    delete week_menu_;
    // Goes before the timers, because it was constructed with a reference to them.
    delete cooking_;  // gives the screen saver back through the desktop
    delete cooking_timers_;
}

// Lays out the window from top to bottom: menu, header, the splitter that takes the remaining
// height, and the notice bar at the foot. Pointers such as `panel_` and `sheets_` are set on the
// way, so a step that uses one has to stay below the line that makes it.
void App::create_ui() {
    create_menu();

    auto* central = new QWidget(this);
    central->setObjectName("central");
    central->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The header: two left-aligned lines.
    auto* header = new QWidget(central);
    header->setObjectName("header");
    // The selectors match by object name, so renaming the header widget without changing this text
    // would lose its background. The labels are named here too because they lie over the header.
    header->setStyleSheet("QWidget#header, QWidget#header QLabel { background: #0B1220; }");
    auto* header_layout = new QVBoxLayout(header);
    header_layout->setContentsMargins(16, 12, 16, 5);
    header_layout->setSpacing(0);
    auto* product = new QLabel(QStringLiteral("\U0001F37D\uFE0F ") + QString::fromUtf8(APP_NAME), header);
    product->setObjectName("header_title");
    product->setFont(ui_font(24, true));
    product->setStyleSheet("color: #FBBF24; background: #0B1220;");
    auto* subtitle =
        new QLabel(QString::fromUtf8(COMPANY) +
                       QStringLiteral("  \u2022  Cuisine, pâtisserie, boulangerie et techniques du monde"),
                   header);
    subtitle->setObjectName("header_subtitle");
    subtitle->setFont(ui_font(11, true));
    subtitle->setStyleSheet("color: #93C5FD; background: #0B1220;");
    header_layout->addWidget(product, 0, Qt::AlignLeft);
    header_layout->addWidget(subtitle, 0, Qt::AlignLeft);
    outer->addWidget(header);

    // The split layout: search panel (weight 1) and notebook (weight 4).
    auto* split_holder = new QWidget(central);
    auto* split_layout = new QHBoxLayout(split_holder);
    split_layout->setContentsMargins(14, 8, 14, 8);
    auto* split = new QSplitter(Qt::Horizontal, split_holder);
    split->setObjectName("split");
    // Dragging the handle stops at each side's minimum size instead of folding that side away.
    split->setChildrenCollapsible(false);
    split_layout->addWidget(split);
    // The stretch of 1 gives this row the spare height; the header above was added without one and
    // keeps to its own needs.
    outer->addWidget(split_holder, 1);

    auto* left = new QFrame(split);
    left->setObjectName("panel_frame");
    auto* right = new QFrame(split);
    right->setObjectName("frame");
    // The order of these two calls fixes the positions, and the stretch factors below go by
    // position: 0 is the search side and 1 the recipe side.
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);

    auto* left_layout = new QVBoxLayout(left);
    left_layout->setContentsMargins(0, 0, 0, 0);
    panel_ = new SearchPanel(left);
    left_layout->addWidget(panel_);

    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    sheets_ = new RecipeSheets(folders_, right);
    right_layout->addWidget(sheets_);
    // Made after the sheets because it is handed to them on the next line, to sit beneath the
    // recipe.
    notebook_ = new NotebookPanel(*store_, *desktop_);
    sheets_->put_under_recipe(notebook_);

    install_window_behaviour(*this, split, *panel_, *sheets_);
    setCentralWidget(central);
    addToolBar(Qt::BottomToolBarArea, backup_->notice_bar());

    // The menu entry and the connection for cooking mode both use this pointer. The menu, built
    // earlier, reads it when triggered; `connect_parts` takes it directly and so has to run after
    // this.
    cooking_ = new CookingMode(*desktop_, selection_, *cooking_timers_, this);
    install_timer_status(*this, *cooking_timers_);
}

// Runs first in `create_ui`, when the constructor's parts exist but the notebook and cooking mode
// do not. Entries for the former connect straight to the object; entries for the latter go through
// lambdas that read the member at the moment of the click. Connecting those directly would use a
// pointer not yet set.
void App::create_menu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("menu_bar");

    QMenu* project = bar->addMenu(QStringLiteral("&Projet"));
    project->setObjectName("menu_projet");
    QAction* new_recipe =
        project->addAction(QStringLiteral("Nouvelle recette…"), editor_, &RecipeEditor::new_recipe);
    new_recipe->setShortcut(QKeySequence::New);
    QAction* edit_recipe =
        project->addAction(QStringLiteral("Modifier la recette…"), editor_, &RecipeEditor::edit_recipe);
    edit_recipe->setShortcut(QKeySequence(Qt::Key_F2));
    project->addAction(QStringLiteral("Copier dans mes recettes…"), editor_, &RecipeEditor::copy_recipe);
    QAction* delete_recipe =
        project->addAction(QStringLiteral("Supprimer la recette…"), editor_, &RecipeEditor::delete_recipe);
    delete_recipe->setObjectName("delete_recipe_action");
    // Whether the current recipe is the cook's own is asked each time the menu opens, so no other
    // code has to keep the entry up to date. This suffices because the entry has no shortcut: a
    // key could act on the state left from the last opening.
    connect(project, &QMenu::aboutToShow, this,
            [this, delete_recipe] { delete_recipe->setEnabled(editor_->current_is_own()); });
    QAction* undo_delete =
        project->addAction(QStringLiteral("Annuler la suppression"), backup_, &BackupCommands::undo_delete);
    undo_delete->setObjectName("action_undo_delete");
    // Both the state and the wording depend on what can be undone now, so they are read again at
    // each opening of the menu. Like the delete entry, this one has no shortcut that could act
    // between openings.
    connect(project, &QMenu::aboutToShow, this, [this, undo_delete] {
        undo_delete->setEnabled(backup_->can_undo());
        undo_delete->setText(backup_->undo_text());
    });
    project->addAction(QStringLiteral("Importer des recettes…"), editor_, &RecipeEditor::import_recipes);
    project->addAction(QStringLiteral("Importer un dossier de recettes…"), editor_,
                       &RecipeEditor::import_folder);
    project->addAction(QStringLiteral("Exporter mes recettes…"), editor_, &RecipeEditor::export_recipes);
    project->addSeparator();
    project->addAction(QStringLiteral("Sauvegarder tout…"), backup_, &BackupCommands::save_everything)
        ->setObjectName("action_save_everything");
    project->addAction(QStringLiteral("Restaurer une sauvegarde…"), backup_, &BackupCommands::restore_backup)
        ->setObjectName("action_restore_backup");
    project->addSeparator();
    QAction* export_pdf = project->addAction(QStringLiteral("Exporter la recette en PDF simple"), export_,
                                             &ExportCommands::export_pdf_simple);
    export_pdf->setObjectName("action_export_pdf");
    export_pdf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* print =
        project->addAction(QStringLiteral("Imprimer la recette…"), export_, &ExportCommands::print_recipe);
    print->setObjectName("action_print");
    print->setShortcut(QKeySequence::Print);
    project->addAction(QStringLiteral("Aperçu avant impression…"), export_, &ExportCommands::preview_recipe)
        ->setObjectName("action_print_preview");
    project->addSeparator();
    QAction* add_to_list = project->addAction(QStringLiteral("Ajouter à ma liste de courses"), this,
                                              [this] { add_to_shopping_list(); });
    add_to_list->setObjectName("action_add_to_shopping_list");
    add_to_list->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QAction* open_list =
        project->addAction(QStringLiteral("Ma liste de courses"), shopping_, &ShoppingListWindow::show_list);
    open_list->setObjectName("action_shopping_list");
    open_list->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    project->addSeparator();
    QAction* quit = project->addAction(QStringLiteral("Quitter"), this, [this] { close(); });
    quit->setObjectName("action_quit");
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* view = bar->addMenu(QStringLiteral("&Affichage"));
    view->setObjectName("menu_affichage");
    // Each entry carries its key, which the menu shows beside it and which acts on the whole
    // window, whichever of its widgets has the focus.
    QAction* full_screen =
        view->addAction(QStringLiteral("Plein écran"), this, [this] { toggle_fullscreen(); });
    full_screen->setObjectName("action_full_screen");
    full_screen->setShortcut(QKeySequence(Qt::Key_F11));
    // Escape works as a shortcut here even outside full screen; `leave_fullscreen` tests the
    // state, so the key then changes nothing in the window.
    QAction* leave_full_screen =
        view->addAction(QStringLiteral("Quitter le plein écran"), this, [this] { leave_fullscreen(); });
    leave_full_screen->setObjectName("action_leave_full_screen");
    leave_full_screen->setShortcut(QKeySequence(Qt::Key_Escape));
    view->addSeparator();
    // `cooking_` is made at the end of `create_ui`, after this menu, hence the lambda in place of
    // a direct connection.
    QAction* cooking = view->addAction(QStringLiteral("Mode cuisine"), this, [this] { cooking_->open(); });
    cooking->setObjectName("action_cooking_mode");
    cooking->setShortcut(QKeySequence(Qt::Key_F9));

    QMenu* photos = bar->addMenu(QStringLiteral("P&hotos"));
    photos->setObjectName("menu_photos");
    photos->addAction(QStringLiteral("Ouvrir le dossier des vraies photos"), photos_,
                      &PhotoCommands::open_photos_folder);
    photos->addAction(QStringLiteral("Chercher une photo libre sur Wikimedia"), photos_,
                      &PhotoCommands::search_free_photo_web);
    photos->addAction(QStringLiteral("Afficher le nom de fichier attendu"), photos_,
                      &PhotoCommands::show_expected_photo_name);
    photos->addAction(QStringLiteral("Choisir une photo pour cette recette\u2026"), photos_,
                      &PhotoCommands::choose_photo);

    QMenu* week = bar->addMenu(QStringLiteral("&Semaine"));
    week->setObjectName("menu_semaine");
    QAction* add_to_menu =
        week->addAction(QStringLiteral("Ajouter au menu…"), week_menu_, &WeekMenuView::add_current_recipe);
    add_to_menu->setObjectName("action_add_to_menu");
    add_to_menu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    QAction* open_menu =
        week->addAction(QStringLiteral("Menu de la semaine"), week_menu_, &WeekMenuView::open_menu);
    open_menu->setObjectName("action_week_menu");
    open_menu->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));

    QMenu* notebook = bar->addMenu(QStringLiteral("&Carnet"));
    notebook->setObjectName("menu_carnet");
    QAction* favourite =
        notebook->addAction(QStringLiteral("Favori"), this, [this] { notebook_->toggle_favourite(); });
    favourite->setObjectName("action_favourite");
    favourite->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    QAction* cooked = notebook->addAction(QStringLiteral("Cuisinée aujourd'hui…"), this,
                                          [this] { notebook_->cooked_today(); });
    cooked->setObjectName("action_cooked_today");
    cooked->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    QAction* open_notebook =
        notebook->addAction(QStringLiteral("Mon carnet…"), this, [this] { notebook_->open_dialog(); });
    open_notebook->setObjectName("action_notebook");
    open_notebook->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
}

// Exclusive-or flips the full-screen bit and leaves the others, so a maximised window comes back
// maximised. With Qt's values, maximised is 2 and full screen 4: 2 ^ 4 gives 6, and 6 ^ 4 gives 2
// again.
void App::toggle_fullscreen() {
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

// Unlike the toggle, this can clear the bit but not set it, so repeated calls do no harm. The mask
// keeps the maximised bit: 6 & ~4 gives 2.
void App::leave_fullscreen() {
    if (windowState() & Qt::WindowFullScreen) setWindowState(windowState() & ~Qt::WindowFullScreen);
}

// Qt calls the slots of a signal in the order they were connected, and several signals here have
// more than one. After `recipe_written`, for example, the country filter is refreshed, then the
// recipe is searched and shown, then the shopping list and week menu follow. Moving a line can
// therefore change what a later slot finds.
void App::connect_parts() {
    connect(panel_, &SearchPanel::search_requested, this, &App::search_recipes);
    connect(panel_, &SearchPanel::row_chosen, this, &App::show_selected);
    // A new amount takes the same road as a newly chosen row: the recipe is read again from the
    // store and drawn at the amount now in the panel.
    connect(panel_, &SearchPanel::quantity_changed, this, &App::show_selected);
    connect(panel_, &SearchPanel::export_requested, export_, &ExportCommands::export_pdf_simple);
    connect(panel_, &SearchPanel::photo_search_requested, photos_, &PhotoCommands::search_free_photo_web);
    connect(sheets_, &RecipeSheets::photo_dropped, photos_, &PhotoCommands::adopt);
    connect(photos_, &PhotoCommands::photo_installed, this, [this] {
        // The cook wants to see it: the picture tab, with the new photo.
        sheets_->show_picture_tab();
        sheets_->picture_card().draw();
    });
    // The country filter holds the countries of the cook's recipes too, as the store now stands.
    const auto refresh_countries = [this] {
        try {
            panel_->set_countries(filter_countries(*store_));
        } catch (const std::exception&) {
            // An unreadable store keeps the filter as it was; the search says what fails.
        }
    };
    // The first filling, at start-up; after that the same lambda runs on the signals connected
    // below.
    refresh_countries();
    connect(editor_, &RecipeEditor::recipe_written, this, refresh_countries);
    connect(editor_, &RecipeEditor::recipe_deleted, this, refresh_countries);
    connect(backup_, &BackupCommands::recipe_undeleted, this, refresh_countries);
    connect(backup_, &BackupCommands::store_restored, this, refresh_countries);
    connect(editor_, &RecipeEditor::recipe_written, this, &App::show_recipe);
    connect(editor_, &RecipeEditor::recipe_deleted, this, &App::search_recipes);
    // A delete can be undone: the backups keep the row before it goes.
    connect(editor_, &RecipeEditor::recipe_deleting, backup_, &BackupCommands::recipe_deleting);
    connect(editor_, &RecipeEditor::recipe_deleted, backup_, &BackupCommands::recipe_deleted);
    connect(backup_, &BackupCommands::recipe_undeleted, this, &App::show_recipe);
    connect(backup_, &BackupCommands::recipe_undeleted, shopping_, &ShoppingListWindow::refresh_if_shown);
    connect(backup_, &BackupCommands::recipe_undeleted, week_menu_, &WeekMenuView::recipes_changed);
    // A restore may replace any recipe, so the search is run again instead of looking for one
    // recipe by id. The country filter has already been refreshed by then, since its slot was
    // connected earlier.
    connect(backup_, &BackupCommands::store_restored, this, [this] {
        search_recipes();
        shopping_->refresh_if_shown();
        week_menu_->recipes_changed();
    });
    // The list shows recipes as they now stand in the store.
    connect(editor_, &RecipeEditor::recipe_written, shopping_, &ShoppingListWindow::refresh_if_shown);
    connect(editor_, &RecipeEditor::recipe_deleted, shopping_, &ShoppingListWindow::refresh_if_shown);
    connect(sheets_, &RecipeSheets::add_to_shopping_list_requested, this, &App::add_to_shopping_list);
    connect(sheets_, &RecipeSheets::what_you_have_requested, this, &App::scale_from_what_you_have);
    // The week's menu: its recipes as the store now holds them, opened here at their amount, and
    // the week's shopping shown in the list.
    connect(editor_, &RecipeEditor::recipe_written, week_menu_, [this] {
        if (week_menu_->isVisible()) week_menu_->reload();
    });
    connect(editor_, &RecipeEditor::recipe_deleted, week_menu_, &WeekMenuView::recipes_changed);
    connect(week_menu_, &WeekMenuView::open_recipe_requested, this, [this](std::int64_t id, double amount) {
        show_recipe(id);
        // `show_recipe` may end without showing the recipe, for instance when it has been deleted
        // or cannot be read. Without this test the planned amount would be applied to whatever
        // recipe is current.
        if (!selection_.current() || selection_.current()->id != id) return;
        // Written after `show_recipe`, because choosing a recipe can put its own starting amount
        // in this field. The second `show_selected` then draws the recipe at the planned amount.
        panel_->set_quantity_text(format_number_fr(amount));
        show_selected();
        raise();
        activateWindow();
    });
    connect(week_menu_, &WeekMenuView::shopping_list_changed, shopping_, &ShoppingListWindow::show_list);
    connect(sheets_, &RecipeSheets::cooking_mode_requested, cooking_, &CookingMode::open);
    // The notebook follows the recipe shown; a copy into "mes recettes" starts with the original's.
    connect(sheets_, &RecipeSheets::recipe_shown, notebook_, &NotebookPanel::show_recipe);
    connect(sheets_, &RecipeSheets::message_shown, notebook_, &NotebookPanel::show_none);
}

void App::show_notice(const QString& text) {
    backup_->show_notice(text);
}

// Reached from the menu, its shortcut and the sheets. The recipe goes to the list together with
// the scaling now in force, so the list receives the amount shown and not just the base recipe.
void App::add_to_shopping_list() {
    if (!selection_.current()) {
        desktop_->warning(this, QStringLiteral("Ma liste de courses"),
                          QStringLiteral("Choisis d'abord une recette."));
        return;
    }
    shopping_->add_recipe(*selection_.current(), selection_.scaling());
}

// Turns an amount the cook has of one ingredient into a wanted amount of the whole recipe. The
// clicked line is shown scaled, so it is first matched to a line of the recipe under the current
// scaling; the cook's answer is then compared with that line, and the result goes through the
// panel like a typed amount.
void App::scale_from_what_you_have(const QString& shown_line) {
    if (!selection_.current()) return;
    const Recipe& recipe = *selection_.current();
    const std::optional<std::string> line =
        ingredient_line_shown(recipe, selection_.scaling(), shown_line.toStdString());
    // No ingredient matches the text shown, so there is nothing to scale by and no question is
    // asked.
    if (!line) return;
    const QString title = QStringLiteral("Adapter à ce que j'ai");
    const std::optional<QString> have =
        desktop_->ask_text(this, title,
                           QStringLiteral("La recette de base demande « %1 ».\nJ'ai (par exemple 140 g) :")
                               .arg(QString::fromStdString(*line)),
                           QString());
    // A cancelled dialog gives no value and a blank answer gives an empty one; both leave the
    // amount alone without a warning. Text that is present but cannot be used gets the warning
    // below.
    if (!have || have->trimmed().isEmpty()) return;
    const std::optional<std::string> wanted = wanted_from_what_you_have(recipe, *line, have->toStdString());
    if (!wanted) {
        // Both texts go to a single `arg` call, which fills the places in one pass. With two
        // chained calls, a "%2" typed by the cook would itself be replaced by the ingredient line.
        desktop_->warning(
            this, title,
            QStringLiteral("Quantité non comprise : « %1 ». Écris une quantité comparable à « %2 », "
                           "par exemple 140 g, 0,5 kg ou 3.")
                .arg(have->trimmed(), QString::fromStdString(*line)));
        return;
    }
    // `show_selected` takes the amount from the panel, so the text has to be there before the
    // call.
    panel_->set_quantity_text(*wanted);
    show_selected();
}

// The window's empty state, used at start-up, for a search without criteria and after a failed
// read. Rows, current recipe and amount are cleared together so that no command can act on a
// recipe that is no longer on screen.
void App::show_welcome_screen() {
    panel_->clear_rows();
    selection_.clear();
    clear_wanted_quantity();
    sheets_->show_welcome();
}

void App::clear_wanted_quantity() {
    // No recipe, no amount of it: the next recipe starts again from its own.
    panel_->set_quantity_text(std::string());
    panel_->show_quantity_message(QString());
}

// Reads the filters from the panel, fetches matching rows, and shows the chosen one. Each way out
// leaves list and sheets in step: the welcome screen, a read failure, a recipe, or a message that
// nothing was found.
void App::search_recipes() {
    const std::string query = panel_->query();
    const std::string country = panel_->country();
    const std::string category = panel_->category();

    const NotebookFilter notebook_filter = panel_->notebook_filter();
    // An active notebook filter makes even an empty query a real search, for example all
    // favourites with no word typed, so both conditions are needed for the welcome screen.
    if (is_welcome_search(query, country, category) && !notebook_filter.active()) {
        show_welcome_screen();
        return;
    }
    // The rows shown so far (or last shown, before the welcome screen) are written over: their
    // strings keep their room from search to search.
    std::vector<ResultRow> rows = panel_->take_rows();

    try {
        store_->search_rows_into(rows, query, country, category);
        // The notebook's marks are read from the store only when a filter needs them. The read is
        // inside the `try`, so its failure is handled like that of the search itself.
        if (notebook_filter.active())
            rows = arrange_results(std::move(rows), NotebookStore(*store_).marks(), notebook_filter);
    } catch (const std::exception& e) {
        // A failed read (the file damaged or locked by another program) ends this search with the
        // list emptied; an exception must not cross the event loop, so the window stays open and
        // the next key release searches again.
        show_store_read_failure(e);
        return;
    }
    panel_->show_rows(std::move(rows));
    if (!panel_->rows().empty()) {
        show_selected();
    } else {
        // With no rows there is nothing to choose, and the previous recipe would otherwise stay
        // current for the export, photo and shopping commands.
        selection_.clear();
        clear_wanted_quantity();
        sheets_->show_message(
            notebook_filter.favourites_only
                ? QStringLiteral("Aucune recette favorite ne répond à cette recherche. Marque tes recettes "
                                 "préférées avec « ☆ Favori », sous leur fiche.")
                : QStringLiteral("Aucune recette trouvée. Essaie un autre pays ou un autre mot-clé."));
    }
}

// Shows the panel's chosen row at the panel's amount. It serves a new choice, a changed amount and
// the end of a search alike, and reads the record afresh each time, so edits in the store are
// picked up.
void App::show_selected() {
    const ResultRow* row = panel_->chosen_row();
    // With no row chosen, the recipe and sheets stay as they are.
    if (row == nullptr) return;

    // The list holds light rows: the whole record is read by its key when it is shown.
    std::optional<Recipe> whole;
    try {
        // A row without an id is not looked up; `whole` stays empty and the row is treated below
        // like a recipe that has gone.
        if (row->id) whole = store_->read_row(*row->id);
    } catch (const std::exception& e) {
        // An exception must not cross the event loop: as for a failed search, the window is left with
        // no recipe and the panes say what failed; the next key searches again.
        show_store_read_failure(e);
        return;
    }
    if (!whole) {
        // Deleted by another program since the search.
        selection_.clear();
        sheets_->show_message(
            QStringLiteral("Cette recette n'est plus dans la base de recettes. Relance la recherche."));
        return;
    }

    // `choose` takes over the record and may return a starting amount. If it does, that text
    // replaces the field's; if not, what the cook typed stays. Either way the next step reads the
    // field back, so panel and selection hold the same text. Setting the quantity first would use
    // the amount from before the choice.
    if (const std::optional<std::string> start = selection_.choose(std::move(*whole))) {
        panel_->set_quantity_text(*start);
    }
    selection_.set_quantity(panel_->quantity_text());
    // The text is judged against the unit of the recipe just chosen, so the same entry may be
    // understood for one recipe and not for another. An entry not understood adds a message, and
    // the recipe is still shown.
    const bool understood = wanted_state(panel_->quantity_text(), selection_.current()->target_unit) !=
                            WantedState::NotUnderstood;
    panel_->show_quantity_message(understood ? QString() : QString::fromUtf8(WANTED_NOT_UNDERSTOOD));
    sheets_->show_recipe(selection_);
}

// The message has to come second: `show_welcome_screen` ends by putting the welcome text on the
// sheets and would cover it.
void App::show_store_read_failure(const std::exception& failure) {
    // The same emptying as the welcome state (no rows, no current recipe, an empty list), then the
    // message in place of the welcome text. The export and the photo commands then find no recipe.
    show_welcome_screen();
    sheets_->show_message(QString::fromStdString(store_read_failure_text(store_->path(), failure)));
}

// Brings a recipe up by id, through the list, so that the row and the sheets agree. It searches
// for the stored title, widens the filters if the row is missing, then makes sure this row and not
// a neighbour is the one shown.
void App::show_recipe(std::int64_t id) {
    std::optional<Recipe> stored;
    try {
        // A failed read and an unknown id end the same way: `stored` is empty and the function
        // returns before touching the query or the list.
        stored = recipe_by_id(*store_, id);
    } catch (const std::exception&) {
    }
    if (!stored) return;
    panel_->set_query(QString::fromStdString(stored->title));
    search_recipes();
    int line = panel_->line_of(id);
    if (line < 0) {
        // The filters hide it: show it among all countries and families.
        panel_->show_all_countries_and_families();
        search_recipes();
        line = panel_->line_of(id);
    }
    // Still absent after the wider search, so the result of that search is left on screen.
    if (line < 0) return;
    // The search shows the panel's chosen row, which may be another recipe that matches the title.
    // If recipes 12 and 40 share a title and 12 was chosen, a call for 40 finds its line but fails
    // this test, and its line is then chosen.
    const auto shows_it = [this, id] { return selection_.current() && selection_.current()->id == id; };
    if (!shows_it()) {
        panel_->choose_line(line);
        // Tested again because choosing the line may already have shown the recipe through
        // `row_chosen`; this avoids a second read and still covers the case where it did not.
        if (!shows_it()) show_selected();
    }
    panel_->scroll_to_line(line);
}

}  // namespace cuivrelle
