// Cuivrelle: the program entry. The collection is built before main(); the window opens the store
// first and a store that cannot be opened ends the program with one line on standard error and an
// error box (ui/start.cpp).
#include <QApplication>
#include <QIcon>

#include "photos/photo_lookup.h"
#include "ui/french_locale.h"
#include "ui/start.h"

int main(int argc, char** argv) {
    cuivrelle::ignore_file_size_signal();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cuivrelle"));
    QApplication::setOrganizationName(QStringLiteral("Orvaleine"));
    QApplication::setDesktopFileName(QStringLiteral("fr.orvaleine.Cuivrelle"));
    cuivrelle::install_french_locale(application);
    // The icon installed with the program, found beside it like every other resource.
    const auto share = cuivrelle::program_folders().resource_dir.parent_path();
    const QString icon_file = QString::fromStdString(
        (share / "icons" / "hicolor" / "256x256" / "apps" / "fr.orvaleine.Cuivrelle.png").string());
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("fr.orvaleine.Cuivrelle"), QIcon(icon_file)));
    return cuivrelle::run_program();
}
