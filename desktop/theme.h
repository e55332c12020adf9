#pragma once
// The window's look: the flat Fusion base, the colours, fonts and spacings of each kind of widget,
// and the stand-in fonts for "Segoe UI" and "Segoe UI Emoji".

#include <QFont>
#include <QString>

class QApplication;
class QWidget;

namespace cuivrelle {

inline constexpr const char* UI_FONT = "Segoe UI";
inline constexpr const char* EMOJI_FONT = "Segoe UI Emoji";

// Maps the two families onto installed fonts, so every emoji draws in colour. Call before any
// widget is built; calling it again changes nothing.
void install_font_fallbacks();

// The base theme by name; a platform without it keeps its default, silently.
void apply_base_theme();

// The style sheet of the themed widgets.
QString theme_style_sheet();

QFont ui_font(int point_size, bool bold = false);

}  // namespace cuivrelle
