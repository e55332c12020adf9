// Opening the store: on a new database (create, seed, synchronise) and on an existing one.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "recipes/recipe_db.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

void BM_open_new_store(benchmark::State& state) {
    testing::TempAppData appdata;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(appdata.root() / "Orvaleine");
        state.ResumeTiming();
        RecipeDB db;
        benchmark::DoNotOptimize(db.path());
    }
}
BENCHMARK(BM_open_new_store)->Unit(benchmark::kMillisecond);

void BM_open_existing_store(benchmark::State& state) {
    testing::TempAppData appdata;
    { RecipeDB first; }
    for (auto _ : state) {
        RecipeDB db;
        benchmark::DoNotOptimize(db.path());
    }
}
BENCHMARK(BM_open_existing_store)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cuivrelle

BENCHMARK_MAIN();
