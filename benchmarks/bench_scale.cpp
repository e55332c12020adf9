// The cost of one rendering's scaling: every key release in the wanted-quantity field scales the
// ingredients and the shopping list of the current recipe.
#include <benchmark/benchmark.h>

#include <string>

#include "recipes/collection.h"
#include "sheets/scale_ingredients.h"
#include "sheets/sheet_text.h"

namespace {

// The whole collection's ingredients and shopping lists, once each.
void BM_ScaleWholeCollection(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t size = 0;
        for (const cuivrelle::Recipe& r : cuivrelle::RECIPES) {
            size += cuivrelle::scale_ingredients_text(r.ingredients, 1.5).size();
            size += cuivrelle::scale_ingredients_text(r.shopping, 1.5).size();
        }
        benchmark::DoNotOptimize(size);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cuivrelle::RECIPES.size()));
}
BENCHMARK(BM_ScaleWholeCollection);

// One key release's worth of text work: the factor from the field, then the three scaled sheets.
void BM_ScaledSheetsOfOneRecipe(benchmark::State& state) {
    const cuivrelle::Recipe* quiche = nullptr;
    for (const cuivrelle::Recipe& r : cuivrelle::RECIPES) {
        if (r.title == "Quiche lorraine") quiche = &r;
    }
    if (quiche == nullptr) {
        state.SkipWithError("no Quiche lorraine in the collection");
        return;
    }
    for (auto _ : state) {
        const auto scaling = cuivrelle::quantity_scaling(*quiche, "12");
        benchmark::DoNotOptimize(cuivrelle::recipe_sheet_text(*quiche, scaling));
        benchmark::DoNotOptimize(cuivrelle::method_sheet_text(*quiche, scaling));
        benchmark::DoNotOptimize(cuivrelle::shopping_sheet_text(*quiche, scaling));
    }
}
BENCHMARK(BM_ScaledSheetsOfOneRecipe);

// Every method of the collection, its quantities and its pieces scaled.
void BM_ScaleWholeCollectionMethods(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t size = 0;
        for (const cuivrelle::Recipe& r : cuivrelle::RECIPES)
            size += cuivrelle::scale_method_text(r.steps, 1.5, cuivrelle::pieces_made(r)).size();
        benchmark::DoNotOptimize(size);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cuivrelle::RECIPES.size()));
}
BENCHMARK(BM_ScaleWholeCollectionMethods);

// A long pasted method: the work grows with the text, not faster.
void BM_ScaleLongMethod(benchmark::State& state) {
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) {
        text += "1. Fouetter 100 g de sucre avec 3 œufs, ajouter 30 cl d'eau et cuire 10 min à 180°C.\n";
    }
    for (auto _ : state) benchmark::DoNotOptimize(cuivrelle::scale_method_text(text, 1.5));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ScaleLongMethod)->Range(1 << 10, 1 << 20);

// A long pasted list: the work grows with the text, not faster.
void BM_ScaleLongList(benchmark::State& state) {
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) {
        text += "Pâte : 250 g farine, 2 à 3 gousses d'ail, 1 petite botte coriandre, Sel, poivre\n";
    }
    for (auto _ : state) benchmark::DoNotOptimize(cuivrelle::scale_ingredients_text(text, 1.5));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ScaleLongList)->Range(1 << 10, 1 << 20);

}  // namespace

BENCHMARK_MAIN();
