// The recipe form with very long fields: it shows them as the panes do (a long paragraph in
// pieces, a long line shortened) so that it opens at once, and it saves exactly the text it was
// given, with the cook's edits and nothing else.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "editor/recipe_editor.h"
#include "editor/recipe_form.h"
#include "recipes/own_recipes.h"
#include "support/gui_text.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"
#include "ui/text_pane.h"

namespace cuivrelle {
namespace {

using testing::ui;

// A guard against the freeze (a minute and more), not a measurement: sanitizers slow everything.
// It counts the processor time of this thread, where the form lays its text out, so that other
// work on a busy machine does not count against the form.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 WITHIN_MS = 4000;
#else
constexpr qint64 WITHIN_MS = 1000;
#endif

qint64 thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

QString with(QString text, qsizetype at, qsizetype remove, const QString& insert) {
    return text.replace(at, remove, insert);
}

TEST(FieldTextParagraphs, TheCooksEditsAndNothingElseComeBack) {
    const QString text = QString(12000, QLatin1Char('a')) + QString(13000, QLatin1Char('b'));
    const FieldText field = FieldText::paragraphs(text, 10000);
    ASSERT_TRUE(field.shortened());
    const QString shown = field.shown();
    const qsizetype cut = shown.indexOf(QLatin1Char('\n'));
    ASSERT_GT(cut, 0);
    ASSERT_EQ(shown.count(QLatin1Char('\n')), 2);

    struct Case {
        const char* name;
        QString current;
        QString expected;
    };
    const Case cases[] = {
        {"unchanged", shown, text},
        {"a letter typed at the start", with(shown, 0, 0, QStringLiteral("X")),
         with(text, 0, 0, QStringLiteral("X"))},
        {"a letter typed at the end", shown + QStringLiteral("Z"), text + QStringLiteral("Z")},
        {"a letter typed just before a piece's end", with(shown, cut, 0, QStringLiteral("Y")),
         with(text, cut, 0, QStringLiteral("Y"))},
        {"the added break deleted", with(shown, cut, 1, {}), text},
        {"a line break typed beside an added one", with(shown, cut, 0, QStringLiteral("\n")),
         with(text, cut, 0, QStringLiteral("\n"))},
        {"a letter deleted in the second piece", with(shown, cut + 5, 1, {}), with(text, cut + 4, 1, {})},
        {"everything replaced", QStringLiteral("court"), QStringLiteral("court")},
        {"emptied", QString(), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(field.text_for(c.current), c.expected) << c.name;
}

TEST(FieldTextParagraphs, AnEditNeverSplitsACharacterOfTwoCodeUnits) {
    QString text;
    for (int i = 0; i < 8000; ++i) text += QString::fromUtf8("😀");
    const FieldText field = FieldText::paragraphs(text, 10000);
    ASSERT_TRUE(field.shortened());
    // One face changed for another: they share their first code unit.
    const QString shown = field.shown();
    const qsizetype at = shown.indexOf(QString::fromUtf8("😀"), 20);
    const QString current = with(shown, at, 2, QString::fromUtf8("😃"));
    const QString expected = with(text, at, 2, QString::fromUtf8("😃"));
    EXPECT_EQ(field.text_for(current), expected);
}

TEST(FieldTextLine, ALongLineShowsItsStartAndTheEllipsisStandsForTheRest) {
    const QString text = QString(1 << 20, QLatin1Char('t'));
    const FieldText field = FieldText::line(text);
    ASSERT_TRUE(field.shortened());
    EXPECT_LE(field.shown().size(), LINE_FIELD_LIMIT + 1);
    EXPECT_TRUE(field.shown().endsWith(QChar(0x2026)));
    const QString shown = field.shown();
    EXPECT_EQ(field.text_for(shown), text);
    EXPECT_EQ(field.text_for(QStringLiteral("Le ") + shown), QStringLiteral("Le ") + text);
    EXPECT_EQ(field.text_for(shown + QStringLiteral(" fin")), text + QStringLiteral(" fin"));
    EXPECT_EQ(field.text_for(shown.left(shown.size() - 1)), text.left(shown.size() - 1)) << "the … deleted";
    EXPECT_EQ(field.text_for(QStringLiteral("Nouveau titre")), QStringLiteral("Nouveau titre"));

    const FieldText short_one = FieldText::line(QStringLiteral("Tarte Tatin"));
    EXPECT_FALSE(short_one.shortened());
    EXPECT_EQ(short_one.shown(), QStringLiteral("Tarte Tatin"));
    EXPECT_EQ(short_one.text_for(QStringLiteral("Tarte")), QStringLiteral("Tarte"));
}

// Each field in turn holds a megabyte without a break; the form opens, is drawn and saves within
// the guard, and what it saves is that megabyte.
TEST(RecipeFormLongFields, AMegabyteInAnyFieldFillsAndSavesAtOnce) {
    const std::string megabyte(1 << 20, 'm');
    struct Field {
        const char* name;
        std::string Recipe::*member;
    };
    const Field fields[] = {
        {"title", &Recipe::title},           {"region", &Recipe::region},
        {"country", &Recipe::country},       {"type", &Recipe::type},
        {"difficulty", &Recipe::difficulty}, {"time", &Recipe::time},
        {"servings", &Recipe::servings},     {"unit", &Recipe::target_unit},
        {"keywords", &Recipe::keywords},     {"ingredients", &Recipe::ingredients},
        {"steps", &Recipe::steps},           {"tips", &Recipe::tips},
        {"shopping", &Recipe::shopping},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        Recipe r;
        r.title = "Titre";
        r.category = "Cuisine";
        r.base_amount = 4;
        r.ingredients = "2 œufs";
        r.*f.member = megabyte;
        std::optional<Recipe> saved;
        const qint64 start = thread_cpu_ms();
        {
            RecipeForm form(nullptr, QStringLiteral("Modifier la recette"), r, [&](const Recipe& written) {
                saved = written;
                return QString();
            });
            form.show();
            QApplication::processEvents();
            form.repaint();
            EXPECT_FALSE(form.changed());
            form.save();
        }
        const qint64 elapsed = thread_cpu_ms() - start;
        EXPECT_LT(elapsed, WITHIN_MS);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ((*saved).*f.member, megabyte) << "the stored text changed";
    }
}

// The command as the cook uses it, on a recipe imported with a tip of 300,000 characters.
TEST(RecipeFormLongFields, ALongTipOpensAtOnceAndAnEditKeepsTheRest) {
    testing::TempAppData appdata;
    App app(std::make_unique<RecordingDesktop>());
    Recipe r;
    r.title = "Pain au long conseil";
    r.category = "Boulangerie";
    r.base_amount = 1;
    r.target_unit = "pain";
    r.ingredients = "500 g farine";
    r.tips = std::string(300000, 'c');
    const std::int64_t id = insert_own_recipe(app.store(), r);
    ui(app).search_var->setText(QStringLiteral("Pain au long conseil"));
    ui(app).search();
    ASSERT_TRUE(app.selection().current().has_value());

    const qint64 start = thread_cpu_ms();
    ui(app).editor->edit_recipe();
    RecipeForm* form = ui(app).editor->form();
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
    EXPECT_LT(thread_cpu_ms() - start, WITHIN_MS);

    // A word typed at the very start of the tip: saved before the 300,000 characters, which stay.
    auto* tips = form->findChild<QPlainTextEdit*>("tips_field");
    QTextCursor cursor(tips->document());
    cursor.insertText(QStringLiteral("Astuce : "));
    form->findChild<QPushButton*>("save_button")->click();
    EXPECT_EQ(recipe_by_id(app.store(), id)->tips, "Astuce : " + std::string(300000, 'c'));
}

TEST(RecipeFormTitles, ATitleOfZeroWidthCharactersIsRefused) {
    testing::TempAppData appdata;
    App app(std::make_unique<RecordingDesktop>());
    const std::size_t before = own_recipes(app.store()).size();
    ui(app).editor->new_recipe();
    RecipeForm* form = ui(app).editor->form();
    ASSERT_NE(form, nullptr);
    form->findChild<QLineEdit*>("title_field")->setText(QString::fromUtf8("\u200B\u200C\u200D\u2060"));
    form->findChild<QLineEdit*>("base_amount_field")->setText(QStringLiteral("4"));
    form->findChild<QPlainTextEdit*>("ingredients_field")->setPlainText(QStringLiteral("2 œufs"));
    form->findChild<QPushButton*>("save_button")->click();
    EXPECT_EQ(form->message(),
              QStringLiteral("Donne un titre à la recette : celui-ci n'a aucun caractère visible."));
    EXPECT_EQ(form->refused_field(), RecipeField::title);
    EXPECT_EQ(ui(app).editor->form(), form) << "the form stays open";
    EXPECT_EQ(own_recipes(app.store()).size(), before);
}

}  // namespace
}  // namespace cuivrelle
