// Crème pâtissière: a bowl of glossy cream, vanilla pods and a whisk on a walnut table.

#include "pictures.h"

#include "common.h"
#include "tableware.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <tuple>

namespace pictures {
namespace {

// The pod is built in layers from one centre line: a shadow, a body filled across its width, then
// slit, seeds, wrinkles and shine clipped to that body. A split pod takes 270 more numbers from
// rng (three for each of 90 seeds) than a closed one, so turning split on or off changes whatever
// is drawn later from the same generator.
void vanillaPod(QPainter& p, const Curve& curve, double halfWidth, bool split, Rng& rng) {
    // Half-width at position t: 0.8 at the two tips and halfWidth + 0.8 in the middle, so 13 gives
    // 13.8. The power 0.45 makes it fatten quickly; a tenth of the way along, the sine is 0.31 and
    // the pod already has about 59% of halfWidth.
    auto taper = [halfWidth](double t) { return halfWidth * std::pow(std::sin(kPi * t), 0.45) + 0.8; };
    const QPainterPath body = band(curve, taper);
    softShadow(p, body, 10, 170, {8, 11});
    QLinearGradient g(curve.at(0.5) + curve.normal(0.5) * halfWidth,
                      curve.at(0.5) - curve.normal(0.5) * halfWidth);
    g.setColorAt(0.0, rgb(0x6b4328));
    g.setColorAt(0.45, rgb(0x3e2414));
    g.setColorAt(1.0, rgb(0x1f120a));
    p.fillPath(body, g);
    p.save();
    p.setClipPath(body);
    if (split) {
        // The slit narrows faster than the pod because of the extra sine, and closes to nothing at
        // the tips. In the middle of a pod of halfWidth 17 it is 17.8 * 0.55, about 9.8, to either
        // side of the centre line.
        const QPainterPath seam = band(curve, [&](double t) { return taper(t) * 0.55 * std::sin(kPi * t); });
        p.fillPath(seam, rgb(0x150b06));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 90; ++i) {
            const double t = rng.uni(0.12, 0.88);
            const QPointF pt = curve.at(t) + curve.normal(t) * rng.uni(-0.4, 0.4) * taper(t);
            p.setBrush(rng.chance(0.3) ? rgb(0x5a3a22) : rgb(0x070403));
            p.drawEllipse(pt, 1.8, 1.8);
        }
    }
    // Wrinkles across the pod and a shine along its lit side.
    for (int i = 1; i < 26; ++i) {
        const double t = i / 26.0 + rng.uni(-0.01, 0.01);
        const QPointF pt = curve.at(t);
        const QPointF n = curve.normal(t);
        p.setPen(QPen(QColor(15, 8, 4, 90), 1.6));
        // On a split pod a wrinkle stops at half the width, about where the slit begins in the
        // middle of the pod; on a closed one it runs past the centre line to -0.2 on the other
        // side.
        p.drawLine(pt + n * taper(t), pt + n * taper(t) * (split ? 0.5 : -0.2));
    }
    const QPainterPath shine = bandBetween(
        curve, [&](double t) { return taper(t) * 0.75; }, [&](double t) { return taper(t) * 0.35; });
    blurredFill(p, shine, QColor(255, 220, 180, 70), 3);
    p.restore();
}

// Drawn in its own coordinates, with x running from the butt of the handle near -16 to the tip of
// the wires at 585, then laid down by place. Passing true to setTransform puts place on top of the
// painter's current transform instead of replacing it, so an enlargement set by the caller still
// applies.
void whisk(QPainter& p, QTransform place) {
    p.save();
    p.setTransform(place, true);
    QPainterPath handle;
    handle.moveTo(0, -15);
    handle.cubicTo(-22, -15, -22, 15, 0, 15);
    handle.lineTo(215, 11);
    handle.lineTo(215, -11);
    handle.closeSubpath();
    QPainterPath wires;
    QPainterPath ferrule;
    ferrule.addRoundedRect(QRectF(205, -13, 48, 26), 6, 6);
    const QPointF hub(250, 0);
    const QPointF tip(585, 0);
    const double widths[] = {1.0, 0.82, 0.58, 0.3, 0.06};
    for (double w : widths) {
        for (double side : {1.0, -1.0}) {
            const double hw = 118 * w * side;
            wires.moveTo(hub + QPointF(0, side * 5 * w));
            wires.cubicTo(hub + QPointF(110, hw * 0.9), tip + QPointF(-40, hw * 1.25),
                          tip + QPointF(0, hw * 0.1));
        }
    }
    QPainterPathStroker stroker;
    stroker.setWidth(6);
    stroker.setCapStyle(Qt::RoundCap);
    const QPainterPath wireShape = stroker.createStroke(wires);
    softShadow(p, handle.united(ferrule), 12, 150, {14, 20});
    softShadow(p, wireShape, 8, 130, {14, 20});

    QLinearGradient steel(0, -15, 0, 15);
    steel.setColorAt(0.0, rgb(0x59616a));
    steel.setColorAt(0.3, rgb(0xeef2f5));
    steel.setColorAt(0.55, rgb(0xaab3bb));
    steel.setColorAt(1.0, rgb(0x4b525a));
    p.setPen(QPen(QColor(20, 24, 28, 160), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wires);
    p.setPen(QPen(rgb(0xc9d0d6), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wires);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wires.translated(-0.8, -1.2));
    p.setPen(QPen(QColor(20, 24, 28, 140), 2));
    p.setBrush(steel);
    p.drawPath(handle);
    p.drawPath(ferrule);
    p.setPen(QPen(QColor(30, 34, 40, 120), 2));
    for (double x : {215.0, 228.0, 241.0}) {
        p.drawLine(QPointF(x, -12), QPointF(x, 12));
    }
    // A hole to hang it by, at the end of the handle.
    p.setPen(QPen(QColor(30, 34, 40, 180), 2));
    p.setBrush(rgb(0x2a2018));
    p.drawRoundedRect(QRectF(8, -5, 34, 10), 5, 5);
    p.restore();
}

// An elliptic spiral traced from t0 to t1 of its full run, so that a shine can follow a stretch of a ridge.
QPainterPath spiral(QPointF c, double sx, double sy, double startAngle, double turns, double r0, double r1,
                    double t0 = 0.0, double t1 = 1.0, int steps = 240) {
    // t counts along the whole spiral even when a stretch is traced, so angle and radius agree
    // with the full curve. With the arguments cremeSurface uses, t = 0.5 gives the angle -0.4 +
    // 1.6π, about 4.63 rad, and the radius 0.1 + 0.64 * 0.5 = 0.42. steps must be above zero
    // because it divides.
    QPainterPath path;
    for (int i = 0; i <= steps; ++i) {
        const double t = t0 + (t1 - t0) * double(i) / steps;
        const double a = startAngle + t * 2 * kPi * turns;
        const double r = r0 + (r1 - r0) * t;
        const QPointF pt = c + QPointF(std::cos(a) * sx * r, std::sin(a) * sy * r);
        if (i == 0) {
            path.moveTo(pt);
        } else {
            path.lineTo(pt);
        }
    }
    return path;
}

// The cream's ellipse is lowered by 0.16 ry and has a half-height of 0.84 ry, which adds up to ry:
// it touches the near edge of the opening while the far wall of the bowl stays visible above it.
// Swirl, peak and seeds are clipped to this ellipse; the shade of the rim and two reflections come
// after, over the finished cream.
void cremeSurface(QPainter& p, QPointF c, double rx, double ry, Rng& rng) {
    const QPointF s = c + QPointF(0, ry * 0.16);
    const double sx = rx * 0.95, sy = ry * 0.84;
    const QPainterPath surface = ellipsePath(s, sx, sy);
    QRadialGradient g(s + QPointF(-sx * 0.25, -sy * 0.15), sx * 1.05);
    g.setColorAt(0.0, rgb(0xffe27e));
    g.setColorAt(0.5, rgb(0xf9c53c));
    g.setColorAt(1.0, rgb(0xe39b14));
    p.fillPath(surface, g);
    p.save();
    p.setClipPath(surface, Qt::IntersectClip);
    // The spoon's swirl: soft ridges rather than piped lines, the cream is thick but smooth.
    const QPointF sc = s + QPointF(-10, -4);
    auto swirl = [&](double t0, double t1) { return spiral(sc, sx, sy, -0.4, 1.6, 0.1, 0.74, t0, t1); };
    {
        const QPainterPath line = swirl(0.0, 1.0);
        QPainterPathStroker stroker;
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setWidth(40);
        blurredFill(p, stroker.createStroke(line.translated(-6, -10)), rgb(0xffe68e, 220), 10);
        stroker.setWidth(12);
        blurredFill(p, stroker.createStroke(line.translated(8, 14)), QColor(196, 112, 0, 150), 6);
    }
    p.setBrush(Qt::NoBrush);
    for (auto [t0, t1, width] :
         {std::tuple{0.5, 0.74, 5.0}, std::tuple{0.14, 0.28, 4.0}, std::tuple{0.86, 0.95, 3.5}}) {
        p.setPen(QPen(QColor(255, 255, 240, 190), width, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(swirl(t0, t1).translated(-8, -13));
    }
    // Where the spoon was lifted the cream stands up in a small rounded peak.
    const QPointF peak = sc + QPointF(std::cos(-0.4) * sx * 0.1, std::sin(-0.4) * sy * 0.1 - 6);
    // The peak sits on the inner start of the swirl, raised by 6: the -0.4 and 0.1 in its position
    // repeat the start angle and start radius passed to spiral above and have to change with them.
    QPainterPath peakShape;
    peakShape.moveTo(peak + QPointF(-40, 14));
    peakShape.cubicTo(peak + QPointF(-22, 6), peak + QPointF(-14, -22), peak + QPointF(0, -24));
    peakShape.cubicTo(peak + QPointF(14, -22), peak + QPointF(22, 6), peak + QPointF(40, 14));
    peakShape.cubicTo(peak + QPointF(20, 24), peak + QPointF(-20, 24), peak + QPointF(-40, 14));
    softShadow(p, peakShape, 12, 120, {10, 12});
    QRadialGradient pg(peak + QPointF(-14, -14), 62);
    pg.setColorAt(0, rgb(0xfff1b8));
    pg.setColorAt(0.55, rgb(0xf9cc4a));
    pg.setColorAt(1, rgb(0xe5a020));
    p.setPen(Qt::NoPen);
    p.setBrush(pg);
    p.drawPath(peakShape);
    glossSpot(p, peak + QPointF(-14, -14), 13, 6, -40, 235);
    // Vanilla seeds show as tiny specks through the cream.
    p.setBrush(QColor(45, 25, 12, 150));
    for (int i = 0; i < 55; ++i) {
        const double a = rng.uni(0, 2 * kPi), r = std::sqrt(rng.uni(0, 1)) * 0.92;
        p.drawEllipse(s + QPointF(std::cos(a) * sx * r, std::sin(a) * sy * r), rng.uni(0.9, 1.7),
                      rng.uni(0.8, 1.3));
    }
    p.restore();
    innerShadow(p, surface, QColor(110, 55, 0, 110), 14, {0, 12});
    glossSpot(p, s + QPointF(-sx * 0.5, -sy * 0.34), 54, 11, -10, 190);
    glossSpot(p, s + QPointF(sx * 0.45, sy * 0.32), 34, 7, -12, 110);
}

// A linen napkin lying flat, seen at the same angle as the table: drawn in its own flat coordinates and
// squashed into perspective.
void napkin(QPainter& p, QPointF centre, QSizeF size, double angle, QColor cloth, QColor stripe, Rng& rng) {
    // Calls on a QTransform act on points in reverse order: the napkin is turned first, then
    // squashed to 0.56 of its height, then moved to centre. Turning after the squash would tilt an
    // already flattened cloth.
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(1.0, 0.56);
    t.rotate(angle);
    const QRectF r(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    QPainterPath shape;
    shape.addRoundedRect(r, 10, 10);
    const QPainterPath screen = t.map(shape);
    softShadow(p, screen, 18, 140, {10, 14});
    p.save();
    p.setTransform(t, true);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0.0, scaled(cloth, 1.04));
    g.setColorAt(0.5, cloth);
    g.setColorAt(1.0, scaled(cloth, 0.86));
    p.fillPath(shape, g);
    p.setClipPath(shape);
    for (double x = r.left(); x < r.right(); x += 5) {
        p.fillRect(QRectF(x, r.top(), 1.5, r.height()), QColor(0, 0, 0, 10));
    }
    for (double y = r.top(); y < r.bottom(); y += 5) {
        p.fillRect(QRectF(r.left(), y, r.width(), 1.5), QColor(255, 255, 255, 14));
    }
    for (int i = 0; i < 40; ++i) {
        // Rounding down to a multiple of 5 puts the thicker threads on the same rows as the weave
        // above: an offset of 37.8 becomes 35.
        const double y = r.top() + std::floor(rng.uni(0, r.height()) / 5) * 5;
        p.fillRect(QRectF(r.left() + rng.uni(0, r.width()), y, rng.uni(20, 90), 1.5), QColor(0, 0, 0, 14));
    }
    for (double y : {r.top() + 34, r.top() + 52}) {
        p.fillRect(QRectF(r.left(), y, r.width(), 10), withAlpha(stripe, 215));
    }
    // The fold across the middle.
    QLinearGradient fold(0, -30, 0, 30);
    fold.setColorAt(0.0, QColor(0, 0, 0, 0));
    fold.setColorAt(0.48, QColor(0, 0, 0, 40));
    fold.setColorAt(0.52, QColor(255, 255, 255, 60));
    fold.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(r.left(), -30 + r.height() * 0.08, r.width(), 60), fold);
    p.restore();
}

}  // namespace

// Items are painted from back to front, and one generator runs through the scene: an additional
// draw in an earlier item changes the random details of the later ones.
void paintCremePatissiere(QPainter& p) {
    Rng rng(11);
    woodTable(p, rng, rgb(0x4a2c1a), 230);
    lighting(p);

    napkin(p, {905, 600}, {540, 390}, -12, rgb(0xede5d6), rgb(0xa83a2c), rng);
    vanillaPod(p, {{760, 565}, {845, 520}, {965, 560}, {1055, 520}}, 13, false, rng);
    vanillaPod(p, {{752, 640}, {855, 600}, {945, 650}, {1045, 600}}, 17, true, rng);

    const QPointF c(1095, 710);
    // The 9 and 6 taken off match the inset of the opening that bowl clips to, so the cream fits
    // the inside of the rim.
    bowl(p, c, 295, 120, 205, rgb(0xf1ebe2), rgb(0x35598a),
         [&](const QPainterPath&) { cremeSurface(p, c, 295 - 9, 120 - 6, rng); });

    QTransform place;
    place.translate(1655, 470);
    place.rotate(113);
    place.scale(0.9, 0.9);
    whisk(p, place);
}

}  // namespace pictures
