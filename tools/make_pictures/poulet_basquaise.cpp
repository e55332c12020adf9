// Poulet basquaise: chicken in peppers and tomato, in a cast-iron casserole on a dark wooden table.

#include "pictures.h"

#include "common.h"
#include "food.h"
#include "tableware.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <functional>

namespace pictures {
namespace {

// Paints the casserole from back to front: table and light, then castIronPot, which draws handles,
// wall and dark interior, calls back for the contents under a clip, and finishes with the rim. The
// callback in paintPouletBasquaise layers sauce, pulp, oil, pepper strips, chicken, more strips
// and parsley. drumstickShape gives the meat outline around the thick end, with the shank along
// positive x, scaled, turned and then moved into place. One seeded Rng feeds the scattered parts,
// so the number and order of draws shape what follows.
QPainterPath drumstickShape(QPointF meat, double angle, double size) {
    QTransform t;
    t.translate(meat.x(), meat.y());
    t.rotate(angle);
    t.scale(size, size);
    QPainterPath s;
    s.moveTo(-70, 0);
    s.cubicTo(-70, -62, 20, -66, 60, -30);
    s.cubicTo(90, -14, 120, -12, 150, -14);
    s.lineTo(150, 14);
    s.cubicTo(120, 12, 90, 14, 60, 30);
    s.cubicTo(20, 66, -70, 62, -70, 0);
    return t.map(s);
}

void drumstick(QPainter& p, QPointF meat, double angle, double size, Rng& rng) {
    const QPainterPath shape = drumstickShape(meat, angle, size);
    // Has to repeat the three steps of drumstickShape in the same order, or the bone no longer
    // meets the end of the shank.
    QTransform t;
    t.translate(meat.x(), meat.y());
    t.rotate(angle);
    t.scale(size, size);
    QPainterPath bone;
    bone.addEllipse(QPointF(160, -10), 16, 14);
    bone.addEllipse(QPointF(160, 10), 16, 14);
    bone.addRect(QRectF(136, -12, 20, 24));
    const QPainterPath boneShape = t.map(bone).simplified();
    softShadow(p, shape.united(boneShape), 10, 190, {10, 14});
    // Bone before meat: it begins at x = 136 while the shank ends at 150, and the meat covers the
    // overlap.
    roundedFood(p, boneShape, rgb(0xfbf3e4), rgb(0xe6d6bb), rgb(0xa8916e), 120);
    roundedFood(p, shape, rgb(0xeea750), rgb(0xc66e24), rgb(0x7a330e), 90);
    chickenSkin(p, shape, rng);
}

void thigh(QPainter& p, QPointF c, double rx, double ry, double angle, Rng& rng) {
    const QPainterPath shape = blob(c, rx, ry, angle, 0.12, rng, 8);
    softShadow(p, shape, 10, 190, {10, 14});
    roundedFood(p, shape, rgb(0xf0aa52), rgb(0xc87026), rgb(0x7a330e), 90);
    chickenSkin(p, shape, rng);
    glossSpot(p, c + QPointF(-rx * 0.3, -ry * 0.35), rx * 0.2, ry * 0.06, angle - 10, 120);
}

// The callback runs between save and restore, so pen and brush changes stay inside it. It must not
// replace the clip, only narrow it, or the contents spill over the rim.
void castIronPot(QPainter& p, QPointF c, double rx, double ry, double height,
                 const std::function<void(const QPainterPath&)>& inside) {
    softShadow(p, ellipsePath(c + QPointF(30, height * 0.72), rx * 1.08, ry * 1.05 + height * 0.2), 44, 220);
    const QColor iron = rgb(0x2b2b2f);
    // Side handles: loops cast with the pot, level with the rim.
    for (double side : {-1.0, 1.0}) {
        QPainterPath loop;
        // The loop reaches 30 px inside the pot's side and 80 px beyond it. The wall is painted
        // later and hides the inner part, which makes the handle look attached.
        loop.addRoundedRect(QRectF(side > 0 ? c.x() + rx - 30 : c.x() - rx - 80, c.y() + 6, 110, 64), 30, 30);
        QPainterPath hole;
        hole.addRoundedRect(QRectF(side > 0 ? c.x() + rx + 6 : c.x() - rx - 54, c.y() + 22, 48, 30), 14, 14);
        const QPainterPath handle = loop.subtracted(hole);
        softShadow(p, handle, 10, 190, {12, 16});
        QLinearGradient hg(0, c.y() + 6, 0, c.y() + 70);
        hg.setColorAt(0, rgb(0x6a6a72));
        hg.setColorAt(0.3, iron);
        hg.setColorAt(1, rgb(0x121214));
        p.fillPath(handle, hg);
    }
    // Runs down the left side, along the near half of the base, up the right side and back along
    // the near half of the rim. A positive sweep from 180 and a negative one from 0 both pass
    // through the bottom of their ellipse. With height 205 and ry 196 the base reaches 205 + 0.65
    // * 196 = 332 px below the rim's centre.
    QPainterPath wall(QPointF(c.x() - rx, c.y()));
    wall.lineTo(c.x() - rx * 0.985, c.y() + height - ry * 0.35);
    wall.arcTo(QRectF(c.x() - rx * 0.985, c.y() + height - ry * 1.35, 2 * rx * 0.985, 2 * ry), 180, 180);
    wall.lineTo(c.x() + rx, c.y());
    wall.arcTo(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), 0, -180);
    wall.closeSubpath();
    QLinearGradient wg(c.x() - rx, 0, c.x() + rx, 0);
    wg.setColorAt(0.0, rgb(0x1c1c1f));
    wg.setColorAt(0.14, rgb(0x55555c));
    wg.setColorAt(0.3, rgb(0x2c2c30));
    wg.setColorAt(0.8, rgb(0x18181a));
    wg.setColorAt(1.0, rgb(0x0e0e10));
    p.fillPath(wall, wg);
    p.save();
    p.setClipPath(wall);
    QPainterPath streak;
    streak.addRoundedRect(QRectF(c.x() - rx * 0.76, c.y() + 20, rx * 0.07, height * 0.8), 10, 10);
    blurredFill(p, streak, QColor(200, 205, 215, 70), 10);
    p.restore();

    const QRectF rim(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
    // Inset 18 px at the sides and 11 px in depth, which sets the thickness of the rim. The same
    // path clips the contents and is cut from the ring, so the two fit edge to edge.
    const QPainterPath inner = ellipsePath(c + QPointF(0, 2), rx - 18, ry - 11);
    QLinearGradient ig(0, c.y() - ry, 0, c.y() + ry);
    ig.setColorAt(0, rgb(0x36363b));
    ig.setColorAt(0.5, rgb(0x1e1e21));
    ig.setColorAt(1, rgb(0x141416));
    p.setPen(Qt::NoPen);
    p.setBrush(ig);
    p.drawEllipse(rim);
    p.save();
    p.setClipPath(inner);
    inside(inner);
    p.restore();
    // The rim catches the light along its far side and its near left.
    QConicalGradient rg(c, 150);
    // The first and last stops carry the same colour; otherwise a seam would show where the
    // conical gradient closes.
    rg.setColorAt(0.0, rgb(0x9a9aa4));
    rg.setColorAt(0.2, rgb(0x55555c));
    rg.setColorAt(0.45, rgb(0x222226));
    rg.setColorAt(0.75, rgb(0x3a3a40));
    rg.setColorAt(1.0, rgb(0x9a9aa4));
    QPainterPath ring = ellipsePath(c, rx, ry).subtracted(inner);
    // Painted after the contents so that it covers their clipped edge.
    p.fillPath(ring, rg);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 160), 3));
    p.drawPath(inner);
    p.setPen(QPen(QColor(220, 220, 230, 90), 2));
    p.drawEllipse(rim.adjusted(1, 1, -1, -1));
}

}  // namespace

void paintPouletBasquaise(QPainter& p) {
    Rng rng(53);
    woodTable(p, rng, rgb(0x4a2a1c), 210);
    lighting(p);

    const QPointF c(1195, 690);
    const double rx = 360, ry = 196;
    castIronPot(p, c, rx, ry, 205, [&](const QPainterPath& opening) {
        const QPointF s = c + QPointF(0, 16);
        // The sauce lies 14 px lower than the opening. Its far edge stops 17 px short, leaving the
        // dark inner wall in view, and its near edge runs past the opening and is clipped.
        const QPainterPath sauce = ellipsePath(s, rx - 20, ry - 14);
        QRadialGradient g(s + QPointF(-rx * 0.25, -ry * 0.2), rx);
        g.setColorAt(0, rgb(0xe4582c));
        g.setColorAt(0.6, rgb(0xc2381a));
        g.setColorAt(1, rgb(0x7e1c0c));
        p.fillPath(sauce, g);
        // Tomato pulp and oil on the sauce.
        for (int i = 0; i < 40; ++i) {
            // The points fill a rectangle, not an ellipse, so some fall outside the pot near its
            // corners; the clip removes them.
            const QPointF at = s + QPointF(rng.uni(-0.85, 0.85) * rx, rng.uni(-0.8, 0.8) * ry);
            blurredFill(p, ellipsePath(at, rng.uni(10, 30), rng.uni(6, 16)),
                        rng.chance(0.5) ? QColor(240, 110, 60, 90) : QColor(140, 25, 10, 90), 6);
        }
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 40; ++i) {
            const QPointF at = s + QPointF(rng.uni(-0.85, 0.85) * rx, rng.uni(-0.8, 0.8) * ry);
            const double r = rng.uni(4, 11);
            p.setBrush(QColor(255, 150, 40, 90));
            p.drawEllipse(at, r, r * 0.7);
            p.setBrush(QColor(255, 240, 200, 170));
            p.drawEllipse(at + QPointF(-r * 0.3, -r * 0.25), r * 0.3, r * 0.2);
        }
        const QColor red = rgb(0xd4241a), green = rgb(0x3f8f26), yellow = rgb(0xf0b020),
                     onion = rgb(0xf6ead2, 150);
        auto strips = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const double k = rng.uni();
                // The thresholds give shares of 42% red, 36% green, 12% yellow and 10% onion, or
                // roughly 14, 12, 4 and 3 of the first 34 strips.
                const QColor col = k < 0.42 ? red : k < 0.78 ? green : k < 0.9 ? yellow : onion;
                const QPointF at = s + QPointF(rng.uni(-0.82, 0.82) * rx, rng.uni(-0.78, 0.8) * ry);
                // Onion has a fixed thickness and skips that draw, so changing the shares also
                // shifts the random values of later strips.
                pepperStrip(p, at, rng.uni(0, 180), rng.uni(70, 130), col == onion ? 6 : rng.uni(9, 13), col,
                            rng);
            }
        };
        strips(34);
        // Chicken pieces, each sitting in the sauce: sauce and peppers run over its lower edge.
        auto sauceOver = [&](QPointF at, double w) {
            const QPainterPath pool = blob(at, w, w * 0.32, rng.uni(-10, 10), 0.25, rng, 7);
            QLinearGradient sg(at + QPointF(0, -w * 0.3), at + QPointF(0, w * 0.3));
            sg.setColorAt(0, rgb(0xdc4a24));
            sg.setColorAt(1, rgb(0xa82a12));
            // The shadow is cast upwards, onto the meat behind the pool, so the sauce seems to lap
            // over it.
            softShadow(p, pool, 4, 90, {0, -3});
            p.fillPath(pool, sg);
            glossSpot(p, at + QPointF(-w * 0.3, -w * 0.08), w * 0.2, 3, -5, 170);
        };
        // Each piece is followed by its own pool, 45 to 60 px lower, before the next piece goes
        // down. A nearer piece can then cover the sauce of one behind it, which drawing the pools
        // together at the end would prevent.
        drumstick(p, c + QPointF(-190, -40), 200, 0.95, rng);
        sauceOver(c + QPointF(-200, 5), 70);
        thigh(p, c + QPointF(-40, -70), 92, 66, -12, rng);
        sauceOver(c + QPointF(-30, -12), 80);
        thigh(p, c + QPointF(150, -30), 96, 70, 18, rng);
        sauceOver(c + QPointF(170, 30), 78);
        drumstick(p, c + QPointF(40, 70), -20, 1.0, rng);
        sauceOver(c + QPointF(20, 125), 80);
        thigh(p, c + QPointF(-200, 80), 82, 60, 25, rng);
        sauceOver(c + QPointF(-190, 135), 70);
        // A second, smaller helping lies over the chicken, where the first 34 strips lie beneath
        // it.
        strips(14);
        // Chopped parsley over everything.
        for (int i = 0; i < 110; ++i) {
            const QPointF at = s + QPointF(rng.uni(-0.8, 0.8) * rx, rng.uni(-0.75, 0.8) * ry);
            const QPainterPath bit = blob(at, rng.uni(4, 9), rng.uni(3, 6), rng.uni(0, 180), 0.3, rng, 5);
            p.fillPath(bit, rng.chance(0.5) ? rgb(0x2f7d22) : rgb(0x58a83a));
        }
        leaf(p, {s + QPointF(150, 90), s + QPointF(190, 60), s + QPointF(240, 70), s + QPointF(280, 50)}, 22,
             rgb(0x5b7f34));
        // Comes after the food so that the shade of the rim falls on everything near the edge, not
        // just on the sauce.
        innerShadow(p, opening, QColor(0, 0, 0, 200), 22, {0, 18});
        glossSpot(p, s + QPointF(-rx * 0.5, ry * 0.3), 50, 8, -12, 140);
    });
}

}  // namespace pictures
