/*
 * Builds two hidden Qt main windows with fixed contents, one with the full look and one with bare
 * widgets, for the caller to show and time. Each function hands its window out in a unique_ptr,
 * while the widgets inside belong to their Qt parents and are freed with it. No signal is
 * connected, so menus, fields and buttons are drawn but do nothing. A QApplication must exist
 * before either function is called, as for every Qt widget.
 */
#pragma once
// The yardstick of the start-up benchmarks: a bare Qt window that shows what the real one shows at
// its first frame, built from the same kinds of widgets with the same look, and nothing else. It has
// the menu bar with its three menus and their entries, the two header lines, the search panel (its
// labels, the search and quantity fields, the two choice boxes filled with the countries and
// families, the four buttons, an empty list view of uniform lines), the notebook of four tabs with
// the welcome text in its three text panes and an empty widget on the picture tab; the Fusion style,
// the window's style sheet, the per-widget style sheets, fonts, font stand-ins and palette, and the
// same texts, emoji included. It has no store, no model of results, no event filter, no French
// catalogue of Qt and no picture card.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStringListModel>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <memory>

#include "desktop/theme.h"
#include "recipes/collection.h"
#include "sheets/sheet_text.h"
#include "ui/app.h"

namespace cuivrelle::bench {

inline std::unique_ptr<QMainWindow> bare_window() {
    install_font_fallbacks();
    auto window = std::make_unique<QMainWindow>();
    window->resize(1450, 900);
    window->setMinimumSize(1100, 720);
    // The flag is added to the state already set and shows nothing yet: the caller's show() opens
    // the window maximized, and 1450 x 900 is the size it returns to when restored.
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    // This is a copy: the new colour reaches the window only through setPalette below.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor("#0B1220"));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    apply_base_theme();
    window->setStyleSheet(theme_style_sheet());

    QMenuBar* bar = window->menuBar();
    QMenu* project = bar->addMenu(QStringLiteral("&Projet"));
    // fromUtf8 counts on the compiler storing these literals as UTF-8; under another encoding the
    // accents and the "…" would come out wrong.
    for (const char* entry :
         {"Nouvelle recette…", "Modifier la recette…", "Copier dans mes recettes…", "Supprimer la recette…",
          "Importer des recettes…", "Exporter mes recettes…", "Exporter la recette en PDF simple",
          "Imprimer la recette…", "Aperçu avant impression…", "Quitter"}) {
        project->addAction(QString::fromUtf8(entry));
    }
    QMenu* view = bar->addMenu(QStringLiteral("&Affichage"));
    // The key name is only part of the label: no shortcut is set on the action.
    view->addAction(QStringLiteral("Plein écran F11"));
    view->addAction(QStringLiteral("Quitter plein écran Échap"));
    // The mnemonic is on the h because "&Projet" already uses Alt+P.
    QMenu* photos = bar->addMenu(QStringLiteral("P&hotos"));
    for (const char* entry :
         {"Ouvrir le dossier des vraies photos", "Chercher une photo libre sur Wikimedia",
          "Afficher le nom de fichier attendu", "Choisir une photo pour cette recette…"}) {
        photos->addAction(QString::fromUtf8(entry));
    }

    auto* central = new QWidget(window.get());
    central->setObjectName("central");
    central->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QWidget(central);
    header->setObjectName("header");
    // The "header" object name is what these selectors match; renaming it in one place only would
    // lose the background.
    header->setStyleSheet("QWidget#header, QWidget#header QLabel { background: #0B1220; }");
    auto* header_layout = new QVBoxLayout(header);
    header_layout->setContentsMargins(16, 12, 16, 5);
    auto* product = new QLabel(QStringLiteral("\U0001F37D\uFE0F ") + QString::fromUtf8(APP_NAME), header);
    product->setFont(ui_font(24, true));
    product->setStyleSheet("color: #FBBF24; background: #0B1220;");
    auto* subtitle =
        new QLabel(QString::fromUtf8(COMPANY) +
                       QStringLiteral("  \u2022  Cuisine, pâtisserie, boulangerie et techniques du monde"),
                   header);
    subtitle->setFont(ui_font(11, true));
    subtitle->setStyleSheet("color: #93C5FD; background: #0B1220;");
    header_layout->addWidget(product, 0, Qt::AlignLeft);
    header_layout->addWidget(subtitle, 0, Qt::AlignLeft);
    outer->addWidget(header);

    auto* split_holder = new QWidget(central);
    auto* split_layout = new QHBoxLayout(split_holder);
    split_layout->setContentsMargins(14, 8, 14, 8);
    auto* split = new QSplitter(Qt::Horizontal, split_holder);
    split_layout->addWidget(split);
    // With stretch 1 against the header's 0, the splitter area takes the extra height and the
    // header keeps its own.
    outer->addWidget(split_holder, 1);

    // A widget created with the splitter as parent becomes its next pane, so creation order
    // decides the sides: this frame is pane 0, and the later one pane 1.
    auto* left = new QFrame(split);
    left->setObjectName("panel_frame");
    auto* panel = new QFrame(left);
    (new QVBoxLayout(left))->addWidget(panel);
    panel->setObjectName("search_panel");
    panel->setStyleSheet("QFrame#search_panel { background: #111827; }");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 14, 14, 14);
    // Each call appends below what the panel already holds, so the order of calls is the order on
    // screen. The colour replaces %1: "#FBBF24" gives "color: #FBBF24; background: #111827;".
    const auto label = [&](const QString& text, const char* colour, const QFont& font) {
        auto* l = new QLabel(text, panel);
        l->setFont(font);
        l->setStyleSheet(QString("color: %1; background: #111827;").arg(colour));
        layout->addWidget(l, 0, Qt::AlignLeft);
    };
    // The first value added becomes the selected one; an empty list would leave the box blank.
    const auto choice = [&](const std::vector<std::string>& values) {
        auto* box = new QComboBox(panel);
        for (const std::string& v : values) box->addItem(QString::fromStdString(v));
        layout->addWidget(box);
    };
    label(QStringLiteral("Recherche intelligente"), "#FBBF24", ui_font(15, true));
    auto* hint = new QLabel(
        QStringLiteral("Tape une recette : pain d'épices, caramel, croissant, pain, sablés, choucroute..."),
        panel);
    hint->setStyleSheet("color: #CBD5E1; background: #111827;");
    hint->setWordWrap(true);
    // A wrapped label's height follows from its width, so the fixed width settles its line breaks.
    // With the side margins, the panel's layout asks for at least 330 + 14 + 14 = 358 pixels.
    hint->setFixedWidth(330);
    layout->addWidget(hint);
    auto* search = new QLineEdit(panel);
    search->setFont(ui_font(12));
    layout->addWidget(search);
    label(QStringLiteral("Pays de la recette"), "#93C5FD", ui_font(10, true));
    choice(COUNTRIES);
    label(QStringLiteral("Famille"), "#93C5FD", ui_font(10, true));
    choice(CATEGORIES);
    label(QStringLiteral("Quantité souhaitée"), "#93C5FD", ui_font(10, true));
    auto* qty_row = new QWidget(panel);
    auto* qty_layout = new QHBoxLayout(qty_row);
    // Without margins of its own, the row lines up with the fields above it.
    qty_layout->setContentsMargins(0, 0, 0, 0);
    auto* qty = new QLineEdit(qty_row);
    qty->setFont(ui_font(12));
    qty_layout->addWidget(qty, 1);
    auto* unit = new QLabel(QStringLiteral("base"), qty_row);
    unit->setStyleSheet("color: #CBD5E1; background: #111827;");
    qty_layout->addWidget(unit);
    layout->addWidget(qty_row);
    for (const char* text : {"\U0001F501 Recalculer quantités", "\U0001F50E Rechercher",
                             "\U0001F4C4 Exporter PDF", "\U0001F4F8 Photo libre pour cette recette"}) {
        layout->addWidget(new QPushButton(QString::fromUtf8(text), panel));
    }
    label(QStringLiteral("Résultats"), "#FBBF24", ui_font(13, true));
    auto* list = new QListView(panel);
    // setModel does not take ownership; the list is made the model's parent so that both are freed
    // together.
    list->setModel(new QStringListModel(list));
    list->setUniformItemSizes(true);
    list->setFont(ui_font(10));
    // The bar is drawn even though the list is empty, so its painting counts in the first frame.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setStyleSheet(
        "QListView { background: #0F172A; color: #E5E7EB; outline: 0; border: 0px; }"
        "QListView::item:selected { background: #F59E0B; color: #111827; }"
        "QListView::item:selected:!active { background: #F59E0B; color: #111827; }");
    // The only stretch in this column: the list takes the height the other widgets leave.
    layout->addWidget(list, 1);

    auto* right = new QFrame(split);
    right->setObjectName("frame");
    // The numbers are pane indexes. Qt weighs the factors with each pane's initial size, so 1 to 4
    // is not an exact ratio of widths.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    auto* notebook = new QTabWidget(right);
    notebook->setObjectName("notebook");
    (new QVBoxLayout(right))->addWidget(notebook);
    // Builds one tab with its own editor and document, so the welcome text is produced and set
    // anew at each call. Tabs stand in the order they are added, and the first one added is in
    // front.
    const auto text_page = [&](const QString& tab) {
        auto* page = new QFrame(notebook);
        auto* page_layout = new QVBoxLayout(page);
        page_layout->setContentsMargins(10, 10, 10, 10);
        auto* text = new QPlainTextEdit(page);
        text->setFont(ui_font(12));
        text->setFrameShape(QFrame::NoFrame);
        text->setStyleSheet("QPlainTextEdit { background: #F8FAFC; color: #111827; }");
        text->document()->setDocumentMargin(16);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setPlainText(QString::fromStdString(welcome_text()));
        page_layout->addWidget(text);
        notebook->addTab(page, tab);
    };
    text_page(QStringLiteral("\U0001F4D6 Recette"));
    // U+200D joins the man and the pan into a single cook emoji; without it two pictures would
    // show.
    text_page(QStringLiteral("\U0001F468\u200D\U0001F373 Méthode détaillée"));
    // Added between the text pages so that the picture tab gets index 2.
    notebook->addTab(new QWidget(notebook), QStringLiteral("\U0001F5BC\uFE0F Image représentative"));
    text_page(QStringLiteral("\U0001F6D2 Liste courses"));
    // The window takes ownership of the central widget and fits it below the menu bar.
    window->setCentralWidget(central);
    return window;
}

// A plainer yardstick: the main kinds of widgets, with no style sheet, no fonts of the window's own,
// no emoji and no menus.
inline std::unique_ptr<QMainWindow> plain_window() {
    auto window = std::make_unique<QMainWindow>();
    window->resize(1450, 900);
    auto* split = new QSplitter(window.get());
    window->setCentralWidget(split);
    // Both panes join the splitter through their parent, this one first and the tabs second.
    auto* left = new QFrame(split);
    auto* layout = new QVBoxLayout(left);
    layout->addWidget(new QLabel("Recherche intelligente", left));
    layout->addWidget(new QLabel("Tape une recette", left));
    layout->addWidget(new QLineEdit(left));
    for (int k = 0; k < 2; ++k) {
        layout->addWidget(new QLabel("Filtre", left));
        auto* box = new QComboBox(left);
        box->addItems({"Tous", "France", "Italie"});
        layout->addWidget(box);
    }
    layout->addWidget(new QLineEdit(left));
    for (int k = 0; k < 4; ++k) layout->addWidget(new QPushButton("Bouton", left));
    auto* list = new QListView(left);
    list->setModel(new QStringListModel(list));
    list->setUniformItemSizes(true);
    layout->addWidget(list, 1);
    auto* tabs = new QTabWidget(split);
    for (int k = 0; k < 3; ++k) {
        auto* text = new QPlainTextEdit(tabs);
        text->setPlainText("Bienvenue");
        tabs->addTab(text, "Onglet");
    }
    // The three text tabs have indexes 0 to 2; inserting at 2 pushes the last to 3, which gives
    // text, text, image, text as in bare_window.
    tabs->insertTab(2, new QWidget(tabs), "Image");
    // 290 + 1160 = 1450, the window's width, shared 1 to 4. When the real width differs, as with
    // the splitter's handle, Qt scales the sizes by these weights.
    split->setSizes({290, 1160});
    return window;
}

}  // namespace cuivrelle::bench
