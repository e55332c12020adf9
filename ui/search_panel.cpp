/*
 * Builds the column of search fields, filters, buttons and results, and stands between those
 * widgets and the window. User actions leave as signals that carry no values; the receiver then
 * reads the fields through the getters and hands the result back through show_rows(). The list's
 * model reads rows_ directly, so each method that changes rows_ reloads the model before it
 * returns. Those methods block the list's signals, so that only a selection made outside them is
 * announced as a chosen row. Emptied lists keep their storage for the next search.
 */
#include "ui/search_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "desktop/theme.h"
#include "recipes/collection.h"
#include "sheets/selection.h"
#include "ui/results_behaviour.h"
#include "ui/results_delegate.h"
#include "ui/results_model.h"

namespace cuivrelle {

namespace {

QLabel* make_label(QWidget* parent, const QString& text, const char* colour, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setStyleSheet(QString("color: %1; background: #111827;").arg(colour));
    return label;
}

// Entries keep the order of `values`, so an entry's index is its position there. Callers count on
// this: index 0 is the choice that show_all_countries_and_families() goes back to, and
// notebook_filter() turns the index into an enum value.
QComboBox* make_choice(QWidget* parent, const std::vector<std::string>& values) {
    auto* box = new QComboBox(parent);
    box->setEditable(false);
    for (const std::string& v : values) box->addItem(QString::fromStdString(v));
    box->setCurrentIndex(0);
    return box;
}

}  // namespace

SearchPanel::SearchPanel(QWidget* parent) : QFrame(parent) {
    QFrame* panel = this;
    setObjectName("search_panel");
    setStyleSheet("QFrame#search_panel { background: #111827; }");

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(0);

    // Each widget with its gaps above and below; gaps of neighbours add up.
    int pending_gap = 0;
    // The gap below a widget is held back until the next one is added. The search field leaves 10
    // and the label after it asks for 8, so 18 pixels separate them. The gap below the last widget
    // is never laid out.
    const auto add = [&](QWidget* w, int above, int below, Qt::Alignment align = {}, int stretch = 0) {
        if (pending_gap + above > 0) layout->addSpacing(pending_gap + above);
        layout->addWidget(w, stretch, align);
        pending_gap = below;
    };
    const QFont section = ui_font(10, true);

    auto* title = make_label(panel, QStringLiteral("Recherche intelligente"), "#FBBF24", ui_font(15, true));
    title->setObjectName("panel_title");
    add(title, 0, 8, Qt::AlignLeft);

    auto* hint = new QLabel(
        QStringLiteral("Tape une recette : pain d'épices, caramel, croissant, pain, sablés, choucroute..."),
        panel);
    hint->setObjectName("panel_hint");
    hint->setStyleSheet("color: #CBD5E1; background: #111827;");
    hint->setWordWrap(true);
    hint->setFixedWidth(330);  // wrapped at 330 px, whatever the panel's width
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    add(hint, 0, 0);

    search_var_ = new QLineEdit(panel);
    search_var_->setObjectName("search_var");
    search_var_->setFont(ui_font(12));
    search_var_->setMaxLength(std::numeric_limits<int>::max());  // a long paste is searched whole
    // Key releases in this field reach eventFilter() below, which turns them into search requests.
    search_var_->installEventFilter(this);
    add(search_var_, 10, 10);

    add(make_label(panel, QStringLiteral("Pays de la recette"), "#93C5FD", section), 8, 0, Qt::AlignLeft);
    country_var_ = make_choice(panel, COUNTRIES);
    country_var_->setObjectName("country_var");
    add(country_var_, 5, 5);

    add(make_label(panel, QStringLiteral("Famille"), "#93C5FD", section), 8, 0, Qt::AlignLeft);
    category_var_ = make_choice(panel, CATEGORIES);
    category_var_->setObjectName("category_var");
    add(category_var_, 5, 5);

    // The cook's notebook: only the favourites, and the order of the results.
    auto* notebook_row = new QWidget(panel);
    notebook_row->setObjectName("notebook_filter_row");
    notebook_row->setStyleSheet(
        "QWidget#notebook_filter_row { background: #111827; }"
        "QCheckBox { color: #FBBF24; background: #111827; }"
        "QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid #FBBF24; "
        "background: #0F172A; }"
        "QCheckBox::indicator:checked { background: #F59E0B; }");
    auto* notebook_layout = new QHBoxLayout(notebook_row);
    notebook_layout->setContentsMargins(0, 0, 0, 0);
    favourites_only_ = new QCheckBox(QStringLiteral("★ Favoris seulement"), notebook_row);
    favourites_only_->setObjectName("favourites_only");
    notebook_layout->addWidget(favourites_only_, 0);
    notebook_layout->addSpacing(8);
    order_var_ = make_choice(notebook_row, result_order_names());
    order_var_->setObjectName("order_var");
    order_var_->setToolTip(QStringLiteral("Ordre des résultats"));
    notebook_layout->addWidget(order_var_, 1);
    add(notebook_row, 8, 5);

    add(make_label(panel, QStringLiteral("Quantité souhaitée"), "#93C5FD", section), 8, 0, Qt::AlignLeft);
    auto* qty_row = new QWidget(panel);
    qty_row->setObjectName("qty_row");
    qty_row->setStyleSheet("QWidget#qty_row { background: #111827; }");
    auto* qty_layout = new QHBoxLayout(qty_row);
    qty_layout->setContentsMargins(0, 0, 0, 0);
    qty_layout->setSpacing(0);
    qty_entry_ = new QLineEdit(qty_row);
    qty_entry_->setObjectName("qty_entry");
    qty_entry_->setFont(ui_font(12));  // the search field's font
    // Room for ten digits in the current font, plus 12 pixels, so the font has to be set before
    // this line.
    qty_entry_->setMinimumWidth(qty_entry_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10 + 12);
    qty_entry_->setMaxLength(std::numeric_limits<int>::max());
    qty_entry_->installEventFilter(this);
    qty_layout->addWidget(qty_entry_, 1);
    qty_layout->addSpacing(8);
    qty_unit_label_ = new QLabel(QStringLiteral("base"), qty_row);
    qty_unit_label_->setObjectName("qty_unit_label");
    qty_unit_label_->setStyleSheet("color: #CBD5E1; background: #111827;");
    qty_layout->addWidget(qty_unit_label_, 0);
    add(qty_row, 5, 0);
    // Always in its place, empty while the field is understood: the buttons below do not move as
    // the cook types.
    qty_message_ = new QLabel(panel);
    qty_message_->setObjectName("qty_message");
    qty_message_->setStyleSheet("color: #FCA5A5; background: #111827;");
    qty_message_->setFont(ui_font(9, true));
    qty_message_->setWordWrap(true);
    // An empty label would otherwise ask for less height than one with text. One line is reserved;
    // a message that wraps onto a second line still grows the label.
    qty_message_->setMinimumHeight(qty_message_->fontMetrics().height());
    add(qty_message_, 2, 5);

    const auto make_button = [&](const QString& text, const char* name) {
        auto* button = new QPushButton(text, panel);
        button->setObjectName(name);
        return button;
    };
    QPushButton* recalc = make_button(QStringLiteral("\U0001F501 Recalculer quantités"), "recalc_button");
    add(recalc, 4, 4);
    QPushButton* search = make_button(QStringLiteral("\U0001F50E Rechercher"), "search_button");
    add(search, 8, 4);
    QPushButton* export_button = make_button(QStringLiteral("\U0001F4C4 Exporter PDF"), "export_button");
    add(export_button, 4, 4);
    QPushButton* photo =
        make_button(QStringLiteral("\U0001F4F8 Photo libre pour cette recette"), "photo_button");
    add(photo, 4, 4);

    add(make_label(panel, QStringLiteral("Résultats"), "#FBBF24", ui_font(13, true)), 16, 4, Qt::AlignLeft);

    auto* view = new ResultsView(panel);
    // The model keeps the address of rows_, so rows_ may be assigned or moved from, but each such
    // change needs a reload().
    results_model_ = new ResultsModel(&rows_, view);
    view->setModel(results_model_);
    view->setItemDelegate(new ResultLineDelegate(view));
    result_list_ = view;
    result_list_->setObjectName("result_list");
    // With at most one line selected, chosen_row() can take the first selected index as the
    // choice.
    result_list_->setSelectionMode(QAbstractItemView::SingleSelection);
    result_list_->setFont(ui_font(10));
    // A bar that is always there keeps the width of the lines the same for short and long results,
    // so the layouts the delegate keeps for that width stay usable.
    result_list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    result_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A line dragged out of the list carries its recipe (into the week's menu).
    result_list_->setDragEnabled(true);
    result_list_->setDragDropMode(QAbstractItemView::DragOnly);
    result_list_->setDefaultDropAction(Qt::CopyAction);
    // Only selected items get a colour of their own. ResultLineDelegate draws the others itself in
    // the palette's text colour, so a rule colouring unselected items would not show in the lines
    // it draws.
    result_list_->setStyleSheet(
        "QListView { background: #0F172A; color: #E5E7EB; outline: 0; border: 0px; }"
        "QListView::item:selected { background: #F59E0B; color: #111827; }"
        "QListView::item:selected:!active { background: #F59E0B; color: #111827; }");
    // The list is the only widget added with a stretch, so it takes the height the others leave.
    add(result_list_, 0, 0, {}, 1);

    // activated comes only from the user's own choice, even of the entry already shown. Setting an
    // index from code, as show_all_countries_and_families() does, starts no search.
    connect(country_var_, &QComboBox::activated, this, &SearchPanel::search_requested);
    connect(category_var_, &QComboBox::activated, this, &SearchPanel::search_requested);
    connect(favourites_only_, &QCheckBox::toggled, this, &SearchPanel::search_requested);
    connect(order_var_, &QComboBox::activated, this, &SearchPanel::search_requested);
    // The button sends the same signal as a key released in the quantity field, so both take one
    // path.
    connect(recalc, &QPushButton::clicked, this, &SearchPanel::quantity_changed);
    connect(search, &QPushButton::clicked, this, &SearchPanel::search_requested);
    connect(export_button, &QPushButton::clicked, this, &SearchPanel::export_requested);
    connect(photo, &QPushButton::clicked, this, &SearchPanel::photo_search_requested);
    connect(view, &ResultsView::selection_changed, this, &SearchPanel::row_chosen);
    // Made after setModel(), because that call gives the view a new selection model, and the
    // behaviour works through the view's selection model.
    new ResultsBehaviour(result_list_);
}

std::string SearchPanel::query() const {
    return trim_unicode_space(search_var_->text().toStdString());
}
std::string SearchPanel::country() const {
    return country_var_->currentText().toStdString();
}
std::string SearchPanel::category() const {
    return category_var_->currentText().toStdString();
}
NotebookFilter SearchPanel::notebook_filter() const {
    // The order names must be listed in the order of ResultOrder's values, since the index is cast
    // straight to it. An index of -1, meaning no entry is current, counts as 0.
    return {favourites_only_->isChecked(), static_cast<ResultOrder>(std::max(0, order_var_->currentIndex()))};
}
QString SearchPanel::typed_text() const {
    return search_var_->text();
}
void SearchPanel::set_query(const QString& text) {
    // Starts no search, since searches follow key releases and not text changes; a caller that
    // wants one uses request_search().
    search_var_->setText(text);
}

void SearchPanel::show_all_countries_and_families() {
    country_var_->setCurrentIndex(0);
    category_var_->setCurrentIndex(0);
}

void SearchPanel::set_countries(const std::vector<std::string>& countries) {
    QStringList values;
    for (const std::string& c : countries) values << QString::fromStdString(c);
    QStringList shown;
    for (int i = 0; i < country_var_->count(); ++i) shown << country_var_->itemText(i);
    // An unchanged list is left alone, which spares rebuilding the box.
    if (values == shown) return;
    // The choice is remembered by its text, because its index may differ in the new list. If the
    // text is gone, findText() gives -1 and the first entry is chosen instead. The blocker keeps
    // listeners from seeing the steps in between.
    const QString chosen = country_var_->currentText();
    const QSignalBlocker blocker(country_var_);
    country_var_->clear();
    country_var_->addItems(values);
    country_var_->setCurrentIndex(std::max(0, country_var_->findText(chosen)));
}

std::string SearchPanel::quantity_text() const {
    return qty_entry_->text().toStdString();
}
void SearchPanel::set_quantity_text(const std::string& text) {
    qty_entry_->setText(QString::fromStdString(text));
}

void SearchPanel::show_quantity_message(const QString& text) {
    // The label's text is also the record of the state shown. The same message again returns here,
    // so the style sheet is not set anew at each key.
    if (qty_message_->text() == text) return;
    qty_message_->setText(text);
    // An empty message takes away the red border and the tooltip together with the text.
    qty_entry_->setStyleSheet(
        text.isEmpty() ? QString() : QStringLiteral("QLineEdit#qty_entry { border: 2px solid #F87171; }"));
    qty_entry_->setToolTip(text);
}
QString SearchPanel::quantity_message() const {
    return qty_message_->text();
}

void SearchPanel::show_rows(std::vector<ResultRow> rows) {
    // Selecting line 0 from here must not render it a second time through the selection signal.
    const QSignalBlocker blocker(result_list_);
    rows_ = std::move(rows);
    // Must follow the assignment at once: until the reset, the model still answers with the count
    // of the old rows.
    results_model_->reload();
    // Laid out now, before a line is chosen: the layout asks of every line whether it is hidden, which
    // costs a lookup among the model's kept indexes once the selection holds one.
    result_list_->doItemsLayout();
    if (!rows_.empty()) {
        result_list_->setCurrentIndex(results_model_->index(0, 0));
        result_list_->scrollToTop();
    }
}

std::vector<ResultRow> SearchPanel::take_rows() {
    const QSignalBlocker blocker(result_list_);
    // Hands over the shown rows, or the set kept by clear_rows() when none are shown, so that the
    // caller can reuse their storage. The vector may still hold the old results and has to be
    // overwritten.
    std::vector<ResultRow> rows = std::move(rows_.empty() ? spare_rows_ : rows_);
    // A vector that was moved from has no specified content, so both are cleared before the model
    // counts the rows again.
    rows_.clear();
    spare_rows_.clear();
    results_model_->reload();
    return rows;
}

void SearchPanel::clear_rows() {
    const QSignalBlocker blocker(result_list_);
    // Kept for the next search to write over, as the rows of a list shown are.
    if (!rows_.empty()) spare_rows_ = std::move(rows_);
    rows_.clear();
    results_model_->reload();
}

// The pointer leads into rows_ and is valid only until show_rows(), take_rows() or clear_rows() is
// next called. It is null when no line is selected.
const ResultRow* SearchPanel::chosen_row() const {
    const QModelIndexList selected = result_list_->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || rows_.empty()) return nullptr;
    const int line = selected.first().row();
    if (line < 0 || static_cast<std::size_t>(line) >= rows_.size()) return nullptr;
    return &rows_[static_cast<std::size_t>(line)];
}

int SearchPanel::line_of(std::int64_t id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // A row without an id equals no number and is passed over. The first match wins, and -1
        // means that no row has this id.
        if (rows_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

void SearchPanel::choose_line(int line) {
    // The list's signals are not blocked here, unlike in show_rows(), so a change of selection is
    // announced through row_chosen.
    result_list_->setCurrentIndex(results_model_->index(line, 0));
}

void SearchPanel::scroll_to_line(int line) {
    // A line of -1, as line_of() returns for an unknown id, gives an invalid index, and the list
    // does not scroll.
    result_list_->scrollTo(results_model_->index(line, 0));
}

void SearchPanel::focus_search() {
    search_var_->setFocus(Qt::ShortcutFocusReason);
    // With the whole text selected, the next key typed replaces the old query.
    search_var_->selectAll();
}

bool SearchPanel::focus_results() {
    // With no lines the focus stays where it was, and the caller learns it from the result.
    if (results_model_->rowCount() == 0) return false;
    result_list_->setFocus(Qt::OtherFocusReason);
    return true;
}

void SearchPanel::request_search() {
    emit search_requested();
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event) {
    // The release comes after the press has changed the text, so listeners read the new content.
    // Any key counts, including those that change nothing, such as the arrows.
    if (event->type() == QEvent::KeyRelease) {
        if (watched == search_var_) emit search_requested();
        if (watched == qty_entry_) emit quantity_changed();
    }
    // The base class returns false, so the field still handles the event itself.
    return QFrame::eventFilter(watched, event);
}

}  // namespace cuivrelle
