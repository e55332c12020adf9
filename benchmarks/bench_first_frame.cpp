// One whole start, to be timed from outside as a process: builds a window, shows it, runs the event
// loop until it has painted once, and ends. Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise. The store is the one under APPDATA, as for the program itself.
//
//   bench_first_frame bare          the bare window of bare_window.h
//   bench_first_frame plain         the plainer window of bare_window.h (no look of the window's own)
//   bench_first_frame app           the real window, started as the program starts it
//   bench_first_frame cold          the same, after removing the store (it is created and seeded)
//   bench_first_frame grow N        fills the store up to N rows and ends (no window)
//
// e.g. /usr/bin/time -v env APPDATA=/tmp/x bench_first_frame app, against the bare window.
#include <QApplication>
#include <QEvent>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bare_window.h"
#include "bench_stores.h"
#include "offscreen_benchmarks.h"
#include "recipes/recipe_db.h"
#include "ui/app.h"
#include "ui/french_locale.h"

namespace {

using cuivrelle::bench::FirstFrame;

template <typename Window>
int show_once(Window& window) {
    FirstFrame frame(window.get());
    window->show();
    frame.wait();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "grow" && argc > 2) {
        cuivrelle::RecipeDB db;
        cuivrelle::bench::grow_store(db, std::atoi(argv[2]));
        return 0;
    }
    if (mode != "bare" && mode != "plain" && mode != "app" && mode != "cold") {
        std::fprintf(stderr, "usage: %s bare|plain|app|cold|grow N\n", argv[0]);
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (mode == "cold") std::filesystem::remove_all(cuivrelle::appdata_dir_path().parent_path());

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cuivrelle"));
    QApplication::setOrganizationName(QStringLiteral("Orvaleine"));
    if (mode == "bare") {
        auto window = cuivrelle::bench::bare_window();
        return show_once(window);
    }
    if (mode == "plain") {
        auto window = cuivrelle::bench::plain_window();
        return show_once(window);
    }
    cuivrelle::install_french_locale(application);
    auto window = std::make_unique<cuivrelle::App>();
    return show_once(window);
}
