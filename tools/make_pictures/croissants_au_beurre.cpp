// Croissants au beurre: golden croissants on an oak board, on slate.

#include "pictures.h"

#include "common.h"
#include "tableware.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <vector>

namespace pictures {
namespace {

// A croissant seen from above: lobes of rolled dough along a curved spine, the fattest in the middle drawn
// last so that each overlaps its smaller neighbour towards the horns.
void croissant(QPainter& p, QPointF centre, double size, double angle, Rng& rng) {
    // One roll of the croissant: centre in scene coordinates, full width across the roll and
    // length along the spine, angle in degrees, and the distance in steps from the middle lobe,
    // which decides the drawing order and the colour.
    struct Lobe {
        QPointF at;
        double across, along, angle;
        int order;
    };
    const double radius = 150 * size;
    const int n = 4;
    std::vector<Lobe> lobes;
    QTransform place;
    place.translate(centre.x(), centre.y());
    place.rotate(angle);
    place.scale(1.0, 0.86);
    const double widths[] = {1.0, 0.84, 0.62, 0.4, 0.22};
    // Nine lobes sit 0.27 rad apart, reaching about 62 degrees to either side of the middle.
    // std::abs(i) indexes widths, so n must stay 4 unless widths grows with it and the 4.0 that
    // turns order into tip below is changed too.
    for (int i = -n; i <= n; ++i) {
        const double phi = i * 0.27;
        const QPointF local(radius * std::sin(phi), -radius * std::cos(phi) + radius * 0.72);
        const double w = widths[std::abs(i)];
        // At size 1 the middle lobe is 170 across and 102 * 1.1 = 112.2 along; the last one on
        // either side is 37.4 by 70.8.
        lobes.push_back({place.map(local), 170 * size * w, (62 + 40 * w) * size * (i == 0 ? 1.1 : 1.0),
                         angle + phi * 180 / kPi, std::abs(i)});
    }
    QPainterPath outline;
    for (const Lobe& l : lobes) {
        QTransform t;
        t.translate(l.at.x(), l.at.y());
        t.rotate(l.angle);
        // The lobes are merged first so that the croissant casts one shadow; separate shadows
        // would add up where lobes overlap.
        outline = outline.united(t.map(ellipsePath({0, 0}, l.along / 2, l.across / 2)));
    }
    softShadow(p, outline, 18, 170, {16, 22});
    softShadow(p, outline, 5, 130, {4, 6});
    std::stable_sort(lobes.begin(), lobes.end(),
                     [](const Lobe& a, const Lobe& b) { return a.order > b.order; });
    const QPointF light(-0.55, -0.8);
    for (const Lobe& l : lobes) {
        p.save();
        p.translate(l.at);
        p.rotate(l.angle);
        const QPainterPath lobe = ellipsePath({0, 0}, l.along / 2, l.across / 2);
        // Each lobe casts a little shade on the smaller ones it lies over.
        softShadow(p, lobe, 9, 140, {0, 0});
        // Light comes from a fixed direction in the scene, but the gradient is set in the turned
        // lobe's coordinates, so the direction is turned back by the lobe's angle. For a lobe at
        // 90 degrees (-0.55, -0.8) becomes (-0.8, 0.55).
        const double a = -l.angle * kPi / 180;
        const QPointF focal(light.x() * std::cos(a) - light.y() * std::sin(a),
                            light.x() * std::sin(a) + light.y() * std::cos(a));
        QRadialGradient g(QPointF(0, 0), l.across * 0.62,
                          QPointF(focal.x() * l.along * 0.22, focal.y() * l.across * 0.28));
        const double tip = l.order / 4.0;
        g.setColorAt(0.0, mix(rgb(0xf4c06c), rgb(0xd48a3a), tip));
        g.setColorAt(0.4, mix(rgb(0xd98a32), rgb(0xb96826), tip));
        g.setColorAt(0.78, mix(rgb(0xa9561a), rgb(0x8f4616), tip));
        g.setColorAt(1.0, rgb(0x6a310f));
        p.fillPath(lobe, g);
        // The laminated layers show as fine lines along the roll.
        p.setBrush(Qt::NoBrush);
        for (int k = -1; k <= 1; ++k) {
            const double off = k * l.along * 0.2 + rng.uni(-2, 2);
            QPainterPath layer(QPointF(off, -l.across * 0.36));
            layer.quadTo(off + l.along * 0.1, 0, off, l.across * 0.36);
            p.setPen(QPen(withAlpha(k == 0 ? rgb(0xffd890) : rgb(0x7a3a12), k == 0 ? 45 : 55), 2.2,
                          Qt::SolidLine, Qt::RoundCap));
            p.drawPath(layer);
        }
        p.restore();
        // This comes after restore, so the offset is in scene directions and the shine stays to
        // the upper left of the lobe's centre however the lobe is turned.
        glossSpot(p, l.at + QPointF(-l.along * 0.12, -l.across * 0.22), l.along * 0.16, l.across * 0.06,
                  l.angle + 90, 150);
    }
}

// Five corners 72 degrees apart, moved by at most 0.3 rad (17 degrees), keep their order around
// the centre, so the outline does not cross itself. The factor 0.7 flattens the flake towards the
// table.
void flake(QPainter& p, QPointF at, double size, Rng& rng) {
    QPainterPath f;
    const int corners = 5;
    for (int i = 0; i < corners; ++i) {
        const double a = i * 2 * kPi / corners + rng.uni(-0.3, 0.3);
        const QPointF pt = at + QPointF(std::cos(a), std::sin(a) * 0.7) * size * rng.uni(0.5, 1.0);
        if (i == 0) {
            f.moveTo(pt);
        } else {
            f.lineTo(pt);
        }
    }
    f.closeSubpath();
    softShadow(p, f, 2, 110, {2, 3});
    p.fillPath(f, mix(rgb(0xe9a04a), rgb(0xb8662a), rng.uni()));
}

// The jam is painted from inside bowl's callback, clipped to the opening, and the rim's shade is
// laid over it before the gloss. Glaze and stripe get the same colour, so the band shows no
// contrasting colour.
void jamRamekin(QPainter& p, QPointF c, double rx, Rng& rng) {
    const double ry = rx * 0.42;
    bowl(p, c, rx, ry, rx * 0.55, rgb(0xf3efe8), rgb(0xf3efe8), [&](const QPainterPath& opening) {
        const QPointF s = c + QPointF(0, ry * 0.2);
        QRadialGradient g(s + QPointF(-rx * 0.3, -ry * 0.3), rx);
        g.setColorAt(0, rgb(0xe2453f));
        g.setColorAt(0.6, rgb(0xa8141f));
        g.setColorAt(1, rgb(0x5c0a12));
        p.fillPath(ellipsePath(s, rx * 0.95, ry * 0.85), g);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 10; ++i) {
            const QPointF at = s + QPointF(rng.uni(-0.6, 0.6) * rx, rng.uni(-0.5, 0.5) * ry);
            p.setBrush(QColor(230, 60, 60, 140));
            p.drawEllipse(at, rx * 0.12, rx * 0.07);
        }
        innerShadow(p, opening, QColor(0, 0, 0, 130), 8, {0, 6});
        glossSpot(p, s + QPointF(-rx * 0.4, -ry * 0.3), rx * 0.22, ry * 0.1, -8, 220);
    });
}

// A pat of butter on a square of baking paper, a curl shaved off its top.
void butterPat(QPainter& p, QPointF at, Rng& rng) {
    QPainterPath paper;
    paper.addRect(QRectF(-95, -95, 190, 190));
    const QTransform flat = onTable(at + QPointF(10, 6), 18, 0.56);
    const QPainterPath sheet = flat.map(paper);
    softShadow(p, sheet, 8, 110, {6, 8});
    QLinearGradient pg(sheet.boundingRect().topLeft(), sheet.boundingRect().bottomRight());
    pg.setColorAt(0, rgb(0xf4ecdc));
    pg.setColorAt(1, rgb(0xd9ccb2));
    p.fillPath(sheet, pg);

    // The pat is a slanted box: a and b are the lower front corners, up lifts by 40 and depth
    // leads to the back right. The three visible faces share these four values, so they meet
    // without gaps.
    const QPointF depth(46, -30);
    const QPointF up(0, -40);
    const QPointF a = at + QPointF(-62, 22);
    const QPointF b = at + QPointF(52, 30);
    QPainterPath front;
    front.moveTo(a);
    front.lineTo(b);
    front.lineTo(b + up);
    front.lineTo(a + up);
    front.closeSubpath();
    QPainterPath side;
    side.moveTo(b);
    side.lineTo(b + depth);
    side.lineTo(b + depth + up);
    side.lineTo(b + up);
    side.closeSubpath();
    QPainterPath top;
    top.moveTo(a + up);
    top.lineTo(b + up);
    top.lineTo(b + up + depth);
    top.lineTo(a + up + depth);
    top.closeSubpath();
    softShadow(p, front.united(side).united(top), 10, 150, {14, 10});
    QLinearGradient fg(a + up, a);
    fg.setColorAt(0, rgb(0xfbe7a0));
    fg.setColorAt(1, rgb(0xe9cc72));
    p.fillPath(front, fg);
    p.fillPath(side, rgb(0xd9b95e));
    QLinearGradient tg(a + up + depth, b + up);
    tg.setColorAt(0, rgb(0xfff6c8));
    tg.setColorAt(1, rgb(0xf6e09a));
    p.fillPath(top, tg);
    glossSpot(p, a + up + (b - a) * 0.3 + depth * 0.5, 26, 4, 4, 200);
    // The curl: a rolled shaving lying on the top.
    const QPointF curl = a + up + (b - a) * 0.62 + depth * 0.45;
    const Curve roll{curl + QPointF(-30, 4), curl + QPointF(-10, -14), curl + QPointF(16, -12),
                     curl + QPointF(32, 2)};
    const QPainterPath shaving = band(
        roll, [](double t) { return 9 * std::pow(std::sin(kPi * t), 0.6) + 1; }, 24);
    softShadow(p, shaving, 4, 120, {3, 5});
    QLinearGradient cg(curl + QPointF(0, -16), curl + QPointF(0, 10));
    cg.setColorAt(0, rgb(0xfff3bf));
    cg.setColorAt(1, rgb(0xe6c56a));
    p.fillPath(shaving, cg);
    p.setPen(QPen(withAlpha(rgb(0xc9a54a), 160), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curvePath(roll.shifted({0, 3})));
    (void)rng;
}

}  // namespace

// Slate and light go first, then the board, the crumbs and the food. The last croissant lies
// lowest in the picture and is drawn over the other two, as the one nearest the viewer. Changing a
// draw from rng alters what follows it.
void paintCroissants(QPainter& p) {
    Rng rng(23);
    slateTable(p, rng, rgb(0x2d3237));
    lighting(p, 170);

    const QTransform place = onTable({1170, 745}, -5, 0.56);
    QPainterPath board;
    board.addRoundedRect(QRectF(-390, -380, 700, 760), 60, 60);
    QPainterPath handle;
    // The handle starts at x = 270, inside the board that ends at 310, so the union is one
    // outline.
    handle.addRoundedRect(QRectF(270, -95, 190, 190), 70, 70);
    board = board.united(handle);
    QPainterPath hole;
    hole.addEllipse(QPointF(395, 0), 24, 24);
    woodBoard(p, place, board, 26, rgb(0x9a6a42), rng, {hole});

    for (int i = 0; i < 26; ++i) {
        // Crumbs are placed in the board's own coordinates and mapped, which keeps them on the
        // board whatever its angle.
        flake(p, place.map(QPointF(rng.uni(-340, 240), rng.uni(-300, 330))), rng.uni(3, 8), rng);
    }
    jamRamekin(p, {1370, 600}, 78, rng);
    croissant(p, {1000, 660}, 0.95, -20, rng);
    croissant(p, {1260, 740}, 0.95, 28, rng);
    butterPat(p, {1395, 862}, rng);
    croissant(p, {1080, 860}, 1.05, 4, rng);
}

}  // namespace pictures
