// The page layout and the PDF of a recipe, of a long text cut between words and of one unbroken
// run of 10 million characters; and the printing of a recipe onto a PDF printer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "export/export_text.h"
#include "export/page_layout.h"
#include "export/pdf_writer.h"
#include "export/print_pages.h"
#include "offscreen_benchmarks.h"
#include "recipes/collection.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

std::string croissants_text() {
    // The title must match exactly. With no such recipe the run aborts, so the benchmarks built on
    // this text cannot time an empty one.
    for (const Recipe& recipe : RECIPES) {
        if (recipe.title == "Croissants au beurre") return build_export_text(recipe);
    }
    std::abort();
}

// About a megabyte of French sentences in paragraphs of some 800 characters.
std::string long_text() {
    std::string text;
    // Size counts bytes, not characters, and is tested between paragraphs only. In UTF-8 a
    // sentence takes 74 bytes and a paragraph 741, so the loop ends after 1350 paragraphs at
    // 1,000,350 bytes.
    while (text.size() < 1'000'000) {
        for (int i = 0; i < 10; ++i)
            text += "Pétrir la pâte jusqu'à ce qu'elle soit lisse, puis la laisser reposer. ";
        text += "\n";
    }
    return text;
}

void BM_build_pdf_recipe(benchmark::State& state) {
    const std::string text = croissants_text();
    for (auto _ : state) benchmark::DoNotOptimize(build_basic_pdf(text));
}
BENCHMARK(BM_build_pdf_recipe)->Unit(benchmark::kMicrosecond);

void BM_build_pdf_one_megabyte(benchmark::State& state) {
    const std::string text = long_text();
    for (auto _ : state) benchmark::DoNotOptimize(build_basic_pdf(text));
    // Laid out once more after the timed loop, just to count the pages, so this pass adds nothing
    // to the measured time.
    state.counters["pages"] = static_cast<double>(layout_pages(text).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_build_pdf_one_megabyte)->Unit(benchmark::kMillisecond);

void BM_layout_ten_million_unbroken(benchmark::State& state) {
    // No space or line break anywhere, so the layout finds no word boundary to cut at.
    const std::string text(10'000'000, 'a');
    for (auto _ : state) benchmark::DoNotOptimize(layout_pages(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_layout_ten_million_unbroken)->Unit(benchmark::kMillisecond);

void BM_print_recipe_to_pdf(benchmark::State& state) {
    const std::filesystem::path dir = testing::make_temp_dir("cuivrelle-bench");
    // The pages are laid out before the loop, which leaves the printer's set-up and the printing
    // as the timed work.
    const std::vector<LaidOutPage> pages = layout_pages(croissants_text());
    for (auto _ : state) {
        // A new printer each round, so its construction is timed too. Every round prints to the
        // same file name, and the folder goes after the loop.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((dir / "papier.pdf").string()));
        benchmark::DoNotOptimize(print_pages(printer, pages));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_print_recipe_to_pdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cuivrelle

int main(int argc, char** argv) {
    // QPrinter needs Qt's application object, which BENCHMARK_MAIN would not create.
    return cuivrelle::bench::run_offscreen_benchmarks(argc, argv);
}
