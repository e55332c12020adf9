// The GUI tests run on Qt's offscreen platform unless a display is chosen explicitly.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "ui/french_locale.h"

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    cuivrelle::install_french_locale(app);  // as the program does at start
    return RUN_ALL_TESTS();
}
