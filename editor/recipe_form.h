#pragma once
// The recipe form: a dialog with every text field of a recipe, in the window's colours. It does
// not write anything itself: "Enregistrer" hands the recipe to the save function that its owner
// gives, and the form closes only when that function accepts it, else it shows the refusal.
// A field filled with a very long text shows it as the panes do (ui/text_pane.h: a long paragraph
// in pieces, a long line shortened), so that the form opens at once, and gives the text back
// exactly, with the cook's edits.

#include <QDialog>
#include <QString>
#include <functional>
#include <unordered_map>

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
    // Writes the recipe; returns an empty text when it is saved, else the French message.
    using SaveFunction = std::function<QString(const Recipe&)>;

    RecipeForm(QWidget* parent, const QString& heading, const Recipe& initial, SaveFunction save);

    // The recipe as the fields hold it; an amount that is not a number reads as NaN.
    Recipe recipe() const;
    void set_fields(const Recipe& recipe);
    // The refusal shown under the fields, or an empty text.
    QString message() const;
    // What "Enregistrer" does.
    void save();

    // Asked before fields that were changed are given up (Annuler, Échap, closing the window);
    // true lets the form close. Without one, the form closes at once.
    void set_discard_question(std::function<bool()> ask) { ask_discard_ = std::move(ask); }
    // Whether a field differs from what the form opened with.
    bool changed() const;
    void reject() override;

private:
    void update_yield_label();
    void fill(QLineEdit* field, const std::string& text);
    void fill(QPlainTextEdit* field, const std::string& text);
    // The text a field stands for (FieldText::text_for of what it holds).
    std::string text_of(const QLineEdit* field) const;
    std::string text_of(const QPlainTextEdit* field) const;

    SaveFunction save_;
    std::function<bool()> ask_discard_;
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
    QLineEdit* shopping_ = nullptr;
    QLabel* yield_label_ = nullptr;
    QLabel* message_ = nullptr;
    // How each text field shows what it was filled with.
    std::unordered_map<const QObject*, FieldText> shown_;
};

}  // namespace cuivrelle
