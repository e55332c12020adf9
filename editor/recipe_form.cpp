/*
 * Lets the cook fill in one recipe and keeps the dialog open until the save function accepts it.
 * The constructor builds the fields, set_fields writes the recipe into them, and recipe() reads
 * them back; the first reading is kept to tell later whether something changed. Long texts go
 * through shown_, which pairs a field with its full text, so fields are written by fill and read
 * by text_of. A refused save marks one field at a time, and editing that field checks it again.
 */
#include "editor/recipe_form.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "desktop/theme.h"
#include "recipes/collection.h"
#include "recipes/own_recipes.h"
#include "sheets/number_format.h"

namespace cuivrelle {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string s(const QString& text) {
    return text.toStdString();
}

// The form's colours are set on its body, not on the dialog: the message boxes opened over the
// form are the dialog's children, and keep the light look of the window's other boxes.
const char* STYLE = R"(
QWidget#form_body { background: #111827; }
QWidget#form_body QLabel { color: #93C5FD; background: #111827; font-weight: bold; }
QWidget#form_body QLabel#form_heading { color: #FBBF24; }
QWidget#form_body QLabel#yield_label, QWidget#form_body QLabel[hint="true"] { color: #CBD5E1; font-weight: normal; }
QWidget#form_body QLabel#message_label, QWidget#form_body QLabel[error="true"] { color: #FCA5A5; }
QWidget#form_body QLineEdit, QWidget#form_body QPlainTextEdit, QWidget#form_body QComboBox {
    background: #F8FAFC; color: #111827; border: 1px solid #374151; border-radius: 4px; padding: 4px;
    selection-background-color: #F59E0B; selection-color: #111827;
}
QWidget#form_body QLineEdit[invalid="true"], QWidget#form_body QComboBox[invalid="true"] {
    background: #FEF2F2; border: 2px solid #F87171;
}
QWidget#form_body QComboBox QAbstractItemView { background: #F8FAFC; color: #111827;
    selection-background-color: #F59E0B; selection-color: #111827; }
QWidget#form_body QPushButton { background: #1F2937; color: #E5E7EB; border: 1px solid #374151; border-radius: 4px; }
QWidget#form_body QPushButton:hover { background: #374151; }
QWidget#form_body QPushButton#save_button { background: #F59E0B; color: #111827; border: 0px; }
QWidget#form_body QPushButton#save_button:hover { background: #FBBF24; }
)";

// A mark on the labels of the fields that a recipe needs.
const QString REQUIRED = QStringLiteral(" *");

const QString SHOPPING_MADE =
    QStringLiteral("Faite à partir des ingrédients : refaite à chaque enregistrement.");
const QString SHOPPING_WRITTEN =
    QStringLiteral("Écrite par toi : gardée telle quelle. Vide-la pour qu'elle suive les ingrédients.");

// The refusal beside a field: empty and hidden until there is one.
QLabel* error_label(QWidget* parent, const char* name) {
    // The "error" property is what the style sheet selects on to colour the text.
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setProperty("error", true);
    label->setFont(ui_font(9, true));
    label->setWordWrap(true);
    // A hidden label takes no room in the layout, so the rows stay close together until a refusal
    // appears.
    label->setVisible(false);
    return label;
}

// A field with its refusal under it.
QWidget* with_error(QWidget* parent, QWidget* field, QLabel* error) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(field);
    layout->addWidget(error);
    return box;
}

// Changing a property does not by itself make Qt apply the sheet's [invalid="true"] rules again;
// unpolish and polish do. A field that was not marked before has no such property, which reads as
// false, so clearing it costs nothing.
void set_marked(QWidget* field, bool marked) {
    if (field->property("invalid").toBool() == marked) return;
    field->setProperty("invalid", marked);
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

// A list to choose from, that never fills the field on its own: what the cook typed stays as
// typed ("Belgique" is not made "Belgique / France"); the values that hold it are offered.
void offer_without_filling(QComboBox* box) {
    // Replaces the completer that Qt gives an editable box, which completes inside the line. The
    // box must be editable already, as the completer works on its line edit.
    auto* completer = new QCompleter(box->model(), box);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    box->setCompleter(completer);
}

QLabel* field_label(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setFont(ui_font(10, true));
    return label;
}

QLabel* hint_label(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setProperty("hint", true);
    label->setFont(ui_font(9));
    return label;
}

QLineEdit* line_field(QWidget* parent, const char* name, const QString& placeholder = {}) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFont(ui_font(11));
    field->setPlaceholderText(placeholder);
    // QLineEdit stops at 32767 characters by default and would cut a longer text without a word.
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

QPlainTextEdit* text_field(QWidget* parent, const char* name, const QString& placeholder) {
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(name);
    field->setFont(ui_font(11));
    field->setPlaceholderText(placeholder);
    // Tab leaves the field as it does elsewhere in the form, and does not insert a tab character.
    field->setTabChangesFocus(true);
    return field;
}

QComboBox* choice_field(QWidget* parent, const char* name, const QStringList& values, bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFont(ui_font(11));
    box->setEditable(editable);
    // Adding values to an empty box selects the first one, so the box shows it until set_fields
    // writes the recipe's own value.
    box->addItems(values);
    if (editable) {
        // By default, Enter in an editable box adds the typed text to the list; here the list
        // stays as given.
        box->setInsertPolicy(QComboBox::NoInsert);
        // The line edit exists once the box is editable, and recipe() and set_fields rely on it
        // for the country and the difficulty.
        box->lineEdit()->setFont(ui_font(11));
    }
    return box;
}

}  // namespace

// Builds the widgets first, connects them, then fills them, and takes the first reading last. This
// order matters: the event filter is installed on the fields found at that moment, and the reading
// needs them filled.
RecipeForm::RecipeForm(QWidget* parent, const QString& heading, const Recipe& initial, SaveFunction save)
    : QDialog(parent), save_(std::move(save)) {
    setObjectName("recipe_form");
    setWindowTitle(heading);
    resize(1040, 820);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    body->setObjectName("form_body");
    // Lets the style sheet paint the body's background.
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(STYLE);
    outer->addWidget(body);
    QWidget* const self = body;  // the fields' parent

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(8);

    auto* title_label = new QLabel(heading, self);
    title_label->setObjectName("form_heading");
    title_label->setFont(ui_font(15, true));
    layout->addWidget(title_label);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // The label columns keep their natural width, and the two field columns share what is left
    // equally.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    title_ = line_field(self, "title_field", QStringLiteral("Par exemple : Tarte aux pommes de Mamie"));
    title_error_ = error_label(self, "title_error");
    grid->addWidget(field_label(self, QStringLiteral("Titre") + REQUIRED), 0, 0, Qt::AlignTop);
    grid->addWidget(with_error(self, title_, title_error_), 0, 1, 1, 3);

    QStringList countries;
    // Starts at 1: the first entry of COUNTRIES is not offered.
    for (std::size_t i = 1; i < COUNTRIES.size(); ++i) countries << q(COUNTRIES[i]);
    country_ = choice_field(self, "country_field", countries, true);
    offer_without_filling(country_);
    region_ = line_field(self, "region_field", QStringLiteral("Région, ville ou style de cuisine"));
    grid->addWidget(field_label(self, QStringLiteral("Pays")), 1, 0);
    grid->addWidget(country_, 1, 1);
    grid->addWidget(field_label(self, QStringLiteral("Région")), 1, 2);
    grid->addWidget(region_, 1, 3);

    QStringList families;
    for (const std::string& f : recipe_families()) families << q(f);
    // Not editable, so the family read back is one from the list and not free text.
    category_ = choice_field(self, "category_field", families, false);
    category_error_ = error_label(self, "category_error");
    type_ = line_field(self, "type_field", QStringLiteral("Plat, Gâteau, Sauce…"));
    grid->addWidget(field_label(self, QStringLiteral("Famille") + REQUIRED), 2, 0, Qt::AlignTop);
    grid->addWidget(with_error(self, category_, category_error_), 2, 1);
    grid->addWidget(field_label(self, QStringLiteral("Type")), 2, 2);
    grid->addWidget(type_, 2, 3);

    // The empty first value lets the cook leave the difficulty out.
    difficulty_ = choice_field(
        self, "difficulty_field",
        {QString(), QStringLiteral("Facile"), QStringLiteral("Moyen"), QStringLiteral("Expert")}, true);
    offer_without_filling(difficulty_);
    time_ = line_field(self, "time_field", QStringLiteral("1 h 15, 45 min…"));
    grid->addWidget(field_label(self, QStringLiteral("Difficulté")), 3, 0);
    grid->addWidget(difficulty_, 3, 1);
    grid->addWidget(field_label(self, QStringLiteral("Temps")), 3, 2);
    grid->addWidget(time_, 3, 3);

    auto* amount_row = new QHBoxLayout();
    amount_row->setSpacing(6);
    base_amount_ = line_field(self, "base_amount_field", QStringLiteral("4"));
    base_amount_->setMaximumWidth(90);
    unit_ = line_field(self, "unit_field", QStringLiteral("personnes, parts, pièces, g de pâte…"));
    amount_row->addWidget(base_amount_);
    amount_row->addWidget(unit_, 1);
    servings_ = line_field(self, "servings_field", QStringLiteral("Pour 6 personnes • 1 moule de 24 cm"));
    base_amount_error_ = error_label(self, "base_amount_error");
    // A refusal about the amount stands under the whole row, so the narrow amount field does not
    // squeeze it.
    auto* amount_box = new QVBoxLayout();
    amount_box->setSpacing(2);
    amount_box->addLayout(amount_row);
    amount_box->addWidget(base_amount_error_);
    grid->addWidget(field_label(self, QStringLiteral("Quantité de base") + REQUIRED), 4, 0, Qt::AlignTop);
    grid->addLayout(amount_box, 4, 1);
    grid->addWidget(field_label(self, QStringLiteral("Quantité affichée")), 4, 2);
    grid->addWidget(servings_, 4, 3);

    yield_label_ = new QLabel(self);
    yield_label_->setObjectName("yield_label");
    yield_label_->setFont(ui_font(9));
    grid->addWidget(yield_label_, 5, 1, 1, 3);

    keywords_ = line_field(self, "keywords_field",
                           QStringLiteral("séparés par des virgules : pommes de terre, gratin, dimanche"));
    grid->addWidget(field_label(self, QStringLiteral("Mots-clés")), 6, 0);
    grid->addWidget(keywords_, 6, 1, 1, 3);

    auto* texts = new QGridLayout();
    texts->setHorizontalSpacing(12);
    texts->setVerticalSpacing(4);
    layout->addLayout(texts, 1);
    ingredients_ =
        text_field(self, "ingredients_field", QStringLiteral("250 g farine\n3 œufs\n1 pincée sel"));
    steps_ = text_field(
        self, "steps_field",
        QStringLiteral("1. Préchauffer le four à 180°C.\n2. Mélanger farine et œufs.\n3. Cuire 30 min."));
    texts->addWidget(field_label(self, QStringLiteral("Ingrédients")), 0, 0);
    // Shares the heading's cell, aligned to the right, so that the hint takes no row of its own.
    texts->addWidget(hint_label(self, QStringLiteral("un par ligne")), 0, 0, Qt::AlignRight);
    texts->addWidget(ingredients_, 1, 0);
    texts->addWidget(field_label(self, QStringLiteral("Étapes")), 0, 1);
    texts->addWidget(hint_label(self, QStringLiteral("une par ligne")), 0, 1, Qt::AlignRight);
    texts->addWidget(steps_, 1, 1);
    // The steps get more width than the ingredients: of 1000 free pixels, about 400 go to the
    // ingredients and 600 to the steps.
    texts->setColumnStretch(0, 2);
    texts->setColumnStretch(1, 3);
    // Gives the extra height to the ingredients and steps; tips and shopping list are capped at 90
    // pixels.
    texts->setRowStretch(1, 3);

    tips_ = text_field(self, "tips_field", QStringLiteral("Un conseil pour réussir la recette (facultatif)"));
    tips_->setMaximumHeight(90);
    shopping_ = text_field(self, "shopping_field",
                           QStringLiteral("Vide : la liste est faite à partir des ingrédients, et refaite à "
                                          "chaque enregistrement.\nSinon, un article par ligne ou séparés "
                                          "par des virgules."));
    shopping_->setMaximumHeight(90);
    shopping_state_ = hint_label(self, QString());
    shopping_state_->setObjectName("shopping_state_label");
    texts->addWidget(field_label(self, QStringLiteral("Conseils")), 2, 0, 1, 2);
    texts->addWidget(tips_, 3, 0, 1, 2);
    texts->addWidget(field_label(self, QStringLiteral("Liste de courses")), 4, 0, 1, 2);
    texts->addWidget(shopping_state_, 4, 0, 1, 2, Qt::AlignRight);
    shopping_state_->raise();  // over the heading's background, which shares its cell
    texts->addWidget(shopping_, 5, 0, 1, 2);

    message_ = new QLabel(self);
    message_->setObjectName("message_label");
    message_->setWordWrap(true);
    message_->setFont(ui_font(10, true));
    layout->addWidget(message_);

    auto* buttons = new QHBoxLayout();
    auto* required = hint_label(self, QStringLiteral("* obligatoire"));
    required->setObjectName("required_hint");
    buttons->addWidget(required);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("&Annuler"), self);
    cancel->setObjectName("cancel_button");
    auto* save_button = new QPushButton(QStringLiteral("💾 &Enregistrer"), self);
    save_button->setObjectName("save_button");
    save_button->setToolTip(QStringLiteral("Enregistrer (Ctrl+S)"));
    // No default button: Enter never saves the form. A focused button still takes Space.
    for (QPushButton* button : {cancel, save_button}) {
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter would press
        // one of them.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    buttons->addWidget(cancel);
    buttons->addWidget(save_button);
    layout->addLayout(buttons);

    auto* save_key = new QShortcut(QKeySequence::Save, this);
    save_key->setContext(Qt::WindowShortcut);
    // The constructor's parameter is also called save, hence this->save() for the method; the
    // parameter itself was moved into save_.
    connect(save_key, &QShortcut::activated, this, [this] { this->save(); });

    // Cancel goes through reject(), and so through the question about unsaved changes.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_button, &QPushButton::clicked, this, [this] { this->save(); });
    connect(base_amount_, &QLineEdit::textChanged, this, [this] { update_yield_label(); });
    connect(unit_, &QLineEdit::textChanged, this, [this] { update_yield_label(); });
    connect(shopping_, &QPlainTextEdit::textChanged, this, [this] { update_shopping_state(); });
    connect(title_, &QLineEdit::textChanged, this, [this] { field_edited(RecipeField::title); });
    // A second connection on this field: the one above refreshes the yield, this one looks at a
    // refusal.
    connect(base_amount_, &QLineEdit::textChanged, this, [this] { field_edited(RecipeField::base_amount); });
    connect(category_, &QComboBox::currentIndexChanged, this,
            [this] { field_edited(RecipeField::category); });
    // Enter in a one-line field goes to the next field.
    for (QLineEdit* field : findChildren<QLineEdit*>()) field->installEventFilter(this);
    category_->installEventFilter(this);

    set_fields(initial);
    // Reads the fields back instead of keeping initial: whatever the fields or the normalizing
    // alter on the way in, such as an unknown family replaced by the first, does not count as a
    // change by the cook.
    opened_with_ = recipe();
    title_->setFocus();
}

// Compares two readings made the same way, so typing something and undoing it counts as no change.
bool RecipeForm::changed() const {
    // For example, an amount of "abc" at both readings gives NaN twice and counts as the same,
    // while 4 against NaN is a change. The amounts are then set to 0 on both sides, since NaN
    // would make the == below fail.
    const Recipe now = recipe();
    // An amount that is not a number reads as NaN, which equals nothing: compare it as text.
    const auto same_amount = [](double a, double b) { return a == b || (a != a && b != b); };
    Recipe a = now, b = opened_with_;
    const bool amounts = same_amount(a.base_amount, b.base_amount);
    a.base_amount = b.base_amount = 0;
    return !(amounts && a == b);
}

// Escape, the Cancel button and the window's close button all arrive here, so the question is
// asked in one place. A successful save goes through accept() and asks nothing.
void RecipeForm::reject() {
    if (ask_discard_ && changed() && !ask_discard_()) return;
    QDialog::reject();
}

// setText sends textChanged before shown_ holds the new entry, so slots that run at that moment
// still read the previous one; set_fields refreshes the labels afterwards for this reason.
void RecipeForm::fill(QLineEdit* field, const std::string& text) {
    FieldText shown = FieldText::line(q(text));
    field->setText(shown.shown());
    // An empty tooltip removes the one left by an earlier, longer text.
    field->setToolTip(shown.shortened() ? QStringLiteral("Texte de %1 caractères : seul son début est "
                                                         "affiché, le reste est gardé tel quel.")
                                              .arg(QString::fromStdString(
                                                  format_number_fr(static_cast<double>(q(text).size()))))
                                        : QString());
    shown_[field] = std::move(shown);
}

void RecipeForm::fill(QPlainTextEdit* field, const std::string& text) {
    FieldText shown = FieldText::paragraphs(q(text));
    field->setPlainText(shown.shown());
    shown_[field] = std::move(shown);
}

// A field that was never filled gives its plain text. For the others, the FieldText kept by fill
// turns what is on screen into the text to save.
std::string RecipeForm::text_of(const QLineEdit* field) const {
    const auto it = shown_.find(field);
    return s(it == shown_.end() ? field->text() : it->second.text_for(field->text()));
}

std::string RecipeForm::text_of(const QPlainTextEdit* field) const {
    // The raw text keeps what toPlainText() would change (a no-break space becomes a space there);
    // only the separators between paragraphs become line breaks.
    QString current = field->document()->toRawText();
    // Two paragraphs "a" and "b" come out of the document joined by U+2029 and become "a", a line
    // break, "b".
    current.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const auto it = shown_.find(field);
    return s(it == shown_.end() ? current : it->second.text_for(current));
}

// Can be called at any moment, even with half-typed fields: it checks nothing and leaves refusals
// to the save and check functions. The result is normalized, so it may differ from the text on
// screen.
Recipe RecipeForm::recipe() const {
    Recipe r;
    r.title = text_of(title_);
    r.country = text_of(country_->lineEdit());
    r.region = text_of(region_);
    r.category = s(category_->currentText());
    r.type = text_of(type_);
    r.difficulty = text_of(difficulty_->lineEdit());
    r.time = text_of(time_);
    r.servings = text_of(servings_);
    // An amount that cannot be parsed becomes NaN and not 0, so that it stays distinct from a
    // typed 0.
    r.base_amount = parse_amount(text_of(base_amount_)).value_or(std::numeric_limits<double>::quiet_NaN());
    r.target_unit = text_of(unit_);
    r.keywords = text_of(keywords_);
    r.ingredients = text_of(ingredients_);
    r.steps = text_of(steps_);
    r.tips = text_of(tips_);
    r.shopping = text_of(shopping_);
    return normalized_own_recipe(r);
}

void RecipeForm::set_fields(const Recipe& r) {
    fill(title_, r.title);
    fill(country_->lineEdit(), r.country);
    fill(region_, r.region);
    // findText gives -1 for a family that is not in the list, and the first one is then chosen.
    const int family = category_->findText(q(r.category));
    category_->setCurrentIndex(family >= 0 ? family : 0);
    fill(type_, r.type);
    fill(difficulty_->lineEdit(), r.difficulty);
    fill(time_, r.time);
    fill(servings_, r.servings);
    // The counterpart of the NaN in recipe(): an amount that is not finite is shown as an empty
    // field.
    fill(base_amount_, std::isfinite(r.base_amount) ? format_number_fr(r.base_amount) : std::string());
    fill(unit_, r.target_unit);
    fill(keywords_, r.keywords);
    fill(ingredients_, r.ingredients);
    fill(steps_, r.steps);
    fill(tips_, r.tips);
    // A list that the ingredients made is left to them: empty, it is made again at the save.
    fill(shopping_, shopping_is_made(r) ? std::string() : r.shopping);
    // Long texts show their beginning.
    for (QLineEdit* field : findChildren<QLineEdit*>()) field->setCursorPosition(0);
    // Called explicitly because an unchanged text sends no signal: with an empty unit and an empty
    // amount, the label would otherwise stay blank.
    update_yield_label();
    update_shopping_state();
}

// Gives the refusal now shown, wherever it stands: beside its field, or at the foot of the form.
QString RecipeForm::message() const {
    if (QLabel* label = error_label_of(refused_)) return label->text();
    return message_->text();
}

// An empty message is the sign of success, and only then does the dialog close; otherwise it stays
// open with its text. Without a save function, the form is accepted at once.
void RecipeForm::save() {
    const Refusal refusal = save_ ? save_(recipe()) : Refusal();
    if (refusal.message.isEmpty()) {
        clear_refusal();
        accept();
    } else {
        show_refusal(refusal);
    }
}

// Must name the same fields as error_label_of: show_refusal uses this widget without a null test
// once it has found a label. A new field that can be refused needs a case in both.
QWidget* RecipeForm::widget_of(RecipeField field) const {
    switch (field) {
        case RecipeField::title:
            return title_;
        case RecipeField::category:
            return category_;
        case RecipeField::base_amount:
            return base_amount_;
        // Listed instead of a default, so that a compiler can warn when a new value of RecipeField
        // is not handled.
        case RecipeField::none:
            break;
    }
    return nullptr;
}

QLabel* RecipeForm::error_label_of(RecipeField field) const {
    switch (field) {
        case RecipeField::title:
            return title_error_;
        case RecipeField::category:
            return category_error_;
        case RecipeField::base_amount:
            return base_amount_error_;
        case RecipeField::none:
            break;
    }
    return nullptr;
}

void RecipeForm::show_refusal(const Refusal& refusal) {
    // Comes first, because it needs the old refused_ to find the mark to remove.
    clear_refusal();
    refused_ = refusal.field;
    QLabel* label = error_label_of(refusal.field);
    // A refusal without a field of its own goes to the foot of the form, and the focus stays where
    // it was.
    if (label == nullptr) {
        message_->setText(refusal.message);
        return;
    }
    label->setText(refusal.message);
    label->setVisible(true);
    QWidget* field = widget_of(refusal.field);
    set_marked(field, true);
    field->setFocus(Qt::OtherFocusReason);
    // With the title selected, the next key typed replaces it.
    if (field == title_) title_->selectAll();
}

void RecipeForm::clear_refusal() {
    // refused_ says which field to clean, so it is reset after this block and not before.
    if (QLabel* label = error_label_of(refused_)) {
        label->clear();
        label->setVisible(false);
        set_marked(widget_of(refused_), false);
    }
    refused_ = RecipeField::none;
    message_->clear();
}

// Runs at each edit of the three fields that can be refused, and returns at once unless this one
// is marked. A general message at the foot has no field, so edits leave it there until the next
// save.
void RecipeForm::field_edited(RecipeField field) {
    if (refused_ != field) return;
    if (check_) {
        const Refusal still = check_(recipe());
        // The field keeps its mark while it is still at fault, but with the reason updated: an
        // emptied title and a title already taken need different words. A problem found in another
        // field does not hold this one back.
        if (still.field == field && !still.message.isEmpty()) {
            error_label_of(field)->setText(still.message);
            return;
        }
    }
    clear_refusal();
}

bool RecipeForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries the keypad modifier; with it removed, both Enter keys
        // behave alike. Ctrl+Enter still has a modifier and is passed on.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (enter && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            focusNextChild();
            // Returning true keeps the key from the field and from the dialog, so Enter does
            // nothing but move on.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RecipeForm::update_shopping_state() {
    // A look at the start of the text is enough: a list of spaces longer than this is no list.
    const QTextDocument* document = shopping_->document();
    // An empty document counts 1 character, its closing paragraph mark. Three spaces count 4, are
    // read and trimmed to nothing, and so count as empty; a text of 256 or more counts as written
    // without being read.
    const bool empty = document->characterCount() <= 1 ||
                       (document->characterCount() < 256 && document->toRawText().trimmed().isEmpty());
    shopping_state_->setText(empty ? SHOPPING_MADE : SHOPPING_WRITTEN);
}

void RecipeForm::update_yield_label() {
    // The yield follows from the unit and the amount alone: the other fields, however long, are
    // not read at every key of these two.
    Recipe unit_and_amount;
    unit_and_amount.target_unit = text_of(unit_);
    // Read exactly as in recipe(), so the label and the saved recipe start from the same number.
    unit_and_amount.base_amount =
        parse_amount(text_of(base_amount_)).value_or(std::numeric_limits<double>::quiet_NaN());
    // The same normalizing as for a saved recipe fills in yield_type and piece_count, so the label
    // announces what the save will work out.
    const Recipe r = normalized_own_recipe(unit_and_amount);
    QString text;
    if (r.yield_type == "pieces") {
        text = QStringLiteral("Rendement compté en pièces : %1 pièce(s)").arg(r.piece_count);
    } else if (r.yield_type == "personnes") {
        text = QStringLiteral("Rendement compté en personnes");
    } else {
        // Takes in every other yield type.
        text = QStringLiteral("Rendement compté en poids ou en volume");
    }
    yield_label_->setText(text + QStringLiteral(" (d'après l'unité)"));
}

}  // namespace cuivrelle
