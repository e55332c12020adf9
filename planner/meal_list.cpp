/*
 * Shows one meal's recipes as lines and turns drags and drops into signals, without moving its own
 * lines. show_places stores the key of each place with its line, and place_of reads it back for
 * selecting, opening and dragging. A drop gets its position from drop_index and ends in
 * place_dropped for a recipe already in the menu, or in recipe_dropped for one from the store; the
 * receiver then has to write the change and fill the list again.
 */
#include "planner/meal_list.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStyle>

#include "desktop/theme.h"
#include "planner/recipe_drag.h"
#include "planner/week_sheet.h"

namespace cuivrelle {

namespace {

constexpr int PLACE_ROLE = Qt::UserRole;

bool carries_something(const QMimeData* data) {
    return dragged_recipe(data).has_value() || dragged_menu_place(data).has_value();
}

}  // namespace

MealList::MealList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setFont(ui_font(10));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setProperty("dropping", false);
    setToolTip(QStringLiteral(
        "Glisse ici une recette des résultats ou d'un autre repas ; double-clic pour l'ouvrir"));
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item != nullptr) emit open_requested(place_of(item));
    });
}

// clear() also drops the selection. choose_place can set it again by key, which still holds when
// the row numbers have changed.
void MealList::show_places(const std::vector<PlannedRecipe>& places) {
    clear();
    for (const PlannedRecipe& place : places) {
        auto* item = new QListWidgetItem(QString::fromStdString(planned_line(place)), this);
        item->setData(PLACE_ROLE, QVariant::fromValue(static_cast<qlonglong>(place.entry)));
        item->setToolTip(QString::fromStdString(planned_line(place)));
    }
}

std::int64_t MealList::place_of(const QListWidgetItem* item) {
    return item == nullptr ? 0 : static_cast<std::int64_t>(item->data(PLACE_ROLE).toLongLong());
}

std::optional<std::int64_t> MealList::chosen_place() const {
    const QList<QListWidgetItem*> chosen = selectedItems();
    if (chosen.isEmpty()) return std::nullopt;
    return place_of(chosen.first());
}

bool MealList::choose_place(std::int64_t entry) {
    for (int row = 0; row < count(); ++row) {
        if (place_of(item(row)) == entry) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

int MealList::drop_index(const QPoint& point) const {
    const QListWidgetItem* under = itemAt(point);
    if (under == nullptr) return count();
    const int line = row(under);
    return point.y() > visualItemRect(under).center().y() ? line + 1 : line;
}

void MealList::startDrag(Qt::DropActions) {
    QListWidgetItem* dragged = currentItem();
    if (dragged == nullptr) return;
    // The menu writes the move and shows the week again; the drag itself changes no line here.
    auto* drag = new QDrag(this);
    drag->setMimeData(menu_place_mime_data(place_of(dragged), dragged->text()));
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

// A style sheet rule that depends on the property is not applied again just because its value
// changed; unpolish and polish make the style evaluate it anew.
void MealList::set_dropping(bool dropping) {
    setProperty("dropping", dropping);
    style()->unpolish(this);
    style()->polish(this);
}

void MealList::dragEnterEvent(QDragEnterEvent* event) {
    if (!carries_something(event->mimeData())) {
        event->ignore();
        return;
    }
    set_dropping(true);
    event->acceptProposedAction();
}

void MealList::dragMoveEvent(QDragMoveEvent* event) {
    if (!carries_something(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void MealList::dragLeaveEvent(QDragLeaveEvent* event) {
    set_dropping(false);
    event->accept();
}

void MealList::dropEvent(QDropEvent* event) {
    set_dropping(false);
    const QMimeData* data = event->mimeData();
    const int index = drop_index(event->position().toPoint());
    // The place is tested first, so data that holds both kinds counts as a move within the menu
    // and not as a new recipe.
    if (const std::optional<std::int64_t> entry = dragged_menu_place(data)) {
        // Ranks count without the moved line: dropped below itself, it stays where it is.
        int rank = index;
        // With lines A, B, C, dropping A on the lower half of B gives index 2; A stands above
        // that, so the rank is 1 and the order becomes B, A, C. A place from another meal matches
        // no line here and keeps the index as its rank.
        for (int line = 0; line < count(); ++line) {
            if (place_of(item(line)) == *entry && line < index) --rank;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        emit place_dropped(*entry, rank);
        return;
    }
    if (const std::optional<std::int64_t> recipe = dragged_recipe(data)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit recipe_dropped(*recipe, index);
        return;
    }
    event->ignore();
}

}  // namespace cuivrelle
