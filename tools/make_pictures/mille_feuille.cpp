// Mille-feuille: a slice on a white plate, on navy linen.

#include "pictures.h"

#include "common.h"
#include "food.h"
#include "tableware.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pictures {
namespace {

// A face of a box in its own flat coordinates: x from `origin` along `across`, y downwards.
QTransform faceTransform(QPointF origin, QPointF across, double width) {
    // The columns of the matrix are the face's x step and y step. One unit of x moves by across /
    // width, so x = width lands exactly on origin + across, and one unit of y is one unit straight
    // down. Heights are therefore never foreshortened. A width of zero would divide by zero.
    return QTransform(across.x() / width, across.y() / width, 0, 1, origin.x(), origin.y());
}

// Fills a ragged-edged block with a baked gradient, then clips to that same outline, so the leaves
// and pockets can be drawn carelessly past the edges.
void puffPastry(QPainter& p, double width, double top, double height, double shade, Rng& rng) {
    // Flaky, uneven edges above and below; the last point is the corner itself so that faces meet cleanly.
    QPainterPath shape;
    // About one edge point per 9 units, with at least two steps: 43 on the front face (width about
    // 396) and 15 on the end face (width 137).
    const int steps = std::max(2, int(width / 9));
    shape.moveTo(0, top);
    for (int i = 1; i <= steps; ++i) {
        shape.lineTo(width * i / steps, top + (i == steps ? 0 : rng.uni(-3.5, 3.5)));
    }
    // The bottom edge runs back from right to left to keep the outline a single loop; both of its
    // corners stay exact.
    for (int i = steps; i >= 0; --i) {
        shape.lineTo(width * i / steps, top + height + (i == 0 || i == steps ? 0 : rng.uni(-3.5, 3)));
    }
    shape.closeSubpath();
    QLinearGradient g(0, top, 0, top + height);
    g.setColorAt(0.0, scaled(rgb(0xa8601f), shade));
    g.setColorAt(0.18, scaled(rgb(0xeeb75f), shade));
    g.setColorAt(0.55, scaled(rgb(0xe2a448), shade));
    g.setColorAt(0.85, scaled(rgb(0xc98534), shade));
    g.setColorAt(1.0, scaled(rgb(0x93511b), shade));
    p.fillPath(shape, g);
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    // The laminated leaves of the pastry: thin wavy lines, some light, some baked darker, broken in places.
    for (double y = top + 3; y < top + height - 2; y += rng.uni(3, 6)) {
        // Each row starts left of the face and runs past its right side, so that no line visibly
        // begins or ends at the edge; the clip trims the excess.
        double x = -4;
        while (x < width + 4) {
            const double run = rng.uni(30, 140);
            QPainterPath leaf;
            const double a = rng.uni(0.8, 2.5), f = rng.uni(0.03, 0.08), ph = rng.uni(0, 2 * kPi);
            for (double u = x; u <= x + run; u += 6) {
                const QPointF pt(u, y + a * std::sin(f * u + ph));
                // The exact comparison is sound because u is initialised from x, so it holds on
                // the first pass only.
                if (u == x) {
                    leaf.moveTo(pt);
                } else {
                    leaf.lineTo(pt);
                }
            }
            const bool light = rng.chance(0.55);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(withAlpha(light ? scaled(rgb(0xfbe2a6), shade) : scaled(rgb(0x8f4c18), shade),
                                    rng.between(80, 170)),
                          rng.uni(0.9, 2.0), Qt::SolidLine, Qt::RoundCap));
            p.drawPath(leaf);
            x += run + rng.uni(4, 20);
        }
    }
    // Air pockets between the leaves.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < int(width / 14); ++i) {
        p.setBrush(withAlpha(scaled(rgb(0x7a3f15), shade), 120));
        p.drawEllipse(QPointF(rng.uni(0, width), rng.uni(top + 5, top + height - 5)), rng.uni(3, 9),
                      rng.uni(0.8, 1.8));
    }
    p.restore();
}

// Unlike the pastry, this outline leaves the face's own width, so neighbouring faces must be
// painted in an order that lets the bulge show.
void creamLayer(QPainter& p, double width, double top, double height, double shade, Rng& rng) {
    // The cream swells a little beyond the cut, more in the middle of the layer.
    QPainterPath shape;
    shape.moveTo(0, top);
    shape.lineTo(width, top);
    // The control points stand 7 units out, but a cubic reaches only three quarters of that, so
    // the cream bulges 5.25 units at mid-height.
    shape.cubicTo(width + 7, top + height * 0.3, width + 7, top + height * 0.7, width, top + height);
    shape.lineTo(0, top + height);
    shape.cubicTo(-7, top + height * 0.7, -7, top + height * 0.3, 0, top);
    QLinearGradient g(0, top, 0, top + height);
    g.setColorAt(0.0, scaled(rgb(0xfdf0c4), shade));
    g.setColorAt(0.6, scaled(rgb(0xf7e19c), shade));
    g.setColorAt(1.0, scaled(rgb(0xe2c277), shade));
    p.fillPath(shape, g);
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(scaled(rgb(0x3a2616), shade), 110));
    // Dark specks, 24 on the front and 8 on the end, kept 4 units inside the top and bottom of the
    // layer.
    for (int i = 0; i < int(width / 16); ++i) {
        p.drawEllipse(QPointF(rng.uni(0, width), rng.uni(top + 4, top + height - 4)), 1.2, 1.0);
    }
    p.restore();
}

struct Layer {
    // In picture units, since a face's y axis is not scaled.
    double height;
    int kind;  // 0 pastry, 1 cream, 2 icing
};

// Stacks the layers downwards from the face's top edge, so the first entry is the uppermost. With
// the slice's list they start at 0, 9, 39, 87, 119 and 167 and end at 207. Both visible faces use
// the same list, which makes their layers meet at the shared corner.
void layerFace(QPainter& p, const QTransform& face, double width, const std::vector<Layer>& layers,
               double shade, Rng& rng) {
    p.save();
    // Combined with the painter's current transform instead of replacing it, so any scaling set by
    // the caller still applies.
    p.setTransform(face, true);
    double y = 0;
    for (const Layer& l : layers) {
        if (l.kind == 0) {
            puffPastry(p, width, y, l.height, shade, rng);
        } else if (l.kind == 1) {
            creamLayer(p, width, y, l.height, shade, rng);
        } else {
            QLinearGradient g(0, y, 0, y + l.height);
            g.setColorAt(0, scaled(rgb(0xfffdf8), shade));
            g.setColorAt(1, scaled(rgb(0xe8e2d6), shade));
            p.fillRect(QRectF(0, y, width, l.height), g);
        }
        y += l.height;
    }
    p.restore();
}

// Fondant with chocolate lines combed across, alternately each way, into the classic chevrons.
void featheredIcing(QPainter& p, const QTransform& top, double length, double depth, Rng& rng) {
    p.save();
    p.setTransform(top, true);
    QPainterPath shape;
    // The icing overhangs the top by 2 units on every side, covering the seams with the faces
    // below.
    shape.addRoundedRect(QRectF(-2, -2, length + 4, depth + 4), 6, 6);
    QLinearGradient g(0, 0, length, depth);
    g.setColorAt(0, rgb(0xfffefb));
    g.setColorAt(1, rgb(0xece6dc));
    p.fillPath(shape, g);
    p.setClipPath(shape, Qt::IntersectClip);
    const int lines = 6;
    const int combs = 9;
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= lines; ++i) {
        // Dividing by lines + 1 leaves a full gap before the first line and after the last: about
        // 19.6 units for a depth of 137.
        const double v = depth * i / (lines + 1.0);
        QPainterPath line;
        for (double u = -10; u <= length + 10; u += 2) {
            double d = 0;
            for (int k = 0; k < combs; ++k) {
                const double uk = length * (k + 0.5) / combs;
                // Each comb pulls within 0.9 of the comb spacing, so it has faded to nothing at
                // its neighbours and every peak keeps its full height. Halfway between two combs
                // the opposite pulls are equal and cancel.
                const double bump = std::max(0.0, 1.0 - std::abs(u - uk) / (length / combs * 0.9));
                // The peak is three quarters of the line gap, about 14.7 units. The shift depends
                // on u alone, so all lines bend together and cannot cross.
                d += (k % 2 ? 1 : -1) * depth / (lines + 1.0) * 0.75 * bump * bump;
            }
            const QPointF pt(u, v + d);
            // True only for the first point, at -10; the next is at -8. Starting and ending
            // outside the icing hides the round caps behind the clip.
            if (u < -9) {
                line.moveTo(pt);
            } else {
                line.lineTo(pt);
            }
        }
        p.setPen(QPen(rgb(0x4a2a18), 4.2 + rng.uni(-0.4, 0.4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(line);
        p.setPen(QPen(QColor(140, 90, 60, 120), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(line.translated(-0.6, -1.2));
    }
    p.restore();
}

// Draws a dark body, then covers it with overlapping drupelets. Pen and brush are not restored, so
// the caller must set its own afterwards.
void raspberry(QPainter& p, QPointF c, double r, Rng& rng) {
    softShadow(p, ellipsePath(c + QPointF(0, r * 0.3), r, r * 0.8), r * 0.3, 170, {6, 8});
    QRadialGradient base(c + QPointF(-r * 0.3, -r * 0.3), r * 1.2);
    base.setColorAt(0, rgb(0xb3122e));
    base.setColorAt(1, rgb(0x5a0616));
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    p.drawEllipse(c, r, r * 0.92);
    const double d = r * 0.34;
    std::vector<QPointF> cells;
    for (double y = -r; y <= r; y += d * 0.86) {
        // Odd rows move half a cell sideways for a honeycomb packing. Rounding recovers the row
        // number from the accumulated y, where plain truncation could slip to the row before.
        const double shift = (int(std::lround((y + r) / (d * 0.86))) % 2) * d * 0.5;
        for (double x = -r + shift; x <= r; x += d) {
            // Tested on a round grid, before y is squashed by 0.92 to match the body; centres stay
            // within about 0.91 r.
            if (x * x + y * y <= r * r * 0.82) {
                cells.push_back(c + QPointF(x + rng.uni(-1, 1), y * 0.92 + rng.uni(-1, 1)));
            }
        }
    }
    for (const QPointF& cell : cells) {
        // Distance from the centre as a fraction of r, used to darken the drupelets towards the
        // rim and make the berry look round.
        const double dist = std::hypot(cell.x() - c.x(), cell.y() - c.y()) / r;
        QRadialGradient g(cell + QPointF(-d * 0.18, -d * 0.2), d * 0.6);
        g.setColorAt(0, scaled(rgb(0xf0445a), 1.0 - dist * 0.3));
        g.setColorAt(0.6, scaled(rgb(0xc01533), 1.0 - dist * 0.35));
        g.setColorAt(1, scaled(rgb(0x7a0a20), 1.0 - dist * 0.3));
        p.setBrush(g);
        // Slightly wider than the cell spacing (1.12 d against d), so neighbours in a row overlap.
        p.drawEllipse(cell, d * 0.56, d * 0.52);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(cell + QPointF(-d * 0.18, -d * 0.2), d * 0.1, d * 0.08);
    }
}

}  // namespace

void paintMilleFeuille(QPainter& p) {
    // One generator with a fixed seed serves the whole picture, so adding or removing a draw
    // changes the random details painted after it.
    Rng rng(37);
    linenCloth(p, rng, rgb(0x1f2b40));
    lighting(p, 160);
    plate(p, {1200, 780}, 420, 228, rgb(0xf4f3ef));
    // A dusting of icing sugar on the plate.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 160; ++i) {
        // The square root spreads the grains evenly over the area of a ring, from about 0.55 of
        // the full radius outwards, instead of crowding them inwards.
        const double ang = rng.uni(0, 2 * kPi), r = std::sqrt(rng.uni(0.3, 1.0));
        p.setBrush(QColor(255, 255, 255, rng.between(120, 230)));
        p.drawEllipse(QPointF(1200 + std::cos(ang) * 300 * r, 790 + std::sin(ang) * 160 * r), 1.6, 1.4);
    }

    // The slice as a box: front face, right end and top, with depth going back to the upper right.
    const QPointF a(950, 880);
    const QPointF b(1345, 905);
    const QPointF depth(105, -88);
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    const double depthLength = std::hypot(depth.x(), depth.y());
    const std::vector<Layer> layers = {{9, 2}, {30, 0}, {48, 1}, {32, 0}, {48, 1}, {40, 0}};
    double height = 0;
    for (const Layer& l : layers) {
        height += l.height;
    }
    const QPointF up(0, -height);
    // Outline of the whole box as seen: six corners, leaving out the hidden one at a + depth. Both
    // shadows are cast from it before the faces cover its inside.
    QPainterPath solid;
    solid.moveTo(a);
    solid.lineTo(b);
    solid.lineTo(b + depth);
    solid.lineTo(b + depth + up);
    solid.lineTo(a + depth + up);
    solid.lineTo(a + up);
    solid.closeSubpath();
    softShadow(p, solid, 22, 150, {30, 18});
    softShadow(p, solid, 6, 170, {8, 6});
    // The end face goes first, at shade 0.8, so that the front's cream bulge overlaps it at the
    // shared edge.
    layerFace(p, faceTransform(b + up, depth, depthLength), depthLength, layers, 0.8, rng);
    layerFace(p, faceTransform(a + up, b - a, length), length, layers, 1.0, rng);
    QTransform top = QTransform::fromTranslate(0, 0);
    // Here y runs from the back edge to the front: the origin is the back left corner (1055, 585),
    // and y = 137 arrives at a + up, (950, 673).
    top = QTransform((b - a).x() / length, (b - a).y() / length, -depth.x() / depthLength,
                     -depth.y() / depthLength, (a + up + depth).x(), (a + up + depth).y());
    featheredIcing(p, top, length, depthLength, rng);
    // The front edge of the icing catches the light.
    p.setPen(QPen(QColor(255, 255, 255, 220), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a + up + QPointF(2, 1), b + up + QPointF(-2, 1));
    // Berries go from back to front by their y, so nearer ones and their shadows fall over those
    // behind.
    raspberry(p, {1440, 760}, 34, rng);
    raspberry(p, {1500, 812}, 32, rng);
    raspberry(p, {1405, 836}, 30, rng);
    // The leaves come last because they spring from beside and over the rearmost berry.
    leaf(p, {{1470, 740}, {1500, 700}, {1540, 690}, {1575, 690}}, 22, rgb(0x3f8f3a));
    leaf(p, {{1465, 745}, {1470, 700}, {1450, 670}, {1420, 655}}, 18, rgb(0x4a9a40));
}

}  // namespace pictures
