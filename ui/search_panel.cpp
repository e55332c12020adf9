// The search panel on the left of the window and the search it runs on every key release.
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "recipes/collection.h"
#include "ui/app.h"
#include "ui/results_model.h"
#include "sheets/sheet_text.h"
#include "ui/theme.h"

namespace cuivrelle {

namespace {

QLabel* make_label(QWidget* parent, const QString& text, const char* colour, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setStyleSheet(QString("color: %1; background: #111827;").arg(colour));
    return label;
}

QComboBox* make_choice(QWidget* parent, const std::vector<std::string>& values) {
    auto* box = new QComboBox(parent);
    box->setEditable(false);
    for (const std::string& v : values) box->addItem(QString::fromStdString(v));
    box->setCurrentIndex(0);
    return box;
}

// Unicode white space at both ends (QString::trimmed knows only part of it).
QString trimmed_unicode(const QString& text) {
    const auto is_space = [](char32_t c) {
        return QChar::isSpace(c) || c == 0x1680 || c == 0x180E || c == 0x2028 || c == 0x2029 || c == 0x85;
    };
    const std::u32string s = text.toStdU32String();
    std::size_t start = 0, end = s.size();
    while (start < end && is_space(s[start])) ++start;
    while (end > start && is_space(s[end - 1])) --end;
    return QString::fromStdU32String(s.substr(start, end - start));
}

}  // namespace

void App::build_sidebar(QWidget* parent) {
    auto* frame_layout = new QVBoxLayout(parent);
    frame_layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(parent);
    panel->setObjectName("search_panel");
    panel->setStyleSheet("QFrame#search_panel { background: #111827; }");
    frame_layout->addWidget(panel);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(0);

    // Each widget with its gaps above and below; gaps of neighbours add up.
    int pending_gap = 0;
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
        QStringLiteral("Tape une recette : pain d'épices, caramel, croissant, pain, sablés, choucroute..."), panel);
    hint->setObjectName("panel_hint");
    hint->setStyleSheet("color: #CBD5E1; background: #111827;");
    hint->setWordWrap(true);
    hint->setFixedWidth(330);  // wrapped at 330 px, whatever the panel's width
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    add(hint, 0, 0);

    search_var = new QLineEdit(panel);
    search_var->setObjectName("search_var");
    search_var->setFont(ui_font(12));
    search_var->setMaxLength(std::numeric_limits<int>::max());  // a long paste is searched whole
    search_var->installEventFilter(this);
    add(search_var, 10, 10);

    add(make_label(panel, QStringLiteral("Pays de la recette"), "#93C5FD", section), 8, 0, Qt::AlignLeft);
    country_var = make_choice(panel, COUNTRIES);
    country_var->setObjectName("country_var");
    add(country_var, 5, 5);

    add(make_label(panel, QStringLiteral("Famille"), "#93C5FD", section), 8, 0, Qt::AlignLeft);
    category_var = make_choice(panel, CATEGORIES);
    category_var->setObjectName("category_var");
    add(category_var, 5, 5);

    add(make_label(panel, QStringLiteral("Quantité souhaitée"), "#93C5FD", section), 8, 0, Qt::AlignLeft);
    auto* qty_row = new QWidget(panel);
    qty_row->setObjectName("qty_row");
    qty_row->setStyleSheet("QWidget#qty_row { background: #111827; }");
    auto* qty_layout = new QHBoxLayout(qty_row);
    qty_layout->setContentsMargins(0, 0, 0, 0);
    qty_layout->setSpacing(0);
    qty_entry = new QLineEdit(qty_row);
    qty_entry->setObjectName("qty_entry");
    qty_entry->setFont(ui_font(12));  // the search field's font
    qty_entry->setMinimumWidth(qty_entry->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10 + 12);
    qty_entry->setMaxLength(std::numeric_limits<int>::max());
    qty_entry->installEventFilter(this);
    qty_var = qty_entry;
    qty_layout->addWidget(qty_entry, 1);
    qty_layout->addSpacing(8);
    qty_unit_label = new QLabel(QStringLiteral("base"), qty_row);
    qty_unit_label->setObjectName("qty_unit_label");
    qty_unit_label->setStyleSheet("color: #CBD5E1; background: #111827;");
    qty_layout->addWidget(qty_unit_label, 0);
    add(qty_row, 5, 5);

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
    QPushButton* photo = make_button(QStringLiteral("\U0001F4F8 Photo libre pour cette recette"), "photo_button");
    add(photo, 4, 4);

    add(make_label(panel, QStringLiteral("Résultats"), "#FBBF24", ui_font(13, true)), 16, 4, Qt::AlignLeft);

    auto* view = new ResultsView(panel);
    results_model = new ResultsModel(&rows, view);
    view->setModel(results_model);
    result_list = view;
    result_list->setObjectName("result_list");
    result_list->setSelectionMode(QAbstractItemView::SingleSelection);
    result_list->setFont(ui_font(10));
    result_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    result_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    result_list->setStyleSheet(
        "QListView { background: #0F172A; color: #E5E7EB; outline: 0; border: 0px; }"
        "QListView::item:selected { background: #F59E0B; color: #111827; }"
        "QListView::item:selected:!active { background: #F59E0B; color: #111827; }");
    add(result_list, 0, 0, {}, 1);

    connect(country_var, &QComboBox::activated, this, [this] { search_recipes(); });
    connect(category_var, &QComboBox::activated, this, [this] { search_recipes(); });
    connect(recalc, &QPushButton::clicked, this, [this] { show_selected(); });
    connect(search, &QPushButton::clicked, this, [this] { search_recipes(); });
    connect(export_button, &QPushButton::clicked, this, [this] { export_pdf_simple(); });
    connect(photo, &QPushButton::clicked, this, [this] { search_free_photo_web(); });
    connect(view, &ResultsView::selection_changed, this, [this] { show_selected(); });
}

void App::search_recipes() {
    const QString query = trimmed_unicode(search_var->text());
    const QString country = country_var->currentText();
    const QString category = category_var->currentText();

    {
        const QSignalBlocker blocker(result_list);
        rows.clear();
        results_model->reload();
    }
    if (query.isEmpty() && country == QLatin1String("Tous") && category == QLatin1String("Toutes")) {
        show_welcome_screen();
        return;
    }

    try {
        rows = db->search_rows(query.toStdString(), country.toStdString(), category.toStdString());
    } catch (const std::exception& e) {
        // A failed read (the file damaged or locked by another program) ends this search with the
        // list emptied; an exception must not cross the event loop, so the window stays open and
        // the next key release searches again.
        show_store_read_failure(e);
        return;
    }
    {
        // Selecting line 0 from here must not render it a second time through the selection signal.
        const QSignalBlocker blocker(result_list);
        results_model->reload();
        if (!rows.empty()) {
            result_list->setCurrentIndex(results_model->index(0, 0));
            result_list->scrollToTop();
        }
    }
    if (!rows.empty()) {
        show_selected();
    } else {
        current.reset();
        clear_tabs(QStringLiteral("Aucune recette trouvée. Essaie un autre pays ou un autre mot-clé."));
    }
}

}  // namespace cuivrelle
