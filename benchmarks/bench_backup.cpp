// What the backups add to a start and to the cook's commands, with 116 and 10,000 recipes: the
// quick check of the store (every start), the day's copy with its full check (once a day), and
// writing and reading the archive of everything.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "backup/archive.h"
#include "backup/backup_names.h"
#include "backup/restore.h"
#include "backup/store_copy.h"
#include "bench_stores.h"
#include "recipes/recipe_db.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;

void BM_quick_check_at_start(benchmark::State& state) {
    testing::TempAppData appdata;
    {
        RecipeDB db;
        bench::grow_store(db, static_cast<int>(state.range(0)));
    }
    for (auto _ : state) benchmark::DoNotOptimize(check_store_file(appdata.db_file(), CheckDepth::Quick));
}
BENCHMARK(BM_quick_check_at_start)->Arg(116)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_days_copy(benchmark::State& state) {
    testing::TempAppData appdata;
    {
        RecipeDB db;
        bench::grow_store(db, static_cast<int>(state.range(0)));
    }
    const fs::path folder = appdata.data_dir() / BACKUPS_FOLDER_NAME;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
        benchmark::DoNotOptimize(take_backup(appdata.db_file(), folder, BackupStamp{2024, 5, 17, 9, 0, 0}));
    }
}
BENCHMARK(BM_days_copy)->Arg(116)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every row own: the archive's recipes are the own ones.
void BM_archive_write_and_read(benchmark::State& state) {
    testing::TempAppData appdata;
    {
        RecipeDB db;
        bench::grow_store(db, static_cast<int>(state.range(0)));
    }
    const fs::path archive = appdata.root() / "tout.zip";
    for (auto _ : state) {
        write_archive(appdata.db_file(), appdata.data_dir() / "images_recettes", archive, BackupStamp{});
        benchmark::DoNotOptimize(open_restore_source(archive));
    }
}
BENCHMARK(BM_archive_write_and_read)->Arg(116)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cuivrelle

BENCHMARK_MAIN();
