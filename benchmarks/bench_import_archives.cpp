// The import of another program's archive as the command does it before its questions: a Paprika
// export of 1,000 and 5,000 recipes (a zip of gzip-compressed JSON, a small photo each) unpacked
// and read, then compared with the store (the recipes already there, the clashing titles) and
// planned. The store holds the collection only.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "exchange/import_plan.h"
#include "support/archive_maker.h"
#include "support/temp_appdata.h"

namespace {

using namespace cuivrelle;
namespace fs = std::filesystem;

fs::path paprika_export(long count, const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (long i = 0; i < count; ++i) {
        const std::string name = "Gratin de légumes n° " + std::to_string(i);
        const nlohmann::json o = {
            {"uid", std::to_string(i)},
            {"name", name},
            {"ingredients", "1 kg de courgettes\n3 tomates\n100 g de comté râpé\n20 cl de crème"},
            {"directions", "Trancher les légumes.\nLes ranger dans le plat.\nCuire 40 minutes."},
            {"servings", "6"},
            {"categories", {"Plats", "Légumes"}},
            {"photo_data", "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8U"}};
        files.emplace_back(name + ".paprikarecipe", testing::gzip_bytes(o.dump()));
    }
    const fs::path file = folder / "export.paprikarecipes";
    testing::write_zip(file, files);
    return file;
}

void BM_ReadAndPlanPaprikaExport(benchmark::State& state) {
    const fs::path folder = testing::make_temp_dir("cuivrelle-bench-import");
    const fs::path file = paprika_export(state.range(0), folder);
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
    auto appdata = std::make_unique<testing::TempAppData>();
    auto db = std::make_unique<RecipeDB>();
    for (auto _ : state) {
        ImportBatch batch = read_import(file);
        const ImportReview review = review_import(*db, batch);
        benchmark::DoNotOptimize(plan_import(*db, std::move(batch), review, SameTitle::keep_both));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    db.reset();
    appdata.reset();
    fs::remove_all(folder);
}
BENCHMARK(BM_ReadAndPlanPaprikaExport)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
