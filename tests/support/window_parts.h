#pragma once
// The main window's parts as its tests and tools reach them: by their object names, from outside
// the window, the way a script or an accessibility tool would. Each lookup fails the test when a
// name is missing, so a renamed widget is caught at once.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "editor/recipe_editor.h"
#include "export/export_commands.h"
#include "photos/photo_commands.h"
#include "photos/picture_canvas.h"
#include "photos/picture_card_view.h"
#include "ui/recipe_sheets.h"
#include "ui/search_panel.h"

namespace cuivrelle::testing {

// The window's child of that type and object name; aborts the test program when there is none.
template <typename T>
T* named(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("the window has no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

struct WindowParts {
    explicit WindowParts(const QObject& w)
        : panel(named<SearchPanel>(w, "search_panel")),
          search_var(named<QLineEdit>(w, "search_var")),
          country_var(named<QComboBox>(w, "country_var")),
          category_var(named<QComboBox>(w, "category_var")),
          qty_entry(named<QLineEdit>(w, "qty_entry")),
          qty_unit_label(named<QLabel>(w, "qty_unit_label")),
          result_list(named<QListView>(w, "result_list")),
          notebook(named<RecipeSheets>(w, "notebook")),
          tab_recipe(named<QWidget>(w, "tab_recipe")),
          tab_steps(named<QWidget>(w, "tab_steps")),
          tab_picture(named<QWidget>(w, "tab_picture")),
          tab_shop(named<QWidget>(w, "tab_shop")),
          recipe_text(named<QPlainTextEdit>(w, "recipe_text")),
          steps_text(named<QPlainTextEdit>(w, "steps_text")),
          shop_text(named<QPlainTextEdit>(w, "shop_text")),
          canvas(named<PictureCanvas>(w, "canvas")),
          card(named<PictureCardView>(w, "picture_card")),
          editor(named<RecipeEditor>(w, "recipe_editor")),
          photos(named<PhotoCommands>(w, "photo_commands")),
          exports(named<ExportCommands>(w, "export_commands")),
          search_button(named<QPushButton>(w, "search_button")),
          recalc_button(named<QPushButton>(w, "recalc_button")) {}

    // The search button: one whole search from the panel's fields.
    void search() const { search_button->click(); }
    // The recalculation button: the selected recipe read again at the wanted quantity.
    void recalculate() const { recalc_button->click(); }

    SearchPanel* panel;
    QLineEdit* search_var;
    QComboBox* country_var;
    QComboBox* category_var;
    QLineEdit* qty_entry;
    QLabel* qty_unit_label;
    QListView* result_list;
    RecipeSheets* notebook;
    QWidget* tab_recipe;
    QWidget* tab_steps;
    QWidget* tab_picture;
    QWidget* tab_shop;
    QPlainTextEdit* recipe_text;
    QPlainTextEdit* steps_text;
    QPlainTextEdit* shop_text;
    PictureCanvas* canvas;
    PictureCardView* card;
    RecipeEditor* editor;
    PhotoCommands* photos;
    ExportCommands* exports;
    QPushButton* search_button;
    QPushButton* recalc_button;
};

// The parts of a window, found anew at each call.
inline WindowParts ui(const QObject& window) {
    return WindowParts(window);
}

}  // namespace cuivrelle::testing
