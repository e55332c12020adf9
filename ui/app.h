#pragma once
// The program's one main window and the controller of everything on it. Each group of operations
// lives in the file of its feature: the search panel in ui/search_panel.cpp, the sheets in
// ui/recipe_sheets.cpp, the photo commands and the picture card in photos/, the export in export/.

#include <QImage>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <vector>

#include "photos/photo_cache.h"
#include "photos/photo_chooser.h"
#include "photos/photo_loader.h"
#include "photos/photo_lookup.h"
#include "recipes/recipe.h"
#include "recipes/recipe_db.h"
#include "ui/desktop.h"
#include "sheets/scale_ingredients.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace cuivrelle {

class PictureCanvas;
class RecipeEditor;
class ResultsModel;

class App : public QMainWindow {
    Q_OBJECT

public:
    // Opens the store first: a StoreError leaves the constructor before anything else is built.
    explicit App(std::unique_ptr<Desktop> desktop = std::make_unique<SystemDesktop>());
    ~App() override;

    // Start and window (ui/app.cpp).
    void setup_style();
    void create_ui();
    void create_menu();
    void toggle_fullscreen();
    void leave_fullscreen();
    void build_tabs();
    QPlainTextEdit* make_text(QWidget* parent);
    void clear_tabs(const QString& msg);
    void show_welcome_screen();

    // Search panel (ui/search_panel.cpp).
    void build_sidebar(QWidget* parent);
    void search_recipes();
    // A failed read of the store during a search: no rows, no current recipe, the cause in the panes
    // (ui/store_read_failure.cpp).
    void show_store_read_failure(const std::exception& failure);

    // Recipe sheets (ui/recipe_sheets.cpp).
    void show_selected();

    // Photos (photos/photo_commands.cpp, photos/picture_canvas.cpp).
    std::filesystem::path photos_dir();
    void open_photos_folder();
    void search_free_photo_web();
    void show_expected_photo_name();
    void choose_photo();
    void draw_picture();
    // Wires the picture card to its tab, its decoder and file drops (once, after build_tabs).
    void connect_picture_card();
    PhotoLoader& photo_loader() { return photo_loader_; }
    PhotoChooser& photo_chooser() { return photo_chooser_; }

    // Export (export/export_command.cpp).
    void export_pdf_simple();
    // The text that the export and the printing lay out for the current recipe (which must exist).
    std::string export_text_for_current() const;

    // Printing (export/print_command.cpp): the pages of the PDF export, on paper.
    void print_recipe();
    void preview_recipe();

    Desktop& desktop() { return *desktop_; }
    // Where the pictures are looked up and the photo folder lies: the executable's folders, or
    // others chosen by tests.
    const ProgramFolders& program_folders() const { return folders_; }
    void set_program_folders(ProgramFolders folders) { folders_ = std::move(folders); }

    std::unique_ptr<RecipeDB> db;
    // The recipe form and the commands that write the user's own recipes (editor/).
    std::unique_ptr<RecipeEditor> recipe_editor;
    std::vector<ResultRow> rows;
    std::optional<Recipe> current;
    // The scaling the sheets were last rendered with (none: the stored texts); the export follows it.
    std::optional<QuantityScaling> shown_scaling;

    QLineEdit* search_var = nullptr;
    QComboBox* country_var = nullptr;
    QComboBox* category_var = nullptr;
    QLineEdit* qty_var = nullptr;  // the wanted-quantity text: the field qty_entry itself
    QLineEdit* qty_entry = nullptr;
    QLabel* qty_unit_label = nullptr;
    QListView* result_list = nullptr;
    ResultsModel* results_model = nullptr;  // shows `rows` in result_list

    QTabWidget* notebook = nullptr;
    QWidget* tab_recipe = nullptr;
    QWidget* tab_steps = nullptr;
    QWidget* tab_picture = nullptr;
    QWidget* tab_shop = nullptr;
    QPlainTextEdit* recipe_text = nullptr;
    QPlainTextEdit* steps_text = nullptr;
    QPlainTextEdit* shop_text = nullptr;
    PictureCanvas* canvas = nullptr;
    QImage _photo_img;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Desktop> desktop_;
    PhotoLoader photo_loader_;
    PhotoChooser photo_chooser_{*this};
    ProgramFolders folders_ = cuivrelle::program_folders();
};

// The 13 lines of the welcome state.
QString welcome_text();

}  // namespace cuivrelle
