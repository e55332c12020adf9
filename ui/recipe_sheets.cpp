/*
 * Builds the tabs that show a recipe as three read-only text panes and a picture card, and
 * switches them between a recipe and a plain message. show_recipe renders the selection's recipe
 * at its scaling into the panes, hands the card its input, enables the two action buttons and
 * keeps a copy of the recipe and scaling. show_message puts one text in the panes, gives the card
 * an empty input and disables the buttons. The recipe pane's menu checks the clicked line against
 * the kept copy. Button clicks, dropped photos and the extra menu entry leave as signals for the
 * owner to act on.
 */
#include "ui/recipe_sheets.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include "desktop/theme.h"
#include "photos/picture_canvas.h"
#include "photos/picture_card_view.h"
#include "sheets/selection.h"
#include "sheets/sheet_text.h"
#include "ui/text_pane.h"

namespace cuivrelle {

namespace {

// Gives the page a vertical layout holding a dark container with the pane inside it. The
// constructor and put_under_recipe cast the page's layout back to QVBoxLayout and append rows
// below the text, so the layout set here must stay of that type.
QPlainTextEdit* make_text(QWidget* parent) {
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* container = new QWidget(parent);
    container->setObjectName("text_container");
    // The rule is bound to the object name because a bare QWidget rule would also reach the
    // widgets inside the container.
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
    // The sheets show the recipe: stray typing never replaces them; selecting and copying still work.
    text->setReadOnly(true);
    // Must follow setReadOnly, which replaces the interaction flags with its own set; the keyboard
    // flag adds selection with the keys.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    inner->addWidget(text);
    return text;
}

}  // namespace

RecipeSheets::RecipeSheets(const ProgramFolders& folders, QWidget* parent) : QTabWidget(parent) {
    setObjectName("notebook");
    setDocumentMode(false);
    // The name serves twice, as the object name and as the selector of the page's style;
    // put_under_recipe also looks up "tab_recipe" by it, so renaming a page means changing both
    // places.
    const auto make_page = [this](const char* name) {
        auto* page = new QFrame(this);
        page->setObjectName(name);
        page->setStyleSheet(QString("QFrame#%1 { background: #0B1220; }").arg(name));
        return page;
    };
    QWidget* tab_recipe = make_page("tab_recipe");
    QWidget* tab_steps = make_page("tab_steps");
    tab_picture_ = make_page("tab_picture");
    QWidget* tab_shop = make_page("tab_shop");
    addTab(tab_recipe, QStringLiteral("\U0001F4D6 Recette"));
    addTab(tab_steps, QStringLiteral("\U0001F468\u200D\U0001F373 Méthode détaillée"));
    addTab(tab_picture_, QStringLiteral("\U0001F5BC\uFE0F Image représentative"));
    addTab(tab_shop, QStringLiteral("\U0001F6D2 Liste courses"));

    recipe_text_ = make_text(tab_recipe);
    recipe_text_->setObjectName("recipe_text");
    // With this policy the pane sends a signal instead of opening its standard menu, which lets
    // recipe_menu add its own entry.
    recipe_text_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(recipe_text_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu* menu = recipe_menu(pos);
        // exec blocks until the menu closes, so a chosen action has already sent its signal when
        // the menu, and the actions it owns, are deleted.
        menu->exec(recipe_text_->viewport()->mapToGlobal(pos));
        delete menu;
    });
    steps_text_ = make_text(tab_steps);
    steps_text_->setObjectName("steps_text");
    auto* steps_actions = new QHBoxLayout;
    steps_actions->setContentsMargins(10, 0, 10, 10);
    steps_actions->addStretch(1);
    cooking_mode_ = new QPushButton(QStringLiteral("\U0001F468\u200D\U0001F373 Mode cuisine"), tab_steps);
    cooking_mode_->setObjectName("cooking_mode_button");
    cooking_mode_->setToolTip(
        QStringLiteral("La recette en plein écran, une étape à la fois, avec ses minuteurs (F9)"));
    cooking_mode_->setStyleSheet(
        "QPushButton#cooking_mode_button { background: #F59E0B; color: #111827; border: 0px; "
        "padding: 8px 14px; }"
        "QPushButton#cooking_mode_button:hover { background: #FBBF24; }"
        "QPushButton#cooking_mode_button:disabled { background: #374151; color: #9CA3AF; }");
    // No recipe is shown yet; show_recipe enables the button and show_message disables it again.
    cooking_mode_->setEnabled(false);
    steps_actions->addWidget(cooking_mode_);
    // Relies on make_text having already put a QVBoxLayout on this page, so the pane has to be
    // made before its button row is added.
    static_cast<QVBoxLayout*>(tab_steps->layout())->addLayout(steps_actions);
    connect(cooking_mode_, &QPushButton::clicked, this, &RecipeSheets::cooking_mode_requested);
    shop_text_ = make_text(tab_shop);
    shop_text_->setObjectName("shop_text");
    auto* shop_actions = new QHBoxLayout;
    shop_actions->setContentsMargins(10, 0, 10, 10);
    shop_actions->addStretch(1);
    add_to_list_ = new QPushButton(QStringLiteral("\U0001F6D2 Ajouter à ma liste de courses"), tab_shop);
    add_to_list_->setObjectName("add_to_shopping_list");
    add_to_list_->setToolTip(
        QStringLiteral("Ajoute cette recette, à la quantité affichée, à « Ma liste de courses » (Ctrl+L)"));
    add_to_list_->setStyleSheet(
        "QPushButton#add_to_shopping_list { background: #F59E0B; color: #111827; border: 0px; "
        "padding: 8px 14px; }"
        "QPushButton#add_to_shopping_list:hover { background: #FBBF24; }"
        "QPushButton#add_to_shopping_list:disabled { background: #374151; color: #9CA3AF; }");
    add_to_list_->setEnabled(false);
    shown_.reset();
    shown_scaling_.reset();
    shop_actions->addWidget(add_to_list_);
    static_cast<QVBoxLayout*>(tab_shop->layout())->addLayout(shop_actions);
    connect(add_to_list_, &QPushButton::clicked, this, &RecipeSheets::add_to_shopping_list_requested);

    auto* page_layout = new QVBoxLayout(tab_picture_);
    page_layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(tab_picture_);
    frame->setObjectName("picture_frame");
    frame->setStyleSheet("QFrame#picture_frame { background: #111827; }");
    page_layout->addWidget(frame);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(20, 20, 20, 20);
    canvas_ = new PictureCanvas(frame);
    canvas_->setObjectName("canvas");
    frame_layout->addWidget(canvas_);

    // The card gets a function rather than a flag, so the answer is the tab that is current at the
    // moment it asks.
    card_ = new PictureCardView(
        canvas_, folders, [this] { return currentWidget() == tab_picture_; }, this);
    card_->setObjectName("picture_card");
    connect(canvas_, &PictureCanvas::photo_dropped, this, &RecipeSheets::photo_dropped);
    // While its tab is hidden the card decodes nothing; it catches up when the tab is opened.
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (currentWidget() == tab_picture_) card_->draw();
    });
}

// The selection must hold a recipe: current() is dereferenced without a check. The three texts and
// the card's input come from the same selection, so the tabs agree on recipe and quantity.
void RecipeSheets::show_recipe(const Selection& selection) {
    const Recipe& recipe = *selection.current();
    set_pane_text(recipe_text_, QString::fromStdString(recipe_sheet_text(recipe, selection.scaling())));
    set_pane_text(steps_text_, QString::fromStdString(method_sheet_text(recipe, selection.scaling())));
    set_pane_text(shop_text_, QString::fromStdString(shopping_sheet_text(recipe, selection.scaling())));
    card_->show(selection.card_input());
    add_to_list_->setEnabled(true);
    // Kept for the sheet's menu, which finds its ingredient lines only when it is opened.
    shown_ = recipe;
    // Recipe and scaling are kept as a pair, since recipe_menu passes both to
    // ingredient_line_shown with the clicked text; they have to be the ones the panes were
    // rendered with.
    shown_scaling_ = selection.scaling();
    cooking_mode_->setEnabled(true);
    // Sent last, so that a slot finds the panes, the card, the buttons and the kept copy already
    // up to date.
    emit recipe_shown(recipe);
}

// addTab moved the page into the tab widget's inner stack, so it is no direct child and the
// recursive findChild is needed to reach it. The part is appended to the vertical layout and so
// lands below whatever is already there.
void RecipeSheets::put_under_recipe(QWidget* part) {
    QWidget* tab = findChild<QWidget*>(QStringLiteral("tab_recipe"));
    part->setParent(tab);
    static_cast<QVBoxLayout*>(tab->layout())->addWidget(part);
}

QMenu* RecipeSheets::recipe_menu(const QPoint& pos) {
    QMenu* menu = recipe_text_->createStandardContextMenu(pos);
    // A block is a whole paragraph: a click on the second row of a wrapped ingredient still yields
    // its full line. The spaces at its ends are dropped before the comparison.
    const QString line = recipe_text_->cursorForPosition(pos).block().text().trimmed();
    if (!line.isEmpty() && shown_ && ingredient_line_shown(*shown_, shown_scaling_, line.toStdString())) {
        // The menu owns the action, so deleting the menu frees it, and the lambda holds its own
        // copy of the line.
        auto* have = new QAction(QStringLiteral("J'ai une autre quantité de cet ingrédient…"), menu);
        have->setObjectName("what_you_have_action");
        connect(have, &QAction::triggered, this, [this, line] { emit what_you_have_requested(line); });
        // value(0) gives null for an empty menu, and inserting before null appends. Otherwise the
        // order becomes the new entry, a separator, then the standard entries.
        QAction* first = menu->actions().value(0);
        menu->insertAction(first, have);
        menu->insertSeparator(first);
    }
    return menu;
}

// The counterpart of show_recipe: with no recipe to act on, both buttons are disabled. The signal
// again goes out last, after the tabs have changed.
void RecipeSheets::show_message(const QString& text) {
    for (QPlainTextEdit* pane : panes()) set_pane_text(pane, text);
    add_to_list_->setEnabled(false);
    cooking_mode_->setEnabled(false);
    card_->show(CardInput{});
    emit message_shown();
}

void RecipeSheets::show_welcome() {
    show_message(QString::fromStdString(welcome_text()));
}

void RecipeSheets::show_picture_tab() {
    setCurrentWidget(tab_picture_);
}

// Drops layout requests that would change nothing. placed_ starts empty, so the first request
// differs from it and goes through; a later one passes only if the size or a hint has changed, for
// example a width of 900 where 800 was recorded.
bool RecipeSheets::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // A page laid out anew (the notebook strip shown under the sheet, a button shown or hidden)
        // leaves the tab bar and the pages where they are unless one of these changed; laying them
        // out again would repaint the whole of the sheets, the tab bar's emoji included, and ask
        // the window to lay itself out.
        const Placing now{size(), tabBar()->sizeHint(), sizeHint(), minimumSizeHint()};
        // Returning true marks the request as handled, so QTabWidget does not lay itself out.
        if (placed_ == now) return true;
        placed_ = now;
    }
    return QTabWidget::event(event);
}

}  // namespace cuivrelle
