// What the notebook adds to a search when its filter or an order is chosen: reading the marks of
// every recipe that has a notebook, then filtering and ordering the result rows, for stores where
// 100 to 10,000 recipes have a notebook and 10,000 rows come out of the search.
#include <benchmark/benchmark.h>

#include <memory>

#include "notebook/notebook_search.h"
#include "notebook/notebook_store.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

Day day_number(int n) {
    return Day(std::chrono::year(2026), std::chrono::month(1 + static_cast<unsigned>(n % 12)),
               std::chrono::day(1 + static_cast<unsigned>(n % 28)));
}

// A store whose first `with_notebook` keys have a rating, every third a favourite, and a day.
struct NotebookBench {
    testing::TempAppData appdata;
    std::unique_ptr<RecipeDB> db = std::make_unique<RecipeDB>();

    explicit NotebookBench(int with_notebook) {
        SQLite::Transaction t = db->write_transaction();
        SQLite::Statement marks = db->statement(
            "INSERT INTO notebook_recipes(recipe_id,title,favourite,rating,notes) VALUES(?,?,?,?,'')");
        SQLite::Statement days =
            db->statement("INSERT INTO notebook_journal(recipe_id,title,day,note) VALUES(?,?,?,'')");
        for (int k = 1; k <= with_notebook; ++k) {
            marks.bind(1, static_cast<std::int64_t>(k));
            marks.bind(2, "r" + std::to_string(k));
            marks.bind(3, k % 3 == 0 ? 1 : 0);
            marks.bind(4, 1 + k % 5);
            marks.exec();
            marks.reset();
            days.bind(1, static_cast<std::int64_t>(k));
            days.bind(2, "r" + std::to_string(k));
            days.bind(3, iso_day(day_number(k)));
            days.exec();
            days.reset();
        }
        t.commit();
    }
};

std::vector<ResultRow> rows_of(int n) {
    std::vector<ResultRow> rows;
    for (int k = 1; k <= n; ++k)
        rows.push_back({k, "Recette " + std::to_string(k), "France", "Cuisine", n - k});
    return rows;
}

void BM_notebook_marks(benchmark::State& state) {
    NotebookBench bench(static_cast<int>(state.range(0)));
    NotebookStore store(*bench.db);
    for (auto _ : state) benchmark::DoNotOptimize(store.marks());
}
BENCHMARK(BM_notebook_marks)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_arrange_10000_rows(benchmark::State& state) {
    NotebookBench bench(static_cast<int>(state.range(0)));
    const auto marks = NotebookStore(*bench.db).marks();
    const std::vector<ResultRow> rows = rows_of(10000);
    const NotebookFilter filter{false, state.range(1) == 0 ? ResultOrder::LAST_COOKED : ResultOrder::RATING};
    for (auto _ : state) benchmark::DoNotOptimize(arrange_results(rows, marks, filter));
}
BENCHMARK(BM_arrange_10000_rows)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cuivrelle

BENCHMARK_MAIN();
