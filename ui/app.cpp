#include "ui/app.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "editor/recipe_editor.h"
#include "photos/picture_canvas.h"
#include "ui/text_pane.h"
#include "ui/results_model.h"
#include "ui/theme.h"
#include "ui/window_behaviour.h"

namespace cuivrelle {

QString welcome_text() {
    return QStringLiteral(
        "Bienvenue dans Cuivrelle\n"
        "\n"
        "Recherchez une recette dans la barre de recherche intelligente.\n"
        "\n"
        "Exemples :\n"
        "\u2022 Poulet basquaise\n"
        "\u2022 Crème pâtissière\n"
        "\u2022 Pizza napolitaine\n"
        "\u2022 Sauce béarnaise\n"
        "\u2022 Tajine d'agneau\n"
        "\u2022 Flan pâtissier\n"
        "\n"
        "Aucune recette n'est affichée par défaut : le logiciel attend votre recherche.");
}

App::App(std::unique_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {
    // 1. The window exists but is not shown. 2. Nothing else happens until the store is open.
    db = std::make_unique<RecipeDB>();
    recipe_editor = std::make_unique<RecipeEditor>(*this);

    install_font_fallbacks();
    setWindowTitle(QString::fromUtf8(APP_NAME) + " - " + QString::fromUtf8(COMPANY));
    resize(1450, 900);
    setMinimumSize(1100, 720);
    // A platform without a maximised state simply keeps 1450 x 900.
    setWindowState(windowState() | Qt::WindowMaximized);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor("#0B1220"));
    setPalette(palette);
    setAutoFillBackground(true);
    setup_style();
    create_ui();
    show_welcome_screen();
}

App::~App() = default;

void App::setup_style() {
    apply_base_theme();
    setStyleSheet(theme_style_sheet());
}

void App::create_ui() {
    create_menu();

    auto* central = new QWidget(this);
    central->setObjectName("central");
    central->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The header: two left-aligned lines.
    auto* header = new QWidget(central);
    header->setObjectName("header");
    header->setStyleSheet("QWidget#header, QWidget#header QLabel { background: #0B1220; }");
    auto* header_layout = new QVBoxLayout(header);
    header_layout->setContentsMargins(16, 12, 16, 5);
    header_layout->setSpacing(0);
    auto* product = new QLabel(QStringLiteral("\U0001F37D\uFE0F ") + QString::fromUtf8(APP_NAME), header);
    product->setObjectName("header_title");
    product->setFont(ui_font(24, true));
    product->setStyleSheet("color: #FBBF24; background: #0B1220;");
    auto* subtitle = new QLabel(QString::fromUtf8(COMPANY) +
                                    QStringLiteral("  \u2022  Cuisine, pâtisserie, boulangerie et techniques du monde"),
                                header);
    subtitle->setObjectName("header_subtitle");
    subtitle->setFont(ui_font(11, true));
    subtitle->setStyleSheet("color: #93C5FD; background: #0B1220;");
    header_layout->addWidget(product, 0, Qt::AlignLeft);
    header_layout->addWidget(subtitle, 0, Qt::AlignLeft);
    outer->addWidget(header);

    // The split layout: search panel (weight 1) and notebook (weight 4).
    auto* split_holder = new QWidget(central);
    auto* split_layout = new QHBoxLayout(split_holder);
    split_layout->setContentsMargins(14, 8, 14, 8);
    auto* split = new QSplitter(Qt::Horizontal, split_holder);
    split->setObjectName("split");
    split->setChildrenCollapsible(false);
    split_layout->addWidget(split);
    outer->addWidget(split_holder, 1);

    auto* left = new QFrame(split);
    left->setObjectName("panel_frame");
    auto* right = new QFrame(split);
    right->setObjectName("frame");
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);

    build_sidebar(left);

    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    notebook = new QTabWidget(right);
    notebook->setObjectName("notebook");
    notebook->setDocumentMode(false);
    right_layout->addWidget(notebook);
    const auto make_page = [this](const char* name) {
        auto* page = new QFrame(notebook);
        page->setObjectName(name);
        page->setStyleSheet(QString("QFrame#%1 { background: #0B1220; }").arg(name));
        return page;
    };
    tab_recipe = make_page("tab_recipe");
    tab_steps = make_page("tab_steps");
    tab_picture = make_page("tab_picture");
    tab_shop = make_page("tab_shop");
    notebook->addTab(tab_recipe, QStringLiteral("\U0001F4D6 Recette"));
    notebook->addTab(tab_steps, QStringLiteral("\U0001F468\u200D\U0001F373 Méthode détaillée"));
    notebook->addTab(tab_picture, QStringLiteral("\U0001F5BC\uFE0F Image représentative"));
    notebook->addTab(tab_shop, QStringLiteral("\U0001F6D2 Liste courses"));

    build_tabs();
    install_window_behaviour(*this, split);
    setCentralWidget(central);
}

void App::create_menu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("menu_bar");

    QMenu* project = bar->addMenu(QStringLiteral("&Projet"));
    project->setObjectName("menu_projet");
    QAction* new_recipe =
        project->addAction(QStringLiteral("Nouvelle recette…"), this, [this] { recipe_editor->new_recipe(); });
    new_recipe->setShortcut(QKeySequence::New);
    QAction* edit_recipe =
        project->addAction(QStringLiteral("Modifier la recette…"), this, [this] { recipe_editor->edit_recipe(); });
    edit_recipe->setShortcut(QKeySequence(Qt::Key_F2));
    project->addAction(QStringLiteral("Copier dans mes recettes…"), this, [this] { recipe_editor->copy_recipe(); });
    QAction* delete_recipe =
        project->addAction(QStringLiteral("Supprimer la recette…"), this, [this] { recipe_editor->delete_recipe(); });
    delete_recipe->setObjectName("delete_recipe_action");
    connect(project, &QMenu::aboutToShow, this,
            [this, delete_recipe] { delete_recipe->setEnabled(recipe_editor->current_is_own()); });
    project->addAction(QStringLiteral("Importer des recettes…"), this, [this] { recipe_editor->import_recipes(); });
    project->addAction(QStringLiteral("Exporter mes recettes…"), this, [this] { recipe_editor->export_recipes(); });
    project->addSeparator();
    project->addAction(QStringLiteral("Exporter la recette en PDF simple"), this, [this] { export_pdf_simple(); });
    QAction* print =
        project->addAction(QStringLiteral("Imprimer la recette…"), this, [this] { print_recipe(); });
    print->setObjectName("action_print");
    print->setShortcut(QKeySequence::Print);
    project->addAction(QStringLiteral("Aperçu avant impression…"), this, [this] { preview_recipe(); })
        ->setObjectName("action_print_preview");
    project->addSeparator();
    project->addAction(QStringLiteral("Quitter"), this, [this] { close(); });

    QMenu* view = bar->addMenu(QStringLiteral("&Affichage"));
    view->setObjectName("menu_affichage");
    view->addAction(QStringLiteral("Plein écran F11"), this, [this] { toggle_fullscreen(); });
    view->addAction(QStringLiteral("Quitter plein écran Échap"), this, [this] { leave_fullscreen(); });

    QMenu* photos = bar->addMenu(QStringLiteral("P&hotos"));
    photos->setObjectName("menu_photos");
    photos->addAction(QStringLiteral("Ouvrir le dossier des vraies photos"), this, [this] { open_photos_folder(); });
    photos->addAction(QStringLiteral("Chercher une photo libre sur Wikimedia"), this,
                      [this] { search_free_photo_web(); });
    photos->addAction(QStringLiteral("Afficher le nom de fichier attendu"), this,
                      [this] { show_expected_photo_name(); });
    photos->addAction(QStringLiteral("Choisir une photo pour cette recette\u2026"), this, [this] { choose_photo(); });

    // The keys act on the whole window, whichever of its widgets has the focus; the menu labels
    // only name them.
    auto* f11 = new QShortcut(QKeySequence(Qt::Key_F11), this);
    f11->setContext(Qt::WindowShortcut);
    connect(f11, &QShortcut::activated, this, [this] { toggle_fullscreen(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { leave_fullscreen(); });
}

void App::toggle_fullscreen() { setWindowState(windowState() ^ Qt::WindowFullScreen); }

void App::leave_fullscreen() {
    if (windowState() & Qt::WindowFullScreen) setWindowState(windowState() & ~Qt::WindowFullScreen);
}

QPlainTextEdit* App::make_text(QWidget* parent) {
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* container = new QWidget(parent);
    container->setObjectName("text_container");
    container->setStyleSheet("QWidget#text_container { background: #0B1220; }");
    layout->addWidget(container);
    auto* inner = new QHBoxLayout(container);
    inner->setContentsMargins(10, 10, 10, 10);
    auto* text = new QPlainTextEdit(container);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setFont(ui_font(12));
    text->setFrameShape(QFrame::NoFrame);
    text->setStyleSheet("QPlainTextEdit { background: #F8FAFC; color: #111827; }");
    text->document()->setDocumentMargin(16);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    inner->addWidget(text);
    return text;
}

void App::build_tabs() {
    recipe_text = make_text(tab_recipe);
    recipe_text->setObjectName("recipe_text");
    steps_text = make_text(tab_steps);
    steps_text->setObjectName("steps_text");
    shop_text = make_text(tab_shop);
    shop_text->setObjectName("shop_text");

    auto* page_layout = new QVBoxLayout(tab_picture);
    page_layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(tab_picture);
    frame->setObjectName("picture_frame");
    frame->setStyleSheet("QFrame#picture_frame { background: #111827; }");
    page_layout->addWidget(frame);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(20, 20, 20, 20);
    canvas = new PictureCanvas(frame);
    canvas->setObjectName("canvas");
    frame_layout->addWidget(canvas);
    connect(canvas, &PictureCanvas::resized, this, [this] { draw_picture(); });
    connect_picture_card();
}

void App::clear_tabs(const QString& msg) {
    for (QPlainTextEdit* pane : {recipe_text, steps_text, shop_text}) set_pane_text(pane, msg);
    draw_picture();
}

void App::show_welcome_screen() {
    rows.clear();
    current.reset();
    {
        const QSignalBlocker blocker(result_list);
        results_model->reload();
    }
    clear_tabs(welcome_text());
}

bool App::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        if (watched == search_var) search_recipes();
        if (watched == qty_entry) show_selected();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace cuivrelle
