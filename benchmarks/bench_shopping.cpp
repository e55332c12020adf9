// "Ma liste de courses" at the size of a busy fortnight: a recipe added to a list of 30 recipes, and
// the merged list by aisle that is then shown. The store's part (one write, the list read again,
// every recipe scaled, parsed, merged and grouped) and the window's (the same, then the tree filled).
#include <benchmark/benchmark.h>

#include <QTreeWidget>
#include <memory>
#include <vector>

#include "desktop/desktop.h"
#include "offscreen_benchmarks.h"
#include "recipes/recipe_db.h"
#include "shopping/shopping_list_window.h"
#include "shopping/shopping_store.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

// The first 30 recipes of the collection at 1,5 times their amount, and a 31st to add.
struct Fortnight {
    testing::TempAppData appdata;
    RecipeDB db;
    ShoppingStore list{db};
    Recipe added;

    Fortnight() {
        const std::vector<Recipe> all = db.search("", "Tous", "Toutes");
        for (std::size_t k = 0; k < 30 && k < all.size(); ++k) list.add(all[k], all[k].base_amount * 1.5);
        added = all.at(30);
    }
};

void BM_AddToAListOf30AndMerge(benchmark::State& state) {
    Fortnight f;
    std::size_t lines = 0;
    for (auto _ : state) {
        f.list.add(f.added, 12, ShoppingStore::Again::REPLACE);
        const ShoppingState shown = f.list.load();
        lines = 0;
        for (const AisleGroup& group : shown.groups) lines += group.lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_AddToAListOf30AndMerge)->Unit(benchmark::kMillisecond);

// A desktop that answers every question with its first choice.
class AnsweringDesktop : public SystemDesktop {
public:
    int choose(QWidget*, const QString&, const QString&, const QStringList&) override { return 1; }
};

// The window's work: the same, then the two trees filled anew (arg 0); and with the window painted
// again on Qt's offscreen platform (arg 1), which is the toolkit's drawing of every widget.
void BM_AddToAListOf30InTheWindow(benchmark::State& state) {
    Fortnight f;
    AnsweringDesktop desktop;
    ShoppingListWindow window(f.db, desktop, nullptr);
    window.show_list();
    QApplication::processEvents();
    const bool paint = state.range(0) == 1;
    for (auto _ : state) {
        window.add_recipe(f.added, QuantityScaling{12, f.added.base_amount, 12 / f.added.base_amount});
        if (paint) window.repaint();
    }
    state.counters["rows"] = window.findChild<QTreeWidget*>("shopping_lines")->topLevelItemCount();
}
BENCHMARK(BM_AddToAListOf30InTheWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cuivrelle

int main(int argc, char** argv) {
    return cuivrelle::bench::run_offscreen_benchmarks(argc, argv);
}
