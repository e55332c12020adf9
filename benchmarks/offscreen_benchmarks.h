#pragma once
// What the benchmarks of the window share: a watcher of the first painted frame, and the main of a
// benchmark program on Qt's offscreen platform (unless QT_QPA_PLATFORM says otherwise).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdlib>
#include <functional>

namespace cuivrelle::bench {

// Runs the event loop until the window has painted once.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget* window) : window_(window) { window->installEventFilter(this); }
    void wait() {
        while (!painted_) QApplication::processEvents();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint) painted_ = true;
        return false;
    }

private:
    QWidget* window_;
    bool painted_ = false;
};

// Runs the benchmarks named on the command line inside one QApplication; `before_exit` runs while
// the application still exists (to close windows the benchmarks kept open).
inline int run_offscreen_benchmarks(int argc, char** argv, const std::function<void()>& before_exit = {}) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (before_exit) before_exit();
    return 0;
}

}  // namespace cuivrelle::bench
