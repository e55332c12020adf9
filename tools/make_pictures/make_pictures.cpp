// Draws the recipe pictures that Cuivrelle installs, so that anyone can rebuild them from source.
//
// Every picture is 2400 x 1500. The program scales a picture larger than the card down until it just covers
// the area under the card's white band, cropping the least: on the usual cards (1000 to 1700 px wide, 600 to
// 900 px high) that keeps the full width or at least 1100 px of the height. Each scene is drawn for the
// middle 900 x 560 and enlarged by kZoom around the centre, so the dish fills most of what is shown and
// stays whole; the table reaches every edge, darkened at the bottom corners where the white footer texts
// sit. Drawings are seeded, so a rebuild gives the same files.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Scenes use the coordinates of this 2400 x 1500 area, but render enlarges them by 1.8 around the
// centre. What remains in the frame is about 1333 by 833 units: x from 533 to 1867, y from 333 to
// 1167. Objects placed outside that range are lost, while the tables are painted over the full
// area.
constexpr int kWidth = 2400;
constexpr int kHeight = 1500;
constexpr double kPi = std::numbers::pi;
const QPointF kCentre(kWidth / 2.0, kHeight / 2.0);
// How much each scene, drawn for the middle 900 x 560, is enlarged around the centre.
constexpr double kZoom = 1.8;
// Light comes from the upper left, so every shadow falls this way.
const QPointF kShadowOffset(22, 26);

// Source of the irregularity in a scene. A scene creates one with a fixed seed and hands it on by
// reference, so the helpers draw from one running sequence: adding, removing or reordering a call
// changes the details drawn after it.
class Rng {
public:
    explicit Rng(unsigned seed) : engine_(seed) {}
    double uni(double lo = 0.0, double hi = 1.0) {
        return std::uniform_real_distribution<double>(lo, hi)(engine_);
    }
    // Both ends can come up here, unlike in uni, whose upper end is excluded: between(0, 2) gives
    // 0, 1 or 2.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    // uni() lies between 0 and 1 without reaching 1, so a chance of 0 is never met and a chance of
    // 1 is certain.
    bool chance(double p) { return uni() < p; }

private:
    std::mt19937 engine_;
};

// Unpacks 0xRRGGBB: 0x4a2c1a becomes red 74, green 44, blue 26. alpha is passed on without
// clamping, unlike in withAlpha.
QColor rgb(unsigned hex, int alpha = 255) {
    return QColor((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, alpha);
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(std::clamp(alpha, 0, 255));
    return c;
}

// Blends the four channels separately, alpha included. t = 0 gives a and t = 1 gives b; t is not
// clamped, so it must stay in that range to keep the channels valid. Halfway between red 244 and
// 212 is 228.
QColor mix(const QColor& a, const QColor& b, double t) {
    auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

// Scales the brightness without the hue shift that QColor::darker gives to saturated colours.
QColor scaled(const QColor& c, double f) {
    // One factor for the three colour channels keeps their ratio, and with it the hue, until a
    // channel reaches 255: 200 * 1.4 would be 280 and is cut to 255. Alpha is left as it was.
    auto s = [f](int v) { return std::clamp(int(std::lround(v * f)), 0, 255); };
    return QColor(s(c.red()), s(c.green()), s(c.blue()), c.alpha());
}

QPainterPath ellipsePath(QPointF c, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

// The four weights add up to 1 whatever t is, so t = 0 gives p0 and t = 1 gives p3; the inner
// points merely pull the curve towards them.
QPointF cubicAt(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t) {
    const double u = 1.0 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Derivative of cubicAt, used for its direction. It is zero at an end whose neighbouring control
// point coincides with it, a case unitNormal catches.
QPointF cubicTangent(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t) {
    const double u = 1.0 - t;
    return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

// Turns the tangent by a quarter turn, (1, 0) into (0, 1), and scales it to length 1 so that
// widths along a curve are in the curve's own units. A zero tangent has no direction; the fixed
// (0, 1) avoids dividing by zero.
QPointF unitNormal(QPointF tangent) {
    const double len = std::hypot(tangent.x(), tangent.y());
    return len > 0 ? QPointF(-tangent.y() / len, tangent.x() / len) : QPointF(0, 1);
}

// A strip along a cubic curve whose half-width varies with the position 0..1 along it: pods, pepper
// strips, cinnamon, knife blades. Positive offsets of the returned normals lie on the curve's left side.
struct Curve {
    QPointF p0, p1, p2, p3;
    QPointF at(double t) const { return cubicAt(p0, p1, p2, p3, t); }
    QPointF normal(double t) const { return unitNormal(cubicTangent(p0, p1, p2, p3, t)); }
    Curve shifted(QPointF d) const { return {p0 + d, p1 + d, p2 + d, p3 + d}; }
};

// Samples the curve at steps + 1 positions and sets a point to either side of it. The right side
// is prepended, so the joined polygon runs out along one side and back along the other; in forward
// order the outline would cross itself. halfWidth is asked for t from 0 to 1 with both ends
// included, and steps must be above zero.
QPainterPath band(const Curve& curve, const std::function<double(double)>& halfWidth, int steps = 72) {
    QPolygonF left;
    QPolygonF right;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QPointF pt = curve.at(t);
        const QPointF n = curve.normal(t);
        const double w = halfWidth(t);
        left << pt + n * w;
        right.prepend(pt - n * w);
    }
    QPainterPath path;
    path.addPolygon(left + right);
    path.closeSubpath();
    return path;
}

// Offsets the strip between two signed distances from the curve; used for the light and dark stripes that
// give a strip its roundness.
QPainterPath bandBetween(const Curve& curve, const std::function<double(double)>& from,
                         const std::function<double(double)>& to, int steps = 72) {
    QPolygonF a;
    QPolygonF b;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QPointF pt = curve.at(t);
        const QPointF n = curve.normal(t);
        // Positive distances lie on the side of the normal and negative ones on the other, so two
        // values of the same sign give a stripe beside the centre line: 0.75 and 0.35 of the width
        // leave the middle free.
        a << pt + n * from(t);
        b.prepend(pt + n * to(t));
    }
    QPainterPath path;
    path.addPolygon(a + b);
    path.closeSubpath();
    return path;
}

QPainterPath curvePath(const Curve& c) {
    QPainterPath path(c.p0);
    path.cubicTo(c.p1, c.p2, c.p3);
    return path;
}

// Three box passes come close to a gaussian and cost the same whatever the radius.
void boxBlur(QImage& img, int radius) {
    if (radius < 1) {
        return;
    }
    const int w = img.width();
    const int h = img.height();
    // Scratch for one row or column, sized for the longer side. The image has to hold 32-bit
    // premultiplied pixels: the channels are averaged separately, which mixes colours correctly at
    // transparent edges when they are premultiplied.
    std::vector<QRgb> line(size_t(std::max(w, h)));
    std::vector<QRgb> out(line.size());
    auto pass = [&](int count, auto get, auto put) {
        // The sums hold the 2 * radius + 1 pixels around position i. After writing i, the pixel at
        // i - radius leaves and the one at i + radius + 1 enters. Positions beyond the ends repeat
        // the border pixel: with radius 2 the first window reads pixels 0, 0, 0, 1, 2. count must
        // be above zero, or the clamp has no valid range.
        const int window = 2 * radius + 1;
        int sa = 0, sr = 0, sg = 0, sb = 0;
        auto add = [&](QRgb c, int sign) {
            sa += sign * qAlpha(c);
            sr += sign * qRed(c);
            sg += sign * qGreen(c);
            sb += sign * qBlue(c);
        };
        for (int i = -radius; i <= radius; ++i) {
            add(get(std::clamp(i, 0, count - 1)), 1);
        }
        for (int i = 0; i < count; ++i) {
            // The division rounds down in the four channels alike, so a colour channel that did
            // not exceed alpha before does not exceed it afterwards, as premultiplied pixels
            // require.
            put(i, qRgba(sr / window, sg / window, sb / window, sa / window));
            add(get(std::clamp(i - radius, 0, count - 1)), -1);
            add(get(std::clamp(i + radius + 1, 0, count - 1)), 1);
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            // The row is copied because pass writes into it while the window still needs the old
            // values of pixels already overwritten.
            std::copy(row, row + w, line.begin());
            pass(
                w, [&](int i) { return line[size_t(i)]; }, [&](int i, QRgb c) { row[i] = c; });
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                // A column is gathered into line, blurred into out and written back, since its
                // pixels are a whole row apart in memory.
                line[size_t(y)] = reinterpret_cast<const QRgb*>(img.constScanLine(y))[x];
            }
            pass(
                h, [&](int i) { return line[size_t(i)]; }, [&](int i, QRgb c) { out[size_t(i)] = c; });
            for (int y = 0; y < h; ++y) {
                reinterpret_cast<QRgb*>(img.scanLine(y))[x] = out[size_t(y)];
            }
        }
    }
}

// Fills a path blurred by about `radius` device pixels and shifted by `offset` device pixels. Soft shadows,
// glows and the rounded shading of food all come from here. Worked at half resolution: it is blurred anyway.
void blurredFill(QPainter& p, const QPainterPath& path, const QColor& color, double radius,
                 QPointF offset = {}) {
    // The path is turned into device pixels first, so radius and offset are not enlarged by kZoom
    // or turned by an object's own rotation: a shadow falls the same way from a rotated whisk as
    // from an upright bowl.
    const QPainterPath dev = p.transform().map(path).translated(offset);
    // Room for the blur to fade out. Three passes of box radius 0.29 * radius at half size reach
    // about 1.74 * radius device pixels; for radius 10 that is 18 after rounding, against a margin
    // of 26. Too small a margin would cut the soft edge off straight.
    const double margin = radius * 2.2 + 4;
    const QRectF box = dev.boundingRect().adjusted(-margin, -margin, margin, margin);
    constexpr double scale = 0.5;
    const QSize size(int(std::ceil(box.width() * scale)), int(std::ceil(box.height() * scale)));
    if (size.isEmpty()) {
        return;
    }
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The braces end this painter before boxBlur works on the pixels it draws. Its translation
        // brings the corner of box to the image's origin.
        QPainter q(&img);
        q.setRenderHint(QPainter::Antialiasing);
        q.scale(scale, scale);
        q.translate(-box.topLeft());
        q.fillPath(dev, color);
    }
    // The box radius is scaled down with the image, and is at least 1 so that a small radius is
    // still softened: radius 2 gives 0.58, rounded to 1.
    boxBlur(img, std::max(1, int(std::lround(radius * scale * 0.58))));
    p.save();
    // The image is already in device pixels, so the transform has to go before drawing it. The
    // clip set by the caller stays in force, which innerShadow and the clipped food details depend
    // on.
    p.resetTransform();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target size comes from the rounded-up image size divided by the scale, not from box, so
    // the image is enlarged by exactly two.
    p.drawImage(QRectF(box.topLeft(), QSizeF(size) / scale), img);
    p.restore();
}

// Has to be called before the object is painted, since it fills the whole shape with black and the
// object then covers the part beneath itself.
void softShadow(QPainter& p, const QPainterPath& path, double radius, int alpha,
                QPointF offset = kShadowOffset) {
    blurredFill(p, path, QColor(0, 0, 0, alpha), radius, offset);
}

// Darkens the inside of a shape along its edges, as if its rim stood above it.
void innerShadow(QPainter& p, const QPainterPath& shape, const QColor& color, double radius, QPointF offset) {
    // The shade is the blur of the area around the shape, clipped to the shape, so what shows is
    // the part that spreads inwards. The frame is 3 * radius + 60 larger than the shape to keep
    // its own outer edge away. offset moves the shade: {0, 12} brings more of it in at the top
    // edge.
    const QRectF box =
        shape.boundingRect().adjusted(-3 * radius - 60, -3 * radius - 60, 3 * radius + 60, 3 * radius + 60);
    QPainterPath outside;
    outside.addRect(box);
    outside = outside.subtracted(shape);
    p.save();
    // Intersecting keeps a clip that is already set, such as a bowl's opening; the default would
    // replace it.
    p.setClipPath(shape, Qt::IntersectClip);
    blurredFill(p, outside, color, radius, offset);
    p.restore();
}

// The spot is turned and placed through the painter, but the blur takes 0.9 of the smaller radius
// as device pixels: 54 by 11 is blurred by 9.9.
void glossSpot(QPainter& p, QPointF c, double rx, double ry, double angle, int alpha) {
    p.save();
    p.translate(c);
    p.rotate(angle);
    blurredFill(p, ellipsePath({0, 0}, rx, ry), QColor(255, 255, 255, alpha), std::min(rx, ry) * 0.9);
    p.restore();
}

// ---------------------------------------------------------------------------------------------------------
// Tables. Dark enough that white 11 pt text reads on them anywhere, with the light pooled on the dish.

void lighting(QPainter& p, double darkEdges = 190) {
    // A warm pool of light around (1140, 710) that fades out at 45% of the radius and turns to
    // black beyond it. The vertical squeeze of 0.66 makes it an ellipse with half-axes of 1650 and
    // 1089. It tints whatever is already there, so the scenes call it after the table and before
    // the objects.
    p.save();
    p.translate(kCentre + QPointF(-60, -40));
    p.scale(1.0, 0.66);
    QRadialGradient g(QPointF(0, 0), 1650);
    g.setColorAt(0.0, QColor(255, 236, 205, 30));
    g.setColorAt(0.28, QColor(255, 236, 205, 8));
    g.setColorAt(0.45, QColor(0, 0, 0, 0));
    g.setColorAt(1.0, QColor(0, 0, 0, int(darkEdges)));
    p.fillRect(QRectF(-2000, -2000, 4000, 4000), g);
    p.restore();
}

struct Knot {
    double x, y, r;
};

void woodTable(QPainter& p, Rng& rng, QColor base, double plankHeight) {
    p.fillRect(0, 0, kWidth, kHeight, base);
    // The first plank starts above the top edge, by 46 to 138 units at a height of 230, so it
    // shows cut off, as if the table ran on.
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
        const int lines = int(h / 7);
        for (int i = 0; i < lines; ++i) {
            // A line keeps to its own slot of height h / lines, so the spacing is uneven but the
            // lines cannot start in the wrong order. A plank under 7 units high has zero lines,
            // and the loop with its division is then skipped.
            const double gy = y + (i + rng.uni(0.1, 0.9)) * h / lines;
            // Two waves are added: a long one with a length of about 2500 to 7900 units and a
            // shorter, usually flatter one of about 630 to 1570.
            const double a1 = rng.uni(1.5, 6), f1 = rng.uni(0.0008, 0.0025), ph1 = rng.uni(0, 2 * kPi);
            const double a2 = rng.uni(0.5, 2.5), f2 = rng.uni(0.004, 0.01), ph2 = rng.uni(0, 2 * kPi);
            QPainterPath path;
            for (double x = -20; x <= kWidth + 20; x += 14) {
                double dy = a1 * std::sin(f1 * x + ph1) + a2 * std::sin(f2 * x + ph2);
                for (const Knot& k : knots) {
                    // Pushes the line away from a knot, up if it passes above and down if below.
                    // The push fades with a bell curve in both directions: for a knot of radius 20
                    // a line through its centre moves 30, one that passes 52 above or below moves
                    // about 11.
                    const double d = gy - k.y;
                    const double along = std::exp(-std::pow((x - k.x) / (k.r * 3.2), 2));
                    dy += (d >= 0 ? 1 : -1) * k.r * 1.5 * along * std::exp(-std::pow(d / (k.r * 2.6), 2));
                }
                // True for the first x, -20, and false from -6 on, so it starts the path once.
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
            // Moving to the knot, squeezing and moving back flattens the knot to 0.42 around its
            // own centre; without the two moves its position would be squeezed too.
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
        // Centres may lie up to 200 outside the picture, so that the edges are mottled like the
        // middle. With a peak alpha between 14 and 30 a single patch hardly shows; the tone builds
        // up where they overlap.
        const QPointF c(rng.uni(-200, kWidth + 200), rng.uni(-200, kHeight + 200));
        const double r = rng.uni(120, 420);
        const bool light = rng.chance(0.5);
        QRadialGradient g(c, r);
        const QColor tone = light ? scaled(base, 1.35) : scaled(base, 0.65);
        g.setColorAt(0, withAlpha(tone, rng.between(14, 30)));
        g.setColorAt(1, withAlpha(tone, 0));
        p.save();
        p.translate(c);
        p.scale(1.0, rng.uni(0.3, 0.6));
        p.translate(-c);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        p.restore();
    }
    // The cleavage streaks of the stone, nearly level.
    for (int i = 0; i < 220; ++i) {
        // The end is moved twice as far as the middle point, apart from that point's wobble of 6,
        // so a streak runs nearly straight; with tilt 0.04 and length 700 it ends 56 lower.
        const double x = rng.uni(-100, kWidth), y = rng.uni(0, kHeight), len = rng.uni(80, 700);
        const double tilt = rng.uni(-0.04, 0.04);
        const bool light = rng.chance(0.6);
        p.setPen(QPen(withAlpha(light ? scaled(base, 1.6) : scaled(base, 0.55), rng.between(10, 28)),
                      rng.uni(0.8, 2.4), Qt::SolidLine, Qt::RoundCap));
        QPainterPath s(QPointF(x, y));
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
        // Odd folds are turned by a further 90 degrees, so the folds cross instead of running in
        // one direction.
        p.rotate(rng.uni(-35, 35) + (i % 2 ? 90 : 0));
        const double w = rng.uni(120, 260);
        // Dark just before the centre and light just after it, clear at both edges: the band reads
        // as a raised crease with no visible border.
        QLinearGradient g(0, -w, 0, w);
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(0.4, QColor(0, 0, 0, 30));
        g.setColorAt(0.6, withAlpha(scaled(base, 1.6), 22));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRectF(-3000, -w, 6000, 2 * w), g);
        p.restore();
    }
    for (int x = 0; x < kWidth; x += 6) {
        p.fillRect(QRectF(x, 0, 2, kHeight), QColor(0, 0, 0, 26));
    }
    for (int y = 0; y < kHeight; y += 6) {
        p.fillRect(QRectF(0, y + 3, kWidth, 2), withAlpha(scaled(base, 1.5), 16));
    }
    // Slubs: the uneven threads that make linen look like linen.
    for (int i = 0; i < 420; ++i) {
        // The row is snapped to the light threads above, which start at multiples of 6 plus 3: a
        // draw of 100 becomes 99.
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
    // Two shadows under the bowl: a wide soft one thrown to the side and a small dark one under
    // the foot, which makes it stand on the table.
    softShadow(p, ellipsePath(c + QPointF(20, depth * 0.62), rx * 1.0, ry * 1.15 + depth * 0.25), 40, 170);
    softShadow(p, ellipsePath(c + QPointF(0, depth * 0.92), rx * 0.55, ry * 0.35), 14, 200, {6, 6});

    // The outline goes from the left of the rim down to the foot and up to the right, then back
    // along the near half of the rim. Qt counts angles counter-clockwise, so a sweep of -180 from
    // the right passes through the bottom.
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
    // Two copies of the rim's near half, lowered by 0.16 and 0.24 of the depth, enclose the
    // stripe: 32.8 and 49.2 for a depth of 205. The second is reversed before joining, so the
    // outline goes round instead of crossing over.
    for (double dy : {depth * 0.16, depth * 0.24}) {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(c.x() - rx, c.y() - ry + dy, 2 * rx, 2 * ry), 180);
        arc.arcTo(QRectF(c.x() - rx, c.y() - ry + dy, 2 * rx, 2 * ry), 180, 180);
        if (stripePath.isEmpty()) {
            stripePath = arc;
        } else {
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
    // This fills the whole rim ellipse with the colour of the inner wall, which stays visible
    // where the contents do not cover it.
    p.setBrush(ig);
    p.drawEllipse(rim);
    // The opening is 9 and 6 smaller than the rim. paintCremePatissiere subtracts the same numbers
    // for its cream, so a change here has to be made there too.
    const QPainterPath opening = ellipsePath(c + QPointF(0, 1.5), rx - 9, ry - 6);
    p.save();
    p.setClipPath(opening);
    // The callback paints under this clip and may narrow it with IntersectClip; the restore after
    // it drops whatever clip, pen or brush the callback leaves set.
    inside(opening);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(scaled(glaze, 0.7), 2.5));
    p.drawEllipse(QRectF(rim.adjusted(8, 5.5, -8, -5.5)));
    // The first and last colours are equal, so no seam shows where the gradient closes. It starts
    // at 135 degrees, the upper left, where the rim is lightest; halfway round, at the lower
    // right, it is darkest.
    QConicalGradient rg(c, 135);
    rg.setColorAt(0.0, scaled(glaze, 1.12));
    rg.setColorAt(0.5, scaled(glaze, 0.8));
    rg.setColorAt(1.0, scaled(glaze, 1.12));
    p.setPen(QPen(QBrush(rg), 7));
    p.drawEllipse(rim.adjusted(3.5, 2.5, -3.5, -2.5));
}

// ---------------------------------------------------------------------------------------------------------
// Crème pâtissière: a bowl of glossy cream, vanilla pods and a whisk on a walnut table.

void vanillaPod(QPainter& p, const Curve& curve, double halfWidth, bool split, Rng& rng) {
    auto taper = [halfWidth](double t) { return halfWidth * std::pow(std::sin(kPi * t), 0.45) + 0.8; };
    const QPainterPath body = band(curve, taper);
    softShadow(p, body, 10, 170, {8, 11});
    // The gradient runs straight across the pod at its middle, from one side of the normal to the
    // other, and is not bent along with the curve, so the shading suits a gently bent pod.
    // Everything after the fill is clipped to body, and save and restore keep that clip from
    // reaching the next object.
    QLinearGradient g(curve.at(0.5) + curve.normal(0.5) * halfWidth,
                      curve.at(0.5) - curve.normal(0.5) * halfWidth);
    g.setColorAt(0.0, rgb(0x6b4328));
    g.setColorAt(0.45, rgb(0x3e2414));
    g.setColorAt(1.0, rgb(0x1f120a));
    p.fillPath(body, g);
    p.save();
    p.setClipPath(body);
    if (split) {
        const QPainterPath seam = band(curve, [&](double t) { return taper(t) * 0.55 * std::sin(kPi * t); });
        p.fillPath(seam, rgb(0x150b06));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 90; ++i) {
            // Seeds keep away from the ends and within 0.4 of the half-width. The slit reaches
            // 0.55 in the middle but less towards the tips, so a few specks there can land on the
            // skin beside it.
            const double t = rng.uni(0.12, 0.88);
            const QPointF pt = curve.at(t) + curve.normal(t) * rng.uni(-0.4, 0.4) * taper(t);
            p.setBrush(rng.chance(0.3) ? rgb(0x5a3a22) : rgb(0x070403));
            p.drawEllipse(pt, 1.8, 1.8);
        }
    }
    // Wrinkles across the pod and a shine along its lit side.
    for (int i = 1; i < 26; ++i) {
        // The 25 wrinkles are about 0.038 apart and move by at most 0.01, so they stay in order
        // and off the tips.
        const double t = i / 26.0 + rng.uni(-0.01, 0.01);
        const QPointF pt = curve.at(t);
        const QPointF n = curve.normal(t);
        p.setPen(QPen(QColor(15, 8, 4, 90), 1.6));
        p.drawLine(pt + n * taper(t), pt + n * taper(t) * (split ? 0.5 : -0.2));
    }
    const QPainterPath shine = bandBetween(
        curve, [&](double t) { return taper(t) * 0.75; }, [&](double t) { return taper(t) * 0.35; });
    blurredFill(p, shine, QColor(255, 220, 180, 70), 3);
    p.restore();
}

// place is added to the painter's transform, which keeps the zoom set in render. In local units
// the handle runs from about -16 to 215, the ferrule from 205 to 253 and the wires from 250 to
// 585; the overlaps hide the joins, as the ferrule is painted last of the three.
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
            // Signed width of one half of a loop: 118 for the widest wire on one side, -118 on the
            // other, and about 7 for the narrowest, which is nearly straight.
            const double hw = 118 * w * side;
            wires.moveTo(hub + QPointF(0, side * 5 * w));
            wires.cubicTo(hub + QPointF(110, hw * 0.9), tip + QPointF(-40, hw * 1.25),
                          tip + QPointF(0, hw * 0.1));
        }
    }
    QPainterPathStroker stroker;
    stroker.setWidth(6);
    stroker.setCapStyle(Qt::RoundCap);
    // softShadow fills its path, and filling the open wires would darken the space between them.
    // Stroking them to a width of 6 first gives an outline of the wires alone.
    const QPainterPath wireShape = stroker.createStroke(wires);
    softShadow(p, handle.united(ferrule), 12, 150, {14, 20});
    softShadow(p, wireShape, 8, 130, {14, 20});

    QLinearGradient steel(0, -15, 0, 15);
    steel.setColorAt(0.0, rgb(0x59616a));
    steel.setColorAt(0.3, rgb(0xeef2f5));
    steel.setColorAt(0.55, rgb(0xaab3bb));
    steel.setColorAt(1.0, rgb(0x4b525a));
    // The wires are drawn three times, thinner and lighter each time: the dark stroke of 5 shows
    // about 0.9 at either side of the grey one of 3.2, and the white one is shifted up and left.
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
    QPainterPath path;
    for (int i = 0; i <= steps; ++i) {
        // steps divides the stretch from t0 to t1, while angle and radius depend on t in the full
        // run. A stretch thus lies on the same spiral as the curve traced from 0 to 1, which lets
        // cremeSurface put highlights on its ridge.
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

void cremeSurface(QPainter& p, QPointF c, double rx, double ry, Rng& rng) {
    // 0.16 down and 0.84 high add up to 1, so the cream meets the near side of the opening: with
    // ry = 114 it reaches 114 below the centre but 77.5 above it, and the far wall shows.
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
        // A wide light stroke shifted up and left makes the ridge, and a narrow brown one shifted
        // down and right its shaded side. Both follow the one line, so the pair stays parallel.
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
    // peak is the point where swirl begins, at angle -0.4 and 0.1 of the ellipse, lifted by 6. If
    // the start of swirl changes, those numbers must follow or the peak leaves the ridge.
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
        // The square root spreads the specks evenly over the area: without it half of them would
        // crowd into the inner half of the radius, with it about a quarter do. 0.92 keeps them off
        // the edge.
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
    QTransform t;
    t.translate(centre.x(), centre.y());
    // Points go through these calls from last to first: turned, flattened to 0.56, moved. The
    // shadow is drawn from the mapped outline before the painter takes over this transform;
    // drawing the mapped path afterwards would apply t twice.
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

// Seed 11 fixes the scene. The order is back to front: table, light, napkin, pods, bowl with its
// cream, and the whisk, which may overlap what was painted before it.
void paintCremePatissiere(QPainter& p) {
    Rng rng(11);
    woodTable(p, rng, rgb(0x4a2c1a), 230);
    lighting(p);

    napkin(p, {905, 600}, {540, 390}, -12, rgb(0xede5d6), rgb(0xa83a2c), rng);
    vanillaPod(p, {{760, 565}, {845, 520}, {965, 560}, {1055, 520}}, 13, false, rng);
    vanillaPod(p, {{752, 640}, {855, 600}, {945, 650}, {1045, 600}}, 17, true, rng);

    const QPointF c(1095, 710);
    bowl(p, c, 295, 120, 205, rgb(0xf1ebe2), rgb(0x35598a),
         [&](const QPainterPath&) { cremeSurface(p, c, 295 - 9, 120 - 6, rng); });

    QTransform place;
    // The whisk is scaled, turned by 113 degrees and moved, in that order. The handle end comes to
    // (1655, 470) and the wires point down and left, with their tip near (1449, 955).
    place.translate(1655, 470);
    place.rotate(113);
    place.scale(0.9, 0.9);
    whisk(p, place);
}

// ---------------------------------------------------------------------------------------------------------
// Croissants au beurre: golden croissants on an oak board, on slate.

// A flat shape lying on the table, given in its own coordinates: `place` squashes it into perspective.
QTransform onTable(QPointF centre, double angle, double squash = 0.56) {
    // The order of the calls matters: a point is turned in the plane of the table, then squashed,
    // then moved. With an angle of 90 and a squash of 0.56, (100, 0) turns to (0, 100) and lands
    // 56 below centre.
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(1.0, squash);
    t.rotate(angle);
    return t;
}

// A board of wood: the top face with its grain, and the edge showing beneath it by `thickness` pixels.
void woodBoard(QPainter& p, const QTransform& place, const QPainterPath& flat, double thickness, QColor wood,
               Rng& rng, const std::vector<QPainterPath>& holes = {}) {
    QPainterPath top = place.map(flat);
    for (const QPainterPath& hole : holes) {
        top = top.subtracted(place.map(hole));
    }
    QPainterPath body = top;
    // The thickness is made by uniting the top with copies of itself moved down by 2, 4 and so on;
    // 26 gives 13 copies. The edge is what shows of this body once the top is painted over it.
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
    // top is in scene coordinates, so the clip is set before place is applied. It stays where it
    // is when the transform changes, and the grain can then be drawn straight in the board's own
    // coordinates.
    p.setClipPath(top);
    const QRectF box = flat.boundingRect();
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
    p.setClipPath(top);
    p.setBrush(Qt::NoBrush);
    // The outline drawn 2.5 lower falls inside the top along the far edge, the one drawn 2.5
    // higher along the near edge; the clip hides the parts that land outside.
    p.setPen(QPen(withAlpha(scaled(wood, 1.35), 150), 4));
    p.drawPath(top.translated(0, 2.5));
    p.setPen(QPen(withAlpha(scaled(wood, 0.55), 150), 4));
    p.drawPath(top.translated(0, -2.5));
    p.restore();
    for (const QPainterPath& hole : holes) {
        // The shifted copies in body largely close a small hole: one of radius 24 squashed to 0.56
        // is about 27 high against a thickness of 26. Painting it in a dark wood colour is what
        // makes it visible.
        const QPainterPath h = place.map(hole);
        p.save();
        p.setClipPath(h);
        p.fillPath(h, scaled(wood, 0.45));
        p.restore();
    }
}

// A croissant seen from above: lobes of rolled dough along a curved spine, the fattest in the middle drawn
// last so that each overlaps its smaller neighbour towards the horns.
void croissant(QPainter& p, QPointF centre, double size, double angle, Rng& rng) {
    // at is the centre in scene coordinates, across and along are full diameters, angle is in
    // degrees, and order counts the steps from the middle lobe (0) to a horn (4).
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
    for (int i = -n; i <= n; ++i) {
        const double phi = i * 0.27;
        // 0.72 balances the bend around centre: before flattening, the middle lobe lies 0.28
        // radius above it and the horns about 0.25 radius below.
        const QPointF local(radius * std::sin(phi), -radius * std::cos(phi) + radius * 0.72);
        // widths has one entry for each distance from 0 to n. A larger n would read past its end,
        // and the 4.0 that scales tip further down belongs to the same count.
        const double w = widths[std::abs(i)];
        lobes.push_back({place.map(local), 170 * size * w, (62 + 40 * w) * size * (i == 0 ? 1.1 : 1.0),
                         angle + phi * 180 / kPi, std::abs(i)});
    }
    QPainterPath outline;
    for (const Lobe& l : lobes) {
        QTransform t;
        t.translate(l.at.x(), l.at.y());
        t.rotate(l.angle);
        // One merged outline gives one even shadow, without darker spots where neighbouring lobes
        // overlap.
        outline = outline.united(t.map(ellipsePath({0, 0}, l.along / 2, l.across / 2)));
    }
    softShadow(p, outline, 18, 170, {16, 22});
    softShadow(p, outline, 5, 130, {4, 6});
    // Descending order puts the horns first and the middle last. The stable sort leaves two lobes
    // of equal order in the sequence in which they were made, so the result does not depend on how
    // the library treats ties.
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
        // The gradient lives in the turned coordinates of the lobe, so the scene's light direction
        // is turned back by the lobe's angle. Otherwise the bright spot would wander round the
        // croissant with the lobes.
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
        // Placed after restore, in scene directions, so the shine lies to the upper left of the
        // centre at whatever angle the lobe has, while the spot itself is turned to run across the
        // spine.
        glossSpot(p, l.at + QPointF(-l.along * 0.12, -l.across * 0.22), l.along * 0.16, l.across * 0.06,
                  l.angle + 90, 150);
    }
}

void flake(QPainter& p, QPointF at, double size, Rng& rng) {
    QPainterPath f;
    const int corners = 5;
    // Corners are 72 degrees apart and stray by about 17 at most, so two neighbours stay at least
    // 37 degrees apart and the outline does not cross itself.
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

void jamRamekin(QPainter& p, QPointF c, double rx, Rng& rng) {
    const double ry = rx * 0.42;
    // The callback runs inside bowl, after the inner wall is filled and before the rim is stroked,
    // so the rim covers the edge of the jam. With rx = 78 the ramekin's rim has a half-height of
    // about 33 and its walls are 43 deep.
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

    // The butter is a box in slanted projection. The faces are built from a, b, up and depth
    // alone, so moving one of these keeps the edges shared. depth goes right and up by (46, -30),
    // which makes the front, the right side and the top visible.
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

// The food is painted roughly from the back of the board to the front, so the last croissant, the
// largest at 1.05, overlaps what lies behind it. The crumbs come before the food and can disappear
// under it.
void paintCroissants(QPainter& p) {
    Rng rng(23);
    slateTable(p, rng, rgb(0x2d3237));
    lighting(p, 170);

    const QTransform place = onTable({1170, 745}, -5, 0.56);
    QPainterPath board;
    board.addRoundedRect(QRectF(-390, -380, 700, 760), 60, 60);
    QPainterPath handle;
    // Overlaps the board from x = 270 to 310, so united gives a single outline; the hole at 395
    // lies wholly inside the handle.
    handle.addRoundedRect(QRectF(270, -95, 190, 190), 70, 70);
    board = board.united(handle);
    QPainterPath hole;
    hole.addEllipse(QPointF(395, 0), 24, 24);
    woodBoard(p, place, board, 26, rgb(0x9a6a42), rng, {hole});

    for (int i = 0; i < 26; ++i) {
        // place.map turns a spot on the flat board into scene coordinates, so crumbs stay on it if
        // the board is moved or turned.
        flake(p, place.map(QPointF(rng.uni(-340, 240), rng.uni(-300, 330))), rng.uni(3, 8), rng);
    }
    jamRamekin(p, {1370, 600}, 78, rng);
    croissant(p, {1000, 660}, 0.95, -20, rng);
    croissant(p, {1260, 740}, 0.95, 28, rng);
    butterPat(p, {1395, 862}, rng);
    croissant(p, {1080, 860}, 1.05, 4, rng);
}

// ---------------------------------------------------------------------------------------------------------
// Mille-feuille: a slice on a white plate, on navy linen.

// A round china plate seen at the table's angle; the well is where food sits.
void plate(QPainter& p, QPointF c, double rx, double ry, QColor china) {
    // Height of the plate's rim above the table. The same ellipse is drawn this much lower first,
    // and the top surface covers it except for a thin crescent at the near side: about 16 for ry =
    // 228.
    const double edge = ry * 0.07;
    softShadow(p, ellipsePath(c + QPointF(10, edge + 8), rx, ry), 34, 200);
    softShadow(p, ellipsePath(c + QPointF(0, edge), rx * 0.98, ry * 0.98), 8, 170, {3, 5});
    QLinearGradient eg(c.x() - rx, 0, c.x() + rx, 0);
    eg.setColorAt(0, scaled(china, 0.72));
    eg.setColorAt(0.3, scaled(china, 0.8));
    eg.setColorAt(1, scaled(china, 0.55));
    p.setPen(Qt::NoPen);
    p.setBrush(eg);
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
    // Subtracting a copy moved up and left by 6 leaves a crescent along the lower right edge of
    // the well, which is blurred into a highlight.
    blurredFill(p,
                ellipsePath(c + QPointF(0, ry * 0.04), rx * 0.72, ry * 0.7)
                    .subtracted(ellipsePath(c + QPointF(-6, ry * 0.04 - 6), rx * 0.72, ry * 0.7)),
                QColor(255, 255, 255, 200), 4);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), 3));
    p.drawEllipse(c, rx - 3, ry - 2.5);
}

// A face of a box in its own flat coordinates: x from `origin` along `across`, y downwards.
QTransform faceTransform(QPointF origin, QPointF across, double width) {
    // Maps x = width to origin + across, while y goes straight down at full scale. With width
    // equal to the length of across, a unit is the same size in both directions. width must not be
    // zero.
    return QTransform(across.x() / width, across.y() / width, 0, 1, origin.x(), origin.y());
}

void puffPastry(QPainter& p, double width, double top, double height, double shade, Rng& rng) {
    // Flaky, uneven edges above and below; the last point is the corner itself so that faces meet cleanly.
    QPainterPath shape;
    // One jag per 9 units, but at least 2 steps so that narrow faces have an inner point. The four
    // corners get no jitter, which lets the front and the side of the slice meet.
    const int steps = std::max(2, int(width / 9));
    shape.moveTo(0, top);
    for (int i = 1; i <= steps; ++i) {
        shape.lineTo(width * i / steps, top + (i == steps ? 0 : rng.uni(-3.5, 3.5)));
    }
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
        double x = -4;
        while (x < width + 4) {
            // A leaf of pastry is drawn in runs of 30 to 140 with gaps of 4 to 20 between them.
            // Both are above zero, so x reaches the end.
            const double run = rng.uni(30, 140);
            QPainterPath leaf;
            const double a = rng.uni(0.8, 2.5), f = rng.uni(0.03, 0.08), ph = rng.uni(0, 2 * kPi);
            for (double u = x; u <= x + run; u += 6) {
                const QPointF pt(u, y + a * std::sin(f * u + ph));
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

// The sides bulge through control points 7 beyond the cut, which brings the curve out by 5.25. The
// pastry corners stay on the straight edge, so the swelling shows against them.
void creamLayer(QPainter& p, double width, double top, double height, double shade, Rng& rng) {
    // The cream swells a little beyond the cut, more in the middle of the layer.
    QPainterPath shape;
    shape.moveTo(0, top);
    shape.lineTo(width, top);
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
    for (int i = 0; i < int(width / 16); ++i) {
        p.drawEllipse(QPointF(rng.uni(0, width), rng.uni(top + 4, top + height - 4)), 1.2, 1.0);
    }
    p.restore();
}

struct Layer {
    double height;
    int kind;  // 0 pastry, 1 cream, 2 icing
};

// Stacks the layers from the top down, y being the running depth. paintMilleFeuille passes the
// same list for front and side, so the strata line up at the corner; a shade below 1 darkens the
// whole face.
void layerFace(QPainter& p, const QTransform& face, double width, const std::vector<Layer>& layers,
               double shade, Rng& rng) {
    p.save();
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
        const double v = depth * i / (lines + 1.0);
        QPainterPath line;
        for (double u = -10; u <= length + 10; u += 2) {
            double d = 0;
            for (int k = 0; k < combs; ++k) {
                const double uk = length * (k + 0.5) / combs;
                // Pull of one comb stroke on a chocolate line, 1 at the stroke and 0 from 0.9 of
                // the spacing on. Squaring it makes the tip sharp. At a stroke the neighbours add
                // nothing, so the line is drawn 0.75 of a line gap up or down; halfway between two
                // strokes the opposite pulls cancel.
                const double bump = std::max(0.0, 1.0 - std::abs(u - uk) / (length / combs * 0.9));
                d += (k % 2 ? 1 : -1) * depth / (lines + 1.0) * 0.75 * bump * bump;
            }
            const QPointF pt(u, v + d);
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
        // Recovers the row number from y and shifts odd rows by half a cell, so that the cells
        // interlock. Rounding guards against the small error y gathers from repeated adding.
        const double shift = (int(std::lround((y + r) / (d * 0.86))) % 2) * d * 0.5;
        for (double x = -r + shift; x <= r; x += d) {
            // Keeps cell centres within about 0.9 of the radius, the square root of 0.82, so the
            // cells cover the berry without hanging far over its edge.
            if (x * x + y * y <= r * r * 0.82) {
                cells.push_back(c + QPointF(x + rng.uni(-1, 1), y * 0.92 + rng.uni(-1, 1)));
            }
        }
    }
    for (const QPointF& cell : cells) {
        const double dist = std::hypot(cell.x() - c.x(), cell.y() - c.y()) / r;
        QRadialGradient g(cell + QPointF(-d * 0.18, -d * 0.2), d * 0.6);
        g.setColorAt(0, scaled(rgb(0xf0445a), 1.0 - dist * 0.3));
        g.setColorAt(0.6, scaled(rgb(0xc01533), 1.0 - dist * 0.35));
        g.setColorAt(1, scaled(rgb(0x7a0a20), 1.0 - dist * 0.3));
        p.setBrush(g);
        p.drawEllipse(cell, d * 0.56, d * 0.52);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(cell + QPointF(-d * 0.18, -d * 0.2), d * 0.1, d * 0.08);
    }
}

// A leaf along a curve, with its midrib and a few side veins.
void leaf(QPainter& p, const Curve& spine, double halfWidth, QColor green) {
    // The sine peaks where t^0.8 = 0.5, near t = 0.42, so the leaf is widest before its middle and
    // runs out to a longer tip.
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
            // A vein ends a tenth further along the leaf and at 0.8 of the half-width there, so it
            // slants towards the tip and stops short of the edge. The last t is 0.85, so t + 0.1
            // stays below 1.
            const QPointF b =
                spine.at(std::min(1.0, t + 0.1)) + spine.normal(t + 0.1) * side * w(t + 0.1) * 0.8;
            p.setPen(QPen(withAlpha(scaled(green, 1.4), 110), 1.3));
            p.drawLine(a, b);
        }
    }
}

void paintMilleFeuille(QPainter& p) {
    Rng rng(37);
    linenCloth(p, rng, rgb(0x1f2b40));
    lighting(p, 160);
    plate(p, {1200, 780}, 420, 228, rgb(0xf4f3ef));
    // A dusting of icing sugar on the plate.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 160; ++i) {
        // Starting at 0.3 leaves the inner 55% of the radius free of sugar, and the square root
        // spreads the grains evenly over the ring that remains.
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
    // From top to bottom: icing, pastry, cream, pastry, cream, pastry. The heights add up to 207,
    // which becomes the height of the box through up.
    const std::vector<Layer> layers = {{9, 2}, {30, 0}, {48, 1}, {32, 0}, {48, 1}, {40, 0}};
    double height = 0;
    for (const Layer& l : layers) {
        height += l.height;
    }
    const QPointF up(0, -height);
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
    layerFace(p, faceTransform(b + up, depth, depthLength), depthLength, layers, 0.8, rng);
    layerFace(p, faceTransform(a + up, b - a, length), length, layers, 1.0, rng);
    QTransform top = QTransform::fromTranslate(0, 0);
    // Local x runs along the front edge and local y from the back edge to the front, with the
    // origin at the back left corner: (0, depthLength) comes out at a + up.
    top = QTransform((b - a).x() / length, (b - a).y() / length, -depth.x() / depthLength,
                     -depth.y() / depthLength, (a + up + depth).x(), (a + up + depth).y());
    featheredIcing(p, top, length, depthLength, rng);
    // The front edge of the icing catches the light.
    p.setPen(QPen(QColor(255, 255, 255, 220), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a + up + QPointF(2, 1), b + up + QPointF(-2, 1));
    raspberry(p, {1440, 760}, 34, rng);
    raspberry(p, {1500, 812}, 32, rng);
    raspberry(p, {1405, 836}, 30, rng);
    leaf(p, {{1470, 740}, {1500, 700}, {1540, 690}, {1575, 690}}, 22, rgb(0x3f8f3a));
    leaf(p, {{1465, 745}, {1470, 700}, {1450, 670}, {1420, 655}}, 18, rgb(0x4a9a40));
}

// ---------------------------------------------------------------------------------------------------------
// Pain d'épices: the loaf cut open, slices, star anise, cinnamon and honey, on a board over plum linen.

void crumbTexture(QPainter& p, const QPainterPath& area, Rng& rng, double density) {
    p.save();
    p.setClipPath(area, Qt::IntersectClip);
    const QRectF box = area.boundingRect();
    p.setPen(Qt::NoPen);
    // density is holes per square unit of the bounding box: 0.006 on 100 by 100 gives 60. Holes
    // outside area are clipped away.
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
    const QPointF b = a + QPointF(length, length * 0.035);
    const QPointF up(0, -height);
    const QPointF domeUp(0, -dome);
    auto domeArc = [&](QPainterPath& path, QPointF from, QPointF to) {
        // The path must already stand at from. Control points raised by 1.25 dome bring the crown
        // to 0.75 * 1.25, about 0.94 of dome: 34 gives nearly 32.
        path.cubicTo(from + (to - from) * 0.1 + domeUp * 1.25, from + (to - from) * 0.9 + domeUp * 1.25, to);
    };
    QPainterPath outline(a);
    outline.lineTo(b);
    outline.lineTo(b + depth);
    outline.lineTo(b + depth + up);
    domeArc(outline, b + depth + up, b + up);
    outline.lineTo(a + up);
    outline.closeSubpath();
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
    // The end face is filled with crust colour first; the crumb is the same outline shrunk to 0.9
    // around its middle, which leaves a rim of crust showing.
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
    QPainterPath flat(QPointF(-w / 2, h / 2));
    flat.lineTo(w / 2, h / 2);
    flat.lineTo(w / 2, -h / 2);
    flat.cubicTo(w * 0.45, -h / 2 - dome * 1.25, -w * 0.45, -h / 2 - dome * 1.25, -w / 2, -h / 2);
    flat.closeSubpath();
    const QTransform place = onTable(centre, angle, 0.6);
    const QPainterPath face = place.map(flat);
    QPainterPath body = face;
    for (double dy = 2; dy <= 16; dy += 2) {
        body = body.united(face.translated(0, dy));
    }
    softShadow(p, body, 14, 170, {14, 16});
    p.fillPath(body, scaled(kCrust, 0.9));
    // Shrinking the flat shape before mapping leaves the crust visible all round: 7.5 at the sides
    // of a slice 150 wide, and more at the domed side because of the shift by 2.
    const QPainterPath crumb = place.map(QTransform().scale(0.9, 0.86).translate(0, 2).map(flat));
    p.fillPath(face, kCrust);
    QLinearGradient cg(face.boundingRect().topLeft(), face.boundingRect().bottomRight());
    cg.setColorAt(0, scaled(kCrumb, 1.12));
    cg.setColorAt(1, scaled(kCrumb, 0.9));
    p.fillPath(crumb, cg);
    crumbTexture(p, crumb, rng, 0.006);
}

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
                // The blunt end of a pod faces the hub, since t = 0 already enters the sine at
                // 0.08. std::min keeps rounding from passing 1, where the sine would be negative
                // and pow would give NaN.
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
        // The same angle as in the first loop, so a seed lands in the pod with its index.
        const double a = double(i) * kPi / 4;
        const QPointF seed = place.map(QPointF(std::cos(a), std::sin(a)) * r * 0.55);
        QRadialGradient sg(seed + QPointF(-2, -2), r * 0.12);
        sg.setColorAt(0, rgb(0xe0a060));
        sg.setColorAt(1, rgb(0x8a4b1c));
        p.setPen(Qt::NoPen);
        p.setBrush(sg);
        p.drawEllipse(seed, r * 0.1, r * 0.07);
    }
    p.setBrush(rgb(0x3a1606));
    p.drawEllipse(c, r * 0.12, r * 0.09);
}

void cinnamonStick(QPainter& p, QPointF from, QPointF to, double radius) {
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    const double angle = std::atan2(d.y(), d.x()) * 180 / kPi;
    p.save();
    p.translate(from);
    // Turning the painter lets the stick be drawn along x with its shading across y. The shadow's
    // offset is in device pixels and does not turn with it.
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
    // Starts at 30, inside the knob that ends at 40, so no gap shows. The distance from head to
    // handleEnd must be more than 30.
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
    coat = coat.united(drip);
    QLinearGradient hg(0, -6, 0, 40);
    hg.setColorAt(0, QColor(255, 200, 80, 220));
    hg.setColorAt(1, QColor(190, 100, 10, 235));
    p.fillPath(coat, hg);
    p.setPen(QPen(QColor(255, 250, 220, 200), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-30, 2), QPointF(24, 2));
    p.restore();
}

// The board goes down first, then honey, loaf, slices and spices on top of it. The dipper comes
// after bowl has returned, so it is not clipped to the opening and can lie across the rim.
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
        const QPointF s = honey + QPointF(0, 8);
        QRadialGradient g(s + QPointF(-30, -10), 110);
        g.setColorAt(0, rgb(0xffc85a));
        g.setColorAt(0.6, rgb(0xe48f1c));
        g.setColorAt(1, rgb(0x9a5208));
        p.fillPath(ellipsePath(s, 95, 40), g);
        innerShadow(p, opening, QColor(80, 30, 0, 140), 8, {0, 6});
        glossSpot(p, s + QPointF(-40, -12), 26, 6, -6, 230);
    });
    honeyDipper(p, honey + QPointF(10, 0), honey + QPointF(170, -150));

    gingerbreadLoaf(p, {870, 790}, 390, 135, {105, -100}, 34, rng);
    gingerbreadSlice(p, {1330, 860}, -16, 150, 150, 30, rng);
    gingerbreadSlice(p, {1440, 880}, 6, 150, 150, 30, rng);

    cinnamonStick(p, {905, 905}, {1155, 880}, 15);
    cinnamonStick(p, {925, 935}, {1175, 920}, 14);
    starAnise(p, {1225, 950}, 42, 10, rng);
    starAnise(p, {860, 965}, 34, 30, rng);
    starAnise(p, {1580, 760}, 36, -10, rng);
}

// ---------------------------------------------------------------------------------------------------------
// Poulet basquaise: chicken in peppers and tomato, in a cast-iron casserole on a dark wooden table.

// A smooth closed curve through the points (Catmull-Rom turned into cubic Béziers).
QPainterPath smoothClosed(const std::vector<QPointF>& pts) {
    const size_t n = pts.size();
    QPainterPath path(pts[0]);
    for (size_t i = 0; i < n; ++i) {
        const QPointF p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
        // The handles are a sixth of the distance between a point's two neighbours, which makes
        // the curve pass through the points without a corner. The list must not be empty; % n and
        // the added n close the ring at both ends.
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    path.closeSubpath();
    return path;
}

QPainterPath blob(QPointF c, double rx, double ry, double angle, double wobble, Rng& rng, int points = 9) {
    std::vector<QPointF> pts;
    const double ca = std::cos(angle * kPi / 180), sa = std::sin(angle * kPi / 180);
    for (int i = 0; i < points; ++i) {
        const double a = i * 2 * kPi / points;
        // Scales a point along its own ray by up to wobble either way: 0.12 gives 0.88 to 1.12 of
        // the ellipse.
        const double k = 1.0 + rng.uni(-wobble, wobble);
        const double x = std::cos(a) * rx * k, y = std::sin(a) * ry * k;
        pts.push_back(c + QPointF(x * ca - y * sa, x * sa + y * ca));
    }
    return smoothClosed(pts);
}

// Shades a rounded piece of food: lit towards the upper left, darker on its far edges, with a shine.
void roundedFood(QPainter& p, const QPainterPath& shape, QColor light, QColor mid, QColor dark,
                 int shine = 160) {
    const QRectF box = shape.boundingRect();
    // The gradient's bright focus lies up and left of the centre, and the sizes of shade and shine
    // follow the bounding box, so small and large pieces get the same look.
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
    // Alpha below 255 marks the onion strips of paintPouletBasquaise, whose control points move by
    // up to 70% of their length instead of 35%.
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

// Declared ahead because drumstick calls it before its body appears.
void chickenSkin(QPainter& p, const QPainterPath& shape, Rng& rng);

void drumstick(QPainter& p, QPointF meat, double angle, double size, Rng& rng) {
    const QPainterPath shape = drumstickShape(meat, angle, size);
    QTransform t;
    t.translate(meat.x(), meat.y());
    t.rotate(angle);
    t.scale(size, size);
    QPainterPath bone;
    bone.addEllipse(QPointF(160, -10), 16, 14);
    bone.addEllipse(QPointF(160, 10), 16, 14);
    bone.addRect(QRectF(136, -12, 20, 24));
    // Ellipses and rectangle overlap, and a path's default odd-even rule would leave holes there;
    // simplified merges them into one outline. The bone starts at 136, under the meat that ends at
    // 150.
    const QPainterPath boneShape = t.map(bone).simplified();
    softShadow(p, shape.united(boneShape), 10, 190, {10, 14});
    roundedFood(p, boneShape, rgb(0xfbf3e4), rgb(0xe6d6bb), rgb(0xa8916e), 120);
    roundedFood(p, shape, rgb(0xeea750), rgb(0xc66e24), rgb(0x7a330e), 90);
    chickenSkin(p, shape, rng);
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
    // Blister and pepper counts grow with the bounding box: 120 by 80 gives 32 and 19. The clip
    // cuts off those that miss the shape.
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

void thigh(QPainter& p, QPointF c, double rx, double ry, double angle, Rng& rng) {
    const QPainterPath shape = blob(c, rx, ry, angle, 0.12, rng, 8);
    softShadow(p, shape, 10, 190, {10, 14});
    roundedFood(p, shape, rgb(0xf0aa52), rgb(0xc87026), rgb(0x7a330e), 90);
    chickenSkin(p, shape, rng);
    glossSpot(p, c + QPointF(-rx * 0.3, -ry * 0.35), rx * 0.2, ry * 0.06, angle - 10, 120);
}

void castIronPot(QPainter& p, QPointF c, double rx, double ry, double height,
                 const std::function<void(const QPainterPath&)>& inside) {
    softShadow(p, ellipsePath(c + QPointF(30, height * 0.72), rx * 1.08, ry * 1.05 + height * 0.2), 44, 220);
    const QColor iron = rgb(0x2b2b2f);
    // Side handles: loops cast with the pot, level with the rim.
    for (double side : {-1.0, 1.0}) {
        QPainterPath loop;
        // The loop reaches 30 inside the rim and 80 outside it. The pot wall is painted afterwards
        // and covers the inner part, so the handle seems to grow out of it.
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
    QPainterPath wall(QPointF(c.x() - rx, c.y()));
    wall.lineTo(c.x() - rx * 0.985, c.y() + height - ry * 0.35);
    // The centre of this ellipse lies at height - 0.35 ry, the level where the side just ended, so
    // the arc goes on without a step.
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
    rg.setColorAt(0.0, rgb(0x9a9aa4));
    rg.setColorAt(0.2, rgb(0x55555c));
    rg.setColorAt(0.45, rgb(0x222226));
    rg.setColorAt(0.75, rgb(0x3a3a40));
    rg.setColorAt(1.0, rgb(0x9a9aa4));
    QPainterPath ring = ellipsePath(c, rx, ry).subtracted(inner);
    p.fillPath(ring, rg);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 160), 3));
    p.drawPath(inner);
    p.setPen(QPen(QColor(220, 220, 230, 90), 2));
    p.drawEllipse(rim.adjusted(1, 1, -1, -1));
}

void paintPouletBasquaise(QPainter& p) {
    Rng rng(53);
    woodTable(p, rng, rgb(0x4a2a1c), 210);
    lighting(p);

    const QPointF c(1195, 690);
    const double rx = 360, ry = 196;
    castIronPot(p, c, rx, ry, 205, [&](const QPainterPath& opening) {
        const QPointF s = c + QPointF(0, 16);
        const QPainterPath sauce = ellipsePath(s, rx - 20, ry - 14);
        QRadialGradient g(s + QPointF(-rx * 0.25, -ry * 0.2), rx);
        g.setColorAt(0, rgb(0xe4582c));
        g.setColorAt(0.6, rgb(0xc2381a));
        g.setColorAt(1, rgb(0x7e1c0c));
        p.fillPath(sauce, g);
        // Tomato pulp and oil on the sauce.
        for (int i = 0; i < 40; ++i) {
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
                // Cumulative limits: 42% red, 36% green, 12% yellow and the remaining 10% onion.
                const QColor col = k < 0.42 ? red : k < 0.78 ? green : k < 0.9 ? yellow : onion;
                const QPointF at = s + QPointF(rng.uni(-0.82, 0.82) * rx, rng.uni(-0.78, 0.8) * ry);
                pepperStrip(p, at, rng.uni(0, 180), rng.uni(70, 130), col == onion ? 6 : rng.uni(9, 13), col,
                            rng);
            }
        };
        strips(34);
        // Chicken pieces, each sitting in the sauce: sauce and peppers run over its lower edge.
        auto sauceOver = [&](QPointF at, double w) {
            // Drawn after its piece of chicken, so the pool hides the lower edge. The shadow is
            // shifted up by 3, onto the meat.
            const QPainterPath pool = blob(at, w, w * 0.32, rng.uni(-10, 10), 0.25, rng, 7);
            QLinearGradient sg(at + QPointF(0, -w * 0.3), at + QPointF(0, w * 0.3));
            sg.setColorAt(0, rgb(0xdc4a24));
            sg.setColorAt(1, rgb(0xa82a12));
            softShadow(p, pool, 4, 90, {0, -3});
            p.fillPath(pool, sg);
            glossSpot(p, at + QPointF(-w * 0.3, -w * 0.08), w * 0.2, 3, -5, 170);
        };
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
        // A second, smaller helping of strips lies over the meat; the first 34 lie under it.
        strips(14);
        // Chopped parsley over everything.
        for (int i = 0; i < 110; ++i) {
            const QPointF at = s + QPointF(rng.uni(-0.8, 0.8) * rx, rng.uni(-0.75, 0.8) * ry);
            const QPainterPath bit = blob(at, rng.uni(4, 9), rng.uni(3, 6), rng.uni(0, 180), 0.3, rng, 5);
            p.fillPath(bit, rng.chance(0.5) ? rgb(0x2f7d22) : rgb(0x58a83a));
        }
        leaf(p, {s + QPointF(150, 90), s + QPointF(190, 60), s + QPointF(240, 70), s + QPointF(280, 50)}, 22,
             rgb(0x5b7f34));
        innerShadow(p, opening, QColor(0, 0, 0, 200), 22, {0, 18});
        glossSpot(p, s + QPointF(-rx * 0.5, ry * 0.3), 50, 8, -12, 140);
    });
}

// ---------------------------------------------------------------------------------------------------------
// The picture for recipes without a photo of their own: a plated dish that could be almost anything, with
// cutlery on charcoal linen.

void steel(QPainter& p, const QPainterPath& shape, double halfWidth) {
    // The gradient runs from -halfWidth to halfWidth in the coordinates of the caller, so the
    // shape must be drawn around x = 0 with its length along y.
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
        // Four tines of 8 and three slots of 6.67 fill the head's width of 52. The slots start
        // above the head's edge at -205, which leaves the tines open at the end.
        const double x = -26 + 8 + k * (8 + 6.67);
        QPainterPath slot;
        slot.addRoundedRect(QRectF(x, -215, 6.67, 95), 3.3, 3.3);
        head = head.subtracted(slot);
    }
    const QPainterPath shape = handle.united(head);
    softShadow(p, place.map(shape), 8, 170, {12, 14});
    p.save();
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
    const QPainterPath shape = blade.united(handle);
    // The painter does not have place yet, so the outline is mapped here; without it the shadow
    // would miss the knife.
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
    // Qt takes these angles in sixteenths of a degree: from 200 degrees over 100, along the lower
    // side.
    p.drawArc(QRectF(c.x() - r * 0.5, c.y() - r * 0.2, r, r * 0.8), 200 * 16, 100 * 16);
    glossSpot(p, c + QPointF(-r * 0.35, -r * 0.4), r * 0.28, r * 0.15, -35, 230);
}

// Cutlery goes down before the plate, and the food is layered on it: jus, potatoes, beans, main
// piece, herbs, tomatoes, pepper. Positions of the food derive from c, so moving c takes the plate
// and its food along while the cutlery stays.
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
        const QPainterPath potato = blob(c + pos, r, r * 0.78, rng.uni(0, 90), 0.12, rng, 7);
        softShadow(p, potato, 8, 160, {6, 8});
        roundedFood(p, potato, rgb(0xfbd77a), rgb(0xe0a53e), rgb(0x9a5a18), 150);
        chickenSkin(p, potato, rng);
    }

    // Green beans, a small bundle across the front.
    for (int i = 0; i < 7; ++i) {
        const QPointF at = c + QPointF(-50 + i * 4 + rng.uni(-4, 4), 82 + i * 9);
        pepperStrip(p, at, -6 + rng.uni(-3, 3), rng.uni(165, 195), 7.5, i % 2 ? rgb(0x4f9a2a) : rgb(0x5aa832),
                    rng);
    }

    // The main piece: seared golden, with the marks of the pan.
    const QPointF m = c + QPointF(45, -5);
    QPainterPath piece = blob(m, 128, 62, -8, 0.06, rng, 10);
    // The union with a copy 16 lower gives the piece its thickness; the top is then painted over
    // it.
    QPainterPath side = piece.translated(0, 16).united(piece);
    softShadow(p, side, 14, 190, {10, 14});
    p.fillPath(side, rgb(0xb8702c));
    // The shine is 0 here because the gloss is added after the pan marks, which would otherwise
    // cover it.
    roundedFood(p, piece, rgb(0xf6c06a), rgb(0xd88e36), rgb(0x8e4c16), 0);
    p.save();
    p.setClipPath(piece);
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
    cherryTomato(p, tomatoes + QPointF(-30, -5), 28);
    cherryTomato(p, tomatoes + QPointF(28, -8), 27);
    cherryTomato(p, tomatoes + QPointF(0, 36), 29);
    for (QPointF at :
         {tomatoes + QPointF(-30, -30), tomatoes + QPointF(28, -33), tomatoes + QPointF(0, 10)}) {
        for (int k = 0; k < 5; ++k) {
            // Starts at -90 degrees, so the first of the five sepals points up.
            const double a = k * 2 * kPi / 5 - kPi / 2;
            p.setPen(QPen(rgb(0x3d7a26), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(at, at + QPointF(std::cos(a) * 12, std::sin(a) * 7));
        }
    }
    // Pepper from the mill over the plate.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        const double a = rng.uni(0, 2 * kPi), r = std::sqrt(rng.uni(0.1, 1.0));
        p.setBrush(QColor(30, 25, 20, 160));
        p.drawEllipse(c + QPointF(std::cos(a) * 210 * r, std::sin(a) * 115 * r), 1.5, 1.2);
    }
}

// ---------------------------------------------------------------------------------------------------------

struct Picture {
    // Names the output file and is also what the command line selects by.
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
        // The braces end this painter before the image is saved.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.save();
        // Enlarges around the centre: a point goes to centre + 1.8 * (point - centre), so (1095,
        // 710) is drawn at (1011, 678) and the centre stays put.
        p.translate(kCentre);
        p.scale(kZoom, kZoom);
        p.translate(-kCentre);
        picture.paint(p);
        p.restore();
        // The enlarged scene pushed its own dark edges out of the frame: the corners where the card's
        // white footer texts sit are darkened again.
        for (const double x : {0.0, double(kWidth)}) {
            // After restore these are image pixels, not scene units. With a radius of 900 from
            // either corner, the middle 600 of the lower edge stay untouched.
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
        // Must come before QGuiApplication, which loads the platform plugin. The offscreen one
        // works without a display; a value already set in the environment is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make_pictures OUTPUT_FOLDER [NAME...]\n");
        return 2;
    }
    QDir out(args.at(1));
    // mkpath creates the folder with its missing parents and also succeeds if it exists.
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_pictures: cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // No names means the six pictures are drawn. A name that matches none draws nothing and leaves
    // the exit code at 0.
    const QStringList only = args.mid(2);
    bool ok = true;
    for (const Picture& picture : kPictures) {
        if (only.isEmpty() || only.contains(QString::fromLatin1(picture.name))) {
            // render stands before && ok, so a failed picture does not stop the next ones but
            // still makes the exit code 1.
            ok = render(picture, out) && ok;
        }
    }
    return ok ? 0 : 1;
}
