// The card's pictures: decoding a camera photo at the size it is shown against decoding it whole,
// an installed picture, and what a redraw costs the window's thread when the picture is cached and
// when it is not (the decode then runs on the worker thread).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>

#include "offscreen_benchmarks.h"
#include "photos/photo_loader.h"
#include "photos/picture_canvas.h"
#include "support/recording_desktop.h"
#include "support/temp_appdata.h"
#include "support/window_parts.h"
#include "ui/app.h"

namespace cuivrelle {
namespace {

using cuivrelle::testing::ui;

namespace fs = std::filesystem;

struct Folder {
    Folder() : root(testing::make_temp_dir("cuivrelle-bench-photo")) {
        fs::create_directories(root / "bin" / "images_recettes");
    }
    ~Folder() { fs::remove_all(root); }
    fs::path file(const std::string& name) const { return root / "bin" / "images_recettes" / name; }
    fs::path root;
};

void write_camera_photo(const fs::path& path) {
    QImage photo(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient g(0, 0, 4000, 3000);
    g.setColorAt(0, QColor("#7C2D12"));
    g.setColorAt(1, QColor("#F59E0B"));
    painter.fillRect(photo.rect(), g);
    painter.setBrush(QColor("#FDE68A"));
    painter.drawEllipse(QPoint(2000, 1500), 900, 900);
    painter.end();
    photo.save(QString::fromStdString(path.string()), "JPG", 90);
}

void BM_decode_camera_photo_at_shown_size(benchmark::State& state) {
    Folder folder;
    write_camera_photo(folder.file("recette.jpg"));
    const auto stamp = stamp_of(folder.file("recette.jpg"));
    for (auto _ : state) {
        DecodedPhoto photo = decode_for_card(*stamp, 1100, 700);
        benchmark::DoNotOptimize(photo.image.bits());
    }
}
BENCHMARK(BM_decode_camera_photo_at_shown_size)->Unit(benchmark::kMillisecond);

void BM_decode_camera_photo_whole(benchmark::State& state) {
    Folder folder;
    write_camera_photo(folder.file("recette.jpg"));
    const QString path = QString::fromStdString(folder.file("recette.jpg").string());
    for (auto _ : state) {
        QImageReader reader(path);
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_decode_camera_photo_whole)->Unit(benchmark::kMillisecond);

void BM_decode_installed_picture_at_shown_size(benchmark::State& state) {
    // The build tree's share folder, beside bin/ where the benchmark runs.
    const fs::path installed = program_folders().resource_dir / "images_recettes" / "plat_representatif.png";
    const auto stamp = stamp_of(installed);
    if (!stamp) {
        state.SkipWithError("no installed picture");
        return;
    }
    for (auto _ : state) {
        DecodedPhoto photo = decode_for_card(*stamp, 1100, 700);
        benchmark::DoNotOptimize(photo.image.bits());
    }
}
BENCHMARK(BM_decode_installed_picture_at_shown_size)->Unit(benchmark::kMillisecond);

// A redraw as a key release causes it, with the picture tab open.
void redraw(benchmark::State& state, bool cached) {
    testing::TempAppData appdata;
    Folder folder;
    write_camera_photo(folder.file("plat_representatif.jpg"));
    fs::rename(folder.file("plat_representatif.jpg"), folder.file("plat_representatif.png"));
    App app(std::make_unique<RecordingDesktop>());
    app.set_program_folders({folder.root / "bin", folder.root / "bin"});
    const auto parts = ui(app);  // found once: the lookup is no part of a redraw
    parts.notebook->setCurrentWidget(parts.tab_picture);
    parts.canvas->resize(1100, 700);
    parts.card->draw();
    parts.card->loader().wait(std::chrono::seconds(10));
    for (auto _ : state) {
        if (!cached) {
            // Another version of the file each time: the cache cannot answer.
            state.PauseTiming();
            parts.card->loader().wait(std::chrono::seconds(10));
            QApplication::processEvents();
            fs::copy_file(folder.file("plat_representatif.png"), folder.file("copy.png"),
                          fs::copy_options::overwrite_existing);
            fs::rename(folder.file("copy.png"), folder.file("plat_representatif.png"));
            state.ResumeTiming();
        }
        parts.card->draw();
    }
    state.counters["photo_mode"] = parts.canvas->card().photo_mode ? 1 : 0;
}

void BM_redraw_cached_picture(benchmark::State& state) {
    redraw(state, true);
}
BENCHMARK(BM_redraw_cached_picture)->Unit(benchmark::kMillisecond);

void BM_redraw_picture_not_yet_decoded(benchmark::State& state) {
    redraw(state, false);
}
BENCHMARK(BM_redraw_picture_not_yet_decoded)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cuivrelle

int main(int argc, char** argv) {
    return cuivrelle::bench::run_offscreen_benchmarks(argc, argv);
}
