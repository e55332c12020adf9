// The search fold and the ranked search, over the built-in rows and over a store of 10,000 rows.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/Statement.h>

#include "recipes/collection.h"
#include "recipes/recipe_db.h"
#include "recipes/search_fold.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

void BM_norm_title(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(norm("Pain d'épices traditionnel"));
}
BENCHMARK(BM_norm_title);

void BM_norm_ingredients(benchmark::State& state) {
    const std::string text = RECIPES.front().ingredients;
    for (auto _ : state) benchmark::DoNotOptimize(norm(text));
}
BENCHMARK(BM_norm_ingredients);

struct Store {
    explicit Store(int extra_rows) {
        db = std::make_unique<RecipeDB>();
        if (extra_rows > 0) {
            db->conn.exec("BEGIN");
            SQLite::Statement insert(db->conn,
                                     "INSERT INTO recipes(title,country,region,category,type,keywords,ingredients)"
                                     " SELECT title || ' ' || ?, country, region, category, type, keywords,"
                                     " ingredients FROM recipes WHERE id = ?");
            for (int i = 0; i < extra_rows; ++i) {
                insert.reset();
                insert.bind(1, i);
                insert.bind(2, i % 116 + 1);
                insert.exec();
            }
            db->conn.exec("COMMIT");
        }
    }
    testing::TempAppData appdata;
    std::unique_ptr<RecipeDB> db;
};

Store& builtin_store() {
    static Store store(0);
    return store;
}

Store& large_store() {
    static Store store(10000 - 116);
    return store;
}

void run_search(benchmark::State& state, const char* query, const char* country) {
    Store& store = state.range(0) == 0 ? builtin_store() : large_store();
    for (auto _ : state) benchmark::DoNotOptimize(store.db->search(query, country, "Toutes"));
}

void BM_search_pain(benchmark::State& state) { run_search(state, "pain", "Tous"); }
void BM_search_pain_d_epices(benchmark::State& state) { run_search(state, "pain d'épices", "Tous"); }
void BM_search_creme_brulee(benchmark::State& state) { run_search(state, "creme brulee", "Tous"); }
void BM_search_empty_france(benchmark::State& state) { run_search(state, "", "France"); }
// Argument 0: the 116 built-in rows; 1: a store of 10,000 rows.
BENCHMARK(BM_search_pain)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_search_pain_d_epices)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_search_creme_brulee)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_search_empty_france)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cuivrelle

BENCHMARK_MAIN();
