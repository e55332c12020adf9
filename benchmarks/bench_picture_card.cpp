// A full redraw of the picture card, as every key release causes it: lookup, load (or the cache),
// item list and painting, in photo mode with a 2400 x 1500 picture and in illustration mode.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "offscreen_benchmarks.h"
#include "photos/picture_canvas.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

using cuivrelle::testing::ui;

void redraw(benchmark::State& state, const ProgramFolders& folders) {
    testing::TempAppData appdata;
    App app(std::make_unique<RecordingDesktop>());
    app.set_program_folders(folders);
    app.resize(1450, 900);
    QImage target(1100, 700, QImage::Format_RGB32);
    const auto parts = ui(app);  // found once: the lookup is no part of a redraw
    for (auto _ : state) {
        parts.card->draw();
        QPainter painter(&target);
        PictureCanvas::paint_card(painter, parts.canvas->card(), parts.card->shown_photo());
    }
    state.counters["photo_mode"] = ui(app).canvas->card().photo_mode ? 1 : 0;
}

void BM_redraw_photo_mode(benchmark::State& state) {
    const std::filesystem::path dir = testing::make_temp_dir("cuivrelle-bench");
    std::filesystem::create_directories(dir / "bin" / "images_recettes");
    QImage picture(2400, 1500, QImage::Format_RGB32);
    picture.fill(QColor("#7C2D12"));
    QPainter(&picture).fillRect(750, 470, 900, 560, QColor("#FBBF24"));
    picture.save(
        QString::fromStdString((dir / "bin" / "images_recettes" / "plat_representatif.png").string()));
    redraw(state, {dir / "bin", dir / "bin"});
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_redraw_photo_mode)->Unit(benchmark::kMillisecond);

void BM_redraw_illustration_mode(benchmark::State& state) {
    const std::filesystem::path dir = testing::make_temp_dir("cuivrelle-bench");
    std::filesystem::create_directories(dir / "bin");
    redraw(state, {dir / "bin", dir / "bin"});
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_redraw_illustration_mode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cuivrelle

int main(int argc, char** argv) {
    return cuivrelle::bench::run_offscreen_benchmarks(argc, argv);
}
