#pragma once
// Texts in the window's tests: readable QString values in failure messages, and typing any text,
// accented letters included, as a user does.

#include <QString>
#include <ostream>

class QWidget;

// How gtest prints a QString in a failure message.
void PrintTo(const QString& text, std::ostream* out);

namespace cuivrelle::testing {

// One key event per character: QTest::keyClicks stops at non-ASCII text.
void type_text(QWidget* widget, const QString& text);

}  // namespace cuivrelle::testing
