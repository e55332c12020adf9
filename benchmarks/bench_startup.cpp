// From nothing to the first frame: the real window against the bare window of bare_window.h (and a
// plainer one), with a store that exists (warm), one that must be created and seeded (cold) and one of
// 10,000 rows. Qt's offscreen platform; each round builds, shows and paints the window once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStringListModel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "bare_window.h"
#include "bench_stores.h"
#include "offscreen_benchmarks.h"
#include "support/temp_appdata.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

using cuivrelle::bench::FirstFrame;

template <typename Build>
void time_start(benchmark::State& state, Build&& build, const std::function<void()>& before = {}) {
    for (auto _ : state) {
        if (before) before();
        const auto start = std::chrono::steady_clock::now();
        {
            auto window = build();
            FirstFrame frame(window.get());
            window->show();
            frame.wait();
            QApplication::processEvents();  // what the first paint posted
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(took.count());
            window->hide();
        }
        QApplication::processEvents();
    }
}

void BM_start_plain_window(benchmark::State& state) {
    time_start(state, [] { return bench::plain_window(); });
}

void BM_start_bare_window(benchmark::State& state) {
    time_start(state, [] { return bench::bare_window(); });
}

void BM_start_warm_store(benchmark::State& state) {
    testing::TempAppData appdata;
    { RecipeDB first; }
    time_start(state, [] { return std::make_unique<App>(); });
}

void BM_start_cold_store(benchmark::State& state) {
    testing::TempAppData appdata;
    time_start(
        state, [] { return std::make_unique<App>(); },
        [&] { std::filesystem::remove_all(appdata.root() / "Orvaleine"); });
}

void BM_start_10000_rows(benchmark::State& state) {
    testing::TempAppData appdata;
    {
        RecipeDB first;
        bench::grow_store(first, 10000);
    }
    time_start(state, [] { return std::make_unique<App>(); });
}

BENCHMARK(BM_start_plain_window)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_start_bare_window)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_start_warm_store)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_start_cold_store)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_start_10000_rows)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

}  // namespace
}  // namespace cuivrelle

int main(int argc, char** argv) {
    return cuivrelle::bench::run_offscreen_benchmarks(argc, argv);
}
