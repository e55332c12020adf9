/*
 * Builds the cooking window once in the constructor and refills it at each open() from the current
 * selection. The cook's place is step_ and ticked_, tied by shown_key_ to one recipe and quantity;
 * keys, buttons and open() set step_ and then call show_step(), which writes the card and hands
 * over to show_offers(). The timers live outside the mode, in CookingTimers: its changed signal
 * rebuilds the offers, and source_of() tells which of them already have a timer. Sizes take their
 * own path, from a resize through fit_texts() to StepText, which fits the step to its card.
 */
#include "cooking/cooking_mode.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "cooking/cooking_timers.h"
#include "cooking/timer_strip.h"
#include "desktop/desktop.h"
#include "desktop/theme.h"
#include "sheets/selection.h"

namespace cuivrelle {

namespace {

const QString MODE_TITLE = QStringLiteral("Mode cuisine");

// The step in the largest size that fits its card, between the two sizes it is given: a short step
// fills the card, a long one still reads from across the kitchen.
class StepText : public QLabel {
public:
    explicit StepText(QWidget* parent) : QLabel(parent) {
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // A step is shown as written. With QLabel's automatic detection a text holding tags could
        // be laid out as rich text, and fit() measures plain text, so its result would no longer
        // match what is drawn.
        setTextFormat(Qt::PlainText);
        // The card gives the label its room; the text is then sized to it, not the other way round.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }

    // Raising the largest size to at least the smallest keeps the range in order. When both are
    // equal the search in fit() has nothing to try and the smallest size is used.
    void set_sizes(int smallest, int largest) {
        smallest_ = smallest;
        largest_ = std::max(smallest, largest);
        fit();
    }
    void set_step(const QString& text) {
        setText(text);
        fit();
    }

protected:
    // The room changes with the label, so the search is run again after the base class has handled
    // the event.
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    // Tries the sizes from the largest down and takes the first that fits. With 28 and 44 it
    // measures 44 to 29; if none fits, 28 is used unmeasured, so a very long step can still run
    // past its card.
    void fit() {
        const QRect room = contentsRect();
        int size = smallest_;
        for (int candidate = largest_; candidate > smallest_; --candidate) {
            const QFontMetrics metrics(ui_font(candidate, true));
            // The rectangle is given a height no step reaches, so the text wraps on the width
            // alone and the result tells the height it needs. The width is held to at least 1 for
            // a label that has no room yet. The width is compared as well because word wrap does
            // not break a single word wider than the card.
            const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(room.width(), 1), 1 << 20),
                                                      Qt::TextWordWrap, text());
            if (needed.height() <= room.height() && needed.width() <= room.width()) {
                size = candidate;
                break;
            }
        }
        // The font is set only when it differs, so a resize that ends on the same size causes no
        // further font change and layout.
        if (font().pointSize() != size || !font().bold()) setFont(ui_font(size, true));
    }

    int smallest_ = 28;
    int largest_ = 44;
};

// The object name is what the style sheet in fit_texts() selects on: a button renamed here or
// there loses its colours and text size. The parent owns the button.
QPushButton* big_button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // The keys belong to the mode: space and the arrows move between steps, never press a button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// `state` counts only for a timer that was started; a reminder has just its two texts, before and
// after. For the label "cuisson 25 min" the button goes from "Lancer : cuisson 25 min" to "cuisson
// 25 min : en cours", then to "en pause" or "terminé" as the timer does.
QString offer_text(const TimerOffer& offer, TimerState state, bool started) {
    const QString label = QString::fromStdString(offer.label);
    if (offer.duration.kind == DurationKind::Reminder) {
        return QStringLiteral("\U0001F514 ") +
               (started ? label + QStringLiteral(" : rappel noté") : QStringLiteral("Rappel : ") + label);
    }
    QString text = QStringLiteral("\u23F1\uFE0F ") + label;
    if (!started) {
        text = QStringLiteral("\u23F1\uFE0F Lancer : ") + label;
        // A range in the recipe still starts a timer of one length, duration.seconds, so the
        // button says which one before the cook presses it.
        if (offer.duration.is_range())
            text += QStringLiteral(" (minuteur de ") +
                    QString::fromStdString(duration_text(offer.duration.seconds)) + QStringLiteral(")");
        return text;
    }
    switch (state) {
        case TimerState::Paused:
            return text + QStringLiteral(" : en pause");
        case TimerState::Ended:
            return text + QStringLiteral(" : terminé");
        default:
            return text + QStringLiteral(" : en cours");
    }
}

}  // namespace

// Being a Qt::Window with a parent, the mode is a top-level window and is still deleted with that
// parent. Children are made first, then connected, and fit_texts() comes last because it uses the
// layout and nearly every widget made here.
CookingMode::CookingMode(Desktop& desktop, const Selection& selection, CookingTimers& timers, QWidget* parent)
    : QWidget(parent, Qt::Window), desktop_(desktop), selection_(selection), timers_(timers) {
    setObjectName("cooking_mode");
    setWindowTitle(MODE_TITLE);
    setFocusPolicy(Qt::StrongFocus);
    // A subclass of QWidget does not draw a style sheet background by itself; with this attribute
    // the #cooking_mode rule is painted.
    setAttribute(Qt::WA_StyledBackground, true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor("#0B1220"));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(18);
    // The mode takes the screen it is given; its contents never ask the window for a size.
    outer->setSizeConstraint(QLayout::SetNoConstraint);

    // The head: the recipe and its quantity, the step's number, the way out.
    auto* head = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName("cooking_title");
    quantity_ = new QLabel(this);
    quantity_->setObjectName("cooking_quantity");
    quantity_->setWordWrap(true);
    notes_ = new QLabel(this);
    notes_->setObjectName("cooking_notes");
    notes_->setWordWrap(true);
    names->addWidget(title_);
    names->addWidget(quantity_);
    names->addWidget(notes_);
    head->addLayout(names, 1);
    count_ = new QLabel(this);
    count_->setObjectName("cooking_step_count");
    count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    head->addWidget(count_);
    head->addSpacing(24);
    leave_button_ = big_button(QStringLiteral("\u2715 Quitter (Échap)"), "cooking_leave", this);
    leave_button_->setToolTip(QStringLiteral("Quitter le mode cuisine ; les minuteurs continuent"));
    head->addWidget(leave_button_, 0, Qt::AlignTop);
    outer->addLayout(head);

    // The body: the ingredients beside the step.
    auto* body = new QHBoxLayout;
    body->setSpacing(24);
    auto* ingredients_panel = new QFrame(this);
    ingredients_panel->setObjectName("cooking_ingredients_panel");
    auto* ingredients_layout = new QVBoxLayout(ingredients_panel);
    ingredients_layout->setContentsMargins(16, 14, 16, 16);
    ingredients_title_ = new QLabel(QStringLiteral("Ingrédients"), ingredients_panel);
    ingredients_title_->setObjectName("cooking_ingredients_title");
    ingredients_layout->addWidget(ingredients_title_);
    ingredients_ = new QListWidget(ingredients_panel);
    ingredients_->setObjectName("cooking_ingredients");
    // With the focus the list would take the arrow and page keys for itself, and they would no
    // longer move between steps. Clicks still reach it.
    ingredients_->setFocusPolicy(Qt::NoFocus);
    ingredients_->setSelectionMode(QAbstractItemView::NoSelection);
    ingredients_->setWordWrap(true);
    ingredients_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ingredients_->setToolTip(QStringLiteral("Un clic coche ou décoche un ingrédient"));
    ingredients_layout->addWidget(ingredients_, 1);
    // The stretch factors 3 here and 7 for the step card share out the width: about three tenths
    // for the ingredients, the rest for the step.
    body->addWidget(ingredients_panel, 3);

    step_card_ = new QFrame(this);
    step_card_->setObjectName("cooking_step_card");
    auto* card_layout = new QVBoxLayout(step_card_);
    card_layout->setContentsMargins(40, 28, 40, 24);
    card_layout->setSpacing(18);
    // Kept in a QLabel pointer because StepText is local to this source and the header cannot name
    // it. The static_casts to StepText further down hold only as long as this is the object
    // stored.
    step_text_ = new StepText(step_card_);
    step_text_->setObjectName("cooking_step_text");
    card_layout->addWidget(step_text_, 1);
    offers_ = new QWidget(step_card_);
    offers_->setObjectName("cooking_offers");
    offers_row_ = new QHBoxLayout(offers_);
    offers_row_->setContentsMargins(0, 0, 0, 0);
    offers_row_->setSpacing(16);
    // This stretch stays the last item of the row and pushes the offers to the left. show_offers()
    // inserts its buttons by index in front of it.
    offers_row_->addStretch(1);
    card_layout->addWidget(offers_);
    next_ = new QLabel(step_card_);
    next_->setObjectName("cooking_next");
    next_->setWordWrap(true);
    card_layout->addWidget(next_);
    body->addWidget(step_card_, 7);
    outer->addLayout(body, 1);

    // The timers' row keeps its height when the first timer starts, so that nothing the cook was
    // about to touch moves.
    strip_row_ = new QWidget(this);
    strip_row_->setObjectName("cooking_strip_row");
    auto* strip_layout = new QHBoxLayout(strip_row_);
    strip_layout->setContentsMargins(0, 0, 0, 0);
    no_timer_ =
        new QLabel(QStringLiteral("Les minuteurs lancés s'affichent ici et continuent hors du mode cuisine."),
                   strip_row_);
    no_timer_->setObjectName("cooking_no_timer");
    strip_layout->addWidget(no_timer_);
    strip_ = new TimerStrip(timers_, 16, strip_row_);
    strip_->setObjectName("cooking_timer_strip");
    strip_layout->addWidget(strip_, 1);
    outer->addWidget(strip_row_);

    // The foot: large buttons for a finger or a floury hand.
    auto* foot = new QHBoxLayout;
    foot->setSpacing(24);
    previous_button_ = big_button(QStringLiteral("\u25C0  Étape précédente"), "cooking_previous", this);
    next_button_ = big_button(QStringLiteral("Étape suivante  \u25B6"), "cooking_next_step", this);
    foot->addWidget(previous_button_, 1);
    foot->addWidget(next_button_, 1);
    outer->addLayout(foot);

    connect(leave_button_, &QPushButton::clicked, this, &CookingMode::leave);
    connect(previous_button_, &QPushButton::clicked, this, &CookingMode::previous_step);
    connect(next_button_, &QPushButton::clicked, this, &CookingMode::next_step);
    connect(ingredients_, &QListWidget::itemClicked, this, &CookingMode::toggle_ingredient);
    // A timer can change from outside the mode, for example from the strip, so the offers follow
    // the signal and not just the clicks on them. It can arrive before the first open(), when
    // recipe_ is still empty, and show_offers() allows for that.
    connect(&timers_, &CookingTimers::changed, this, &CookingMode::show_offers);
    connect(&timers_, &CookingTimers::changed, this,
            [this] { no_timer_->setVisible(timers_.timers().empty()); });
    // Timers may already be running when the mode is built, and no signal would tell of them, so
    // the hint is set once by hand.
    no_timer_->setVisible(timers_.timers().empty());
    fit_texts();
}

// When the parent deletes the mode while it is open, closeEvent() of this class does not run, so
// the screen saver is released here. After an ordinary close the cookie is already empty and this
// does nothing.
CookingMode::~CookingMode() {
    let_screen_sleep();
}

void CookingMode::open() {
    const std::optional<Recipe>& current = selection_.current();
    if (!current) {
        desktop_.information(parentWidget(), MODE_TITLE, QStringLiteral("Choisis d'abord une recette."));
        return;
    }
    // The mode works on its own cut-up copy. A selection or scaling changed while the mode is open
    // shows at the next open().
    recipe_ = cooking_recipe(*current, selection_.scaling());
    // Coming back to the same recipe at the same quantity: where the cook left it.
    const std::string key = recipe_.title + "\n" + recipe_.quantity_line;
    // The sizes are compared too, since a recipe can be edited and keep its title and quantity.
    // Left at step_ 8 of nine steps and cut to seven, it would index past the end; 8 >= 7 sends it
    // back to the first step. Equal sizes also keep ticked_[k] in range in the loop below.
    if (key != shown_key_ || ticked_.size() != recipe_.ingredients.size() || step_ >= recipe_.steps.size()) {
        shown_key_ = key;
        step_ = 0;
        ticked_.assign(recipe_.ingredients.size(), false);
    }
    setWindowTitle(MODE_TITLE + QStringLiteral(" - ") + QString::fromStdString(recipe_.title));
    title_->setText(QStringLiteral("\U0001F468\u200D\U0001F373 ") + QString::fromStdString(recipe_.title));
    quantity_->setText(QString::fromStdString(recipe_.quantity_line));
    QStringList notes;
    for (const std::string& note : recipe_.notes) notes << QString::fromStdString(note);
    notes_->setText(notes.join('\n'));
    // Hidden when there are none, so that an empty label takes no height in the head.
    notes_->setVisible(!notes.isEmpty());

    ingredients_->clear();
    for (std::size_t k = 0; k < recipe_.ingredients.size(); ++k) {
        // Giving the list as parent appends the item and makes the list its owner; clear() above
        // has deleted those of the last opening.
        auto* item = new QListWidgetItem(QString::fromStdString(recipe_.ingredients[k]), ingredients_);
        // Ticked by the mode on a click anywhere on the line, not by the view on its box alone.
        item->setFlags(Qt::ItemIsEnabled);
        // An item shows a check box only once it has a check state, so the unticked lines need one
        // too.
        item->setCheckState(Qt::Unchecked);
        if (ticked_[k]) {
            // toggle_ingredient() flips the stored value, so a kept tick is first cleared and then
            // flipped back to true. The line thus gets its check mark, strike-out and grey through
            // the same code as a click.
            ticked_[k] = false;
            toggle_ingredient(item);
        }
    }
    show_step();
    // The whole screen the window is on, also where no window manager applies the full-screen state.
    if (QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen())
        setGeometry(screen->geometry());
    showFullScreen();
    activateWindow();
    // The mode itself must hold the focus for keyPressEvent() to receive the keys; its buttons and
    // its list refuse it.
    setFocus(Qt::OtherFocusReason);
    keep_screen_awake();
}

// Going through close() gives the button, Escape and the window manager's own close the same
// ending, in closeEvent().
void CookingMode::leave() {
    close();
}

void CookingMode::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // A refused close leaves the window open, so the screen must stay awake and left() must not be
    // sent. An accepted one just hides the mode, and step_ and ticked_ remain for the next open().
    if (!event->isAccepted()) return;
    let_screen_sleep();
    if (QWidget* window = parentWidget()) window->activateWindow();
    emit left();
}

// One cookie is held at a time. Were it overwritten when open() is called on a mode already open,
// the first inhibition could no longer be released.
void CookingMode::keep_screen_awake() {
    if (screen_cookie_) return;
    screen_cookie_ = desktop_.inhibit_screen_saver(QStringLiteral("Mode cuisine : ") +
                                                   QString::fromStdString(recipe_.title));
}

void CookingMode::let_screen_sleep() {
    if (!screen_cookie_) return;
    desktop_.release_screen_saver(*screen_cookie_);
    // Emptied after the release, so that a close followed by the destructor releases the cookie
    // once.
    screen_cookie_.reset();
}

void CookingMode::next_step() {
    // Written with step_ + 1 because the sizes are unsigned: for a recipe without steps, 1 >= 0
    // returns, whereas size() - 1 would wrap to a huge number.
    if (step_ + 1 >= recipe_.steps.size()) return;
    ++step_;
    show_step();
}

void CookingMode::previous_step() {
    // step_ is unsigned, so going below 0 would wrap and index far outside the steps.
    if (step_ == 0) return;
    --step_;
    show_step();
}

// Keys of the mode are accepted at the end. Others go to the base class and return early, so that
// it decides whether they pass on to the parent.
void CookingMode::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_Space:
        case Qt::Key_PageDown:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            next_step();
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_PageUp:
        case Qt::Key_Backspace:
            previous_step();
            break;
        case Qt::Key_Home:
            step_ = 0;
            show_step();
            break;
        case Qt::Key_End:
            // Without steps, size() - 1 would wrap; step_ then stays as it is, and show_step()
            // does not index an empty list.
            if (!recipe_.steps.empty()) step_ = recipe_.steps.size() - 1;
            show_step();
            break;
        case Qt::Key_Escape:
        case Qt::Key_F9:
            leave();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

// Relies on step_ being below the number of steps whenever there are any, which open() and the
// step moves see to. To be called after each change of step_, since the card, the two buttons and
// the offers are all derived from it here.
void CookingMode::show_step() {
    const std::size_t count = recipe_.steps.size();
    if (count == 0) {
        count_->setText(QString());
        static_cast<StepText*>(step_text_)
            ->set_step(QStringLiteral("Aucune étape n'est écrite pour cette recette."));
        next_->setText(QString());
    } else {
        const CookingStep& step = recipe_.steps[step_];
        count_->setText(QString::fromStdString(step_count_text(step.number, static_cast<int>(count))));
        static_cast<StepText*>(step_text_)->set_step(QString::fromStdString(step.text));
        // The announcement is the first ten words of the next step, with its line breaks turned
        // into spaces by first_words().
        next_->setText(step_ + 1 < count
                           ? QStringLiteral("Ensuite : ") +
                                 QString::fromStdString(first_words(recipe_.steps[step_ + 1].text, 10))
                           : QStringLiteral("C'est la dernière étape. Bon appétit !"));
    }
    // At step_ 0 of one step, or with no steps, both conditions are false and both buttons are
    // off.
    previous_button_->setEnabled(step_ > 0);
    next_button_->setEnabled(step_ + 1 < count);
    show_offers();
}

// Names an offer by title, quantity, step index from 0 and place in the step, one to a line: the
// first offer of the fourth step ends in "3" and "0". The quantity is part of it, so a timer
// started for 6 people does not mark the same offer as started when the recipe is opened for 12.
std::string CookingMode::source_of(std::size_t offer) const {
    return shown_key_ + "\n" + std::to_string(step_) + "\n" + std::to_string(offer);
}

// Throws the buttons away and builds them anew for the current step, so that texts and enabled
// states need no updating in place. The old ones leave the layout at once, which keeps the
// insertion indexes right, and are hidden because their deletion waits for the event loop.
void CookingMode::show_offers() {
    for (QPushButton* button : offer_buttons_) {
        offers_row_->removeWidget(button);
        button->hide();
        // Later: this may run from one of these buttons' own click.
        button->deleteLater();
    }
    offer_buttons_.clear();
    // Gives the reference below an empty list to bind to when there are no steps to index.
    const std::vector<TimerOffer> none;
    const std::vector<TimerOffer>& offers = recipe_.steps.empty() ? none : recipe_.steps[step_].offers;
    const KitchenTimers& timers = timers_.timers();
    for (std::size_t k = 0; k < offers.size(); ++k) {
        // 0 means that no timer has this source, so the state is asked for only with a real
        // number. The button stays disabled for as long as the source is found, also when its
        // timer is paused or has ended.
        const int running = timers.find_source(source_of(k));
        auto* button = big_button(
            offer_text(offers[k], running ? timers.state(running) : TimerState::Running, running != 0),
            "cooking_timer_offer", offers_);
        button->setEnabled(running == 0);
        button->setToolTip(offers[k].duration.kind == DurationKind::Reminder
                               ? QStringLiteral("Noter un rappel dans la bande des minuteurs")
                               : QStringLiteral("Lancer un minuteur de ") +
                                     QString::fromStdString(duration_text(offers[k].duration.seconds)));
        // The click carries the index, not the offer; start_offer() looks it up in the step shown
        // at that moment. Buttons are rebuilt with each step, so index and step belong together.
        connect(button, &QPushButton::clicked, this, [this, k] { start_offer(k); });
        offers_row_->insertWidget(static_cast<int>(k), button);
        offer_buttons_.push_back(button);
    }
    offers_->setVisible(!offers.empty());
}

void CookingMode::start_offer(std::size_t offer) {
    if (recipe_.steps.empty() || offer >= recipe_.steps[step_].offers.size()) return;
    const TimerOffer& chosen = recipe_.steps[step_].offers[offer];
    // Checked again at the click and not left to the disabled button alone: one source gets at
    // most one timer.
    if (timers_.timers().find_source(source_of(offer)) != 0) return;
    // A reminder has no length to count down and is passed as 0 seconds. The source must be built
    // as in show_offers(), or the button would not find its timer.
    timers_.start(chosen.name, chosen.duration.kind == DurationKind::Reminder ? 0 : chosen.duration.seconds,
                  recipe_.title, source_of(offer));
}

// ticked_ holds the truth, and the check mark, strike-out and colour are set from it.
// QListWidget::row() gives -1 for an item that is not in the list, which is refused before the
// value is used as an index.
void CookingMode::toggle_ingredient(QListWidgetItem* item) {
    const int row = ingredients_->row(item);
    if (row < 0 || static_cast<std::size_t>(row) >= ticked_.size()) return;
    const bool ticked = !ticked_[static_cast<std::size_t>(row)];
    ticked_[static_cast<std::size_t>(row)] = ticked;
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    QFont font = ingredients_->font();
    font.setStrikeOut(ticked);
    item->setFont(font);
    item->setForeground(QColor(ticked ? "#9CA3AF" : "#111827"));
}

void CookingMode::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit_texts();
}

// Every size follows the window's: what reads at 1920 x 1080 reads alike on a larger or a smaller
// screen. The step itself never goes below 28 points at 1920 x 1080.
void CookingMode::fit_texts() {
    // The tighter of the two ratios counts, so nothing outgrows a narrow or a low window. 1280 x
    // 720 gives 0.67 and turns 28 into 19; 3840 x 2160 gives 2 and turns it into 56. 640 x 480
    // would give 0.33 and is held at 0.4.
    const double scale = std::clamp(std::min(width() / 1920.0, height() / 1080.0), 0.4, 3.0);
    // Used for point sizes and for pixel margins and paddings alike, so the floor of 8 applies to
    // both: pt(7) is 8 at scale 1 and 14 at scale 2.
    const auto pt = [scale](double points) {
        return std::max(8, static_cast<int>(std::lround(points * scale)));
    };
    const int margin = pt(28);
    layout()->setContentsMargins(margin, pt(20), margin, pt(20));
    title_->setFont(ui_font(pt(26), true));
    quantity_->setFont(ui_font(pt(16), true));
    notes_->setFont(ui_font(pt(13)));
    count_->setFont(ui_font(pt(32), true));
    ingredients_title_->setFont(ui_font(pt(20), true));
    ingredients_->setFont(ui_font(pt(19)));
    // Items carry fonts of their own, so the list's new size does not reach them. Each gets it
    // here, with the strike-out taken back from its check state.
    for (int k = 0; k < ingredients_->count(); ++k) {
        QListWidgetItem* item = ingredients_->item(k);
        QFont font = ingredients_->font();
        font.setStrikeOut(item->checkState() == Qt::Checked);
        item->setFont(font);
    }
    next_->setFont(ui_font(pt(18)));
    strip_->set_point_size(pt(16));
    no_timer_->setFont(ui_font(pt(14)));
    // Computed from the strip's own point size, pt(16), plus room around it. The two go together:
    // a larger strip text needs the same change here.
    strip_row_->setMinimumHeight(QFontMetrics(ui_font(pt(16), true)).height() + pt(26));
    // At 1920 x 1080 the step lies between 28 and 46 points. The call refits the text at once,
    // even when the card itself keeps its size.
    static_cast<StepText*>(step_text_)->set_sizes(pt(28), pt(46));
    // The style sheet gives these two buttons a text size but no height, so the height is set on
    // the widgets. Its placeholders %1 to %7 are filled in order by the arg() calls after it; a
    // new one takes the next number and its arg() goes last.
    const int button_height = pt(96);
    previous_button_->setMinimumHeight(button_height);
    next_button_->setMinimumHeight(button_height);
    // The program's style sheet gives every button its size: the mode's own rules take over.
    setStyleSheet(QString(R"(
QWidget#cooking_mode { background: #0B1220; }
QLabel#cooking_title { color: #FBBF24; }
QLabel#cooking_quantity { color: #93C5FD; }
QLabel#cooking_notes { color: #FDE68A; }
QLabel#cooking_step_count { color: #F9FAFB; }
QFrame#cooking_ingredients_panel { background: #111827; border-radius: 14px; }
QLabel#cooking_ingredients_title { color: #FBBF24; }
QListWidget#cooking_ingredients { background: #F8FAFC; color: #111827; border: 0px; border-radius: 10px; padding: 6px; }
QListWidget#cooking_ingredients::item { padding: %5px 4px; border-bottom: 1px solid #E5E7EB; }
QListWidget#cooking_ingredients::indicator { width: %6px; height: %6px; }
QFrame#cooking_step_card { background: #F8FAFC; border-radius: 18px; }
QLabel#cooking_step_text { color: #111827; background: transparent; }
QLabel#cooking_next { color: #4B5563; background: transparent; }
QLabel#cooking_no_timer { color: #6B7280; }
QWidget#cooking_offers { background: transparent; }
QPushButton#cooking_timer_offer { background: #F59E0B; color: #111827; border: 0px; border-radius: 10px;
    font-size: %1pt; font-weight: bold; padding: %4px %3px; }
QPushButton#cooking_timer_offer:hover { background: #FBBF24; }
QPushButton#cooking_timer_offer:disabled { background: #E5E7EB; color: #374151; }
QPushButton#cooking_previous { background: #1F2937; color: #F9FAFB; border: 0px; border-radius: 16px;
    font-size: %2pt; font-weight: bold; }
QPushButton#cooking_next_step { background: #F59E0B; color: #111827; border: 0px; border-radius: 16px;
    font-size: %2pt; font-weight: bold; }
QPushButton#cooking_next_step:hover { background: #FBBF24; }
QPushButton#cooking_previous:hover { background: #374151; }
QPushButton#cooking_previous:disabled, QPushButton#cooking_next_step:disabled { background: #111827; color: #4B5563; }
QPushButton#cooking_leave { background: #374151; color: #F9FAFB; border: 0px; border-radius: 10px;
    font-size: %7pt; font-weight: bold; padding: %4px %3px; }
QPushButton#cooking_leave:hover { background: #4B5563; }
)")
                      .arg(pt(19))
                      .arg(pt(24))
                      .arg(pt(22))
                      .arg(pt(12))
                      .arg(pt(7))
                      .arg(pt(26))
                      .arg(pt(15)));
}

}  // namespace cuivrelle
