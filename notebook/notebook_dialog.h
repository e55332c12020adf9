#pragma once
// "Mon carnet…": the small dialog of one recipe's notebook, where the notes are written at length
// and the journal of the days cooked is kept: a day added (any day, with its note), changed or
// taken out. Every change is written at once; the notes when the dialog closes. It is window-modal
// and opened with open(), so it never blocks its caller.

#include <QDialog>
#include <functional>

#include "notebook/notebook_store.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace cuivrelle {

class Desktop;

class NotebookDialog : public QDialog {
    Q_OBJECT

public:
    // The recipe must have a row key; the store and the desktop must outlive the dialog. `today`
    // is the day the date field opens with and the journal is said against.
    NotebookDialog(QWidget* parent, RecipeDB& store, Desktop& desktop, const Recipe& recipe, Day today);

    // The buttons' commands, for the keyboard and the tests.
    void add_day();
    void change_day();
    void remove_day();
    // Writes the notes as typed (the dialog does it when it closes).
    void save_notes();

signals:
    // The notebook was written: the sheet shows it again.
    void notebook_changed();

protected:
    void done(int result) override;

private:
    void reload();
    // Runs a write; a failure of the store is told to the cook, and answers false.
    bool write(const std::function<void()>& change);

    RecipeDB& store_;
    Desktop& desktop_;
    Recipe recipe_;
    Day today_;
    Notebook notebook_;
    QPlainTextEdit* notes_ = nullptr;
    QListWidget* journal_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLineEdit* note_ = nullptr;
};

}  // namespace cuivrelle
