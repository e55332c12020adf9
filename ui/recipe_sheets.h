#pragma once
// The four tabs of the window's right side: the recipe sheet, the detailed method, the picture
// card and the shopping list. They show the current recipe at its scaling, or one message in the
// three text panes (the welcome, no result, a failed read) with the card of no recipe.

#include <QTabWidget>

#include <optional>

#include "photos/photo_lookup.h"
#include "recipes/recipe.h"
#include "sheets/scale_ingredients.h"

class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace cuivrelle {

class PictureCanvas;
class PictureCardView;
class Selection;

class RecipeSheets : public QTabWidget {
    Q_OBJECT

public:
    // `folders` are where the card looks its pictures up; they must outlive the sheets.
    explicit RecipeSheets(const ProgramFolders& folders, QWidget* parent = nullptr);

    // The current recipe of `selection` at its scaling, on every tab; it must have a recipe.
    void show_recipe(const Selection& selection);
    // The same text in the three panes, and the card of no recipe.
    void show_message(const QString& text);
    // The welcome state's text (the window waits for a search).
    void show_welcome();
    // The cook is shown the picture tab.
    void show_picture_tab();

    PictureCardView& picture_card() { return *card_; }
    // The three text panes, in tab order.
    QList<QPlainTextEdit*> panes() const { return {recipe_text_, steps_text_, shop_text_}; }

    // The recipe sheet's context menu at `pos` (viewport coordinates): the pane's own entries,
    // and on an ingredient line first "J'ai une autre quantité de cet ingrédient…". The caller
    // shows and deletes it.
    QMenu* recipe_menu(const QPoint& pos);

    // Puts a part under the recipe sheet's text, on its tab (the cook's notebook); the sheets own it.
    void put_under_recipe(QWidget* part);

signals:
    // A local file was dropped onto the picture card.
    void photo_dropped(const QString& path);
    // "Ajouter à ma liste de courses" on the shopping tab.
    void add_to_shopping_list_requested();
    // "J'ai une autre quantité de cet ingrédient…" in the recipe sheet's menu, on that line of
    // the ingredients as the sheet shows it.
    void what_you_have_requested(const QString& shown_line);
    // "Mode cuisine" on the method tab.
    void cooking_mode_requested();
    // The sheets now show this recipe (show_recipe), or a message and no recipe (show_message).
    void recipe_shown(const Recipe& recipe);
    void message_shown();

protected:
    bool event(QEvent* event) override;

private:
    // What places the tab bar and the pages: the sheets' size and the size hints of the tab bar and
    // of the whole, as they stood when the sheets last laid them out on a layout request.
    struct Placing {
        QSize size, tab_bar, hint, minimum;
        bool operator==(const Placing&) const = default;
    };
    std::optional<Placing> placed_;

    QWidget* tab_picture_ = nullptr;
    QPlainTextEdit* recipe_text_ = nullptr;
    QPlainTextEdit* steps_text_ = nullptr;
    QPlainTextEdit* shop_text_ = nullptr;
    PictureCanvas* canvas_ = nullptr;
    PictureCardView* card_ = nullptr;
    QPushButton* add_to_list_ = nullptr;
    // The recipe the sheets show and its scaling; none while they show a message.
    std::optional<Recipe> shown_;
    std::optional<QuantityScaling> shown_scaling_;
    QPushButton* cooking_mode_ = nullptr;
};

}  // namespace cuivrelle
