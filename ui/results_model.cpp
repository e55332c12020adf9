/*
 * Shows the owner's vector of result rows to Qt as lines of text, and lets a line be dragged as
 * its recipe. The model copies no rows: it keeps a pointer to the vector and the row count taken
 * at the last reload(), and reads a row only when it lies within both the count and the vector.
 * The owner therefore changes the vector first and calls reload() next. The view turns Qt's
 * selection callback into a signal of its own.
 */
#include "ui/results_model.h"

#include "planner/recipe_drag.h"
#include "ui/text_pane.h"

namespace cuivrelle {

ResultsModel::ResultsModel(const std::vector<ResultRow>* rows, QObject* parent)
    : QAbstractListModel(parent), rows_(rows), count_(static_cast<int>(rows->size())) {}

void ResultsModel::reload() {
    // The count changes inside the reset, so views drop their old indexes and ask for the new
    // count only afterwards.
    beginResetModel();
    count_ = static_cast<int>(rows_->size());
    endResetModel();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    // A line has no children; only the invalid root index has rows under it.
    return parent.isValid() ? 0 : count_;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count_) return {};
    const auto row = static_cast<std::size_t>(index.row());
    // The vector may have shrunk since the last reload: with a count of 10 and 3 rows left, row 5
    // passes the test above and stops here.
    if (row >= rows_->size()) return {};
    // A gigantic line (a title of a megabyte) is shortened here: the view would measure it whole.
    return list_line_text(result_line((*rows_)[row]));
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    // A row without an id has no recipe key to carry, so its line can be selected but not dragged.
    if (index.isValid() && index.row() < count_ && static_cast<std::size_t>(index.row()) < rows_->size() &&
        (*rows_)[static_cast<std::size_t>(index.row())].id) {
        flags |= Qt::ItemIsDragEnabled;
    }
    return flags;
}

QStringList ResultsModel::mimeTypes() const {
    return {QString::fromLatin1(RECIPE_MIME_TYPE), QStringLiteral("text/plain")};
}

QMimeData* ResultsModel::mimeData(const QModelIndexList& indexes) const {
    // Only the first usable line is carried. With none, the null result makes the view start no
    // drag.
    for (const QModelIndex& index : indexes) {
        if (!index.isValid() || index.row() >= count_) continue;
        const auto line = static_cast<std::size_t>(index.row());
        if (line >= rows_->size() || !(*rows_)[line].id) continue;
        return recipe_mime_data(*(*rows_)[line].id, QString::fromStdString((*rows_)[line].title));
    }
    return nullptr;
}

QString result_line(const ResultRow& row) {
    // A row without a country starts with its title, and one without a family ends with it.
    const QString country = QString::fromStdString(row.country);
    // "France", "Pain" and "Dessert" give "France • Pain  [Dessert]". Trimming only decides
    // whether a part is blank; the part itself goes in as it stands.
    QString line = country.trimmed().isEmpty() ? QString() : country + QStringLiteral(" \u2022 ");
    line += QString::fromStdString(row.title);
    const QString category = QString::fromStdString(row.category);
    if (!category.trimmed().isEmpty()) line += QStringLiteral("  [") + category + QLatin1Char(']');
    return line;
}

ResultsView::ResultsView(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
}

void ResultsView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // The selection model calls this even while the view's signals are blocked, so the base class
    // still repaints the lines and only the signal below is silenced.
    QListView::selectionChanged(selected, deselected);
    emit selection_changed();
}

}  // namespace cuivrelle
