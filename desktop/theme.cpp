/*
 * Prepares the fonts, the base style and the colours that the rest of the interface draws with.
 * Three parts act on the whole application or on whatever widget receives the sheet, while ui_font
 * builds one font at a time. Widgets ask for the "Segoe UI" families by name, and the
 * substitutions decide what is drawn where those are not installed.
 */
#include "desktop/theme.h"

#include <QApplication>
#include <QStyleFactory>

namespace cuivrelle {

void install_font_fallbacks() {
    // Qt keeps substitutions for the whole process, so one registration serves every window.
    static bool done = false;
    if (done) return;
    done = true;
    // DejaVu Sans (or Noto Sans) for the letters, Noto Color Emoji for the pictographs.
    QFont::insertSubstitutions(UI_FONT, {"DejaVu Sans", "Noto Sans", "Noto Color Emoji"});
    // The emoji family tries the colour font first, the reverse of the list above, where letters
    // come first.
    QFont::insertSubstitutions(EMOJI_FONT, {"Noto Color Emoji", "DejaVu Sans"});
}

void apply_base_theme() {
    if (QStyleFactory::keys().contains("Fusion", Qt::CaseInsensitive)) QApplication::setStyle("Fusion");
}

QString theme_style_sheet() {
    // Selectors with # match a widget's object name: renaming such a widget drops its rule without
    // any error.
    return QStringLiteral(R"(
QMainWindow, QWidget#central { background: #0B1220; }
QFrame#frame, QWidget#frame { background: #0B1220; }
QFrame#panel_frame { background: #111827; }
QPushButton { font-family: "Segoe UI"; font-size: 10pt; font-weight: bold; padding: 8px; }
QComboBox { padding: 5px; }
QTabWidget#notebook { background: #0B1220; border: 0px; }
QTabWidget#notebook::pane { background: #0B1220; border: 0px; }
QTabWidget#notebook > QTabBar::tab {
    background: #1F2937; color: #D1D5DB;
    font-family: "Segoe UI"; font-size: 10pt; font-weight: bold;
    padding-left: 14px; padding-right: 14px; padding-top: 6px; padding-bottom: 6px;
    border: 2px solid transparent;
}
QTabWidget#notebook > QTabBar::tab:focus { border: 2px solid #F9FAFB; }
QTabWidget#notebook > QTabBar::tab:hover:!selected { background: #374151; color: #F9FAFB; }
QTabWidget#notebook > QTabBar::tab:selected { background: #F59E0B; color: #111827; }
QComboBox QAbstractItemView { selection-background-color: #F59E0B; selection-color: #111827; }
QTabWidget#notebook > QTabBar { background: #0B1220; }
QMenuBar::item:selected, QMenuBar::item:pressed { background: #F59E0B; color: #111827; }
QMenu::item:selected { background: #F59E0B; color: #111827; }
)");
}

QFont ui_font(int point_size, bool bold) {
    QFont font(UI_FONT, point_size);
    font.setBold(bold);
    return font;
}

}  // namespace cuivrelle
