// The JSON-LD exchange: writing and reading the whole collection, reading a file at the import
// size limit, and writing an import into the store in its one transaction.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "exchange/schema_recipe.h"
#include "recipes/collection.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "support/temp_appdata.h"

namespace {

using namespace cuivrelle;

// Copies of the collection with fresh titles, until the JSON text nears the import limit.
std::vector<Recipe> near_limit_recipes() {
    std::vector<Recipe> recipes;
    const std::size_t one_pass = recipes_to_json_ld(RECIPES).size();
    const std::size_t passes = MAX_IMPORT_BYTES * 9 / 10 / one_pass;
    for (std::size_t pass = 0; pass < passes; ++pass) {
        for (Recipe r : RECIPES) {
            r.title += ' ';
            r.title += std::to_string(pass);
            recipes.push_back(std::move(r));
        }
    }
    return recipes;
}

void BM_WriteCollection(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(recipes_to_json_ld(RECIPES));
}
BENCHMARK(BM_WriteCollection)->Unit(benchmark::kMillisecond);

void BM_ReadCollection(benchmark::State& state) {
    const std::string text = recipes_to_json_ld(RECIPES);
    for (auto _ : state) benchmark::DoNotOptimize(recipes_from_json_ld(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadCollection)->Unit(benchmark::kMillisecond);

void BM_ReadNearTheLimit(benchmark::State& state) {
    const std::string text = recipes_to_json_ld(near_limit_recipes());
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state) benchmark::DoNotOptimize(recipes_from_json_ld(text));
}
BENCHMARK(BM_ReadNearTheLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportCollectionIntoStore(benchmark::State& state) {
    std::vector<Recipe> recipes = RECIPES;
    for (Recipe& r : recipes) r.title += " (copie)";
    for (auto _ : state) {
        state.PauseTiming();
        cuivrelle::testing::TempAppData appdata;
        RecipeDB db;
        state.ResumeTiming();
        benchmark::DoNotOptimize(insert_imported_recipes(db, recipes));
    }
}
BENCHMARK(BM_ImportCollectionIntoStore)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
