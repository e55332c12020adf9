/*
 * Asks for the day, meal and amount of one recipe, and is accepted only once the caller's save
 * function has taken them. The week on show is held as its Monday in monday_, and the chosen day
 * is that Monday plus the index in the day list; slot() and amount() read the widgets each time
 * they are called. Typing an amount renews the unit beside it and hides the last refusal. save()
 * hands both values to save_, which returns the text of a refusal, or an empty one on success.
 */
#include "planner/menu_slot_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "desktop/theme.h"
#include "sheets/number_format.h"
#include "sheets/scale_ingredients.h"

namespace cuivrelle {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The rules find their widgets by the object names set in the constructor, so a renamed widget
// loses its colours. The text is read as Latin-1, so it must stay plain ASCII.
const char* STYLE = R"(
QDialog#menu_dialog { background: #111827; }
QDialog#menu_dialog QLabel { color: #93C5FD; background: #111827; font-weight: bold; }
QDialog#menu_dialog QLabel#menu_dialog_recipe { color: #FBBF24; }
QDialog#menu_dialog QLabel#menu_week_label, QDialog#menu_dialog QLabel#menu_amount_unit {
    color: #E5E7EB; font-weight: normal;
}
QDialog#menu_dialog QLabel#menu_message { color: #FCA5A5; }
QDialog#menu_dialog QLineEdit, QDialog#menu_dialog QComboBox {
    background: #F8FAFC; color: #111827; border: 1px solid #374151; border-radius: 4px; padding: 4px;
    selection-background-color: #F59E0B; selection-color: #111827;
}
QDialog#menu_dialog QComboBox QAbstractItemView { background: #F8FAFC; color: #111827;
    selection-background-color: #F59E0B; selection-color: #111827; }
QDialog#menu_dialog QPushButton { background: #1F2937; color: #E5E7EB; border: 1px solid #374151; border-radius: 4px; }
QDialog#menu_dialog QPushButton:hover { background: #374151; }
QDialog#menu_dialog QPushButton#menu_ok { background: #F59E0B; color: #111827; border: 0px; }
QDialog#menu_dialog QPushButton#menu_ok:hover { background: #FBBF24; }
)";

// The unit as it follows the amount: "personnes" after 6, "personne" after 1.
std::string agreed_unit(const std::string& unit, double amount) {
    // Only the first space cuts, so a unit of several words stays whole. A text without a space
    // gives an empty unit.
    const std::string text = yield_amount_text(unit, amount);
    const std::size_t space = text.find(' ');
    return space == std::string::npos ? std::string() : text.substr(space + 1);
}

}  // namespace

MenuSlotDialog::MenuSlotDialog(QWidget* parent, const QString& heading, const QString& save_text,
                               const std::string& recipe_title, const std::string& unit, const Slot& start,
                               double amount, SaveFunction save)
    : QDialog(parent), save_(std::move(save)), unit_(unit), monday_(monday_of(start.day)) {
    setObjectName("menu_dialog");
    setWindowTitle(heading);
    setWindowModality(Qt::WindowModal);
    setStyleSheet(QString::fromLatin1(STYLE));
    setMinimumWidth(460);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    auto* recipe = new QLabel(QString::fromStdString(recipe_title), this);
    recipe->setObjectName("menu_dialog_recipe");
    recipe->setFont(ui_font(13, true));
    recipe->setWordWrap(true);
    layout->addWidget(recipe);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    const auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFont(ui_font(10, true));
        return l;
    };

    auto* week_row = new QHBoxLayout;
    auto* previous = new QPushButton(QStringLiteral("◀"), this);
    previous->setObjectName("menu_week_previous");
    previous->setToolTip(QStringLiteral("Semaine précédente"));
    week_label_ = new QLabel(this);
    week_label_->setObjectName("menu_week_label");
    week_label_->setFont(ui_font(10));
    week_label_->setAlignment(Qt::AlignCenter);
    auto* next = new QPushButton(QStringLiteral("▶"), this);
    next->setObjectName("menu_week_next");
    next->setToolTip(QStringLiteral("Semaine suivante"));
    week_row->addWidget(previous);
    week_row->addWidget(week_label_, 1);
    week_row->addWidget(next);
    grid->addWidget(label(QStringLiteral("Semaine")), 0, 0);
    grid->addLayout(week_row, 0, 1, 1, 2);

    day_ = new QComboBox(this);
    day_->setObjectName("menu_day");
    day_->setFont(ui_font(11));
    grid->addWidget(label(QStringLiteral("Jour")), 1, 0);
    grid->addWidget(day_, 1, 1, 1, 2);

    meal_ = new QComboBox(this);
    meal_->setObjectName("menu_meal");
    meal_->setFont(ui_font(11));
    // slot() and set_slot() rely on the order of MEALS: index 0 has to be MIDI and index 1 SOIR.
    for (Meal m : MEALS) meal_->addItem(q(meal_heading(m)));
    grid->addWidget(label(QStringLiteral("Repas")), 2, 0);
    grid->addWidget(meal_, 2, 1, 1, 2);

    amount_ = new QLineEdit(this);
    amount_->setObjectName("menu_amount");
    amount_->setFont(ui_font(11));
    amount_->setText(QString::fromStdString(format_number_fr(amount)));
    unit_label_ = new QLabel(this);
    unit_label_->setObjectName("menu_amount_unit");
    unit_label_->setFont(ui_font(10));
    grid->addWidget(label(QStringLiteral("Quantité")), 3, 0);
    grid->addWidget(amount_, 3, 1);
    grid->addWidget(unit_label_, 3, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    message_ = new QLabel(this);
    message_->setObjectName("menu_message");
    message_->setWordWrap(true);
    message_->hide();
    layout->addWidget(message_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName("menu_cancel");
    auto* ok = new QPushButton(save_text, this);
    ok->setObjectName("menu_ok");
    // Lets Enter in the amount field press this button.
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    // Needs the widgets above: show_week fills week_label_ and day_, and update_unit reads
    // amount_. The signals are connected only afterwards, so these first values set off none of
    // the handlers below.
    show_week(monday_, weekday_index(start.day));
    meal_->setCurrentIndex(start.meal == Meal::MIDI ? 0 : 1);
    update_unit();

    // monday_ is read at the click, so repeated clicks go on week by week. The present day index
    // is passed along to keep the weekday: a Wednesday stays a Wednesday.
    connect(previous, &QPushButton::clicked, this,
            [this] { show_week(add_days(monday_, -7), day_->currentIndex()); });
    connect(next, &QPushButton::clicked, this,
            [this] { show_week(add_days(monday_, 7), day_->currentIndex()); });
    connect(amount_, &QLineEdit::textChanged, this, [this] {
        update_unit();
        message_->hide();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Leads to save() and not straight to accept(), so that a refusal can keep the dialog open.
    connect(ok, &QPushButton::clicked, this, &MenuSlotDialog::save);
    amount_->setFocus();
    amount_->selectAll();
}

// monday must be a Monday, because slot() adds the day index to it: index 2 stands for Wednesday.
// Refilling the list loses its selection, so callers pass the index they want; one outside 0 to 6
// falls back to Monday.
void MenuSlotDialog::show_week(Day monday, int day_index) {
    monday_ = monday;
    week_label_->setText(QString::fromStdString(week_text(monday_)));
    day_->clear();
    for (int k = 0; k < 7; ++k) day_->addItem(QString::fromStdString(day_text(add_days(monday_, k))));
    day_->setCurrentIndex(day_index >= 0 && day_index < 7 ? day_index : 0);
}

void MenuSlotDialog::update_unit() {
    // Agrees with what is typed, and with the plural while the field holds no amount yet.
    unit_label_->setText(QString::fromStdString(agreed_unit(unit_, amount().value_or(2))));
}

// An index of -1, a list with nothing selected, reads as Monday and as MIDI.
Slot MenuSlotDialog::slot() const {
    return {add_days(monday_, day_->currentIndex() < 0 ? 0 : day_->currentIndex()),
            meal_->currentIndex() == 1 ? Meal::SOIR : Meal::MIDI};
}

void MenuSlotDialog::set_slot(const Slot& slot) {
    show_week(monday_of(slot.day), weekday_index(slot.day));
    meal_->setCurrentIndex(slot.meal == Meal::MIDI ? 0 : 1);
}

std::optional<double> MenuSlotDialog::amount() const {
    const std::optional<double> value = read_wanted_quantity(amount_->text().toStdString());
    // Zero, negative, infinite and NaN values count as no amount, like a text that cannot be read,
    // so save_ receives a finite number above 0.
    if (!value || !std::isfinite(*value) || !(*value > 0)) return std::nullopt;
    return value;
}

// A hidden label keeps its old text, hence the test. isHidden() looks at the label's own state, so
// a refusal is still reported while the dialog itself is not on screen.
QString MenuSlotDialog::message() const {
    return message_->isHidden() ? QString() : message_->text();
}

void MenuSlotDialog::save() {
    const std::optional<double> value = amount();
    QString refusal;
    if (!value) {
        refusal = QStringLiteral("Indique une quantité, un nombre plus grand que 0 (par exemple 4 ou 1,5).");
    } else {
        refusal = save_(slot(), *value);
    }
    if (refusal.isEmpty()) {
        accept();
        return;
    }
    // After a refusal the entries stay as they were, and the focus returns to the amount,
    // whichever of them was refused.
    message_->setText(refusal);
    message_->show();
    amount_->setFocus();
}

}  // namespace cuivrelle
