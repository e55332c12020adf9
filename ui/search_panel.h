#pragma once
// The search panel on the left of the window: the search field, the country and family filters,
// the wanted quantity, the panel's buttons and the results list. It keeps the rows it shows and
// tells the window, by its signals, what the cook asked for; the window runs the search and
// decides what the sheets show.

#include <QFrame>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "notebook/notebook_search.h"
#include "recipes/recipe_db.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;

namespace cuivrelle {

class ResultsModel;

class SearchPanel : public QFrame {
    Q_OBJECT

public:
    explicit SearchPanel(QWidget* parent = nullptr);

    // The search as the cook set it: the field's text without white space at its ends, and the
    // filters' choices.
    std::string query() const;
    std::string country() const;
    std::string category() const;
    // "Favoris seulement" and the order chosen under the filters (the score's by default).
    NotebookFilter notebook_filter() const;
    // The field's text exactly as typed.
    QString typed_text() const;
    // Puts a text into the search field, without searching.
    void set_query(const QString& text);
    // Both filters back to every country and every family, without searching.
    void show_all_countries_and_families();
    // The country filter's values ("Tous" first), the choice kept when it is still among them,
    // else "Tous"; without searching.
    void set_countries(const std::vector<std::string>& countries);

    // The wanted-quantity field's text as typed; set_quantity_text replaces it, without a signal.
    std::string quantity_text() const;
    void set_quantity_text(const std::string& text);
    // The short message beside the wanted-quantity field (a text it does not understand), the
    // field marked while there is one; an empty text takes both away.
    void show_quantity_message(const QString& text);
    QString quantity_message() const;

    // Replaces the results; the first line is selected and shown at the top, without row_chosen.
    void show_rows(std::vector<ResultRow> rows);
    // No results, no selected line, without row_chosen.
    void clear_rows();
    // The same, handing back the rows it held, for the next search to write over.
    std::vector<ResultRow> take_rows();
    const std::vector<ResultRow>& rows() const { return rows_; }
    // The row of the selected line, or none while no line is selected.
    const ResultRow* chosen_row() const;
    // The line of the row with that key, or -1.
    int line_of(std::int64_t id) const;
    // Selects that line as the cook would: row_chosen follows when the selection changes.
    void choose_line(int line);
    void scroll_to_line(int line);

    // Ctrl+F: the search field has the focus, its text selected. True when there are results and
    // the list took the focus (focus_results).
    void focus_search();
    bool focus_results();
    // Asks for a search, as a key release in the search field does.
    void request_search();

    // The fields whose keys the window's keyboard paths watch.
    QLineEdit* search_field() const { return search_var_; }
    QLineEdit* quantity_field() const { return qty_entry_; }

signals:
    // A key released in the search field, a filter chosen, the search button.
    void search_requested();
    // The cook chose another line of the results.
    void row_chosen();
    // A key released in the wanted-quantity field, or the recalculation button.
    void quantity_changed();
    void export_requested();
    void photo_search_requested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<ResultRow> rows_;
    // The rows of the last list, once it is no longer shown: their strings are the room of the next.
    std::vector<ResultRow> spare_rows_;
    QLineEdit* search_var_ = nullptr;
    QComboBox* country_var_ = nullptr;
    QComboBox* category_var_ = nullptr;
    QCheckBox* favourites_only_ = nullptr;
    QComboBox* order_var_ = nullptr;
    QLineEdit* qty_entry_ = nullptr;
    QLabel* qty_unit_label_ = nullptr;
    QLabel* qty_message_ = nullptr;
    QListView* result_list_ = nullptr;
    ResultsModel* results_model_ = nullptr;
};

}  // namespace cuivrelle
