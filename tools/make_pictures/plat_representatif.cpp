// The picture for recipes without a photo of their own: a plated dish that could be almost anything, with
// cutlery on charcoal linen.

#include "pictures.h"

#include "common.h"
#include "food.h"
#include "tableware.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>

namespace pictures {
namespace {

// Paints a plated dish from back to front: cloth and light, cutlery, plate, then sauce, potatoes,
// beans, the main piece and its garnish, with pepper last. Fork and knife are modelled upright
// about their own origin; they map the outline to the screen for the shadow, then draw under the
// combined transform. steel depends on that, since its gradient runs from -halfWidth to halfWidth
// across the local x axis and would miss the shape in screen coordinates. The food sits at fixed
// offsets from the plate centre, varied slightly by one seeded Rng.
void steel(QPainter& p, const QPainterPath& shape, double halfWidth) {
    QLinearGradient g(-halfWidth, 0, halfWidth, 0);
    g.setColorAt(0.0, rgb(0x8e969e));
    g.setColorAt(0.3, rgb(0xf2f5f7));
    g.setColorAt(0.55, rgb(0xbfc6cc));
    g.setColorAt(1.0, rgb(0x6a727a));
    p.fillPath(shape, g);
    p.setPen(QPen(QColor(40, 44, 50, 120), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

// Tines point to negative y and the handle to positive y. Handle and head share the edge at y =
// -44, so their union is a single outline without a line across the neck.
void fork(QPainter& p, const QTransform& place) {
    QPainterPath handle;
    handle.moveTo(-10, 20);
    handle.cubicTo(-16, 90, -20, 180, -18, 240);
    handle.cubicTo(-16, 262, 16, 262, 18, 240);
    handle.cubicTo(20, 180, 16, 90, 10, 20);
    handle.cubicTo(8, -10, 6, -30, 6, -44);
    handle.lineTo(-6, -44);
    handle.cubicTo(-6, -30, -8, -10, -10, 20);
    QPainterPath head;
    head.moveTo(-6, -44);
    head.cubicTo(-24, -60, -26, -90, -26, -120);
    head.lineTo(-26, -205);
    head.lineTo(26, -205);
    head.lineTo(26, -120);
    head.cubicTo(26, -90, 24, -60, 6, -44);
    head.closeSubpath();
    for (int k = 0; k < 3; ++k) {
        // Four tines of 8 and three slots of 6.67 fill the head's width of 52, which puts the
        // slots at x = -18, -3.33 and 11.34.
        const double x = -26 + 8 + k * (8 + 6.67);
        QPainterPath slot;
        // Starts 10 above the tips at -205, so the rounded upper end falls outside the head and
        // the slot stays open; the lower end rounds off the gap between the tines.
        slot.addRoundedRect(QRectF(x, -215, 6.67, 95), 3.3, 3.3);
        head = head.subtracted(slot);
    }
    const QPainterPath shape = handle.united(head);
    softShadow(p, place.map(shape), 8, 170, {12, 14});
    p.save();
    // Combines with the transform already on the painter instead of replacing it, so any scaling
    // set by the caller still applies.
    p.setTransform(place, true);
    steel(p, shape, 26);
    p.restore();
}

void knife(QPainter& p, const QTransform& place) {
    QPainterPath blade;
    blade.moveTo(-12, 0);
    blade.lineTo(-12, -190);
    blade.cubicTo(-12, -215, 4, -228, 14, -232);
    blade.cubicTo(18, -180, 16, -60, 12, 0);
    blade.closeSubpath();
    QPainterPath handle;
    handle.addRoundedRect(QRectF(-15, 0, 30, 250), 14, 14);
    // The union serves the shadow; blade and handle are filled separately because they differ in
    // material.
    const QPainterPath shape = blade.united(handle);
    softShadow(p, place.map(shape), 8, 170, {12, 14});
    p.save();
    p.setTransform(place, true);
    steel(p, blade, 16);
    QLinearGradient g(-15, 0, 15, 0);
    g.setColorAt(0.0, rgb(0x2a2420));
    g.setColorAt(0.3, rgb(0x5a4c42));
    g.setColorAt(1.0, rgb(0x16120f));
    p.fillPath(handle, g);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0xc9ced3));
    for (double y : {50.0, 125.0, 200.0}) {
        p.drawEllipse(QPointF(0, y), 4.5, 4.5);
    }
    p.restore();
}

// Light comes from the upper left: gradient centre and gloss spot share the same offset, so move
// them together.
void cherryTomato(QPainter& p, QPointF c, double r) {
    const QPainterPath shape = ellipsePath(c, r, r * 0.92);
    softShadow(p, shape, r * 0.3, 170, {5, 7});
    QRadialGradient g(c + QPointF(-r * 0.35, -r * 0.4), r * 1.3);
    g.setColorAt(0, rgb(0xff6b4a));
    g.setColorAt(0.45, rgb(0xe0281a));
    g.setColorAt(1, rgb(0x7a0c08));
    p.fillPath(shape, g);
    // Roasted: the skin has split a little.
    p.setPen(QPen(QColor(120, 20, 10, 150), 1.6));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. From 200 degrees
    // over a sweep of 100 the line follows the bottom of its ellipse.
    p.drawArc(QRectF(c.x() - r * 0.5, c.y() - r * 0.2, r, r * 0.8), 200 * 16, 100 * 16);
    glossSpot(p, c + QPointF(-r * 0.35, -r * 0.4), r * 0.28, r * 0.15, -35, 230);
}

}  // namespace

void paintPlatRepresentatif(QPainter& p) {
    Rng rng(67);
    linenCloth(p, rng, rgb(0x2a2d31));
    lighting(p, 160);

    fork(p, onTable({835, 770}, 2, 0.62));
    knife(p, onTable({1570, 775}, -2, 0.62));
    const QPointF c(1200, 760);
    plate(p, c, 330, 190, rgb(0xf5f4f0));

    // A glossy jus under the main piece.
    const QPainterPath jus = blob(c + QPointF(40, 10), 150, 62, -6, 0.12, rng, 10);
    QRadialGradient jg(c + QPointF(0, -10), 170);
    jg.setColorAt(0, rgb(0x8a4a22));
    jg.setColorAt(1, rgb(0x4a220e));
    p.fillPath(jus, jg);
    glossSpot(p, c + QPointF(-40, 40), 50, 6, -6, 160);

    // Roast potatoes at the back left.
    for (auto [pos, r] : {std::pair{QPointF(-130, -55), 40.0}, std::pair{QPointF(-175, -10), 36.0},
                          std::pair{QPointF(-95, -15), 34.0}}) {
        // The potatoes are painted in list order, so the last and smallest lies in front of the
        // other two.
        const QPainterPath potato = blob(c + pos, r, r * 0.78, rng.uni(0, 90), 0.12, rng, 7);
        softShadow(p, potato, 8, 160, {6, 8});
        roundedFood(p, potato, rgb(0xfbd77a), rgb(0xe0a53e), rgb(0x9a5a18), 150);
        chickenSkin(p, potato, rng);
    }

    // Green beans, a small bundle across the front.
    for (int i = 0; i < 7; ++i) {
        // Each bean lies 9 px nearer and 4 px further right than the one before, give or take the
        // jitter, and covers part of it.
        const QPointF at = c + QPointF(-50 + i * 4 + rng.uni(-4, 4), 82 + i * 9);
        pepperStrip(p, at, -6 + rng.uni(-3, 3), rng.uni(165, 195), 7.5, i % 2 ? rgb(0x4f9a2a) : rgb(0x5aa832),
                    rng);
    }

    // The main piece: seared golden, with the marks of the pan.
    const QPointF m = c + QPointF(45, -5);
    QPainterPath piece = blob(m, 128, 62, -8, 0.06, rng, 10);
    // The outline joined to a copy 16 px lower gives the piece its thickness. It is filled flat
    // first, and the rounded top then leaves the lower band showing as the side.
    QPainterPath side = piece.translated(0, 16).united(piece);
    softShadow(p, side, 14, 190, {10, 14});
    p.fillPath(side, rgb(0xb8702c));
    roundedFood(p, piece, rgb(0xf6c06a), rgb(0xd88e36), rgb(0x8e4c16), 0);
    p.save();
    p.setClipPath(piece);
    // Seven parallel bars, 38 px apart and leaning 60 px over their height, reach beyond the
    // piece; the clip trims them to its outline.
    for (int i = -3; i <= 3; ++i) {
        QPainterPath mark;
        mark.moveTo(m + QPointF(i * 38 - 30, -70));
        mark.lineTo(m + QPointF(i * 38 + 30, 70));
        QPainterPathStroker stroker;
        stroker.setWidth(12);
        blurredFill(p, stroker.createStroke(mark), QColor(90, 38, 8, 140), 5);
    }
    chickenSkin(p, piece, rng);
    p.restore();
    glossSpot(p, m + QPointF(-40, -28), 46, 8, -10, 190);

    // A herb sprig on top and cherry tomatoes on the vine.
    const QPointF sprig = m + QPointF(10, -18);
    leaf(p, {sprig, sprig + QPointF(20, -24), sprig + QPointF(50, -30), sprig + QPointF(76, -30)}, 16,
         rgb(0x3f8f2e));
    leaf(p, {sprig, sprig + QPointF(-14, -26), sprig + QPointF(-40, -34), sprig + QPointF(-62, -30)}, 14,
         rgb(0x4c9c36));
    leaf(p, {sprig, sprig + QPointF(6, 10), sprig + QPointF(26, 22), sprig + QPointF(46, 24)}, 12,
         rgb(0x377f28));
    const QPointF tomatoes = c + QPointF(190, 40);
    QPainterPath vine(tomatoes + QPointF(-50, -30));
    vine.cubicTo(tomatoes + QPointF(-20, -50), tomatoes + QPointF(20, -45), tomatoes + QPointF(50, -30));
    p.setPen(QPen(rgb(0x3d6b22), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(vine);
    // Comes after the vine, so the tomatoes hide the parts of it that pass behind them.
    cherryTomato(p, tomatoes + QPointF(-30, -5), 28);
    cherryTomato(p, tomatoes + QPointF(28, -8), 27);
    cherryTomato(p, tomatoes + QPointF(0, 36), 29);
    for (QPointF at :
         {tomatoes + QPointF(-30, -30), tomatoes + QPointF(28, -33), tomatoes + QPointF(0, 10)}) {
        // Five sepals, 72 degrees apart with the first pointing straight up. The points in the
        // list above are the tops of the three tomatoes, for instance -5 - 28 * 0.92 = -30.8
        // against -30, so they have to move with them.
        for (int k = 0; k < 5; ++k) {
            const double a = k * 2 * kPi / 5 - kPi / 2;
            p.setPen(QPen(rgb(0x3d7a26), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(at, at + QPointF(std::cos(a) * 12, std::sin(a) * 7));
        }
    }
    // Pepper from the mill over the plate.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        // The square root spreads the grains evenly over the area instead of crowding them in the
        // middle. Starting at 0.1 keeps r above 0.31, which leaves the centre free, and the 210 by
        // 115 limit keeps the grains within the well.
        const double a = rng.uni(0, 2 * kPi), r = std::sqrt(rng.uni(0.1, 1.0));
        p.setBrush(QColor(30, 25, 20, 160));
        p.drawEllipse(c + QPointF(std::cos(a) * 210 * r, std::sin(a) * 115 * r), 1.5, 1.2);
    }
}

}  // namespace pictures
