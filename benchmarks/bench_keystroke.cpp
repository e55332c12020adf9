// One keystroke as the user makes it: the text of the search field changes, the key is released,
// and the window repaints. The real window on Qt's offscreen platform, with the store of 116 built-in
// rows and with one of 10,000 rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "bench_stores.h"
#include "offscreen_benchmarks.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

using cuivrelle::testing::ui;

struct Window {
    explicit Window(int total_rows) {
        {
            RecipeDB db;
            bench::grow_store(db, total_rows);
        }
        app = std::make_unique<App>();
        app->show();
        QApplication::processEvents();
    }
    testing::TempAppData appdata;
    std::unique_ptr<App> app;
};

// The windows go before the application object does.
std::map<int, std::unique_ptr<Window>> open_windows;

Window& window(int total_rows) {
    std::unique_ptr<Window>& w = open_windows[total_rows];
    if (!w) w = std::make_unique<Window>(total_rows);
    return *w;
}

// Median and 95th percentile of the rounds, in milliseconds.
void report_spread(benchmark::State& state, std::vector<double>& seconds) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    const auto at = [&](double q) {
        return seconds[static_cast<std::size_t>(q * (seconds.size() - 1))] * 1e3;
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["frames"] = at(0.5) / 16.7;
}

void release_key(QLineEdit* field, QChar key) {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(key));
    QApplication::sendEvent(field, &release);
}

// Each round starts from `from` (searched first) or from `query` less its last letter, then the field
// gets `query`.
void keystroke(benchmark::State& state, const char* query, const char* from = nullptr) {
    App& app = *window(static_cast<int>(state.range(0))).app;
    const QString text = QString::fromUtf8(query);
    const QChar last = text.back();
    // By default the text less its last letter, as when typing it. That search is not run again,
    // so the panes mostly show the recipe that the query brings first already.
    const QString before = from != nullptr ? QString::fromUtf8(from) : text.left(text.size() - 1);
    // Found once, by its name: the lookup is no part of a keystroke.
    QLineEdit* field = ui(app).search_var;
    std::vector<double> seconds;
    for (auto _ : state) {
        field->setText(before);
        if (from != nullptr) release_key(field, before.back());
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        field->setText(text);
        release_key(field, last);
        QApplication::processEvents();  // layout and repaint of everything the search changed
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        seconds.push_back(took.count());
    }
    state.counters["results"] = static_cast<double>(ui(app).panel->rows().size());
    report_spread(state, seconds);
}

void BM_keystroke_p(benchmark::State& state) {
    keystroke(state, "p");
}
void BM_keystroke_a(benchmark::State& state) {
    keystroke(state, "a");
}
void BM_keystroke_pain(benchmark::State& state) {
    keystroke(state, "pain");
}
void BM_keystroke_creme_brulee(benchmark::State& state) {
    keystroke(state, "creme brulee");
}
void BM_keystroke_poulet(benchmark::State& state) {
    keystroke(state, "poulet");
}
// From the results of "poulet" to those of "pain": another recipe first, every pane filled anew.
void BM_keystroke_other_recipe(benchmark::State& state) {
    keystroke(state, "pain", "poulet");
}

// Argument: rows in the store.
#define KEYSTROKE(name) \
    BENCHMARK(name)->Arg(116)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0)
KEYSTROKE(BM_keystroke_p);
KEYSTROKE(BM_keystroke_a);
KEYSTROKE(BM_keystroke_pain);
KEYSTROKE(BM_keystroke_creme_brulee);
KEYSTROKE(BM_keystroke_poulet);
KEYSTROKE(BM_keystroke_other_recipe);

}  // namespace

}  // namespace cuivrelle

int main(int argc, char** argv) {
    return cuivrelle::bench::run_offscreen_benchmarks(argc, argv, [] { cuivrelle::open_windows.clear(); });
}
