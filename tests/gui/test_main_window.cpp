// The main window: title, size, menus, tabs, header, the welcome state, full screen, a message, and
// how the program ends when its store cannot be opened.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStyleOptionMenuItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "photos/picture_canvas.h"
#include "support/gui_text.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace {

using cuivrelle::testing::ui;

using cuivrelle::App;
using cuivrelle::CardItem;
using cuivrelle::ItemKind;
using cuivrelle::RecordingDesktop;

// Checks the main window by building a real App on a recording desktop and reading its widgets
// directly. In the window tests the fixture creates a fresh App, sometimes shows and activates it,
// sends keys or triggers menu actions, lets the event loop run, and then compares window state,
// texts or pixels with literal values. What the window would show or ask outside itself is read
// back from the lists kept by the recording desktop. The last two tests start the built executable
// as a child process in a temporary folder, and judge it by its exit, its output streams and the
// database file.
QString expected_welcome_text() {
    const QStringList lines = {
        QStringLiteral("Bienvenue dans Cuivrelle"),
        QString(),
        QStringLiteral("Recherche une recette dans la barre de recherche intelligente."),
        QString(),
        QStringLiteral("Exemples :"),
        QStringLiteral("\u2022 Poulet basquaise"),
        QStringLiteral("\u2022 Crème pâtissière"),
        QStringLiteral("\u2022 Pizza napolitaine"),
        QStringLiteral("\u2022 Sauce béarnaise"),
        QStringLiteral("\u2022 Tajine d'agneau"),
        QStringLiteral("\u2022 Flan pâtissier"),
        QString(),
        QStringLiteral("Aucune recette n'est affichée par défaut : le logiciel attend ta recherche."),
    };
    return lines.join(QLatin1Char('\n'));
}

// Goes through UTF-32 so that a character outside the basic plane is one element instead of a
// surrogate pair. Invisible characters take an element of their own, so losing one changes the
// length and makes a comparison fail.
std::vector<char32_t> code_points(const QString& text) {
    const std::u32string s = text.toStdU32String();
    return {s.begin(), s.end()};
}

// The title text of a card: the 26-point item centred at y 40.
std::string card_title_text(const cuivrelle::CardLayout& card) {
    // A card item carries no role, so the title is recognised by its kind, font size and position
    // together; the first match is returned. If the card layout moves or resizes its title, these
    // numbers must follow.
    for (const CardItem& item : card.items) {
        if (item.kind == ItemKind::Text && item.font_size == 26 && item.y1 == 40) return item.text;
    }
    // A visible marker instead of an empty string, so that a failed comparison tells a missing
    // title item from a title whose text is empty.
    return "<no title item>";
}

// GoogleTest builds a new fixture object for each test, so no window state or recorded message
// passes from one test to the next. Member order matters: appdata is constructed before app and
// destroyed after it, so the window lives entirely inside the lifetime of its data folder.
class MainWindow : public ::testing::Test {
protected:
    cuivrelle::testing::TempAppData appdata;
    App app{std::make_unique<RecordingDesktop>()};

    // The cast is unchecked. It holds because app was constructed with a RecordingDesktop;
    // building the fixture on another desktop type would make it undefined behaviour.
    RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(app.desktop()); }

    QMenu* menu_named(const QString& title) {
        for (QAction* action : app.menuBar()->actions()) {
            // remove() edits the string in place, so it works on a temporary copy and the action
            // keeps its mnemonic. A text such as "&Projet" compares equal to "Projet".
            if (action->menu() != nullptr && QString(action->text()).remove(QLatin1Char('&')) == title)
                return action->menu();
        }
        return nullptr;
    }

    // The menu title is matched without its mnemonic mark, but the label must equal the action's
    // text exactly, including the single ellipsis character. Null means either that the menu or
    // that the entry was not found, so callers assert on it before triggering.
    QAction* entry(const QString& menu, const QString& label) {
        QMenu* m = menu_named(menu);
        if (m == nullptr) return nullptr;
        for (QAction* action : m->actions()) {
            if (action->text() == label) return action;
        }
        return nullptr;
    }

    // Shows the window and makes it the active one, so that its key bindings can fire.
    void show_active() {
        app.show();
        // An ASSERT macro returns from the function it stands in, which is why this helper returns
        // void. On a failure the helper stops here, while the calling test carries on with its
        // next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
        QApplication::setActiveWindow(&app);
        app.activateWindow();
        // Activation arrives through the event loop. Until the window is active its widgets do not
        // report keyboard focus and window shortcuts do not fire, so the focus is set after this
        // wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
        ui(app).search_var->setFocus();
        QApplication::processEvents();
    }
};

// The window is not shown in this test. Maximised is therefore just a requested state, and the
// normal size of 1450 by 900 can still be read beside it.
TEST_F(MainWindow, TitleSizeAndMinimumSize) {
    EXPECT_EQ(app.windowTitle(), QStringLiteral("Cuivrelle - Orvaleine"));
    EXPECT_EQ(app.size(), QSize(1450, 900));
    EXPECT_EQ(app.minimumSize(), QSize(1100, 720));
    EXPECT_TRUE(app.windowState() & Qt::WindowMaximized) << "the window asks to be shown maximised";

    // The window cannot be made smaller than its minimum.
    app.resize(800, 500);
    // Qt bounds a resize by the minimum size in each dimension separately: 800 becomes 1100 and
    // 500 becomes 720.
    EXPECT_EQ(app.size(), QSize(1100, 720));
}

// Compares the whole menu bar position by position, so adding, renaming or moving an entry needs
// the same change in this table. Separators are actions too and take a place: "Affichage" has four
// actions, with the separator at index 2.
TEST_F(MainWindow, TheMenusWithTheirEntriesInOrder) {
    struct Menu {
        QString title;
        std::vector<QString> entries;  // empty text: a separator
    };
    const std::vector<Menu> expected = {
        {QStringLiteral("Projet"),
         {QStringLiteral("Nouvelle recette…"),
          QStringLiteral("Modifier la recette…"),
          QStringLiteral("Copier dans mes recettes…"),
          QStringLiteral("Supprimer la recette…"),
          QStringLiteral("Annuler la suppression"),
          QStringLiteral("Importer des recettes…"),
          QStringLiteral("Importer un dossier de recettes…"),
          QStringLiteral("Exporter mes recettes…"),
          QString(),
          QStringLiteral("Sauvegarder tout…"),
          QStringLiteral("Restaurer une sauvegarde…"),
          QString(),
          QStringLiteral("Exporter la recette en PDF simple"),
          QStringLiteral("Imprimer la recette…"),
          QStringLiteral("Aperçu avant impression…"),
          QString(),
          QStringLiteral("Ajouter à ma liste de courses"),
          QStringLiteral("Ma liste de courses"),
          QString(),
          QStringLiteral("Quitter")}},
        {QStringLiteral("Affichage"),
         {QStringLiteral("Plein écran"), QStringLiteral("Quitter le plein écran"), QString(),
          QStringLiteral("Mode cuisine")}},
        {QStringLiteral("Photos"),
         {QStringLiteral("Ouvrir le dossier des vraies photos"),
          QStringLiteral("Chercher une photo libre sur Wikimedia"),
          QStringLiteral("Afficher le nom de fichier attendu"),
          QStringLiteral("Choisir une photo pour cette recette\u2026")}},
        {QStringLiteral("Semaine"),
         {QStringLiteral("Ajouter au menu…"), QStringLiteral("Menu de la semaine")}},
        {QStringLiteral("Carnet"),
         {QStringLiteral("Favori"), QStringLiteral("Cuisinée aujourd'hui…"), QStringLiteral("Mon carnet…")}},
    };

    const QList<QAction*> bar = app.menuBar()->actions();
    // The sizes are asserted, not just expected, because the loops below index Qt's lists with
    // positions taken from the expected table.
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        SCOPED_TRACE(expected[m].title.toStdString());
        QAction* menu_action = bar[static_cast<qsizetype>(m)];
        EXPECT_EQ(QString(menu_action->text()).remove(QLatin1Char('&')),
                  expected[m].title);  // shown without the mnemonic mark
        QMenu* menu = menu_action->menu();
        ASSERT_NE(menu, nullptr);
        // A menu that could be torn off would offer an extra handle line above its entries.
        EXPECT_FALSE(menu->isTearOffEnabled());
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected[m].entries.size()));
        for (std::size_t i = 0; i < expected[m].entries.size(); ++i) {
            QAction* action = actions[static_cast<qsizetype>(i)];
            if (expected[m].entries[i].isEmpty()) {
                EXPECT_TRUE(action->isSeparator()) << "entry " << i;
            } else {
                EXPECT_FALSE(action->isSeparator()) << "entry " << i;
                EXPECT_EQ(action->text(), expected[m].entries[i]);
                // The entries with a key carry it, and the menu shows it beside them; the editing
                // entries' keys are tested with the editor.
                const QStringList with_shortcut = {QStringLiteral("Nouvelle recette…"),
                                                   QStringLiteral("Modifier la recette…")};
                // The chain is keyed by the entry's text. An entry that matches no branch and is
                // not in with_shortcut must have no key, so giving a key to another entry fails
                // here until it gets a branch of its own.
                if (action->text() == QStringLiteral("Exporter la recette en PDF simple")) {
                    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
                } else if (action->text() == QStringLiteral("Quitter")) {
                    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
                } else if (action->text() == QStringLiteral("Plein écran")) {
                    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F11));
                } else if (action->text() == QStringLiteral("Quitter le plein écran")) {
                    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_Escape));
                } else if (action->text() == QStringLiteral("Imprimer la recette…")) {
                    // The standard Print sequence comes from the platform's key bindings, whereas
                    // the other branches name their keys outright.
                    EXPECT_EQ(action->shortcut(), QKeySequence(QKeySequence::Print));
                } else if (action->text() == QStringLiteral("Ajouter à ma liste de courses")) {
                    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
                } else if (action->text() == QStringLiteral("Ma liste de courses")) {
                    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
                } else if (action->text() == QStringLiteral("Mode cuisine")) {
                    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F9));
                } else if (action->text() == QStringLiteral("Ajouter au menu…")) {
                    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
                } else if (action->text() == QStringLiteral("Menu de la semaine")) {
                    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
                } else if (action->text() == QStringLiteral("Favori")) {
                    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
                } else if (action->text() == QStringLiteral("Cuisinée aujourd'hui…")) {
                    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
                } else if (action->text() == QStringLiteral("Mon carnet…")) {
                    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
                } else if (!with_shortcut.contains(action->text())) {
                    EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
                }
            }
        }
    }
}

// A menu of the test's own, to read what a menu draws for an entry: Qt puts the entry's key after
// a tab in the text of the entry's style option, and draws it in the menu's key column.
class MenuProbe : public QMenu {
public:
    // initStyleOption is protected in QMenu, which is why a subclass is needed to call it. Adding
    // an existing action to a second menu does not transfer its ownership, and removing it
    // afterwards leaves the probe empty for the next entry.
    QString drawn_text(QAction* action) {
        addAction(action);
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        removeAction(action);
        return option.text;
    }
};

// The preceding test reads the shortcut property; this one reads the text a menu would paint. An
// action can hold a shortcut that its menu does not display, so the two checks do not replace each
// other.
TEST_F(MainWindow, TheMenusShowTheKeysOfTheirEntries) {
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("Nouvelle recette…"), QStringLiteral("Ctrl+N")},
        {QStringLiteral("Modifier la recette…"), QStringLiteral("F2")},
        {QStringLiteral("Exporter la recette en PDF simple"), QStringLiteral("Ctrl+E")},
        {QStringLiteral("Imprimer la recette…"), QStringLiteral("Ctrl+P")},
        {QStringLiteral("Ajouter à ma liste de courses"), QStringLiteral("Ctrl+L")},
        {QStringLiteral("Quitter"), QStringLiteral("Ctrl+Q")},
        {QStringLiteral("Plein écran"), QStringLiteral("F11")},
        {QStringLiteral("Mode cuisine"), QStringLiteral("F9")},
        {QStringLiteral("Ajouter au menu…"), QStringLiteral("Ctrl+M")},
    };
    MenuProbe probe;
    for (const auto& [label, key] : expected) {
        SCOPED_TRACE(label.toStdString());
        QAction* action = nullptr;
        // findChildren searches recursively, so menus nested below the bar are covered as well.
        // Should two menus hold the same label, the last one found is used.
        for (QMenu* menu : app.menuBar()->findChildren<QMenu*>()) {
            for (QAction* a : menu->actions()) {
                if (a->text() == label) action = a;
            }
        }
        ASSERT_NE(action, nullptr);
        // For "Plein écran" the expected text is the label, one tab character, then "F11".
        EXPECT_EQ(probe.drawn_text(action), label + QLatin1Char('\t') + key);
    }
}

TEST_F(MainWindow, TheMenuBarHighlightsInAmberLikeTheLists) {
    show_active();
    QMenuBar* bar = app.menuBar();
    QAction* projet = bar->actions().front();
    const QRect item = bar->actionGeometry(projet);
    // Takes a new picture of the bar at each call and reads one pixel two columns in from the
    // item's left edge at mid height, where the background is expected and not a letter.
    // QColor::name() gives lower-case "#rrggbb", so the literals must be in lower case too.
    const auto colour = [&] {
        return bar->grab().toImage().pixelColor(item.left() + 2, item.center().y()).name().toStdString();
    };
    const std::string idle = colour();
    // Without this check a bar that is amber all the time would satisfy the comparison after the
    // activation.
    EXPECT_NE(idle, "#f59e0b");
    bar->setActiveAction(projet);  // as the pointer or Alt+P opens it
    QApplication::processEvents();
    EXPECT_EQ(colour(), "#f59e0b");
    // Activating the entry can open its popup, which would take the input as long as it stayed
    // open, so it is closed before the test ends.
    if (QMenu* menu = projet->menu()) menu->close();
}

TEST_F(MainWindow, TheTabWithTheKeyboardFocusIsOutlined) {
    show_active();
    QTabBar* tabs = ui(app).notebook->tabBar();
    // The rectangle is taken once and reused: the test moves the focus but does not change the
    // current tab, so the same pixel is compared before and after.
    const QRect current = tabs->tabRect(tabs->currentIndex());
    // A pixel of the tab's edge, inside its rectangle.
    const auto edge = [&] {
        const QImage image = tabs->grab().toImage();
        // Halfway along the tab's width and one pixel below its top row, far from the corners, so
        // the sample meets the horizontal edge where the outline is drawn.
        return image.pixelColor(current.left() + current.width() / 2, current.top() + 1).name().toStdString();
    };
    ui(app).search_var->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edge(), "#f59e0b") << "without the focus, the amber of the chosen tab";
    // The reason given is the one Qt uses when the Tab key moves the focus, so a style or widget
    // that distinguishes keyboard focus from a click sees the keyboard case.
    tabs->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Asserted first, so that a wrong colour below points at the painting and not at a focus that
    // did not arrive.
    ASSERT_TRUE(tabs->hasFocus());
    EXPECT_EQ(edge(), "#f9fafb") << "with it, a light outline";
}

// Labels are compared as code points because two strings can look the same on screen and still
// differ by a joiner or a variation selector.
TEST_F(MainWindow, TabLabelsExactToTheCodePoint) {
    const std::vector<std::vector<char32_t>> expected = {
        {0x1F4D6, U' ', U'R', U'e', U'c', U'e', U't', U't', U'e'},
        code_points(QString::fromStdU32String(U"\U0001F468\u200D\U0001F373 Méthode détaillée")),
        code_points(QString::fromStdU32String(U"\U0001F5BC\uFE0F Image représentative")),
        code_points(QString::fromStdU32String(U"\U0001F6D2 Liste courses")),
    };
    // The count is asserted before the loop, which asks for the tabs 0 to 3 by number.
    ASSERT_EQ(ui(app).notebook->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(code_points(ui(app).notebook->tabText(i)), expected[static_cast<std::size_t>(i)])
            << "tab " << i;
    }
    // The invisible joiner and selector are really there, at their places.
    const std::vector<char32_t> second = code_points(ui(app).notebook->tabText(1));
    // The four elements read next must exist, since operator[] on a vector does not check its
    // index.
    ASSERT_GE(second.size(), 4U);
    EXPECT_EQ(second[0], 0x1F468U);
    EXPECT_EQ(second[1], 0x200DU);
    EXPECT_EQ(second[2], 0x1F373U);
    EXPECT_EQ(second[3], U' ');
    const std::vector<char32_t> third = code_points(ui(app).notebook->tabText(2));
    ASSERT_GE(third.size(), 3U);
    EXPECT_EQ(third[0], 0x1F5BCU);
    EXPECT_EQ(third[1], 0xFE0FU);
    EXPECT_EQ(third[2], U' ');

    // Ties the labels to their pages: the loop above proves the order of the texts, these lines
    // prove that the matching widgets stand behind them.
    EXPECT_EQ(ui(app).notebook->widget(0), ui(app).tab_recipe);
    EXPECT_EQ(ui(app).notebook->widget(1), ui(app).tab_steps);
    EXPECT_EQ(ui(app).notebook->widget(2), ui(app).tab_picture);
    EXPECT_EQ(ui(app).notebook->widget(3), ui(app).tab_shop);
    EXPECT_EQ(ui(app).notebook->currentIndex(), 0);
}

TEST_F(MainWindow, HeaderTexts) {
    // The labels are found by object name, so renaming those objects in the window breaks this
    // lookup even when the texts are unchanged.
    auto* title = app.findChild<QLabel*>(QStringLiteral("header_title"));
    auto* subtitle = app.findChild<QLabel*>(QStringLiteral("header_subtitle"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(code_points(title->text()),
              code_points(QString::fromStdU32String(U"\U0001F37D\uFE0F Cuivrelle")));
    EXPECT_EQ(code_points(subtitle->text()),
              code_points(QString::fromStdU32String(
                  U"Orvaleine  \u2022  Cuisine, pâtisserie, boulangerie et techniques du monde")));
}

// Nothing is searched or shown beforehand, so this is the state left by the constructor alone: no
// rows, no selection, and the same welcome text in the three text panes.
TEST_F(MainWindow, WelcomeStateRightAfterStart) {
    EXPECT_TRUE(ui(app).panel->rows().empty());
    EXPECT_FALSE(app.selection().current().has_value());
    EXPECT_EQ(ui(app).result_list->model()->rowCount(), 0);
    const QString welcome = expected_welcome_text();
    // Checks the expected text itself before it is used. Thirteen lines joined by a separator give
    // twelve line breaks, with none at the end.
    EXPECT_EQ(welcome.count(QLatin1Char('\n')), 12);
    EXPECT_EQ(ui(app).recipe_text->toPlainText(), welcome);
    EXPECT_EQ(ui(app).steps_text->toPlainText(), welcome);
    EXPECT_EQ(ui(app).shop_text->toPlainText(), welcome);

    // The inputs are in their first state and the card has its no-recipe form.
    EXPECT_TRUE(ui(app).search_var->text().isEmpty());
    EXPECT_EQ(ui(app).country_var->currentText(), QStringLiteral("Tous"));
    EXPECT_EQ(ui(app).category_var->currentText(), QStringLiteral("Toutes"));
    EXPECT_TRUE(ui(app).qty_entry->text().isEmpty());
    EXPECT_EQ(card_title_text(ui(app).canvas->card()), "Recette");
    // Nothing was put to the user while the window was being built; a start-up warning would be
    // found in this list.
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_F(MainWindow, F11TwiceReturnsToTheFirstStateAndEscapeOutsideFullScreenChangesNothing) {
    show_active();
    // The complete set of state flags is kept, not just the full-screen one, so the later
    // comparisons also fail if the window comes back with its maximised flag changed.
    const Qt::WindowStates first = app.windowState();
    ASSERT_FALSE(first & Qt::WindowFullScreen);

    // The key goes to the search field and not to the window itself, so the test also covers the
    // path on which a focused child receives the key first.
    QTest::keyClick(ui(app).search_var, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(app.windowState(), first);

    QTest::keyClick(ui(app).search_var, Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_TRUE(app.windowState() & Qt::WindowFullScreen);

    // The same key both enters and leaves: the second press finds the full-screen flag set and
    // must restore the flags saved in first.
    QTest::keyClick(ui(app).search_var, Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_EQ(app.windowState(), first);
}

// Repeats the full-screen round trip with another input focused, which shows that the key bindings
// do not depend on the search field having the focus.
TEST_F(MainWindow, EscapeLeavesFullScreenFromTheQuantityField) {
    show_active();
    const Qt::WindowStates first = app.windowState();
    ui(app).qty_entry->setFocus();
    QTest::keyClick(ui(app).qty_entry, Qt::Key_F11);
    QApplication::processEvents();
    // Asserted because leaving full screen proves nothing if the window did not enter it.
    ASSERT_TRUE(app.windowState() & Qt::WindowFullScreen);

    QTest::keyClick(ui(app).qty_entry, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(app.windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(app.windowState(), first);
}

TEST_F(MainWindow, KeyReleaseOfF11InTheSearchFieldAlsoRunsTheSearch) {
    show_active();
    // Setting the text from code sends no key event, so the window still shows the welcome while
    // the field already holds a query without results.
    ui(app).search_var->setText(QStringLiteral("zzzz"));  // no key released yet: still the welcome text
    ASSERT_EQ(ui(app).recipe_text->toPlainText(), expected_welcome_text());

    // keyClick sends a press and then a release. The press switches to full screen, and the
    // release arriving at the search field runs the search for "zzzz", so one key has both
    // effects.
    QTest::keyClick(ui(app).search_var, Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_TRUE(app.windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(ui(app).recipe_text->toPlainText(),
              QStringLiteral("Aucune recette trouvée. Essaie un autre pays ou un autre mot-clé."));
}

// Triggers the actions directly and sends no keys, so the menu entries are tested apart from their
// shortcuts.
TEST_F(MainWindow, LeaveFullScreenMenuEntryActsLikeEscape) {
    show_active();
    const Qt::WindowStates first = app.windowState();
    QAction* leave = entry(QStringLiteral("Affichage"), QStringLiteral("Quitter le plein écran"));
    QAction* toggle = entry(QStringLiteral("Affichage"), QStringLiteral("Plein écran"));
    ASSERT_NE(leave, nullptr);
    ASSERT_NE(toggle, nullptr);

    // Outside full screen it changes nothing, and it does not switch full screen on.
    leave->trigger();
    QApplication::processEvents();
    EXPECT_EQ(app.windowState(), first);

    toggle->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(app.windowState() & Qt::WindowFullScreen);

    leave->trigger();
    QApplication::processEvents();
    EXPECT_EQ(app.windowState(), first);
}

TEST_F(MainWindow, CardIsRedrawnAtTheCanvasSizeWhenTheWindowChanges) {
    // The card follows the canvas but is not laid out below 600 by 400. A canvas of 500 by 450,
    // for example, has a card of 600 by 450.
    const auto expect_card_fits_canvas = [this] {
        EXPECT_EQ(ui(app).canvas->card().width, std::max(ui(app).canvas->width(), 600));
        EXPECT_EQ(ui(app).canvas->card().height, std::max(ui(app).canvas->height(), 400));
    };
    show_active();
    ui(app).notebook->setCurrentWidget(ui(app).tab_picture);  // the user opens the picture tab
    QApplication::processEvents();
    // The page has to be the current tab before its layout gives it a real size. Qt creates an
    // unplaced child widget 100 pixels wide, so a greater width shows that the canvas has been
    // laid out.
    ASSERT_GT(ui(app).canvas->width(), 100);
    expect_card_fits_canvas();

    const QSize before = ui(app).canvas->size();
    QTest::keyClick(ui(app).search_var, Qt::Key_F11);
    QApplication::processEvents();
    // Going full screen may leave the canvas as it was when the window already fills the screen.
    // In that case a plain resize supplies the change that the test needs.
    if (ui(app).canvas->size() == before) app.resize(app.width() + 120, app.height() + 80);
    QApplication::processEvents();
    // With an unchanged size the last check would repeat the first one and pass without a redraw.
    ASSERT_NE(ui(app).canvas->size(), before) << "the canvas kept its size";
    expect_card_fits_canvas();
}

TEST_F(MainWindow, QuitEntryClosesTheWindowWithoutAsking) {
    // The flag belongs to the whole application, not to this window, so its value is saved here
    // and put back at the end for the tests that run afterwards.
    const bool quit_on_close = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);  // the test runner's loop goes on
    show_active();
    QAction* quit = entry(QStringLiteral("Projet"), QStringLiteral("Quitter"));
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(app.isVisible());
    // Closing without asking means that neither a message nor a request for a file to save to was
    // recorded.
    EXPECT_TRUE(desktop().messages.empty());
    EXPECT_TRUE(desktop().save_requests.empty());
    QApplication::setQuitOnLastWindowClosed(quit_on_close);
}

TEST_F(MainWindow, AnEmptyMessageEmptiesThePanesAndDrawsTheCardOfNoRecipe) {
    ui(app).search_var->setText(QStringLiteral("tarte tatin"));
    ui(app).search();
    // Establishes that a recipe's card is drawn, so that "Recette" at the end is a change and not
    // what was there from the start.
    ASSERT_EQ(card_title_text(ui(app).canvas->card()), "Tarte Tatin");

    // Text put in the pane by hand stands for the user's own edits, which the empty message must
    // clear as well.
    ui(app).recipe_text->setPlainText(QStringLiteral("typed by the user"));
    ui(app).notebook->show_message(QString());
    EXPECT_TRUE(ui(app).recipe_text->toPlainText().isEmpty());
    EXPECT_TRUE(ui(app).steps_text->toPlainText().isEmpty());
    EXPECT_TRUE(ui(app).shop_text->toPlainText().isEmpty());
    EXPECT_EQ(card_title_text(ui(app).canvas->card()), "Recette");
}

// ---------------------------------------------------------------------------------------------
// The program itself, run as a separate process.

QProcessEnvironment program_environment(const QString& appdata, const QString& runtime_dir) {
    // Starts from the inherited environment because the child may still need its other variables,
    // such as the library search path. insert() replaces a variable that is already set, so the
    // user's real APPDATA does not reach the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), appdata);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_dir);
    return env;
}

// Owns a temporary folder for one run of the program. It is declared before the QProcess in both
// tests, so it is destroyed after it and the files stay in place while the child may be using
// them.
class ProgramFolder {
public:
    ProgramFolder() : root_(cuivrelle::testing::make_temp_dir("cuivrelle-run")) {
        std::filesystem::create_directories(root_ / "runtime");
        // Qt expects the runtime directory to be accessible to its owner alone and otherwise warns
        // on standard error. Such a warning would add a line to the output that the next test
        // limits to one.
        std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(root_ / "appdata");
    }
    ~ProgramFolder() {
        std::error_code ec;
        // The overload taking an error code reports a failure without throwing, because an
        // exception leaving a destructor would end the test process.
        std::filesystem::remove_all(root_, ec);
    }
    QString appdata() const { return QString::fromStdString((root_ / "appdata").string()); }
    QString runtime() const { return QString::fromStdString((root_ / "runtime").string()); }

private:
    std::filesystem::path root_;
};

TEST_F(MainWindow, StoreThatCannotBeOpenedEndsTheProgramWithOneLineOnStandardError) {
    ProgramFolder folder;
    {
        // A plain file takes the name of the folder that the database path needs, so no directory
        // can be created below it. The enclosing block closes the file and flushes its contents
        // before the program starts.
        QFile blocker(folder.appdata() + QStringLiteral("/Orvaleine"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
    }
    QProcess program;
    program.setProcessEnvironment(program_environment(folder.appdata(), folder.runtime()));
    // The build defines this macro as the path of the program. It has to be a string literal,
    // since QStringLiteral accepts nothing else.
    program.start(QStringLiteral(CUIVRELLE_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const bool finished = program.waitForFinished(20000);
    // The child is stopped before the assertion below can leave the test, so a hanging program
    // does not outlive it.
    if (!finished) {
        program.kill();
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(finished) << "the program is still running 20 s after its start";
    // Exit code 1 counts only together with a normal exit; after a crash the exit code carries no
    // meaning.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);

    const QString err = QString::fromUtf8(program.readAllStandardError());
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    ASSERT_TRUE(err.endsWith(QLatin1Char('\n'))) << err.toStdString();
    // The final newline is cut first because split would turn it into an extra empty entry:
    // "error\n" would give two parts instead of one.
    const QStringList lines = err.chopped(1).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 1) << err.toStdString();
    const QString db_path = folder.appdata() + QStringLiteral("/Orvaleine/Cuivrelle/recettes.sqlite");
    const qsizetype at = lines[0].indexOf(db_path);
    ASSERT_GE(at, 0) << lines[0].toStdString();
    // A cause follows the path.
    const QString after = lines[0].mid(at + db_path.size());
    // Strips the spaces and colons that separate path and cause. A remainder of ": cannot open"
    // leaves "cannot open" and passes, while a bare ": " leaves nothing and fails.
    EXPECT_FALSE(after.trimmed().remove(QLatin1Char(':')).trimmed().isEmpty()) << lines[0].toStdString();
}

TEST_F(MainWindow, StartsAndKeepsRunningWithAUsableStore) {
    ProgramFolder folder;
    QProcess program;
    program.setProcessEnvironment(program_environment(folder.appdata(), folder.runtime()));
    program.start(QStringLiteral(CUIVRELLE_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Here the timeout is the good result: waitForFinished returns false when the program is still
    // running after 2.5 seconds.
    const bool ended_early = program.waitForFinished(2500);
    // Read before the kill, so that the failure message shows what the program itself wrote while
    // it was running.
    const QString err = QString::fromUtf8(program.readAllStandardError());
    if (!ended_early) {
        program.kill();
        program.waitForFinished(5000);
    }
    EXPECT_FALSE(ended_early) << "exit code " << program.exitCode()
                              << ", standard error: " << err.toStdString();
    // The database file must be in the folder named by the child's APPDATA, which also shows that
    // the program used the environment it was given.
    EXPECT_TRUE(QFileInfo::exists(folder.appdata() + QStringLiteral("/Orvaleine/Cuivrelle/recettes.sqlite")));
}

}  // namespace
