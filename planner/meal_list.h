#pragma once
// One meal of the week's menu on screen: its recipes, each with its amount, in their order. Recipes
// are dropped into it from the results list, and carried from one meal to another by drag and drop;
// the list only tells the menu where a drop landed, and the menu writes it and shows the week again.

#include <QListWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "planner/menu_store.h"

namespace cuivrelle {

class MealList : public QListWidget {
    Q_OBJECT

public:
    explicit MealList(QWidget* parent = nullptr);

    // Shows these places (one meal's, in their order), each line "Tarte Tatin — 6 parts".
    void show_places(const std::vector<PlannedRecipe>& places);
    // The place of the selected line, or none.
    std::optional<std::int64_t> chosen_place() const;
    // Selects the line of that place; false when the meal does not hold it.
    bool choose_place(std::int64_t entry);

    // The key of the place on a line, and the rank a drop at `point` (viewport coordinates) gives.
    static std::int64_t place_of(const QListWidgetItem* item);
    int drop_index(const QPoint& point) const;

signals:
    // A recipe of the store dropped at `index` of this meal (0 first, count() last).
    void recipe_dropped(std::int64_t recipe_id, int index);
    // A place of the menu dropped here, before the recipe at `index` as this meal stands without it.
    void place_dropped(std::int64_t entry, int index);
    // A double click or Enter on a line.
    void open_requested(std::int64_t entry);

protected:
    void startDrag(Qt::DropActions supported) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void set_dropping(bool dropping);
};

}  // namespace cuivrelle
