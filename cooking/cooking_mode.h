#pragma once
// "Mode cuisine": the current recipe, at the quantity the sheets show, full screen and one step at
// a time in large text, to be read from across the kitchen. Beside the step: the ingredients,
// ticked off by a click, the timers the step offers, the next step's first words and the running
// timers. The arrows, space and Page Up / Page Down move between steps, and so do two large
// buttons for the mouse or a touch screen; Escape leaves. While the mode is open the screen is
// kept awake.

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "cooking/cooking_steps.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace cuivrelle {

class CookingTimers;
class Desktop;
class Selection;
class TimerStrip;

class CookingMode : public QWidget {
    Q_OBJECT

public:
    // A window of its own over `parent` (which owns it). `selection` is read at each opening; it,
    // `desktop` and `timers` must outlive the mode.
    CookingMode(Desktop& desktop, const Selection& selection, CookingTimers& timers, QWidget* parent);
    ~CookingMode() override;

    // Opens full screen on the current recipe at its scaling; the same recipe at the same quantity
    // comes back at the step and with the ticks the cook left it with. Without a recipe, says so.
    void open();
    // Closes the mode; the timers go on.
    void leave();

    void next_step();
    void previous_step();

signals:
    // The mode was closed.
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_step();
    void show_offers();
    // Every text's size from the window's.
    void fit_texts();
    void toggle_ingredient(QListWidgetItem* item);
    void start_offer(std::size_t offer);
    std::string source_of(std::size_t offer) const;
    void keep_screen_awake();
    void let_screen_sleep();

    Desktop& desktop_;
    const Selection& selection_;
    CookingTimers& timers_;

    CookingRecipe recipe_;
    std::string shown_key_;  // the recipe and quantity the step and ticks belong to
    std::size_t step_ = 0;
    std::vector<bool> ticked_;
    std::optional<quint32> screen_cookie_;

    QLabel* title_ = nullptr;
    QLabel* quantity_ = nullptr;
    QLabel* notes_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* leave_button_ = nullptr;
    QLabel* ingredients_title_ = nullptr;
    QListWidget* ingredients_ = nullptr;
    QFrame* step_card_ = nullptr;
    QLabel* step_text_ = nullptr;  // sized to fit its card
    QWidget* offers_ = nullptr;
    QHBoxLayout* offers_row_ = nullptr;
    std::vector<QPushButton*> offer_buttons_;
    QLabel* next_ = nullptr;
    QWidget* strip_row_ = nullptr;
    QLabel* no_timer_ = nullptr;
    TimerStrip* strip_ = nullptr;
    QPushButton* previous_button_ = nullptr;
    QPushButton* next_button_ = nullptr;
};

}  // namespace cuivrelle
