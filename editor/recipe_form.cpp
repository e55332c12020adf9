#include "editor/recipe_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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

const char* STYLE = R"(
QDialog#recipe_form { background: #111827; }
QDialog#recipe_form QLabel { color: #93C5FD; background: #111827; font-weight: bold; }
QDialog#recipe_form QLabel#form_heading { color: #FBBF24; }
QDialog#recipe_form QLabel#yield_label, QDialog#recipe_form QLabel[hint="true"] { color: #CBD5E1; font-weight: normal; }
QDialog#recipe_form QLabel#message_label { color: #FCA5A5; }
QDialog#recipe_form QLineEdit, QDialog#recipe_form QPlainTextEdit, QDialog#recipe_form QComboBox {
    background: #F8FAFC; color: #111827; border: 1px solid #374151; border-radius: 4px; padding: 4px;
    selection-background-color: #F59E0B; selection-color: #111827;
}
QDialog#recipe_form QComboBox QAbstractItemView { background: #F8FAFC; color: #111827;
    selection-background-color: #F59E0B; selection-color: #111827; }
QDialog#recipe_form QPushButton { background: #1F2937; color: #E5E7EB; border: 1px solid #374151; border-radius: 4px; }
QDialog#recipe_form QPushButton:hover { background: #374151; }
QDialog#recipe_form QPushButton#save_button { background: #F59E0B; color: #111827; border: 0px; }
QDialog#recipe_form QPushButton#save_button:hover { background: #FBBF24; }
)";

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
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

QPlainTextEdit* text_field(QWidget* parent, const char* name, const QString& placeholder) {
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(name);
    field->setFont(ui_font(11));
    field->setPlaceholderText(placeholder);
    field->setTabChangesFocus(true);
    return field;
}

QComboBox* choice_field(QWidget* parent, const char* name, const QStringList& values, bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFont(ui_font(11));
    box->setEditable(editable);
    box->addItems(values);
    if (editable) {
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setFont(ui_font(11));
    }
    return box;
}

}  // namespace

RecipeForm::RecipeForm(QWidget* parent, const QString& heading, const Recipe& initial, SaveFunction save)
    : QDialog(parent), save_(std::move(save)) {
    setObjectName("recipe_form");
    setWindowTitle(heading);
    setStyleSheet(STYLE);
    resize(1040, 780);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(8);

    auto* title_label = new QLabel(heading, this);
    title_label->setObjectName("form_heading");
    title_label->setFont(ui_font(15, true));
    layout->addWidget(title_label);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    title_ = line_field(this, "title_field", QStringLiteral("Par exemple : Tarte aux pommes de Mamie"));
    grid->addWidget(field_label(this, QStringLiteral("Titre")), 0, 0);
    grid->addWidget(title_, 0, 1, 1, 3);

    QStringList countries;
    for (std::size_t i = 1; i < COUNTRIES.size(); ++i) countries << q(COUNTRIES[i]);
    country_ = choice_field(this, "country_field", countries, true);
    region_ = line_field(this, "region_field", QStringLiteral("Région, ville ou style de cuisine"));
    grid->addWidget(field_label(this, QStringLiteral("Pays")), 1, 0);
    grid->addWidget(country_, 1, 1);
    grid->addWidget(field_label(this, QStringLiteral("Région")), 1, 2);
    grid->addWidget(region_, 1, 3);

    QStringList families;
    for (const std::string& f : recipe_families()) families << q(f);
    category_ = choice_field(this, "category_field", families, false);
    type_ = line_field(this, "type_field", QStringLiteral("Plat, Gâteau, Sauce…"));
    grid->addWidget(field_label(this, QStringLiteral("Famille")), 2, 0);
    grid->addWidget(category_, 2, 1);
    grid->addWidget(field_label(this, QStringLiteral("Type")), 2, 2);
    grid->addWidget(type_, 2, 3);

    difficulty_ = choice_field(
        this, "difficulty_field",
        {QString(), QStringLiteral("Facile"), QStringLiteral("Moyen"), QStringLiteral("Expert")}, true);
    time_ = line_field(this, "time_field", QStringLiteral("1 h 15, 45 min…"));
    grid->addWidget(field_label(this, QStringLiteral("Difficulté")), 3, 0);
    grid->addWidget(difficulty_, 3, 1);
    grid->addWidget(field_label(this, QStringLiteral("Temps")), 3, 2);
    grid->addWidget(time_, 3, 3);

    auto* amount_row = new QHBoxLayout();
    amount_row->setSpacing(6);
    base_amount_ = line_field(this, "base_amount_field", QStringLiteral("4"));
    base_amount_->setMaximumWidth(90);
    unit_ = line_field(this, "unit_field", QStringLiteral("personnes, parts, pièces, g de pâte…"));
    amount_row->addWidget(base_amount_);
    amount_row->addWidget(unit_, 1);
    servings_ = line_field(this, "servings_field", QStringLiteral("Pour 6 personnes • 1 moule de 24 cm"));
    grid->addWidget(field_label(this, QStringLiteral("Quantité de base")), 4, 0);
    grid->addLayout(amount_row, 4, 1);
    grid->addWidget(field_label(this, QStringLiteral("Quantité affichée")), 4, 2);
    grid->addWidget(servings_, 4, 3);

    yield_label_ = new QLabel(this);
    yield_label_->setObjectName("yield_label");
    yield_label_->setFont(ui_font(9));
    grid->addWidget(yield_label_, 5, 1, 1, 3);

    keywords_ =
        line_field(this, "keywords_field", QStringLiteral("mots de recherche séparés par des espaces"));
    grid->addWidget(field_label(this, QStringLiteral("Mots-clés")), 6, 0);
    grid->addWidget(keywords_, 6, 1, 1, 3);

    auto* texts = new QGridLayout();
    texts->setHorizontalSpacing(12);
    texts->setVerticalSpacing(4);
    layout->addLayout(texts, 1);
    ingredients_ =
        text_field(this, "ingredients_field", QStringLiteral("250 g farine\n3 œufs\n1 pincée sel"));
    steps_ = text_field(
        this, "steps_field",
        QStringLiteral("1. Préchauffer le four à 180°C.\n2. Mélanger farine et œufs.\n3. Cuire 30 min."));
    texts->addWidget(field_label(this, QStringLiteral("Ingrédients")), 0, 0);
    texts->addWidget(hint_label(this, QStringLiteral("un par ligne")), 0, 0, Qt::AlignRight);
    texts->addWidget(ingredients_, 1, 0);
    texts->addWidget(field_label(this, QStringLiteral("Étapes")), 0, 1);
    texts->addWidget(hint_label(this, QStringLiteral("une par ligne")), 0, 1, Qt::AlignRight);
    texts->addWidget(steps_, 1, 1);
    texts->setColumnStretch(0, 2);
    texts->setColumnStretch(1, 3);
    texts->setRowStretch(1, 3);

    tips_ = text_field(this, "tips_field", QStringLiteral("Un conseil pour réussir la recette (facultatif)"));
    tips_->setMaximumHeight(90);
    shopping_ = line_field(this, "shopping_field",
                           QStringLiteral("Vide : la liste est faite à partir des ingrédients"));
    texts->addWidget(field_label(this, QStringLiteral("Conseils")), 2, 0, 1, 2);
    texts->addWidget(tips_, 3, 0, 1, 2);
    texts->addWidget(field_label(this, QStringLiteral("Liste de courses")), 4, 0, 1, 2);
    texts->addWidget(shopping_, 5, 0, 1, 2);

    message_ = new QLabel(this);
    message_->setObjectName("message_label");
    message_->setWordWrap(true);
    message_->setFont(ui_font(10, true));
    layout->addWidget(message_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName("cancel_button");
    cancel->setAutoDefault(false);
    auto* save_button = new QPushButton(QStringLiteral("💾 Enregistrer"), this);
    save_button->setObjectName("save_button");
    save_button->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save_button);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_button, &QPushButton::clicked, this, [this] { this->save(); });
    connect(base_amount_, &QLineEdit::textChanged, this, [this] { update_yield_label(); });
    connect(unit_, &QLineEdit::textChanged, this, [this] { update_yield_label(); });

    set_fields(initial);
    opened_with_ = recipe();
    title_->setFocus();
}

bool RecipeForm::changed() const {
    const Recipe now = recipe();
    // An amount that is not a number reads as NaN, which equals nothing: compare it as text.
    const auto same_amount = [](double a, double b) { return a == b || (a != a && b != b); };
    Recipe a = now, b = opened_with_;
    const bool amounts = same_amount(a.base_amount, b.base_amount);
    a.base_amount = b.base_amount = 0;
    return !(amounts && a == b);
}

void RecipeForm::reject() {
    if (ask_discard_ && changed() && !ask_discard_()) return;
    QDialog::reject();
}

void RecipeForm::fill(QLineEdit* field, const std::string& text) {
    FieldText shown = FieldText::line(q(text));
    field->setText(shown.shown());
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

std::string RecipeForm::text_of(const QLineEdit* field) const {
    const auto it = shown_.find(field);
    return s(it == shown_.end() ? field->text() : it->second.text_for(field->text()));
}

std::string RecipeForm::text_of(const QPlainTextEdit* field) const {
    // The raw text keeps what toPlainText() would change (a no-break space becomes a space there);
    // only the separators between paragraphs become line breaks.
    QString current = field->document()->toRawText();
    current.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const auto it = shown_.find(field);
    return s(it == shown_.end() ? current : it->second.text_for(current));
}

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
    const int family = category_->findText(q(r.category));
    category_->setCurrentIndex(family >= 0 ? family : 0);
    fill(type_, r.type);
    fill(difficulty_->lineEdit(), r.difficulty);
    fill(time_, r.time);
    fill(servings_, r.servings);
    fill(base_amount_, std::isfinite(r.base_amount) ? format_number_fr(r.base_amount) : std::string());
    fill(unit_, r.target_unit);
    fill(keywords_, r.keywords);
    fill(ingredients_, r.ingredients);
    fill(steps_, r.steps);
    fill(tips_, r.tips);
    fill(shopping_, r.shopping);
    // Long texts show their beginning.
    for (QLineEdit* field : findChildren<QLineEdit*>()) field->setCursorPosition(0);
    update_yield_label();
}

QString RecipeForm::message() const {
    return message_->text();
}

void RecipeForm::save() {
    const QString refusal = save_ ? save_(recipe()) : QString();
    message_->setText(refusal);
    if (refusal.isEmpty()) accept();
}

void RecipeForm::update_yield_label() {
    // The yield follows from the unit and the amount alone: the other fields, however long, are
    // not read at every key of these two.
    Recipe unit_and_amount;
    unit_and_amount.target_unit = text_of(unit_);
    unit_and_amount.base_amount =
        parse_amount(text_of(base_amount_)).value_or(std::numeric_limits<double>::quiet_NaN());
    const Recipe r = normalized_own_recipe(unit_and_amount);
    QString text;
    if (r.yield_type == "pieces") {
        text = QStringLiteral("Rendement compté en pièces : %1 pièce(s)").arg(r.piece_count);
    } else if (r.yield_type == "personnes") {
        text = QStringLiteral("Rendement compté en personnes");
    } else {
        text = QStringLiteral("Rendement compté en poids ou en volume");
    }
    yield_label_->setText(text + QStringLiteral(" (d'après l'unité)"));
}

}  // namespace cuivrelle
