// One keystroke as the user makes it: the text of the search field changes, the key is released,
// and the window repaints. The real window on Qt's offscreen platform, with the store of 116 built-in
// rows and with ones of 10,000, 50,000 and 100,000 rows; at 116 rows with each tab of the sheets in
// front; and with the process held to two processors.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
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
            bench::grow_store(db, std::abs(total_rows));
        }
        app = std::make_unique<App>();
        app->show();
        QApplication::processEvents();
    }
    testing::TempAppData appdata;
    std::unique_ptr<App> app;
};

// The windows go before the application object does. A window held to two processors is kept
// under the negated number of rows.
std::map<int, std::unique_ptr<Window>> open_windows;

Window& window(int total_rows) {
    std::unique_ptr<Window>& w = open_windows[total_rows];
    if (!w) w = std::make_unique<Window>(total_rows);
    return *w;
}

// The calling thread held to the first two processors it may run on while the object lives; the
// threads it starts meanwhile (the search's) keep that mask, and the search sees two processors.
class TwoProcessors {
public:
    TwoProcessors() {
        CPU_ZERO(&before_);
        sched_getaffinity(0, sizeof(before_), &before_);
        cpu_set_t two;
        CPU_ZERO(&two);
        int kept = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &two);
                ++kept;
            }
        }
        sched_setaffinity(0, sizeof(two), &two);
    }
    ~TwoProcessors() { sched_setaffinity(0, sizeof(before_), &before_); }
    TwoProcessors(const TwoProcessors&) = delete;
    TwoProcessors& operator=(const TwoProcessors&) = delete;

private:
    cpu_set_t before_;
};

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

// Each round starts from the results of `from` (by default `query` less its last letter, as when
// typing it; the empty text is the welcome screen), searched first as a key release would, so that
// the window shows what it shows before the keystroke. Then the field gets `query` and its key is
// released: the search runs and everything it changed is laid out and repainted. The tab in front is
// `tab`; a negative number of rows is that many rows with the process held to two processors.
void keystroke(benchmark::State& state, const char* query, const char* from = nullptr, int tab = 0) {
    const int rows = static_cast<int>(state.range(0));
    std::optional<TwoProcessors> two;
    if (rows < 0) two.emplace();
    App& app = *window(rows).app;
    const QString text = QString::fromUtf8(query);
    const QChar last = text.back();
    const QString before = from != nullptr ? QString::fromUtf8(from) : text.left(text.size() - 1);
    // Found once, by its name: the lookup is no part of a keystroke.
    QLineEdit* field = ui(app).search_var;
    ui(app).notebook->setCurrentIndex(tab);
    std::vector<double> seconds;
    for (auto _ : state) {
        field->setText(before);
        release_key(field, before.isEmpty() ? QChar(QChar::Null) : before.back());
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
    ui(app).notebook->setCurrentIndex(0);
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
// The same with each tab in front (argument: rows, tab): 0 the recipe sheet, 1 the method, 2 the
// picture card, 3 the shopping list.
void BM_keystroke_other_recipe_tab(benchmark::State& state) {
    keystroke(state, "pain", "poulet", static_cast<int>(state.range(1)));
}

// Argument: rows in the store.
#define KEYSTROKE(name)                 \
    BENCHMARK(name)                     \
        ->Arg(116)                      \
        ->Arg(10000)                    \
        ->Arg(50000)                    \
        ->Arg(100000)                   \
        ->Unit(benchmark::kMillisecond) \
        ->UseManualTime()               \
        ->MinTime(1.0)
KEYSTROKE(BM_keystroke_p);
KEYSTROKE(BM_keystroke_a);
KEYSTROKE(BM_keystroke_pain);
KEYSTROKE(BM_keystroke_creme_brulee);
KEYSTROKE(BM_keystroke_poulet);
KEYSTROKE(BM_keystroke_other_recipe);
BENCHMARK(BM_keystroke_other_recipe_tab)
    ->ArgsProduct({{116}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);
// Last, so that no thread started while the process is held to two processors serves the others:
// 10,000 rows on two processors (the negative argument).
#define KEYSTROKE_TWO_PROCESSORS(name) \
    BENCHMARK(name)->Arg(-10000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0)
KEYSTROKE_TWO_PROCESSORS(BM_keystroke_p);
KEYSTROKE_TWO_PROCESSORS(BM_keystroke_a);
KEYSTROKE_TWO_PROCESSORS(BM_keystroke_pain);
KEYSTROKE_TWO_PROCESSORS(BM_keystroke_poulet);
KEYSTROKE_TWO_PROCESSORS(BM_keystroke_other_recipe);

}  // namespace

}  // namespace cuivrelle

int main(int argc, char** argv) {
    return cuivrelle::bench::run_offscreen_benchmarks(argc, argv, [] { cuivrelle::open_windows.clear(); });
}
