#pragma once
// "Ma liste de courses": the window of the one shopping list for several recipes. It adds the
// recipe shown at the amount its sheets show, and shows the merged list by aisle, each line with
// the recipes it comes from; the cook ticks lines off, removes a recipe, empties the list, copies
// it, prints it or exports it as PDF. What it shows is always read from the store, where every
// action is written at once.

#include <QWidget>
#include <cstdint>
#include <optional>

#include "recipes/recipe.h"
#include "sheets/scale_ingredients.h"
#include "shopping/shopping_store.h"

class QLabel;
class QPrinter;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace cuivrelle {

class Desktop;
class RecipeDB;

class ShoppingListWindow : public QWidget {
    Q_OBJECT

public:
    // A window of its own over `owner`, which it closes with; `store` and `desktop` must outlive it.
    ShoppingListWindow(RecipeDB& store, Desktop& desktop, QWidget* owner);

    // Puts the recipe in the list at the amount of `scaling` (its base amount without one). A
    // recipe already there asks first whether its quantities are added again or replace those in
    // the list; cancelling changes nothing. Then the list is shown.
    void add_recipe(const Recipe& recipe, const std::optional<QuantityScaling>& scaling);

    // Shows the window, read anew from the store, in front.
    void show_list();
    // Reads the list anew from the store when the window is open (after a recipe was written or
    // deleted elsewhere); a closed window reads it when it is next shown.
    void refresh_if_shown();

    // The list as plain text for the shop (what "Copier" puts on the clipboard).
    QString plain_text() const;

    void copy_list();
    void print_list();
    void export_pdf();
    void remove_selected_recipe();
    void clear_list();

private:
    void reload();
    void fill();
    void show_summary();
    void tick_changed(QTreeWidgetItem* item);
    void paint_pages(QPrinter& printer);
    // Runs one write of the store; a failure is told to the cook and the list read again.
    template <typename Write>
    bool write(const QString& what, Write&& action);

    RecipeDB& store_;
    Desktop& desktop_;
    ShoppingStore shopping_;
    ShoppingState state_;
    bool filling_ = false;

    QLabel* summary_ = nullptr;
    QLabel* message_ = nullptr;
    QTreeWidget* recipes_ = nullptr;
    QTreeWidget* lines_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* clear_ = nullptr;
};

}  // namespace cuivrelle
