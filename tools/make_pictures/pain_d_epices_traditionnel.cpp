// Pain d'épices: the loaf cut open, slices, star anise, cinnamon and honey, on a board over plum linen.

#include "pictures.h"

#include "common.h"
#include "tableware.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pictures {
namespace {

// Builds the gingerbread scene from vector shapes, back to front, so that a later shape covers an
// earlier one. paintPainDEpices lays cloth, light and board, then calls a helper for each object;
// the helpers build an outline, lay a shadow, fill, and add detail on top. Loaf and slices fill a
// crust shape, then a smaller crumb shape that goes to crumbTexture. This scatters holes over the
// bounding box, its area times the density in number, and lets the clip cut those outside the
// shape. One seeded Rng runs through the calls, so an extra draw changes what is drawn after it.
void crumbTexture(QPainter& p, const QPainterPath& area, Rng& rng, double density) {
    p.save();
    p.setClipPath(area, Qt::IntersectClip);
    const QRectF box = area.boundingRect();
    p.setPen(Qt::NoPen);
    const int holes = int(box.width() * box.height() * density);
    for (int i = 0; i < holes; ++i) {
        const QPointF at(rng.uni(box.left(), box.right()), rng.uni(box.top(), box.bottom()));
        const double r = rng.uni(1.2, 3.6);
        p.setBrush(QColor(70, 30, 10, rng.between(90, 170)));
        p.drawEllipse(at, r, r * rng.uni(0.6, 1.0));
        p.setBrush(QColor(230, 160, 90, 70));
        p.drawEllipse(at + QPointF(r * 0.5, r * 0.6), r * 0.6, r * 0.4);
    }
    p.restore();
}

const QColor kCrumb = rgb(0xb06a2e);
const QColor kCrust = rgb(0x5a2810);

// The loaf as a box with a domed top; its right end is cut and shows the crumb.
void gingerbreadLoaf(QPainter& p, QPointF a, double length, double height, QPointF depth, double dome,
                     Rng& rng) {
    // The right end sits 3.5% of the length lower than the left, 13.65 px for a 390 px loaf, so
    // the front edge slopes slightly.
    const QPointF b = a + QPointF(length, length * 0.035);
    const QPointF up(0, -height);
    const QPointF domeUp(0, -dome);
    // Appends one cubic without adding its start, so the path must already stand at from. Both
    // control points are lifted by 1.25 dome, which puts the middle of the curve 0.75 * 1.25 =
    // 0.94 dome above the chord: about 32 px for a dome of 34.
    auto domeArc = [&](QPainterPath& path, QPointF from, QPointF to) {
        path.cubicTo(from + (to - from) * 0.1 + domeUp * 1.25, from + (to - from) * 0.9 + domeUp * 1.25, to);
    };
    // Front and cut end in one silhouette, without the domed top. The wide shadow needs the top
    // joined in; the second, tighter one takes this outline alone.
    QPainterPath outline(a);
    outline.lineTo(b);
    outline.lineTo(b + depth);
    outline.lineTo(b + depth + up);
    domeArc(outline, b + depth + up, b + up);
    outline.lineTo(a + up);
    outline.closeSubpath();
    // Sweeps the dome along the length: over the left end, along the far edge, back over the right
    // end. The cut end further down uses the same arc, so the two meet without a gap.
    QPainterPath top(a + up);
    domeArc(top, a + up, a + up + depth);
    top.lineTo(b + up + depth);
    domeArc(top, b + up + depth, b + up);
    top.closeSubpath();
    softShadow(p, outline.united(top), 24, 190, {26, 20});
    softShadow(p, outline, 6, 170, {6, 5});

    QPainterPath front(a);
    front.lineTo(b);
    front.lineTo(b + up);
    front.lineTo(a + up);
    front.closeSubpath();
    QLinearGradient fg(a + up, a);
    fg.setColorAt(0, rgb(0x7a3a17));
    fg.setColorAt(0.5, rgb(0x6a3013));
    fg.setColorAt(1, rgb(0x4a200b));
    p.fillPath(front, fg);
    // A low density leaves the crust nearly closed: a box of 390 by 148.65 px at 0.0003 gives 17
    // holes.
    crumbTexture(p, front, rng, 0.0003);
    QPainterPath glaze;
    glaze.addRect(QRectF(a.x() + 20, a.y() - height + 14, length - 60, height * 0.16));
    blurredFill(p, glaze, QColor(255, 200, 150, 60), 12);

    QLinearGradient tg(a + up + depth * 0.5 + domeUp, a + up);
    tg.setColorAt(0, rgb(0x8a4418));
    tg.setColorAt(0.6, rgb(0x6b3012));
    tg.setColorAt(1, rgb(0x52230c));
    p.fillPath(top, tg);
    p.save();
    // Keeps shine and cracks on the top. A crack can start at 0.9 of the 390 px length and run up
    // to 80 px on, past the right end, where the clip cuts it.
    p.setClipPath(top);
    // The glossy crust: a broad soft shine along the ridge and a few cracks of the dome.
    QPainterPath ridge(a + up + depth * 0.45 + domeUp * 0.95);
    ridge.lineTo(b + up + depth * 0.45 + domeUp * 0.95);
    QPainterPathStroker stroker;
    stroker.setWidth(22);
    blurredFill(p, stroker.createStroke(ridge.translated(-4, 6)), QColor(255, 210, 160, 80), 12);
    stroker.setWidth(6);
    blurredFill(p, stroker.createStroke(ridge.translated(-6, 4)), QColor(255, 235, 210, 120), 4);
    for (int i = 0; i < 5; ++i) {
        const double t = rng.uni(0.1, 0.9);
        const QPointF at = a + up + (b - a) * t + depth * rng.uni(0.3, 0.6) + domeUp * 0.9;
        QPainterPath crack(at);
        crack.cubicTo(at + QPointF(20, rng.uni(-8, 8)), at + QPointF(40, rng.uni(-8, 8)),
                      at + QPointF(rng.uni(50, 80), rng.uni(-6, 6)));
        p.setPen(QPen(QColor(40, 15, 4, 150), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(crack);
        p.setPen(QPen(QColor(190, 110, 60, 90), 1.2, Qt::SolidLine, Qt::RoundCap));
        // The same line in a paler tone, 2 px lower, reads as the lit lip of the split.
        p.drawPath(crack.translated(0, 2));
    }
    p.restore();

    QPainterPath end(b);
    end.lineTo(b + depth);
    end.lineTo(b + depth + up);
    domeArc(end, b + depth + up, b + up);
    end.closeSubpath();
    p.fillPath(end, kCrust);
    const QPointF mid = b + up * 0.5 + depth * 0.5;
    // QTransform calls act on a point in reverse order: mid moves to the origin, the face shrinks
    // to 0.9, then mid moves back. The crust left showing is a tenth of the distance from mid,
    // here 6.75 px at the bottom edge and nearly 10 px under the dome.
    const QPainterPath crumb =
        QTransform().translate(mid.x(), mid.y()).scale(0.9, 0.9).translate(-mid.x(), -mid.y()).map(end);
    QLinearGradient cg(b + up, b + depth);
    cg.setColorAt(0, scaled(kCrumb, 1.08));
    cg.setColorAt(1, scaled(kCrumb, 0.82));
    p.fillPath(crumb, cg);
    crumbTexture(p, crumb, rng, 0.006);
}

// A slice lying flat: the crumb face up with its crust all round, domed on one side.
void gingerbreadSlice(QPainter& p, QPointF centre, double angle, double w, double h, double dome, Rng& rng) {
    // Laid out about the origin with the dome towards negative y, as onTable expects a shape in
    // its own coordinates.
    QPainterPath flat(QPointF(-w / 2, h / 2));
    flat.lineTo(w / 2, h / 2);
    flat.lineTo(w / 2, -h / 2);
    flat.cubicTo(w * 0.45, -h / 2 - dome * 1.25, -w * 0.45, -h / 2 - dome * 1.25, -w / 2, -h / 2);
    flat.closeSubpath();
    const QTransform place = onTable(centre, angle, 0.6);
    const QPainterPath face = place.map(flat);
    QPainterPath body = face;
    // Joins copies of the face shifted 2 to 16 px down into one silhouette. Shifting the mapped
    // face, not the flat one, keeps the thickness vertical on screen whatever the angle.
    for (double dy = 2; dy <= 16; dy += 2) {
        body = body.united(face.translated(0, dy));
    }
    softShadow(p, body, 14, 170, {14, 16});
    p.fillPath(body, scaled(kCrust, 0.9));
    // The shift acts before the scale, so the crumb moves 1.72 px towards the base. With h = 150
    // and dome = 30 the crust is about 9 px wide at the base and 16 px at the dome, before the
    // squash.
    const QPainterPath crumb = place.map(QTransform().scale(0.9, 0.86).translate(0, 2).map(flat));
    // Must follow the body fill: the darker body then stays visible as the edge below the face.
    p.fillPath(face, kCrust);
    QLinearGradient cg(face.boundingRect().topLeft(), face.boundingRect().bottomRight());
    cg.setColorAt(0, scaled(kCrumb, 1.12));
    cg.setColorAt(1, scaled(kCrumb, 0.9));
    p.fillPath(crumb, cg);
    crumbTexture(p, crumb, rng, 0.006);
}

// Collects the eight pods first and paints them in a second loop, because the shadow is cast by
// their union and has to lie under the whole star. A shadow per pod would darken neighbours
// already painted.
void starAnise(QPainter& p, QPointF c, double r, double angle, Rng& rng) {
    QTransform place = onTable(c, angle, 0.75);
    QPainterPath all;
    std::vector<QPainterPath> pods;
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        const QPointF dir(std::cos(a), std::sin(a));
        const double len = r * rng.uni(0.9, 1.05);
        const Curve spine{dir * r * 0.12, dir * len * 0.4, dir * len * 0.75, dir * len};
        QPainterPath pod = place.map(band(
            spine,
            [r](double t) {
                // The width swells from the hub and closes at the tip: for r = 42 it is about 3.7
                // at t = 0, 8.9 near t = 0.46 and 0.5 at t = 1. The min stops rounding from
                // pushing the argument past 1, where the sine turns negative and pow with 0.7
                // yields NaN.
                return r * 0.2 * std::pow(std::sin(kPi * std::min(1.0, t * 0.92 + 0.08)), 0.7) + 0.5;
            },
            24));
        pods.push_back(pod);
        all = all.united(pod);
    }
    softShadow(p, all, 6, 180, {6, 8});
    for (size_t i = 0; i < pods.size(); ++i) {
        const QRectF box = pods[i].boundingRect();
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, rgb(0x9a4a22));
        g.setColorAt(1, rgb(0x4e1f0b));
        p.fillPath(pods[i], g);
        p.setPen(QPen(QColor(40, 14, 4, 160), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(pods[i]);
        const double a = double(i) * kPi / 4;
        // Uses the angle of pod i again, so the seed lands on that pod. Its centre goes through
        // place, while the ellipse is drawn in screen coordinates and so needs its own flattened
        // radii.
        const QPointF seed = place.map(QPointF(std::cos(a), std::sin(a)) * r * 0.55);
        QRadialGradient sg(seed + QPointF(-2, -2), r * 0.12);
        sg.setColorAt(0, rgb(0xe0a060));
        sg.setColorAt(1, rgb(0x8a4b1c));
        p.setPen(Qt::NoPen);
        p.setBrush(sg);
        p.drawEllipse(seed, r * 0.1, r * 0.07);
    }
    // The hub hides the inner ends of the pods, which start 0.12 r from the centre. It has no
    // outline because the loop leaves Qt::NoPen set.
    p.setBrush(rgb(0x3a1606));
    p.drawEllipse(c, r * 0.12, r * 0.09);
}

// Moves the origin to from and turns the x axis towards to, so the stick can be drawn level from 0
// to len. From (905, 905) to (1155, 880) that is a length of 251 px at -5.7 degrees.
void cinnamonStick(QPainter& p, QPointF from, QPointF to, double radius) {
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    const double angle = std::atan2(d.y(), d.x()) * 180 / kPi;
    p.save();
    p.translate(from);
    p.rotate(angle);
    QPainterPath body;
    body.addRoundedRect(QRectF(0, -radius, len, 2 * radius), radius * 0.4, radius * 0.4);
    softShadow(p, body, 8, 180, {8, 10});
    QLinearGradient g(0, -radius, 0, radius);
    g.setColorAt(0, rgb(0xc07a42));
    g.setColorAt(0.35, rgb(0xa45e2c));
    g.setColorAt(1, rgb(0x5e2d10));
    p.fillPath(body, g);
    p.setPen(QPen(QColor(70, 30, 10, 110), 1.4));
    for (double y : {-radius * 0.5, radius * 0.1, radius * 0.6}) {
        p.drawLine(QPointF(radius * 0.5, y), QPointF(len - radius * 0.5, y + 1));
    }
    // The rolled bark shows at the cut end.
    const QPointF end(len, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x8a4a20));
    p.drawEllipse(end, radius * 0.45, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgb(0x4e230c), 2.2));
    QPainterPath scroll;
    for (int i = 0; i <= 40; ++i) {
        // The spiral makes 1.6 turns while its relative radius grows from 0.2 to 0.95, so it stays
        // inside the cut face, which has the same 0.45 flattening.
        const double t = i / 40.0, a = t * 2 * kPi * 1.6, rr = 0.2 + 0.75 * t;
        const QPointF pt = end + QPointF(std::cos(a) * radius * 0.45 * rr, std::sin(a) * radius * rr);
        if (i == 0) {
            scroll.moveTo(pt);
        } else {
            scroll.lineTo(pt);
        }
    }
    p.drawPath(scroll);
    p.restore();
}

void honeyDipper(QPainter& p, QPointF head, QPointF handleEnd) {
    const QPointF d = handleEnd - head;
    const double len = std::hypot(d.x(), d.y());
    p.save();
    p.translate(head);
    p.rotate(std::atan2(d.y(), d.x()) * 180 / kPi);
    QPainterPath handle;
    // Starts 10 px inside the knob, which reaches x = 40 and is filled later, so the joint is
    // hidden. The distance from head to handleEnd must exceed 30 or the handle has no width.
    handle.addRoundedRect(QRectF(30, -8, len - 30, 16), 8, 8);
    QPainterPath knob;
    knob.addRoundedRect(QRectF(-40, -26, 80, 52), 22, 22);
    softShadow(p, handle.united(knob), 8, 170, {8, 12});
    QLinearGradient wood(0, -26, 0, 26);
    wood.setColorAt(0, rgb(0xe2b57a));
    wood.setColorAt(0.4, rgb(0xc58d4f));
    wood.setColorAt(1, rgb(0x7c4a22));
    p.fillPath(handle, wood);
    p.fillPath(knob, wood);
    p.setPen(QPen(rgb(0x6a3a18), 3));
    for (double x : {-24.0, -8.0, 8.0, 24.0}) {
        p.drawLine(QPointF(x, -24), QPointF(x, 24));
    }
    // Honey clinging to the grooves and running off.
    QPainterPath coat;
    coat.addRoundedRect(QRectF(-42, -6, 84, 34), 16, 16);
    QPainterPath drip;
    drip.moveTo(-8, 20);
    drip.cubicTo(-6, 40, 6, 40, 8, 20);
    // Coat and drip are joined because the honey is translucent: filled separately, their overlap
    // would come out denser.
    coat = coat.united(drip);
    QLinearGradient hg(0, -6, 0, 40);
    hg.setColorAt(0, QColor(255, 200, 80, 220));
    hg.setColorAt(1, QColor(190, 100, 10, 235));
    p.fillPath(coat, hg);
    p.setPen(QPen(QColor(255, 250, 220, 200), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-30, 2), QPointF(24, 2));
    p.restore();
}

}  // namespace

void paintPainDEpices(QPainter& p) {
    Rng rng(41);
    linenCloth(p, rng, rgb(0x3b1c24));
    lighting(p, 170);

    const QTransform place = onTable({1185, 760}, -3, 0.56);
    QPainterPath board;
    board.addRoundedRect(QRectF(-440, -360, 880, 700), 36, 36);
    woodBoard(p, place, board, 24, rgb(0xa9753f), rng);

    const QPointF honey(1470, 630);
    bowl(p, honey, 100, 44, 62, rgb(0x2e4a5e), rgb(0x2e4a5e), [&](const QPainterPath& opening) {
        // The honey's centre lies 8 px below the rim's. Its far edge ends 4.5 px short of the
        // opening, so a strip of the inner wall shows there, while the sides and near edge overrun
        // and are clipped.
        const QPointF s = honey + QPointF(0, 8);
        QRadialGradient g(s + QPointF(-30, -10), 110);
        g.setColorAt(0, rgb(0xffc85a));
        g.setColorAt(0.6, rgb(0xe48f1c));
        g.setColorAt(1, rgb(0x9a5208));
        p.fillPath(ellipsePath(s, 95, 40), g);
        innerShadow(p, opening, QColor(80, 30, 0, 140), 8, {0, 6});
        glossSpot(p, s + QPointF(-40, -12), 26, 6, -6, 230);
    });
    // Comes after the bowl so that the handle crosses over the rim.
    honeyDipper(p, honey + QPointF(10, 0), honey + QPointF(170, -150));

    gingerbreadLoaf(p, {870, 790}, 390, 135, {105, -100}, 34, rng);
    gingerbreadSlice(p, {1330, 860}, -16, 150, 150, 30, rng);
    // Overlaps the first slice, with centres 110 px apart and widths of 150, and therefore lies on
    // top of it.
    gingerbreadSlice(p, {1440, 880}, 6, 150, 150, 30, rng);

    cinnamonStick(p, {905, 905}, {1155, 880}, 15);
    cinnamonStick(p, {925, 935}, {1175, 920}, 14);
    starAnise(p, {1225, 950}, 42, 10, rng);
    starAnise(p, {860, 965}, 34, 30, rng);
    starAnise(p, {1580, 760}, 36, -10, rng);
}

}  // namespace pictures
