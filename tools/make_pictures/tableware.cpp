/*
 * Draws the surfaces and vessels that the pictures share. The three table functions fill the frame
 * and build their material from many faint random strokes. bowl and plate draw a round vessel as
 * stacked ellipses, from shadow to rim, with bowl handing its opening to the caller for the
 * contents. onTable makes the transform from an object's flat coordinates to the tilted table, and
 * woodBoard uses such a transform to draw a board with thickness, grain and optional holes.
 * Randomness comes from the caller's Rng, so these functions advance its sequence for whatever is
 * drawn next.
 */
#include "tableware.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace pictures {

// Tables. Dark enough that white 11 pt text reads on them anywhere, with the light pooled on the dish.

struct Knot {
    // Centre in frame pixels, and a size that sets both the drawn knot and how far it pushes the
    // grain aside.
    double x, y, r;
};

// Lays planks downwards until the frame is full. plankHeight must be positive, since the loop
// advances by a fraction of it and would otherwise not end.
void woodTable(QPainter& p, Rng& rng, QColor base, double plankHeight) {
    p.fillRect(0, 0, kWidth, kHeight, base);
    // Starts above the frame, 42 to 126 px for planks of 210, so that the top plank looks cut off
    // instead of beginning exactly at the edge.
    double y = -rng.uni(0.2, 0.6) * plankHeight;
    while (y < kHeight) {
        const double h = plankHeight * rng.uni(0.86, 1.12);
        const QColor c = scaled(base, rng.uni(0.88, 1.12));
        QLinearGradient g(0, y, 0, y + h);
        g.setColorAt(0.0, scaled(c, 0.92));
        g.setColorAt(0.45, scaled(c, 1.05));
        g.setColorAt(1.0, scaled(c, 0.9));
        p.fillRect(QRectF(0, y, kWidth, h), g);

        std::vector<Knot> knots;
        for (int k = rng.between(0, 2); k > 0; --k) {
            knots.push_back({rng.uni(120, kWidth - 120), y + h * rng.uni(0.3, 0.7), rng.uni(14, 30)});
        }
        // About one grain line per 7 px: a plank of 210 gets 30. A plank under 7 px gets none, and
        // the division by lines below is then not reached.
        const int lines = int(h / 7);
        for (int i = 0; i < lines; ++i) {
            // Each line is placed at random within its own slot, which varies the spacing without
            // leaving wide gaps.
            const double gy = y + (i + rng.uni(0.1, 0.9)) * h / lines;
            // A slow, tall wave bends the whole line and a quicker, lower one roughens it.
            const double a1 = rng.uni(1.5, 6), f1 = rng.uni(0.0008, 0.0025), ph1 = rng.uni(0, 2 * kPi);
            const double a2 = rng.uni(0.5, 2.5), f2 = rng.uni(0.004, 0.01), ph2 = rng.uni(0, 2 * kPi);
            QPainterPath path;
            for (double x = -20; x <= kWidth + 20; x += 14) {
                double dy = a1 * std::sin(f1 * x + ph1) + a2 * std::sin(f2 * x + ph2);
                for (const Knot& k : knots) {
                    // Pushes the line away from the knot, upwards above its centre and downwards
                    // below it, fading along and across the grain. For r = 20 the push is 30 px
                    // beside the centre and about 11 px at a distance of 52 px.
                    const double d = gy - k.y;
                    const double along = std::exp(-std::pow((x - k.x) / (k.r * 3.2), 2));
                    dy += (d >= 0 ? 1 : -1) * k.r * 1.5 * along * std::exp(-std::pow(d / (k.r * 2.6), 2));
                }
                // True for the first point alone, as x starts at -20 and the next value is -6.
                if (x < -19) {
                    path.moveTo(x, gy + dy);
                } else {
                    path.lineTo(x, gy + dy);
                }
            }
            const bool dark = rng.chance(0.65);
            const QColor gc = dark ? scaled(c, rng.uni(0.55, 0.8)) : scaled(c, rng.uni(1.12, 1.3));
            p.setPen(QPen(withAlpha(gc, rng.between(35, dark ? 120 : 70)), rng.uni(1.0, dark ? 3.6 : 2.2)));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
        for (const Knot& k : knots) {
            QRadialGradient kg(QPointF(k.x, k.y), k.r * 1.8);
            kg.setColorAt(0, withAlpha(scaled(c, 0.45), 230));
            kg.setColorAt(0.5, withAlpha(scaled(c, 0.6), 140));
            kg.setColorAt(1, withAlpha(scaled(c, 0.7), 0));
            p.save();
            // Moving to the knot, scaling and moving back flattens the drawing about the knot's
            // own centre. The round gradient and the rings are squashed together and stay aligned.
            p.translate(k.x, k.y);
            p.scale(1.0, 0.42);
            p.translate(-k.x, -k.y);
            p.setPen(Qt::NoPen);
            p.setBrush(kg);
            p.drawEllipse(QPointF(k.x, k.y), k.r * 1.8, k.r * 1.8);
            for (int ring = 1; ring <= 3; ++ring) {
                p.setPen(QPen(withAlpha(scaled(c, 0.55), 90), 1.6));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QPointF(k.x, k.y), k.r * (0.5 + 0.45 * ring), k.r * (0.5 + 0.45 * ring));
            }
            p.restore();
        }
        // The joint between planks: a dark gap with a thin lit edge on the plank below.
        p.fillRect(QRectF(0, y + h - 3, kWidth, 4), withAlpha(scaled(base, 0.3), 220));
        p.fillRect(QRectF(0, y + h + 1, kWidth, 1.5), withAlpha(scaled(base, 1.4), 60));
        y += h;
    }
}

void slateTable(QPainter& p, Rng& rng, QColor base) {
    p.fillRect(0, 0, kWidth, kHeight, base);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        // Centres may lie up to 200 px outside the frame, so the edges are mottled like the
        // middle.
        const QPointF c(rng.uni(-200, kWidth + 200), rng.uni(-200, kHeight + 200));
        const double r = rng.uni(120, 420);
        const bool light = rng.chance(0.5);
        QRadialGradient g(c, r);
        const QColor tone = light ? scaled(base, 1.35) : scaled(base, 0.65);
        g.setColorAt(0, withAlpha(tone, rng.between(14, 30)));
        g.setColorAt(1, withAlpha(tone, 0));
        p.save();
        // Flattens patch and gradient alike about c, as for the knots in woodTable.
        p.translate(c);
        p.scale(1.0, rng.uni(0.3, 0.6));
        p.translate(-c);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        p.restore();
    }
    // The cleavage streaks of the stone, nearly level.
    for (int i = 0; i < 220; ++i) {
        const double x = rng.uni(-100, kWidth), y = rng.uni(0, kHeight), len = rng.uni(80, 700);
        const double tilt = rng.uni(-0.04, 0.04);
        const bool light = rng.chance(0.6);
        p.setPen(QPen(withAlpha(light ? scaled(base, 1.6) : scaled(base, 0.55), rng.between(10, 28)),
                      rng.uni(0.8, 2.4), Qt::SolidLine, Qt::RoundCap));
        QPainterPath s(QPointF(x, y));
        // The control point lies halfway along the straight line to the end, moved by at most 6
        // px, so the streak bows by 3 px or less. The end drops by twice len * tilt: 56 px at
        // most, for a length of 700 and a tilt of 0.04.
        s.quadTo(x + len / 2, y + len * tilt + rng.uni(-6, 6), x + len, y + len * tilt * 2);
        p.drawPath(s);
    }
}

void linenCloth(QPainter& p, Rng& rng, QColor base) {
    p.fillRect(0, 0, kWidth, kHeight, base);
    // Broad soft folds first, then the weave over them.
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(rng.uni(0, kWidth), rng.uni(0, kHeight));
        // Odd folds get a quarter turn, so three run roughly level and two roughly upright, and
        // they cross.
        p.rotate(rng.uni(-35, 35) + (i % 2 ? 90 : 0));
        const double w = rng.uni(120, 260);
        // Fades to nothing at both edges, with a dark and a light peak side by side in between,
        // which reads as a raised crease.
        QLinearGradient g(0, -w, 0, w);
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(0.4, QColor(0, 0, 0, 30));
        g.setColorAt(0.6, withAlpha(scaled(base, 1.6), 22));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        // The band extends 3000 px either way from a centre inside the frame, so its ends stay out
        // of sight as long as the frame's diagonal is shorter than that.
        p.fillRect(QRectF(-3000, -w, 6000, 2 * w), g);
        p.restore();
    }
    // The weave repeats every 6 px: upright threads 2 px wide here, level ones in the next loop,
    // offset by 3 px.
    for (int x = 0; x < kWidth; x += 6) {
        p.fillRect(QRectF(x, 0, 2, kHeight), QColor(0, 0, 0, 26));
    }
    for (int y = 0; y < kHeight; y += 6) {
        p.fillRect(QRectF(0, y + 3, kWidth, 2), withAlpha(scaled(base, 1.5), 16));
    }
    // Slubs: the uneven threads that make linen look like linen.
    for (int i = 0; i < 420; ++i) {
        // Snaps the slub to a level thread of the weave: y = 100 gives 16 * 6 + 3 = 99. Off that
        // grid it would lie between the threads.
        const double y = std::floor(rng.uni(0, kHeight) / 6) * 6 + 3;
        const double x = rng.uni(-100, kWidth);
        p.fillRect(QRectF(x, y, rng.uni(30, 260), 2),
                   withAlpha(scaled(base, rng.chance(0.5) ? 1.6 : 0.6), rng.between(18, 40)));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Shared tableware.

// A round bowl seen from above at an angle: rim ellipse centred on `c`, `depth` down to the foot. The
// caller paints what is inside, clipped to the opening it is given.
void bowl(QPainter& p, QPointF c, double rx, double ry, double depth, QColor glaze, QColor stripe,
          const std::function<void(const QPainterPath&)>& inside) {
    // Two shadows: a broad one shifted to the right for the bowl as a whole, and a small one under
    // the foot that seats it on the table.
    softShadow(p, ellipsePath(c + QPointF(20, depth * 0.62), rx * 1.0, ry * 1.15 + depth * 0.25), 40, 170);
    softShadow(p, ellipsePath(c + QPointF(0, depth * 0.92), rx * 0.55, ry * 0.35), 14, 200, {6, 6});

    // Two mirrored curves meet at the foot, depth below the centre, and the near half of the rim
    // closes the shape. The negative sweep from 0 passes through the bottom of the ellipse.
    QPainterPath wall(QPointF(c.x() - rx, c.y()));
    wall.cubicTo(c.x() - rx, c.y() + depth * 0.6, c.x() - rx * 0.6, c.y() + depth, c.x(), c.y() + depth);
    wall.cubicTo(c.x() + rx * 0.6, c.y() + depth, c.x() + rx, c.y() + depth * 0.6, c.x() + rx, c.y());
    wall.arcTo(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), 0, -180);
    wall.closeSubpath();
    QLinearGradient wg(c.x() - rx, 0, c.x() + rx, 0);
    wg.setColorAt(0.0, scaled(glaze, 0.86));
    wg.setColorAt(0.22, scaled(glaze, 1.04));
    wg.setColorAt(0.6, scaled(glaze, 0.86));
    wg.setColorAt(1.0, scaled(glaze, 0.62));
    p.fillPath(wall, wg);
    p.save();
    p.setClipPath(wall);
    // A stripe of colour under the rim, following its curve.
    QPainterPath stripePath;
    for (double dy : {depth * 0.16, depth * 0.24}) {
        QPainterPath arc;
        // Moves to the start of the arc first; without this the path would begin with a line from
        // the origin.
        arc.arcMoveTo(QRectF(c.x() - rx, c.y() - ry + dy, 2 * rx, 2 * ry), 180);
        arc.arcTo(QRectF(c.x() - rx, c.y() - ry + dy, 2 * rx, 2 * ry), 180, 180);
        if (stripePath.isEmpty()) {
            stripePath = arc;
        } else {
            // The second arc is added backwards so that the outline runs around the band. In the
            // same direction the joining lines would cross it. For a depth of 62 the stripe lies
            // between 9.9 and 14.9 px below the rim.
            stripePath.connectPath(arc.toReversed());
        }
    }
    stripePath.closeSubpath();
    QLinearGradient sg(c.x() - rx, 0, c.x() + rx, 0);
    sg.setColorAt(0.0, scaled(stripe, 0.9));
    sg.setColorAt(0.25, scaled(stripe, 1.1));
    sg.setColorAt(1.0, scaled(stripe, 0.6));
    p.fillPath(stripePath, sg);
    QLinearGradient shade(0, c.y(), 0, c.y() + depth);
    shade.setColorAt(0.0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.55, QColor(0, 0, 0, 10));
    shade.setColorAt(1.0, QColor(0, 0, 0, 80));
    p.fillPath(wall, shade);
    QPainterPath streak;
    streak.addRoundedRect(QRectF(c.x() - rx * 0.66, c.y() + depth * 0.2, rx * 0.1, depth * 0.55), 20, 20);
    blurredFill(p, streak, QColor(255, 255, 255, 120), 14);
    p.restore();

    const QRectF rim(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
    QLinearGradient ig(0, c.y() - ry, 0, c.y() + ry);
    ig.setColorAt(0.0, scaled(glaze, 0.8));
    ig.setColorAt(0.5, scaled(glaze, 0.92));
    ig.setColorAt(1.0, scaled(glaze, 1.0));
    p.setPen(Qt::NoPen);
    p.setBrush(ig);
    // An opaque ellipse over the upper part of the wall; what the contents leave uncovered remains
    // visible as the inner glaze.
    p.drawEllipse(rim);
    // Inset by 9 and 6 px to leave room for the rim, so rx and ry have to be larger than that. The
    // callback gets this path as well as the clip, which lets it shade along the same edge.
    const QPainterPath opening = ellipsePath(c + QPointF(0, 1.5), rx - 9, ry - 6);
    p.save();
    p.setClipPath(opening);
    inside(opening);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(scaled(glaze, 0.7), 2.5));
    p.drawEllipse(QRectF(rim.adjusted(8, 5.5, -8, -5.5)));
    QConicalGradient rg(c, 135);
    // Equal colours at 0 and 1 close the gradient around the rim without a seam.
    rg.setColorAt(0.0, scaled(glaze, 1.12));
    rg.setColorAt(0.5, scaled(glaze, 0.8));
    rg.setColorAt(1.0, scaled(glaze, 1.12));
    p.setPen(QPen(QBrush(rg), 7));
    // Pulled in by half the pen's width at the sides, so the stroke's outer edge meets the bowl's
    // outline there.
    p.drawEllipse(rim.adjusted(3.5, 2.5, -3.5, -2.5));
}

// A round china plate seen at the table's angle; the well is where food sits.
void plate(QPainter& p, QPointF c, double rx, double ry, QColor china) {
    const double edge = ry * 0.07;
    softShadow(p, ellipsePath(c + QPointF(10, edge + 8), rx, ry), 34, 200);
    softShadow(p, ellipsePath(c + QPointF(0, edge), rx * 0.98, ry * 0.98), 8, 170, {3, 5});
    QLinearGradient eg(c.x() - rx, 0, c.x() + rx, 0);
    eg.setColorAt(0, scaled(china, 0.72));
    eg.setColorAt(0.3, scaled(china, 0.8));
    eg.setColorAt(1, scaled(china, 0.55));
    p.setPen(Qt::NoPen);
    p.setBrush(eg);
    // A darker ellipse slightly lower: once the top face covers it, a crescent remains along the
    // near side as the plate's edge, 13.3 px deep for ry = 190.
    p.drawEllipse(c + QPointF(0, edge), rx, ry);
    QLinearGradient tg(c + QPointF(-rx, -ry), c + QPointF(rx, ry));
    tg.setColorAt(0, scaled(china, 1.04));
    tg.setColorAt(0.55, china);
    tg.setColorAt(1, scaled(china, 0.84));
    p.setBrush(tg);
    p.drawEllipse(c, rx, ry);
    // The well sits lower than the rim: the far side of its wall is lit, the near side in shade.
    const QPainterPath well = ellipsePath(c + QPointF(0, ry * 0.04), rx * 0.72, ry * 0.7);
    QLinearGradient wg(c + QPointF(-rx * 0.7, -ry * 0.7), c + QPointF(rx * 0.7, ry * 0.7));
    wg.setColorAt(0, scaled(china, 0.95));
    wg.setColorAt(1, scaled(china, 0.98));
    p.fillPath(well, wg);
    innerShadow(p, well, QColor(40, 50, 70, 70), 14, {-6, 10});
    p.save();
    p.setClipPath(ellipsePath(c, rx, ry));
    // Subtracting the well moved 6 px up and left from the well itself leaves a thin crescent at
    // its lower right, which is blurred into a highlight. The clip holds the blur to the plate.
    blurredFill(p,
                ellipsePath(c + QPointF(0, ry * 0.04), rx * 0.72, ry * 0.7)
                    .subtracted(ellipsePath(c + QPointF(-6, ry * 0.04 - 6), rx * 0.72, ry * 0.7)),
                QColor(255, 255, 255, 200), 4);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), 3));
    p.drawEllipse(c, rx - 3, ry - 2.5);
}

// A flat shape lying on the table, given in its own coordinates: `place` squashes it into perspective.
QTransform onTable(QPointF centre, double angle, double squash) {
    // Points are handled in reverse order: turned, then squashed, then moved. Turning first keeps
    // the foreshortening vertical on screen for any angle. With centre (1185, 760), angle -3 and
    // squash 0.56, the point (440, 0) lands near (1624.4, 747.1).
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(1.0, squash);
    t.rotate(angle);
    return t;
}

// A board of wood: the top face with its grain, and the edge showing beneath it by `thickness` pixels.
void woodBoard(QPainter& p, const QTransform& place, const QPainterPath& flat, double thickness, QColor wood,
               Rng& rng, const std::vector<QPainterPath>& holes) {
    // flat and holes share the board's own coordinates and both go through place, so a hole keeps
    // its position when the board turns.
    QPainterPath top = place.map(flat);
    for (const QPainterPath& hole : holes) {
        top = top.subtracted(place.map(hole));
    }
    QPainterPath body = top;
    // Joins copies of the top shifted down in steps of 2 px, twelve for a thickness of 24. The
    // shift is made on screen, so the edge shows below the board at any angle.
    for (double dy = 2; dy <= thickness; dy += 2) {
        body = body.united(top.translated(0, dy));
    }
    softShadow(p, body, 26, 190, {24, 30});
    softShadow(p, body, 6, 160, {4, 6});
    QLinearGradient eg(top.boundingRect().topLeft(), top.boundingRect().topRight());
    eg.setColorAt(0.0, scaled(wood, 0.62));
    eg.setColorAt(0.4, scaled(wood, 0.72));
    eg.setColorAt(1.0, scaled(wood, 0.5));
    p.fillPath(body, eg);
    p.save();
    // Set before the transform changes, because top is already in screen coordinates. After
    // setTransform it would be mapped a second time.
    p.setClipPath(top);
    const QRectF box = flat.boundingRect();
    // From here on drawing is in flat coordinates, so gradient and grain turn and foreshorten with
    // the board.
    p.setTransform(place, true);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0.0, scaled(wood, 1.1));
    g.setColorAt(0.5, wood);
    g.setColorAt(1.0, scaled(wood, 0.86));
    p.fillRect(box, g);
    // Grain runs along the board.
    for (double y = box.top(); y < box.bottom(); y += rng.uni(5, 13)) {
        QPainterPath line;
        const double a = rng.uni(1, 5), f = rng.uni(0.004, 0.012), ph = rng.uni(0, 2 * kPi);
        for (double x = box.left() - 10; x <= box.right() + 10; x += 12) {
            const QPointF pt(x, y + a * std::sin(f * x + ph));
            // The exact comparison holds because the loop starts from the same expression. Lines
            // begin and end about 10 units outside the box, and the clip trims them.
            if (x == box.left() - 10) {
                line.moveTo(pt);
            } else {
                line.lineTo(pt);
            }
        }
        const bool dark = rng.chance(0.7);
        p.setPen(QPen(withAlpha(dark ? scaled(wood, 0.7) : scaled(wood, 1.18), rng.between(25, 75)),
                      rng.uni(0.8, 2.6)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
    }
    p.restore();
    // A lit bevel along the far edges and a dark one along the near edges.
    p.save();
    // With the clip in place, the outline moved down by 2.5 px survives along the far edges and
    // falls outside along the near ones; moved up, the reverse. Holes are cut out of top, so their
    // edges get a bevel too.
    p.setClipPath(top);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(scaled(wood, 1.35), 150), 4));
    p.drawPath(top.translated(0, 2.5));
    p.setPen(QPen(withAlpha(scaled(wood, 0.55), 150), 4));
    p.drawPath(top.translated(0, -2.5));
    p.restore();
    for (const QPainterPath& hole : holes) {
        const QPainterPath h = place.map(hole);
        p.save();
        p.setClipPath(h);
        // Fills the hole with dark wood, over the bevel strokes, so it looks like a recess in the
        // board and does not show the table.
        p.fillPath(h, scaled(wood, 0.45));
        p.restore();
    }
}

}  // namespace pictures
