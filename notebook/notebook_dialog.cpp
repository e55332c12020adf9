/*
 * Shows one recipe's notebook and writes it back through short-lived NotebookStore objects over
 * the shared store. notebook_ is the copy last read: the list is filled from it, and a chosen row
 * is turned back into a stored entry through it. The journal commands go through write(), which
 * reports a failure or emits notebook_changed, and then reload() reads the journal again. The
 * notes take another path: they stay in their field until save_notes() compares them with the
 * store, at the latest when done() closes the dialog.
 */
#include "notebook/notebook_dialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/desktop.h"
#include "notebook/notebook_texts.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

namespace {

// std::chrono's month and day convert only to unsigned, hence the double casts. Both sides count
// months from 1, so 9 March 2024 becomes QDate(2024, 3, 9) with no shift.
QDate to_qdate(Day day) {
    return QDate(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                 static_cast<int>(static_cast<unsigned>(day.day())));
}

Day to_day(const QDate& date) {
    return Day(std::chrono::year(date.year()), std::chrono::month(static_cast<unsigned>(date.month())),
               std::chrono::day(static_cast<unsigned>(date.day())));
}

}  // namespace

// The recipe is copied because open() returns while the dialog is still in use, so the caller's
// object may be gone by the time a button is pressed.
NotebookDialog::NotebookDialog(QWidget* parent, RecipeDB& store, Desktop& desktop, const Recipe& recipe,
                               Day today)
    : QDialog(parent), store_(store), desktop_(desktop), recipe_(recipe), today_(today) {
    setObjectName("notebook_dialog");
    setWindowTitle(QStringLiteral("Mon carnet"));
    setWindowModality(Qt::WindowModal);
    resize(560, 520);
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QLabel(QStringLiteral("« %1 »").arg(QString::fromStdString(recipe.title)), this);
    heading->setObjectName("notebook_dialog_title");
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    heading->setFont(bold);
    layout->addWidget(heading);

    layout->addWidget(new QLabel(QStringLiteral("Mes notes"), this));
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName("dialog_notes");
    notes_->setPlaceholderText(
        QStringLiteral("Moins de sucre, cuisson plus longue, ce qu'en ont dit les invités…"));
    layout->addWidget(notes_, 1);

    layout->addWidget(new QLabel(QStringLiteral("Les jours où je l'ai cuisinée"), this));
    journal_ = new QListWidget(this);
    journal_->setObjectName("journal_list");
    layout->addWidget(journal_, 1);

    auto* day_row = new QHBoxLayout;
    date_ = new QDateEdit(to_qdate(today), this);
    date_->setObjectName("journal_date");
    date_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date_->setCalendarPopup(true);
    day_row->addWidget(date_);
    note_ = new QLineEdit(this);
    note_->setObjectName("journal_note");
    note_->setPlaceholderText(QStringLiteral("Une note pour ce jour (facultatif)"));
    day_row->addWidget(note_, 1);
    layout->addLayout(day_row);

    auto* buttons_row = new QHBoxLayout;
    const auto button = [&](const QString& text, const char* name, void (NotebookDialog::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default, so without this Enter in the note field
        // could press one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons_row->addWidget(b);
        return b;
    };
    button(QStringLiteral("Ajouter ce jour"), "journal_add", &NotebookDialog::add_day);
    QPushButton* change =
        button(QStringLiteral("Modifier le jour choisi"), "journal_change", &NotebookDialog::change_day);
    QPushButton* remove =
        button(QStringLiteral("Retirer le jour choisi"), "journal_remove", &NotebookDialog::remove_day);
    buttons_row->addStretch(1);
    layout->addLayout(buttons_row);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    // Close has the reject role, so it arrives here as rejected; reject() then leads to done(),
    // where the notes are saved.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);

    // Fills the date and note fields from the chosen day, ready to be changed. The two buttons are
    // captured by value because this runs long after the constructor's locals are gone.
    const auto chosen_changed = [this, change, remove] {
        const int row = journal_->currentRow();
        const bool chosen = row >= 0 && static_cast<std::size_t>(row) < notebook_.journal.size();
        change->setEnabled(chosen);
        remove->setEnabled(chosen);
        if (!chosen) return;
        const CookedDay& day = notebook_.journal[static_cast<std::size_t>(row)];
        date_->setDate(to_qdate(day.day));
        note_->setText(QString::fromStdString(day.note));
    };
    connect(journal_, &QListWidget::currentRowChanged, this, chosen_changed);

    // On failure notebook_ stays empty and the dialog still opens. The cook is told here, as
    // reload() below passes over its own read errors.
    try {
        notebook_ = NotebookStore(store_).read(*recipe_.id);
    } catch (const std::exception& e) {
        desktop_.error(this, QStringLiteral("Mon carnet"),
                       QStringLiteral("Le carnet n'a pas pu être lu : ") +
                           QString::fromStdString(failure_text(e, store_.last_error_number())));
    }
    notes_->setPlainText(QString::fromStdString(notebook_.notes));
    reload();
    // No row is chosen yet, so both buttons start disabled.
    chosen_changed();
}

void NotebookDialog::reload() {
    try {
        const std::string notes = notebook_.notes;
        notebook_ = NotebookStore(store_).read(*recipe_.id);
        notebook_.notes = notes;  // the field holds what is being typed
    } catch (const std::exception&) {
        // Kept as last read; the write that failed was told already.
    }
    const QSignalBlocker blocker(journal_);
    journal_->clear();
    // Rows are added in the journal's order, so row n of the list is notebook_.journal[n];
    // change_day and remove_day rely on this to find the entry.
    for (const CookedDay& day : notebook_.journal)
        journal_->addItem(QString::fromStdString(journal_line(day, today_)));
    journal_->setCurrentRow(-1);
    emit journal_->currentRowChanged(-1);
}

// Runs `change` before returning, so callers may capture their locals by reference. The signal
// goes out only after a write that succeeded.
bool NotebookDialog::write(const std::function<void()>& change) {
    try {
        change();
    } catch (const std::exception& e) {
        desktop_.error(this, QStringLiteral("Mon carnet"),
                       QStringLiteral("Le carnet n'a pas pu être enregistré : ") +
                           QString::fromStdString(failure_text(e, store_.last_error_number())));
        return false;
    }
    emit notebook_changed();
    return true;
}

void NotebookDialog::add_day() {
    const Day day = to_day(date_->date());
    const std::string note = note_->text().toStdString();
    // The note is cleared only on success; after a failure the typed text is still there for
    // another try.
    if (write([&] { NotebookStore(store_).add_cooked(recipe_, day, note); })) {
        note_->clear();
        reload();
    }
}

void NotebookDialog::change_day() {
    const int row = journal_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= notebook_.journal.size()) return;
    // The entry's key is taken rather than its row, since the key still names the same day if a
    // new date moves it in the list.
    const std::int64_t entry = notebook_.journal[static_cast<std::size_t>(row)].entry;
    const Day day = to_day(date_->date());
    const std::string note = note_->text().toStdString();
    if (write([&] { NotebookStore(store_).change_cooked(entry, day, note); })) reload();
}

void NotebookDialog::remove_day() {
    const int row = journal_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= notebook_.journal.size()) return;
    const std::int64_t entry = notebook_.journal[static_cast<std::size_t>(row)].entry;
    if (write([&] { NotebookStore(store_).remove_cooked(entry); })) reload();
}

// Compares with the store, so closing the dialog with unchanged notes writes nothing and emits
// nothing. If that read fails, `stored` stays empty: typed text then differs from it and goes to
// write(), which tells the cook if it fails too.
void NotebookDialog::save_notes() {
    const std::string typed = notes_->toPlainText().toStdString();
    std::string stored;
    try {
        stored = NotebookStore(store_).read(*recipe_.id).notes;
    } catch (const std::exception&) {
    }
    if (typed == stored) return;
    if (write([&] { NotebookStore(store_).set_notes(recipe_, typed); })) notebook_.notes = typed;
}

// Closing by the button, Escape or the window's frame comes through here. The notes are saved
// first, while the dialog is still open to stand under an error message.
void NotebookDialog::done(int result) {
    save_notes();
    QDialog::done(result);
}

}  // namespace cuivrelle
