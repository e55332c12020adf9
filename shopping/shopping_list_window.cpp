/*
 * Shows the merged shopping list in two trees, the recipes on one side and the lines by aisle on
 * the other, and turns the cook's actions into writes to the store. Those writes pass through one
 * guarded call that reports an exception and queues a fresh read. After adding, removing or
 * clearing, the state is loaded again and both trees are rebuilt from it, whereas a tick updates
 * the loaded state and its one item in place. A flag mutes the change signals raised by the
 * window's own edits. Messages are set after a reload, because a reload hides them.
 */
#include "shopping/shopping_list_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "desktop/desktop.h"
#include "desktop/theme.h"
#include "export/pdf_file.h"
#include "export/print_pages.h"
#include "recipes/recipe_db.h"
#include "recipes/store_error_text.h"
#include "shopping/shopping_pages.h"
#include "shopping/shopping_text.h"

namespace cuivrelle {

namespace {

const QString WINDOW_TITLE = QStringLiteral("Ma liste de courses");
// KEY_ROLE holds the merge key of a line to buy, ID_ROLE the store id of a recipe. Headings and
// the empty-list hint carry no key, and tick_changed relies on that.
constexpr int KEY_ROLE = Qt::UserRole;
constexpr int ID_ROLE = Qt::UserRole + 1;

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

QString recipe_count_text(std::size_t count) {
    return count == 1 ? QStringLiteral("1 recette") : QStringLiteral("%1 recettes").arg(count);
}

QString line_count_text(std::size_t count) {
    if (count == 0) return QStringLiteral("rien à acheter");
    return count == 1 ? QStringLiteral("1 ligne à acheter")
                      : QStringLiteral("%1 lignes à acheter").arg(count);
}

// A ticked line is struck through and greyed, as on a paper list.
void show_tick(QTreeWidgetItem* item, QFont font, bool ticked) {
    // The font came in by value, so striking it out leaves the caller's copy plain for the next
    // line.
    font.setStrikeOut(ticked);
    item->setFont(0, font);
    // Both colours are set explicitly, so that unticking brings the dark text back.
    item->setForeground(0, ticked ? QColor("#9CA3AF") : QColor("#111827"));
}

QString joined_titles(const std::vector<std::string>& titles) {
    QStringList out;
    for (const std::string& title : titles) out << qt(title);
    return out.join(QStringLiteral(", "));
}

}  // namespace

// Qt::Window gives it a frame of its own although it has a parent, which still deletes it. No row
// is made here; the first reload fills the trees.
ShoppingListWindow::ShoppingListWindow(RecipeDB& store, Desktop& desktop, QWidget* owner)
    : QWidget(owner, Qt::Window), store_(store), desktop_(desktop), shopping_(store) {
    // The # selectors of the style sheet match these object names, so a name changed in one place
    // only loses its colours.
    setObjectName("shopping_list_window");
    setWindowTitle(WINDOW_TITLE + QStringLiteral(" — Cuivrelle"));
    setStyleSheet(QStringLiteral(
        "QWidget#shopping_list_window { background: #0B1220; }"
        "QLabel#shopping_title { color: #F9FAFB; }"
        "QLabel#shopping_summary { color: #D1D5DB; }"
        "QLabel#shopping_message { color: #FBBF24; }"
        "QLabel.side { color: #D1D5DB; }"
        "QTreeWidget { background: #F8FAFC; color: #111827; border: 0px; }"
        "QTreeWidget::item:selected { background: #F59E0B; color: #111827; }"
        "QHeaderView::section { background: #1F2937; color: #D1D5DB; border: 0px; padding: 6px; }"));
    resize(1000, 760);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);

    auto* title = new QLabel(QStringLiteral("\U0001F6D2 ") + WINDOW_TITLE, this);
    title->setObjectName("shopping_title");
    title->setFont(ui_font(18, true));
    summary_ = new QLabel(this);
    summary_->setObjectName("shopping_summary");
    summary_->setFont(ui_font(11));
    auto* head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(summary_);
    layout->addLayout(head);

    // Hidden, the label takes no room in the layout until there is something to say.
    message_ = new QLabel(this);
    message_->setObjectName("shopping_message");
    message_->setFont(ui_font(11));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->hide();
    layout->addWidget(message_);

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    layout->addLayout(body, 1);

    auto* side = new QVBoxLayout;
    side->setSpacing(8);
    // The stretch factors 2 and 5 share the width: about two sevenths for this column, the rest
    // for the lines.
    body->addLayout(side, 2);
    recipes_ = new QTreeWidget(this);
    recipes_->setObjectName("shopping_recipes");
    recipes_->setColumnCount(2);
    recipes_->setHeaderLabels({QStringLiteral("Recettes de la liste"), QStringLiteral("Pour")});
    recipes_->setRootIsDecorated(false);
    recipes_->setUniformRowHeights(true);
    recipes_->setFont(ui_font(11));
    recipes_->header()->setStretchLastSection(false);
    recipes_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    recipes_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    side->addWidget(recipes_, 1);
    // remove_ and clear_ are members because they are switched on and off later; the three buttons
    // below are only connected, so locals are enough.
    remove_ = new QPushButton(QStringLiteral("Retirer la recette"), this);
    remove_->setObjectName("remove_recipe");
    side->addWidget(remove_);
    clear_ = new QPushButton(QStringLiteral("Vider la liste…"), this);
    clear_->setObjectName("clear_list");
    side->addWidget(clear_);
    side->addSpacing(12);
    auto* copy = new QPushButton(QStringLiteral("\U0001F4CB Copier la liste"), this);
    copy->setObjectName("copy_list");
    side->addWidget(copy);
    auto* print = new QPushButton(QStringLiteral("\U0001F5A8\uFE0F Imprimer…"), this);
    print->setObjectName("print_list");
    side->addWidget(print);
    auto* pdf = new QPushButton(QStringLiteral("\U0001F4C4 Exporter en PDF…"), this);
    pdf->setObjectName("export_list_pdf");
    side->addWidget(pdf);

    lines_ = new QTreeWidget(this);
    lines_->setObjectName("shopping_lines");
    lines_->setColumnCount(2);
    lines_->setHeaderLabels({QStringLiteral("À acheter"), QStringLiteral("Pour les recettes")});
    lines_->setFont(ui_font(12));
    lines_->setRootIsDecorated(false);
    // Aisle headings are top-level rows beside their lines, not parents of them, so there is
    // nothing to expand.
    lines_->setItemsExpandable(false);
    lines_->setUniformRowHeights(true);
    lines_->header()->setStretchLastSection(true);
    lines_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    lines_->header()->resizeSection(0, 360);
    body->addWidget(lines_, 5);

    // itemChanged fires for a new font or colour as well as for a tick, hence the filling_ test in
    // tick_changed.
    connect(lines_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { tick_changed(item); });
    // Its box ticks a line; so do a double click on the line, and Enter or Space on the current one.
    connect(lines_, &QTreeWidget::itemActivated, this, [](QTreeWidgetItem* item) {
        // Headings and the empty-list hint lack this flag, so activating them does nothing. For a
        // line, setCheckState raises itemChanged, and the tick is then written exactly as after a
        // click on the box.
        if (item->flags() & Qt::ItemIsUserCheckable) {
            item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
    });
    connect(recipes_, &QTreeWidget::itemSelectionChanged, this,
            [this] { remove_->setEnabled(!recipes_->selectedItems().isEmpty()); });
    connect(remove_, &QPushButton::clicked, this, &ShoppingListWindow::remove_selected_recipe);
    connect(clear_, &QPushButton::clicked, this, &ShoppingListWindow::clear_list);
    connect(copy, &QPushButton::clicked, this, &ShoppingListWindow::copy_list);
    connect(print, &QPushButton::clicked, this, &ShoppingListWindow::print_list);
    connect(pdf, &QPushButton::clicked, this, &ShoppingListWindow::export_pdf);
}

// False means that the cook has already been told, so callers simply return. `what` opens the
// error text, followed by " : " and the cause.
template <typename Write>
bool ShoppingListWindow::write(const QString& what, Write&& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        desktop_.error(this, WINDOW_TITLE,
                       what + QStringLiteral(" : ") + QString::fromStdString(caught_failure_text(e)));
        // Read again once the event that failed is over: it may be the tree's own click.
        QMetaObject::invokeMethod(
            this, [this] { reload(); }, Qt::QueuedConnection);
        return false;
    }
}

void ShoppingListWindow::add_recipe(const Recipe& recipe, const std::optional<QuantityScaling>& scaling) {
    // The id is dereferenced below, so a recipe without one stops here and no window opens.
    if (!recipe.id) return;
    const double wanted = scaling ? scaling->wanted : recipe.base_amount;
    const QString amount = qt(yield_amount_text(recipe.target_unit, wanted));
    ShoppingStore::Again again = ShoppingStore::Again::ADD;
    bool listed = false;
    // This only reads, but it borrows the error handling of write: if the store cannot answer,
    // nothing is added, rather than adding without the question.
    if (!write(QStringLiteral("Impossible de lire la liste de courses"),
               [&] { listed = shopping_.contains(*recipe.id); })) {
        return;
    }
    if (listed) {
        // A hidden window cannot carry the question, so it then goes over the parent.
        const int answer = desktop_.choose(
            isVisible() ? static_cast<QWidget*>(this) : parentWidget(), WINDOW_TITLE,
            QStringLiteral(
                "« %1 » est déjà dans ta liste de courses.\nAjouter encore ses quantités pour %2, ou "
                "remplacer celles de la liste par celles-ci ?")
                .arg(qt(recipe.title), amount),
            {QStringLiteral("Ajouter encore"), QStringLiteral("Remplacer")});
        // The answer is a position in the button list: 0 adds, 1 replaces, and a negative one is a
        // cancel.
        if (answer < 0) return;
        again = answer == 0 ? ShoppingStore::Again::ADD : ShoppingStore::Again::REPLACE;
    }
    if (!write(QStringLiteral("Impossible d'ajouter la recette à la liste"),
               [&] { shopping_.add(recipe, wanted, again); })) {
        return;
    }
    // This must precede the message, since show_list reloads and would hide it.
    show_list();
    message_->setText(QStringLiteral("« %1 » ajoutée pour %2.").arg(qt(recipe.title), amount));
    message_->show();
}

void ShoppingListWindow::show_list() {
    // Reading first keeps the window from appearing with the rows of its last showing.
    reload();
    show();
    raise();
    activateWindow();
}

void ShoppingListWindow::refresh_if_shown() {
    if (isVisible()) reload();
}

void ShoppingListWindow::reload() {
    // Cleared first, so that a message shown afterwards belongs to this read.
    message_->hide();
    try {
        state_ = shopping_.load();
    } catch (const std::exception& e) {
        // The old state is dropped after a failed read, so fill leaves no stale row that could
        // still be ticked or removed.
        state_ = ShoppingState{};
        message_->setText(QStringLiteral("Impossible de lire la liste de courses : ") +
                          QString::fromStdString(caught_failure_text(e)));
        message_->show();
    }
    // The titles share one pair of quotes: two of them give « Tarte, Soupe » with the plural
    // sentence.
    if (!state_.gone.empty()) {
        message_->setText(
            (state_.gone.size() == 1
                 ? QStringLiteral("La recette « %1 » n'existe plus : ses lignes ont quitté la liste.")
                 : QStringLiteral("Les recettes « %1 » n'existent plus : leurs lignes ont quitté la liste."))
                .arg(joined_titles(state_.gone)));
        message_->show();
    }
    fill();
}

void ShoppingListWindow::fill() {
    // Held to the end of the method: a change signal raised while the rows are laid out would
    // otherwise be written to the store as a tick.
    filling_ = true;
    recipes_->clear();
    // The items are made whole before they join their tree, which then takes them in one step.
    QList<QTreeWidgetItem*> listed;
    for (const ShoppingList::Entry& entry : state_.list.entries()) {
        auto* item = new QTreeWidgetItem(
            {qt(entry.recipe.title), qt(yield_amount_text(entry.recipe.target_unit, entry.wanted))});
        // The row carries its id, so that removal depends neither on the title nor on the row
        // number.
        item->setData(0, ID_ROLE, QVariant::fromValue<qlonglong>(entry.recipe.id.value_or(0)));
        item->setToolTip(0, qt(entry.recipe.title));
        listed.append(item);
    }
    recipes_->addTopLevelItems(listed);
    // New rows have no selection; the button comes back on with itemSelectionChanged.
    remove_->setEnabled(false);
    clear_->setEnabled(!state_.list.entries().empty());

    lines_->clear();
    const QFont heading_font = ui_font(12, true);
    const QFont line_font = lines_->font();
    const QColor heading_colour("#92400E");
    const QColor heading_background("#FEF3C7");
    const QColor source_colour("#6B7280");
    QList<QTreeWidgetItem*> items;
    std::vector<int> spanned;
    for (const AisleGroup& group : state_.groups) {
        auto* heading = new QTreeWidgetItem({qt(std::string(aisle_name(group.aisle)))});
        heading->setFlags(Qt::ItemIsEnabled);
        heading->setFont(0, heading_font);
        heading->setForeground(0, heading_colour);
        heading->setBackground(0, heading_background);
        heading->setBackground(1, heading_background);
        // Only an item already in a tree can span its columns, so the row number is kept for
        // later. It stays right because lines_ was cleared and takes the items in this order.
        spanned.push_back(static_cast<int>(items.size()));
        items.append(heading);
        for (const ShoppingLine& line : group.lines) {
            const QString sources = joined_titles(line.recipes);
            auto* item = new QTreeWidgetItem({qt(line.text()), sources});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setData(0, KEY_ROLE, qt(line.key));
            item->setForeground(1, source_colour);
            item->setToolTip(1, sources);
            // Looked up by key and not by the text shown, which changes with the amounts.
            const bool ticked = state_.ticked.count(line.key) > 0;
            item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
            show_tick(item, line_font, ticked);
            items.append(item);
        }
    }
    // Tested on the recipes, not on the lines: a list whose recipes give nothing to buy gets no
    // hint.
    if (state_.list.entries().empty()) {
        auto* empty = new QTreeWidgetItem(
            {QStringLiteral("La liste est vide : ouvre une recette, puis « Ajouter à ma liste de courses » "
                            "(Ctrl+L) sur sa liste de courses.")});
        empty->setFlags(Qt::ItemIsEnabled);
        empty->setForeground(0, source_colour);
        spanned.push_back(static_cast<int>(items.size()));
        items.append(empty);
    }
    lines_->addTopLevelItems(items);
    for (int row : spanned) lines_->topLevelItem(row)->setFirstColumnSpanned(true);
    show_summary();
    filling_ = false;
}

void ShoppingListWindow::show_summary() {
    std::size_t to_buy = 0;
    for (const AisleGroup& group : state_.groups) {
        // The comparison adds 1 or 0, so 5 lines with 2 ticked give 3 to buy.
        for (const ShoppingLine& line : group.lines) to_buy += state_.ticked.count(line.key) == 0;
    }
    summary_->setText(recipe_count_text(state_.list.entries().size()) + QStringLiteral(" · ") +
                      line_count_text(to_buy));
}

void ShoppingListWindow::tick_changed(QTreeWidgetItem* item) {
    if (filling_) return;
    const QString key = item->data(0, KEY_ROLE).toString();
    // A row without a key is a heading or the hint, and has nothing to tick.
    if (key.isEmpty()) return;
    const bool ticked = item->checkState(0) == Qt::Checked;
    // The store is written before the local state. If that fails, the box already shows the new
    // tick, and the reload queued by write puts it back to what the store holds.
    if (!write(QStringLiteral("Impossible de cocher la ligne"),
               [&] { shopping_.set_ticked(key.toStdString(), ticked); })) {
        return;
    }
    if (ticked) {
        // The local set follows the store, so that the summary and a copied text agree with the
        // boxes without a new read.
        state_.ticked.insert(key.toStdString());
    } else {
        state_.ticked.erase(key.toStdString());
    }
    // The item is restyled in place: this runs inside the view's own handling of the click, so the
    // tree must not be rebuilt under it.
    filling_ = true;
    // Restyling raises itemChanged again, and filling_ stops that second call at its first line.
    // The tree's own font is the plain one, so no old strike-out is carried over.
    show_tick(item, lines_->font(), ticked);
    filling_ = false;
    show_summary();
}

void ShoppingListWindow::remove_selected_recipe() {
    const QList<QTreeWidgetItem*> selected = recipes_->selectedItems();
    if (selected.isEmpty()) return;
    // Both values are copied out now, because reload clears the tree and deletes this item.
    const std::int64_t id = selected.front()->data(0, ID_ROLE).toLongLong();
    const QString title = selected.front()->text(0);
    if (!write(QStringLiteral("Impossible de retirer la recette"), [&] { shopping_.remove(id); })) return;
    reload();
    message_->setText(QStringLiteral("« %1 » a quitté la liste, et ses quantités avec elle.").arg(title));
    message_->show();
}

void ShoppingListWindow::clear_list() {
    if (state_.list.entries().empty()) return;
    const int answer =
        desktop_.choose(this, WINDOW_TITLE,
                        QStringLiteral("Vider la liste de courses ? Ses %1 et les lignes cochées en sortent.")
                            .arg(recipe_count_text(state_.list.entries().size())),
                        {QStringLiteral("Vider la liste")});
    // The one button has position 0; with any other answer the list stays as it is.
    if (answer != 0) return;
    if (!write(QStringLiteral("Impossible de vider la liste"), [&] { shopping_.clear(); })) return;
    reload();
}

// Built from the state last loaded, with the ticks made since, and not from a new read.
QString ShoppingListWindow::plain_text() const {
    return qt(shopping_text(state_.groups, state_.ticked));
}

void ShoppingListWindow::copy_list() {
    QApplication::clipboard()->setText(plain_text());
    message_->setText(QStringLiteral("Liste copiée : colle-la dans un message ou une note."));
    message_->show();
}

void ShoppingListWindow::paint_pages(QPrinter& printer) {
    const PrintOutcome outcome = print_pages(printer, shopping_pages(state_));
    // Only a failure is reported; the other outcomes end quietly.
    if (outcome.result != PrintOutcome::Result::failed) return;
    desktop_.error(this, QStringLiteral("Impression"),
                   QStringLiteral("Impossible d'imprimer la liste de courses : ") + outcome.description);
}

void ShoppingListWindow::print_list() {
    // Read again so that the paper includes what was changed elsewhere while the window was open.
    reload();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(WINDOW_TITLE);
    if (!desktop_.print_setup(this, printer)) return;
    paint_pages(printer);
}

void ShoppingListWindow::export_pdf() {
    // Read again before the file dialog, for the same reason as in print_list.
    reload();
    const QString path = desktop_.save_file_name(this, QStringLiteral("ma_liste_de_courses.pdf"),
                                                 QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    // No path means that no file was chosen, so nothing is written or announced.
    if (path.isEmpty()) return;
    try {
        write_pdf_pages(path, shopping_pages(state_));
    } catch (const std::exception& e) {
        desktop_.error(this, QStringLiteral("Export PDF"),
                       QStringLiteral("Impossible de générer le PDF : ") +
                           QString::fromStdString(caught_failure_text(e)));
        return;
    }
    // Reached only when write_pdf_pages did not throw, since the catch above returns.
    desktop_.information(this, QStringLiteral("Export PDF"), QStringLiteral("PDF généré :\n") + path);
}

}  // namespace cuivrelle
