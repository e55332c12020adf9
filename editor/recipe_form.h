#pragma once
// The recipe form: a dialog with every text field of a recipe, in the window's colours. It does
// not write anything itself: "Enregistrer" (its button, Alt+E or Ctrl+S; never Enter, which goes
// from a one-line field to the next) hands the recipe to the save function that its owner gives,
// and the form closes only when that function accepts it. A refusal caused by a field shows beside
// that field, which is marked and takes the focus, and goes away once the field is mended.
// A shopping list that the cook did not write is shown empty and is made from the ingredients at
// every save; the form says which kind the list is.
// A field filled with a very long text shows it as the panes do (ui/text_pane.h: a long paragraph
// in pieces, a long line shortened), so that the form opens at once, and gives the text back
// exactly, with the cook's edits.

#include <QDialog>
#include <QString>
#include <functional>
#include <unordered_map>

#include "recipes/own_recipes.h"
#include "recipes/recipe.h"
#include "ui/text_pane.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace cuivrelle {

class RecipeForm : public QDialog {
    Q_OBJECT

public:
    // What refused the recipe: the field to mend (none: the message shows under the fields) and
    // the French message; an empty message when nothing did.
    struct Refusal {
        Refusal() = default;
        Refusal(QString text) : message(std::move(text)) {}  // NOLINT: a plain message converts
        Refusal(RecipeField f, QString text) : field(f), message(std::move(text)) {}
        RecipeField field = RecipeField::none;
        QString message;
    };
    // Writes the recipe; returns an empty refusal when it is saved.
    using SaveFunction = std::function<Refusal(const Recipe&)>;
    // Checks the recipe without writing it: asked again while a field shows a refusal, at each
    // change of that field, so that the refusal goes once the field is mended.
    using CheckFunction = std::function<Refusal(const Recipe&)>;

    RecipeForm(QWidget* parent, const QString& heading, const Recipe& initial, SaveFunction save);
    // Without one, a field's refusal goes at the field's first change.
    void set_check(CheckFunction check) { check_ = std::move(check); }

    // The recipe as the fields hold it; an amount that is not a number reads as NaN.
    Recipe recipe() const;
    void set_fields(const Recipe& recipe);
    // The refusal shown, beside its field or under the fields, or an empty text.
    QString message() const;
    // The field whose refusal is shown, or none.
    RecipeField refused_field() const { return refused_; }
    // What "Enregistrer" does.
    void save();

    // Asked before fields that were changed are given up (Annuler, Échap, closing the window);
    // true lets the form close. Without one, the form closes at once.
    void set_discard_question(std::function<bool()> ask) { ask_discard_ = std::move(ask); }
    // Whether a field differs from what the form opened with.
    bool changed() const;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update_yield_label();
    void update_shopping_state();
    void show_refusal(const Refusal& refusal);
    void clear_refusal();
    // A field with a refusal shown changed: checked again.
    void field_edited(RecipeField field);
    QWidget* widget_of(RecipeField field) const;
    QLabel* error_label_of(RecipeField field) const;
    void fill(QLineEdit* field, const std::string& text);
    void fill(QPlainTextEdit* field, const std::string& text);
    // The text a field stands for (FieldText::text_for of what it holds).
    std::string text_of(const QLineEdit* field) const;
    std::string text_of(const QPlainTextEdit* field) const;

    SaveFunction save_;
    CheckFunction check_;
    std::function<bool()> ask_discard_;
    RecipeField refused_ = RecipeField::none;
    Recipe opened_with_;
    QLineEdit* title_ = nullptr;
    QComboBox* country_ = nullptr;
    QLineEdit* region_ = nullptr;
    QComboBox* category_ = nullptr;
    QLineEdit* type_ = nullptr;
    QComboBox* difficulty_ = nullptr;
    QLineEdit* time_ = nullptr;
    QLineEdit* servings_ = nullptr;
    QLineEdit* base_amount_ = nullptr;
    QLineEdit* unit_ = nullptr;
    QLineEdit* keywords_ = nullptr;
    QPlainTextEdit* ingredients_ = nullptr;
    QPlainTextEdit* steps_ = nullptr;
    QPlainTextEdit* tips_ = nullptr;
    QPlainTextEdit* shopping_ = nullptr;
    QLabel* shopping_state_ = nullptr;
    QLabel* yield_label_ = nullptr;
    QLabel* title_error_ = nullptr;
    QLabel* category_error_ = nullptr;
    QLabel* base_amount_error_ = nullptr;
    QLabel* message_ = nullptr;
    // How each text field shows what it was filled with.
    std::unordered_map<const QObject*, FieldText> shown_;
};

}  // namespace cuivrelle
