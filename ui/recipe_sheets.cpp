// Rendering the selected result on the three text tabs, and the wanted-quantity field.
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QPlainTextEdit>

#include "ui/app.h"
#include "sheets/sheet_text.h"
#include "ui/text_pane.h"

namespace cuivrelle {

void App::show_selected() {
    const QModelIndexList selected = result_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || rows.empty()) return;
    const int index = selected.first().row();
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return;

    // The list holds light rows: the whole record is read by its key when it is shown.
    std::optional<Recipe> whole;
    try {
        if (const std::optional<std::int64_t> id = rows[static_cast<std::size_t>(index)].id) whole = db->read_row(*id);
    } catch (const std::exception& e) {
        // An exception must not cross the event loop: as for a failed search, the window is left with
        // no recipe and the panes say what failed; the next key searches again.
        show_store_read_failure(e);
        return;
    }
    if (!whole) {
        // Deleted by another program since the search.
        current.reset();
        clear_tabs(QStringLiteral("Cette recette n'est plus dans la base de recettes. Relance la recherche."));
        return;
    }

    const std::optional<std::int64_t> previous_id = current ? current->id : std::nullopt;
    const bool had_current = current.has_value();
    current = std::move(whole);
    if (!had_current || previous_id != current->id) {
        qty_var->setText(QString::fromStdString(initial_quantity_text(*current)));
    }
    shown_scaling = quantity_scaling(*current, qty_var->text().toStdString());
    set_pane_text(recipe_text, QString::fromStdString(recipe_sheet_text(*current, shown_scaling)));
    set_pane_text(steps_text, QString::fromStdString(method_sheet_text(*current)));
    set_pane_text(shop_text, QString::fromStdString(shopping_sheet_text(*current, shown_scaling)));
    draw_picture();
}

}  // namespace cuivrelle
