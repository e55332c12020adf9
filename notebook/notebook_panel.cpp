/*
 * Shows and edits the notebook of one recipe. recipe_ says which recipe, notebook_ is the copy
 * last read from the store, and the editor may hold newer text. Changes made here go through
 * write, which runs the change, reads the notebook back, redraws the marks and emits
 * notebook_changed, so the widgets follow the store and not the click. Notes are written by a
 * timer after typing, and also before another recipe, no recipe or the dialog takes over.
 */
#include "notebook/notebook_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop/desktop.h"
#include "desktop/theme.h"
#include "notebook/notebook_dialog.h"
#include "notebook/notebook_texts.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

namespace {

const QString TITLE = QStringLiteral("Mon carnet");

// How long after the last key the notes typed in place are written.
constexpr int NOTES_SAVE_MS = 800;

}  // namespace

// Starts hidden and without a recipe. The selectors in the style sheet use the object names set
// below, so the two must change together.
NotebookPanel::NotebookPanel(RecipeDB& store, Desktop& desktop, QWidget* parent)
    : QFrame(parent), store_(store), desktop_(desktop), today_(today_local) {
    setObjectName("notebook_panel");
    setStyleSheet(
        "QFrame#notebook_panel { background: #111827; }"
        "QFrame#notebook_panel QLabel { color: #E5E7EB; background: #111827; }"
        "QPushButton#favourite_button { background: #1F2937; color: #FBBF24; border: 1px solid #374151; "
        "padding: 5px 10px; }"
        "QPushButton#favourite_button:checked { background: #F59E0B; color: #111827; }"
        "QToolButton { background: #111827; color: #FBBF24; border: 0px; font-size: 18px; padding: 0px 1px; }"
        "QPushButton#cooked_today_button, QPushButton#notebook_button { background: #1F2937; color: #E5E7EB; "
        "border: 1px solid #374151; padding: 5px 10px; }"
        "QPlainTextEdit#notebook_notes { background: #FFFBEB; color: #111827; border: 0px; }");
    // As high as its contents: the sheet's text keeps the rest of the tab.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 10);
    layout->setSpacing(6);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* heading = new QLabel(QStringLiteral("\U0001F4D3 Mon carnet"), this);
    heading->setFont(ui_font(11, true));
    heading->setStyleSheet("color: #FBBF24; background: #111827;");
    row->addWidget(heading);
    favourite_ = new QPushButton(QStringLiteral("☆ Favori"), this);
    favourite_->setObjectName("favourite_button");
    favourite_->setCheckable(true);
    favourite_->setToolTip(QStringLiteral("Marquer comme favorite (Ctrl+D)"));
    // clicked comes from the user; setChecked in show_notebook does not emit it, so redrawing
    // cannot toggle the mark again.
    connect(favourite_, &QPushButton::clicked, this, [this] { toggle_favourite(); });
    row->addWidget(favourite_);
    auto* stars = new QHBoxLayout;
    stars->setSpacing(0);
    for (int k = 1; k <= MAX_RATING; ++k) {
        auto* star = new QToolButton(this);
        star->setObjectName(QStringLiteral("rating_%1").arg(k));
        star->setText(QStringLiteral("☆"));
        star->setToolTip(QStringLiteral("Noter %1 sur 5").arg(k));
        star->setAutoRaise(true);
        connect(star, &QToolButton::clicked, this, [this, k] { set_rating(k); });
        stars_[static_cast<std::size_t>(k - 1)] = star;
        stars->addWidget(star);
    }
    row->addLayout(stars);
    row->addStretch(1);
    cooked_ = new QPushButton(QStringLiteral("\U0001F373 Cuisinée aujourd'hui"), this);
    cooked_->setObjectName("cooked_today_button");
    cooked_->setToolTip(QStringLiteral("Noter dans le carnet que tu l'as cuisinée aujourd'hui (Ctrl+J)"));
    connect(cooked_, &QPushButton::clicked, this, [this] { cooked_today(); });
    row->addWidget(cooked_);
    open_ = new QPushButton(QStringLiteral("Carnet…"), this);
    open_->setObjectName("notebook_button");
    open_->setToolTip(QStringLiteral("Les notes et les jours où tu l'as cuisinée (Ctrl+Maj+D)"));
    connect(open_, &QPushButton::clicked, this, [this] { open_dialog(); });
    row->addWidget(open_);
    layout->addLayout(row);

    summary_ = new QLabel(this);
    summary_->setObjectName("notebook_summary");
    summary_->setFont(ui_font(10));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName("notebook_notes");
    notes_->setFont(ui_font(11));
    notes_->setPlaceholderText(QStringLiteral(
        "Tes notes sur cette recette : moins de sucre, cuisson plus longue, adorée par les enfants…"));
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 18);
    notes_->setTabChangesFocus(true);
    layout->addWidget(notes_);

    save_timer_ = new QTimer(this);
    // Each key starts the timer again, so typing without a pause gives one write, NOTES_SAVE_MS
    // after the last key.
    save_timer_->setSingleShot(true);
    save_timer_->setInterval(NOTES_SAVE_MS);
    connect(save_timer_, &QTimer::timeout, this, [this] { save_notes(); });
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        if (recipe_) save_timer_->start();
    });
    hide();
}

// The save may write to the store, emit notebook_changed or show an error, so the store and the
// desktop must still be there.
NotebookPanel::~NotebookPanel() {
    // What was typed last is not lost when the window closes.
    save_notes();
}

void NotebookPanel::show_recipe(const Recipe& recipe) {
    // Must come before recipe_ changes: save_notes writes the editor's text to whichever recipe is
    // in recipe_.
    save_notes();
    if (!recipe.id) {
        show_none();
        return;
    }
    recipe_ = recipe;
    reload();
    {
        // Filling the editor would otherwise count as typing and start the save timer.
        const QSignalBlocker blocker(notes_);
        notes_->setPlainText(QString::fromStdString(notebook_.notes));
    }
    show();
}

void NotebookPanel::show_none() {
    save_notes();
    recipe_.reset();
    notebook_ = {};
    // The dialog was opened for a recipe that is no longer shown, and it deletes itself on
    // closing; dialog_ then turns null.
    if (dialog_) dialog_->close();
    hide();
}

// Leaves the editor alone, so that text being typed survives a change of favourite or rating;
// callers that want the stored notes shown set them themselves.
void NotebookPanel::reload() {
    if (!recipe_) return;
    try {
        notebook_ = NotebookStore(store_).read(*recipe_->id);
    } catch (const std::exception&) {
        // A store that cannot be read shows an empty notebook; the next write says why.
        notebook_ = {};
    }
    show_notebook();
}

void NotebookPanel::show_notebook() {
    favourite_->setChecked(notebook_.favourite);
    favourite_->setText(notebook_.favourite ? QStringLiteral("★ Favori") : QStringLiteral("☆ Favori"));
    for (int k = 1; k <= MAX_RATING; ++k) {
        stars_[static_cast<std::size_t>(k - 1)]->setText(k <= notebook_.rating ? QStringLiteral("★")
                                                                               : QStringLiteral("☆"));
    }
    summary_->setText(
        QString::fromStdString(rating_line(notebook_) + " — " + last_cooked_line(notebook_, today_())));
}

bool NotebookPanel::has_recipe() {
    if (recipe_) return true;
    desktop_.information(window(), TITLE, QStringLiteral("Choisis d'abord une recette."));
    return false;
}

// Runs one change of the store and reports failure by a message and false, not by an exception.
// Reloading after a failure puts the controls back to what is stored, such as a favourite button
// that its click had already switched. recipe_ must be set, as its key goes out with the signal.
bool NotebookPanel::write(const std::function<void()>& change) {
    try {
        change();
    } catch (const std::exception& e) {
        desktop_.error(window(), TITLE,
                       QStringLiteral("Le carnet n'a pas pu être enregistré : ") +
                           QString::fromStdString(failure_text(e, store_.last_error_number())));
        reload();
        return false;
    }
    const std::int64_t id = *recipe_->id;
    reload();
    emit notebook_changed(id);
    return true;
}

void NotebookPanel::toggle_favourite() {
    if (!has_recipe()) return;
    // Taken from notebook_ and not from the button, which has already flipped when clicked but not
    // when a menu command calls this.
    const bool favourite = !notebook_.favourite;
    write([&] { NotebookStore(store_).set_favourite(*recipe_, favourite); });
}

void NotebookPanel::set_rating(int rating) {
    if (!has_recipe()) return;
    // With 4 stored, a click on the fourth star writes 0.
    if (rating == notebook_.rating) rating = 0;
    write([&] { NotebookStore(store_).set_rating(*recipe_, rating); });
}

void NotebookPanel::cooked_today() {
    if (!has_recipe()) return;
    // Read once before the question, so an answer given after midnight is still written under the
    // day that was shown.
    const Day today = today_();
    const std::optional<QString> note = desktop_.ask_text(
        window(), QStringLiteral("Cuisinée aujourd'hui"),
        QStringLiteral("« %1 », %2.\nUne note pour ce jour (facultatif) :")
            .arg(QString::fromStdString(recipe_->title), QString::fromStdString(day_text(today))),
        QString());
    // No value means that the question was given up and nothing is written; an empty text still
    // records the day.
    if (!note) return;
    write([&] { NotebookStore(store_).add_cooked(*recipe_, today, note->toStdString()); });
}

void NotebookPanel::open_dialog() {
    if (!has_recipe()) return;
    save_notes();
    if (dialog_) dialog_->close();
    dialog_ = new NotebookDialog(window(), store_, desktop_, *recipe_, today_());
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog may outlast the choice of its recipe, so its signals are matched against the key
    // it was opened for.
    const std::int64_t id = *recipe_->id;
    connect(dialog_, &NotebookDialog::notebook_changed, this, [this, id] {
        if (!recipe_ || recipe_->id != id) return;
        reload();
        // The notes written in the dialog replace those of the sheet.
        const QSignalBlocker blocker(notes_);
        notes_->setPlainText(QString::fromStdString(notebook_.notes));
        emit notebook_changed(id);
    });
    dialog_->open();
}

void NotebookPanel::save_notes() {
    save_timer_->stop();
    if (!recipe_) return;
    const std::string typed = notes_->toPlainText().toStdString();
    // Text equal to the notes last read is not written, which spares a transaction and a signal
    // when nothing was typed. After a failed write the editor keeps its text, and the next call
    // compares it again.
    if (typed == notebook_.notes) return;
    write([&] { NotebookStore(store_).set_notes(*recipe_, typed); });
}

}  // namespace cuivrelle
