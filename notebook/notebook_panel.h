#pragma once
// "Mon carnet" under the recipe's sheet: the favourite mark, the rating in stars, the day last
// cooked with "Cuisinée aujourd'hui", and the cook's notes, written in place (kept as typed, saved
// a moment after the last key and whenever another recipe is shown). "Carnet…" opens the dialog of
// the notes and the journal. The window tells it which recipe is shown; the commands of the menu
// "Carnet" act on that recipe.

#include <QFrame>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

#include "notebook/notebook_dialog.h"
#include "notebook/notebook_store.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace cuivrelle {

class Desktop;

class NotebookPanel : public QFrame {
    Q_OBJECT

public:
    // The store and the desktop must outlive the panel.
    NotebookPanel(RecipeDB& store, Desktop& desktop, QWidget* parent = nullptr);
    ~NotebookPanel() override;

    // The notebook of that recipe (it needs a row key); the notes typed for the one before are
    // saved first.
    void show_recipe(const Recipe& recipe);
    // No recipe shown: the panel is hidden.
    void show_none();

    // The commands, on the recipe shown; without one they say "Choisis d'abord une recette.".
    void toggle_favourite();
    // The same rating again takes it away.
    void set_rating(int rating);
    // Asks for an optional note of the day, then writes today in the journal.
    void cooked_today();
    void open_dialog();
    // Writes the notes typed and not saved yet.
    void save_notes();

    // The day "today" is (the machine's clock unless a test sets another).
    void set_today(std::function<Day()> today) { today_ = std::move(today); }
    NotebookDialog* dialog() const { return dialog_.data(); }

signals:
    // The notebook of that recipe was written.
    void notebook_changed(std::int64_t recipe_id);

private:
    void reload();
    void show_notebook();
    bool has_recipe();
    bool write(const std::function<void()>& change);

    RecipeDB& store_;
    Desktop& desktop_;
    std::function<Day()> today_;
    std::optional<Recipe> recipe_;
    Notebook notebook_;
    QPushButton* favourite_ = nullptr;
    std::array<QToolButton*, MAX_RATING> stars_{};
    QLabel* summary_ = nullptr;
    QPushButton* cooked_ = nullptr;
    QPushButton* open_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QTimer* save_timer_ = nullptr;
    QPointer<NotebookDialog> dialog_;
};

}  // namespace cuivrelle
