#pragma once
// The results list: a model that shows the window's result rows as lines, country • title  [family],
// and the list view that shows them, every line of one height so that a refill of 10,000 lines
// measures none of them.

#include <QAbstractListModel>
#include <QListView>
#include <vector>

#include "recipes/recipe_db.h"

namespace cuivrelle {

class ResultsModel : public QAbstractListModel {
    Q_OBJECT

public:
    // `rows` is the window's list of results; it must outlive the model.
    explicit ResultsModel(const std::vector<ResultRow>* rows, QObject* parent = nullptr);

    // Takes up the rows as they are now: every line is new, no line is selected.
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A line is carried by drag and drop as its recipe (its row key and title), into the week's menu.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    const std::vector<ResultRow>* rows_;
    int count_ = 0;  // the rows at the last reload: the view never sees a line that is not there
};

// The line of a result: the country, " • ", the title, "  [", the family, "]".
QString result_line(const ResultRow& row);

// A list view whose own signal tells that the selection changed, so that blocking the view's
// signals keeps a selection made by the program from rendering a second time.
class ResultsView : public QListView {
    Q_OBJECT

public:
    explicit ResultsView(QWidget* parent = nullptr);

signals:
    void selection_changed();

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};

}  // namespace cuivrelle
