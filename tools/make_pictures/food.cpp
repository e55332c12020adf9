/*
 * Paints pieces of food that can be shared between scenes. Outlines come first: smoothClosed turns
 * points into a closed curve and blob feeds it a jittered ellipse, while leaf and pepperStrip
 * build a strip along a cubic curve. A finished outline can be shaded by roundedFood, and
 * chickenSkin adds browning over the same outline, so it has to run after the shading that would
 * otherwise cover it. Whatever is irregular comes from the caller's Rng; the leaf and the rounded
 * shading take nothing from it.
 */
#include "food.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace pictures {

// A leaf along a curve, with its midrib and a few side veins.
void leaf(QPainter& p, const Curve& spine, double halfWidth, QColor green) {
    // The power 0.8 on t moves the widest point towards the start of the spine: the sine peaks
    // where t^0.8 is 0.5, at about t = 0.42.
    auto w = [halfWidth](double t) { return halfWidth * std::pow(std::sin(kPi * std::pow(t, 0.8)), 0.9); };
    const QPainterPath shape = band(spine, w);
    softShadow(p, shape, 6, 150, {6, 8});
    QLinearGradient g(spine.at(0.5) + spine.normal(0.5) * halfWidth,
                      spine.at(0.5) - spine.normal(0.5) * halfWidth);
    g.setColorAt(0, scaled(green, 1.25));
    g.setColorAt(0.5, green);
    g.setColorAt(1, scaled(green, 0.7));
    p.fillPath(shape, g);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(scaled(green, 1.5), 160), 2));
    p.drawPath(curvePath(spine));
    for (double t = 0.15; t < 0.9; t += 0.14) {
        for (double side : {1.0, -1.0}) {
            const QPointF a = spine.at(t);
            const QPointF b =
                spine.at(std::min(1.0, t + 0.1)) + spine.normal(t + 0.1) * side * w(t + 0.1) * 0.8;
            p.setPen(QPen(withAlpha(scaled(green, 1.4), 110), 1.3));
            p.drawLine(a, b);
        }
    }
}

// A smooth closed curve through the points (Catmull-Rom turned into cubic Béziers).
QPainterPath smoothClosed(const std::vector<QPointF>& pts) {
    const size_t n = pts.size();
    QPainterPath path(pts[0]);
    for (size_t i = 0; i < n; ++i) {
        // Neighbours wrap round the list, with + n before - 1 because size_t cannot go below zero.
        // Dividing the difference of a point's neighbours by 6 gives the Bézier handle. pts must
        // hold at least one point, as pts[0] is read first.
        const QPointF p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    path.closeSubpath();
    return path;
}

QPainterPath blob(QPointF c, double rx, double ry, double angle, double wobble, Rng& rng, int points) {
    std::vector<QPointF> pts;
    const double ca = std::cos(angle * kPi / 180), sa = std::sin(angle * kPi / 180);
    for (int i = 0; i < points; ++i) {
        const double a = i * 2 * kPi / points;
        // One factor scales x and y together, so a point moves in or out along its own ray and the
        // outline keeps its order.
        const double k = 1.0 + rng.uni(-wobble, wobble);
        const double x = std::cos(a) * rx * k, y = std::sin(a) * ry * k;
        pts.push_back(c + QPointF(x * ca - y * sa, x * sa + y * ca));
    }
    return smoothClosed(pts);
}

// Shades a rounded piece of food: lit towards the upper left, darker on its far edges, with a shine.
void roundedFood(QPainter& p, const QPainterPath& shape, QColor light, QColor mid, QColor dark, int shine) {
    const QRectF box = shape.boundingRect();
    const double r = std::max(box.width(), box.height()) * 0.62;
    QRadialGradient g(box.center(), r, box.center() + QPointF(-box.width() * 0.18, -box.height() * 0.22));
    g.setColorAt(0.0, light);
    g.setColorAt(0.55, mid);
    g.setColorAt(1.0, dark);
    p.fillPath(shape, g);
    innerShadow(p, shape, withAlpha(scaled(dark, 0.7), 110), std::min(box.width(), box.height()) * 0.12,
                {box.width() * 0.04, box.height() * 0.06});
    if (shine > 0) {
        glossSpot(p, box.center() + QPointF(-box.width() * 0.2, -box.height() * 0.24), box.width() * 0.14,
                  box.height() * 0.05, -20, shine);
    }
}

void pepperStrip(QPainter& p, QPointF at, double angle, double length, double width, QColor color, Rng& rng) {
    // A translucent colour bends twice as far: a strip 100 long shifts its middle control points
    // by up to 35, or 70 with alpha below 255.
    const double bend = rng.uni(-0.35, 0.35) * length * (color.alpha() < 255 ? 2.0 : 1.0);
    const double ca = std::cos(angle * kPi / 180), sa = std::sin(angle * kPi / 180);
    const QPointF dir(ca, sa), side(-sa, ca);
    const Curve c{at - dir * length / 2, at - dir * length / 6 + side * bend,
                  at + dir * length / 6 + side * bend, at + dir * length / 2};
    auto w = [width](double t) { return width * (0.75 + 0.25 * std::sin(kPi * t)); };
    const QPainterPath shape = band(c, w, 30);
    softShadow(p, shape, 5, 150, {4, 6});
    QLinearGradient g(c.at(0.5) + c.normal(0.5) * width, c.at(0.5) - c.normal(0.5) * width);
    g.setColorAt(0, scaled(color, 1.15));
    g.setColorAt(0.5, color);
    g.setColorAt(1, scaled(color, 0.6));
    p.fillPath(shape, g);
    const QPainterPath shine = bandBetween(
        c, [&](double t) { return w(t) * 0.55; }, [&](double t) { return w(t) * 0.2; }, 30);
    p.fillPath(shine, QColor(255, 255, 255, 90));
}

void chickenSkin(QPainter& p, const QPainterPath& shape, Rng& rng) {
    // Crisp, browned skin: darker roasted patches, little blisters and a dusting of Espelette pepper.
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    const QRectF box = shape.boundingRect();
    for (int i = 0; i < 5; ++i) {
        const QPointF at(rng.uni(box.left(), box.right()), rng.uni(box.top(), box.bottom()));
        blurredFill(p, ellipsePath(at, rng.uni(10, 26), rng.uni(6, 14)), QColor(110, 45, 10, 90), 8);
    }
    p.setPen(Qt::NoPen);
    // The count follows the area of the bounding box, so the density holds at different sizes: 120
    // by 80 gives 32 blisters here and 19 pepper dots below. Those that fall outside the shape are
    // cut off by the clip.
    for (int i = 0; i < int(box.width() * box.height() / 300); ++i) {
        const QPointF at(rng.uni(box.left(), box.right()), rng.uni(box.top(), box.bottom()));
        p.setBrush(rng.chance(0.5) ? QColor(255, 210, 120, 80) : QColor(130, 55, 10, 80));
        p.drawEllipse(at, rng.uni(1.5, 3.5), rng.uni(1.2, 2.5));
    }
    for (int i = 0; i < int(box.width() * box.height() / 500); ++i) {
        const QPointF at(rng.uni(box.left(), box.right()), rng.uni(box.top(), box.bottom()));
        p.setBrush(QColor(190, 30, 10, 150));
        p.drawEllipse(at, 1.6, 1.3);
    }
    p.restore();
}

}  // namespace pictures
