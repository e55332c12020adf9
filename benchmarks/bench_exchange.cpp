// The JSON-LD exchange: writing and reading the whole collection, reading a file at the import
// size limit, and writing an import into the store in its one transaction: 1,000, 10,000 and
// 100,000 small recipes (the last one near the import's size limit), one title repeated, and the
// same file imported again into a store that already holds it many times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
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

// A compact file of `count` small recipes with distinct titles (or one title repeated), as the
// import reads it: 100,000 of them stay under the import's size limit.
std::string small_recipes_file(std::int64_t count, bool same_title = false) {
    std::string text = R"({"@context":"https://schema.org","@graph":[)";
    for (std::int64_t i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += R"({"@type":"Recipe","name":"Recette )";
        text += same_title ? std::string("unique") : std::to_string(i);
        text += R"(","recipeYield":"4","recipeIngredient":["2 œufs"]})";
    }
    return text + "]}";
}

// Reading the file and writing its recipes, as the import command does (without its dialogs).
void import_file(benchmark::State& state, bool same_title) {
    const std::string text = small_recipes_file(state.range(0), same_title);
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state) {
        state.PauseTiming();
        auto appdata = std::make_unique<cuivrelle::testing::TempAppData>();
        auto db = std::make_unique<RecipeDB>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(insert_imported_recipes(*db, read_json_ld_recipes(text).recipes));
        state.PauseTiming();
        db.reset();
        appdata.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ImportSmallRecipes(benchmark::State& state) {
    import_file(state, false);
}
BENCHMARK(BM_ImportSmallRecipes)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ImportOneTitleRepeated(benchmark::State& state) {
    import_file(state, true);
}
BENCHMARK(BM_ImportOneTitleRepeated)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same 1,000-recipe file imported for the range(0)-th time: every title has its " (importée N)"
// copies already.
void BM_ReimportTheSameFile(benchmark::State& state) {
    const std::vector<Recipe> recipes = read_json_ld_recipes(small_recipes_file(1000)).recipes;
    cuivrelle::testing::TempAppData appdata;
    RecipeDB db;
    for (std::int64_t i = 1; i < state.range(0); ++i) insert_imported_recipes(db, recipes);
    for (auto _ : state) {
        const ImportOutcome outcome = insert_imported_recipes(db, recipes);
        state.PauseTiming();
        // Undone, so that each round is the same import.
        SQLite::Statement remove = db.statement("DELETE FROM recipes WHERE id >= ?");
        remove.bind(1, *outcome.stored.front().id);
        remove.exec();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReimportTheSameFile)->Arg(1)->Arg(18)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
