#include "ui/results_model.h"

#include "ui/text_pane.h"

namespace cuivrelle {

ResultsModel::ResultsModel(const std::vector<ResultRow>* rows, QObject* parent)
    : QAbstractListModel(parent), rows_(rows), count_(static_cast<int>(rows->size())) {}

void ResultsModel::reload() {
    beginResetModel();
    count_ = static_cast<int>(rows_->size());
    endResetModel();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count_) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (row >= rows_->size()) return {};
    // A gigantic line (a title of a megabyte) is shortened here: the view would measure it whole.
    return list_line_text(result_line((*rows_)[row]));
}

QString result_line(const ResultRow& row) {
    return QString::fromStdString(row.country) + QStringLiteral(" \u2022 ") +
           QString::fromStdString(row.title) + QStringLiteral("  [") + QString::fromStdString(row.category) +
           QLatin1Char(']');
}

ResultsView::ResultsView(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
}

void ResultsView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    emit selection_changed();
}

}  // namespace cuivrelle
