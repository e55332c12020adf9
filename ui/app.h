#pragma once
// The program's one main window: the header, the split between the search panel and the recipe
// sheets, the menus and full screen, and the wiring of its parts. Each feature is its own part
// (the search panel, the sheets, the recipe editor, the photo and export commands); they tell the
// window what the cook asked for by their signals, and take from it only what they need: the
// store, the desktop, the folders and what is shown.

#include <QMainWindow>
#include <cstdint>
#include <exception>
#include <memory>

#include "desktop/desktop.h"
#include "photos/photo_lookup.h"
#include "recipes/recipe_db.h"
#include "sheets/selection.h"

namespace cuivrelle {

class BackupCommands;
class CookingMode;
class CookingTimers;
class NotebookPanel;
class ExportCommands;
class PhotoCommands;
class RecipeEditor;
class RecipeSheets;
class ShoppingListWindow;
class WeekMenuView;
class SearchPanel;

class App : public QMainWindow {
    Q_OBJECT

public:
    // Opens the store first: a StoreError leaves the constructor before anything else is built.
    explicit App(std::unique_ptr<Desktop> desktop = std::make_unique<SystemDesktop>());
    ~App() override;

    Desktop& desktop() { return *desktop_; }
    RecipeDB& store() { return *store_; }
    // The recipe shown, with the scaling its sheets were rendered with.
    const Selection& selection() const { return selection_; }

    // Where the pictures are looked up and the photo folder lies: the executable's folders, or
    // others chosen by tests. Every part reads them at each use.
    const ProgramFolders& program_folders() const { return folders_; }
    void set_program_folders(ProgramFolders folders) { folders_ = std::move(folders); }

    // A line in the window's notice bar until the cook closes it: the start tells a failed
    // automatic backup there.
    void show_notice(const QString& text);

private:
    void create_menu();
    void create_ui();
    void connect_parts();
    void toggle_fullscreen();
    void leave_fullscreen();

    // One whole search from the panel's fields: the welcome, the results with the first one shown,
    // or "no result".
    void search_recipes();
    // The selected result read whole from the store and shown at the wanted quantity.
    void show_selected();
    // Searches for the row's title and selects that row in the results (after a save or an import).
    void show_recipe(std::int64_t id);
    void show_welcome_screen();
    // The wanted-quantity field emptied and its message gone (the welcome, no result).
    void clear_wanted_quantity();
    // The recipe shown, at its scaling, into "Ma liste de courses".
    void add_to_shopping_list();
    // Asks how much the cook has of the ingredient on that sheet line, and sets the wanted
    // quantity that makes the recipe of it.
    void scale_from_what_you_have(const QString& shown_line);
    // A failed read of the store: no rows, no current recipe, the cause in the panes.
    void show_store_read_failure(const std::exception& failure);

    std::unique_ptr<Desktop> desktop_;
    ProgramFolders folders_ = cuivrelle::program_folders();
    std::unique_ptr<RecipeDB> store_;
    Selection selection_;

    // Owned by the window as its children.
    RecipeEditor* editor_ = nullptr;
    BackupCommands* backup_ = nullptr;
    PhotoCommands* photos_ = nullptr;
    ExportCommands* export_ = nullptr;
    SearchPanel* panel_ = nullptr;
    RecipeSheets* sheets_ = nullptr;
    ShoppingListWindow* shopping_ = nullptr;
    WeekMenuView* week_menu_ = nullptr;
    NotebookPanel* notebook_ = nullptr;        // under the recipe sheet
    CookingTimers* cooking_timers_ = nullptr;  // outlives the mode's closing: the timers go on
    CookingMode* cooking_ = nullptr;
};

}  // namespace cuivrelle
