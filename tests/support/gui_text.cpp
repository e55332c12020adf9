/*
 * Prints QString values as quoted UTF-8 and types text by code point, so a character stored as two
 * surrogates stays one key event.
 */
#include "support/gui_text.h"

#include <QTest>
#include <QWidget>

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace cuivrelle::testing {

void type_text(QWidget* widget, const QString& text) {
    for (const char32_t c : text.toStdU32String()) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
}

}  // namespace cuivrelle::testing
