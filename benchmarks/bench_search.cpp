// The search fold and the ranked search alone, over stores of 116 to 50,000 rows.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench_stores.h"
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

// Throughput of the fold on the texts that the search folds: French (the built-in ingredients,
// titles and keywords, accents and all) and the same texts stripped to ASCII.
void fold_throughput(benchmark::State& state, bool ascii_only) {
    std::string text;
    // All recipes are joined into one text, so a round is a single call of norm on a long input,
    // not many short calls.
    for (const Recipe& r : RECIPES) text += r.title + "\n" + r.keywords + "\n" + r.ingredients + "\n";
    if (ascii_only) {
        std::string ascii;
        // Each byte of an accented letter becomes its own 'e': "é", two bytes in UTF-8, turns into
        // "ee". Both variants thus fold the same number of bytes and their throughputs compare
        // directly. Without the cast, a signed char would be negative for these bytes and pass as
        // ASCII.
        for (char c : text) ascii += (static_cast<unsigned char>(c) < 0x80) ? c : 'e';
        text = ascii;
    }
    for (auto _ : state) benchmark::DoNotOptimize(norm(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
void BM_fold_french(benchmark::State& state) {
    fold_throughput(state, false);
}
void BM_fold_ascii(benchmark::State& state) {
    fold_throughput(state, true);
}
BENCHMARK(BM_fold_french)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_fold_ascii)->Unit(benchmark::kMicrosecond);

struct Store {
    // The database is opened in the body, after the member appdata has been built. Members are
    // destroyed in reverse order, so db closes before appdata goes; keep their declaration order.
    explicit Store(int total_rows) {
        db = std::make_unique<RecipeDB>();
        bench::grow_store(*db, total_rows);
    }
    testing::TempAppData appdata;
    std::unique_ptr<RecipeDB> db;
};

// One store per size, built at the first request and kept until the program ends. The library may
// call a benchmark function several times to settle its iteration count, and growing a large store
// each time would be slow.
RecipeDB& store(int total_rows) {
    static std::map<int, std::unique_ptr<Store>> stores;
    std::unique_ptr<Store>& s = stores[total_rows];
    if (!s) s = std::make_unique<Store>(total_rows);
    return *s->db;
}

// The search that the window runs: light rows where the store gives them, else whole records.
template <typename Store>
std::size_t search_once(Store& db, const char* query, const char* country) {
    // The test depends on the template parameter, so a database class without search_rows takes
    // the other branch instead of failing to compile. In a plain function the missing member would
    // be an error.
    if constexpr (requires { db.search_rows(query, country, "Toutes"); }) {
        auto rows = db.search_rows(query, country, "Toutes");
        benchmark::DoNotOptimize(rows);
        return rows.size();
    } else {
        auto rows = db.search(query, country, "Toutes");
        benchmark::DoNotOptimize(rows);
        return rows.size();
    }
}

void run_search(benchmark::State& state, const char* query, const char* country) {
    // Fetched before the loop, so building the store is not part of the measured time.
    RecipeDB& db = store(static_cast<int>(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) found = search_once(db, query, country);
    // The row count of the last round, reported so that times can be read against the size of the
    // result.
    state.counters["results"] = static_cast<double>(found);
}

void BM_search_p(benchmark::State& state) {
    run_search(state, "p", "Tous");
}
void BM_search_pain(benchmark::State& state) {
    run_search(state, "pain", "Tous");
}
void BM_search_pain_d_epices(benchmark::State& state) {
    run_search(state, "pain d'épices", "Tous");
}
void BM_search_creme_brulee(benchmark::State& state) {
    run_search(state, "creme brulee", "Tous");
}
void BM_search_poulet(benchmark::State& state) {
    run_search(state, "poulet", "Tous");
}
// With an empty query the country alone narrows the result.
void BM_search_empty_france(benchmark::State& state) {
    run_search(state, "", "France");
}
// Argument: rows in the store.
#define SIZES(name) \
    BENCHMARK(name)->Arg(116)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMicrosecond)
// Each of these lines registers five runs, from 116 to 100,000 rows. In a full run the first line
// builds the five stores and the later ones reuse them.
SIZES(BM_search_p);
SIZES(BM_search_pain);
SIZES(BM_search_pain_d_epices);
SIZES(BM_search_creme_brulee);
SIZES(BM_search_poulet);
SIZES(BM_search_empty_france);

}  // namespace
}  // namespace cuivrelle

BENCHMARK_MAIN();
