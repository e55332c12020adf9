#include "ui/start.h"

#include <QApplication>
#include <QGuiApplication>
#include <QString>

#include <csignal>
#include <exception>
#include <string>

#include "desktop/desktop.h"
#include "recipes/recipe_db.h"
#include "recipes/store_error_text.h"
#include "ui/app.h"

namespace cuivrelle {

void ignore_file_size_signal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

bool display_available() {
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") &&
           !platform.startsWith(QLatin1String("minimal"));
}

std::unique_ptr<App> open_main_window(Desktop& desktop, bool show_box, std::FILE* err) {
    std::string message;
    try {
        return std::make_unique<App>();
    } catch (const StoreError& e) {
        message = e.what();
    } catch (const std::exception& e) {
        message = "Cuivrelle n'a pas pu démarrer : erreur inattendue (" + escape_controls(e.what()) + ")";
    }
    std::fprintf(err, "Cuivrelle : %s\n", message.c_str());
    std::fflush(err);
    if (show_box) desktop.error(nullptr, QStringLiteral("Cuivrelle"), QString::fromStdString(message));
    return nullptr;
}

int run_program() {
    SystemDesktop desktop;
    const std::unique_ptr<App> app = open_main_window(desktop, display_available(), stderr);
    if (!app) return 1;
    app->show();
    return QApplication::exec();
}

}  // namespace cuivrelle
