// Cuivrelle: the program entry. The collection is built before main(); the window opens the store
// first and a store that cannot be opened ends the program with one line on standard error.
#include <QApplication>
#include <cstdio>

#include "recipes/recipe_db.h"
#include "ui/app.h"
#include "ui/theme.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cuivrelle"));
    QApplication::setOrganizationName(QStringLiteral("Orvaleine"));
    QApplication::setDesktopFileName(QStringLiteral("fr.orvaleine.Cuivrelle"));
    cuivrelle::install_font_fallbacks();
    try {
        cuivrelle::App app;
        app.show();
        return QApplication::exec();
    } catch (const cuivrelle::StoreError& e) {
        std::fprintf(stderr, "Cuivrelle : %s\n", e.what());
        return 1;
    }
}
