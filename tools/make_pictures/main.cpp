// Draws the recipe pictures that Cuivrelle installs, so that anyone can rebuild them from source.
//
// Every picture is 2400 x 1500. The program scales a picture larger than the card down until it just covers
// the area under the card's white band, cropping the least: on the usual cards (1000 to 1700 px wide, 600 to
// 900 px high) that keeps the full width or at least 1100 px of the height. Each scene is drawn for the
// middle 900 x 560 and enlarged by kZoom around the centre, so the dish fills most of what is shown and
// stays whole; the table reaches every edge, darkened at the bottom corners where the white footer texts
// sit. Drawings are seeded, so a rebuild gives the same files.

#include "common.h"
#include "pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>

namespace {

using namespace pictures;

struct Picture {
    const char* name;
    void (*paint)(QPainter&);
};

const Picture kPictures[] = {
    {"creme_patissiere", paintCremePatissiere}, {"croissants_au_beurre", paintCroissants},
    {"mille_feuille", paintMilleFeuille},       {"pain_d_epices_traditionnel", paintPainDEpices},
    {"poulet_basquaise", paintPouletBasquaise}, {"plat_representatif", paintPlatRepresentatif},
};

bool render(const Picture& picture, const QDir& out) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.save();
        p.translate(kCentre);
        p.scale(kZoom, kZoom);
        p.translate(-kCentre);
        picture.paint(p);
        p.restore();
        // The enlarged scene pushed its own dark edges out of the frame: the corners where the card's
        // white footer texts sit are darkened again.
        for (const double x : {0.0, double(kWidth)}) {
            QRadialGradient corner(QPointF(x, kHeight), 900);
            corner.setColorAt(0.0, QColor(0, 0, 0, 170));
            corner.setColorAt(0.55, QColor(0, 0, 0, 90));
            corner.setColorAt(1.0, QColor(0, 0, 0, 0));
            p.fillRect(QRectF(0, 0, kWidth, kHeight), corner);
        }
    }
    const QString path = out.filePath(QString::fromLatin1(picture.name) + QStringLiteral(".png"));
    // Quality 0 asks zlib for its strongest compression; the files are committed, so smaller is better.
    if (!img.save(path, "PNG", 0)) {
        std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make_pictures OUTPUT_FOLDER [NAME...]\n");
        return 2;
    }
    QDir out(args.at(1));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_pictures: cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const QStringList only = args.mid(2);
    bool ok = true;
    for (const Picture& picture : kPictures) {
        if (only.isEmpty() || only.contains(QString::fromLatin1(picture.name))) {
            ok = render(picture, out) && ok;
        }
    }
    return ok ? 0 : 1;
}
