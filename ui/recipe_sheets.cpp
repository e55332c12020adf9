// Rendering the selected result on the three text tabs, and the wanted-quantity field.
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "ui/app.h"
#include "ui/sheet_text.h"
#include "ui/text_pane.h"

namespace cuivrelle {

void App::show_selected() {
    const QList<QListWidgetItem*> selected = result_list->selectedItems();
    if (selected.isEmpty() || rows.empty()) return;
    const int index = result_list->row(selected.first());
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return;

    const std::optional<std::int64_t> previous_id = current ? current->id : std::nullopt;
    const bool had_current = current.has_value();
    current = rows[static_cast<std::size_t>(index)];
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
