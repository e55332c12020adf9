#pragma once
// The small dialog that places a recipe in the week's menu ("Ajouter au menu…") or changes a place
// already there: the week (moved by its arrows), the day, the meal, and the number of persons or
// pieces in the recipe's unit. It is window-modal and opened with open(), so it never blocks its
// caller; its button calls the save function, which writes and answers an empty text, or the
// French refusal that the dialog shows under its fields.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "planner/week_dates.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace cuivrelle {

class MenuSlotDialog : public QDialog {
    Q_OBJECT

public:
    using SaveFunction = std::function<QString(const Slot& slot, double amount)>;

    // `recipe_title` and `unit` name what is placed (the unit agrees with the amount typed);
    // `start` and `amount` are what the fields open with.
    MenuSlotDialog(QWidget* parent, const QString& heading, const QString& save_text,
                   const std::string& recipe_title, const std::string& unit, const Slot& start, double amount,
                   SaveFunction save);

    // The meal chosen, and the amount as typed when it is a number above 0.
    Slot slot() const;
    std::optional<double> amount() const;
    void set_slot(const Slot& slot);

    // What the save button does: refuses an amount that is not one, else saves and closes.
    void save();
    // The refusal shown under the fields, or an empty text.
    QString message() const;

private:
    void show_week(Day monday, int day_index);
    void update_unit();

    SaveFunction save_;
    std::string unit_;
    Day monday_;
    QLabel* week_label_ = nullptr;
    QComboBox* day_ = nullptr;
    QComboBox* meal_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLabel* unit_label_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace cuivrelle
