// Draws the recipe pictures that Cuivrelle installs, so that anyone can rebuild them from source.
//
// Every picture is 2400 x 1500. The program shows it centred at its natural size on a canvas as small as
// 1000 x 600, so the dish itself stays inside the middle 900 x 560 and a dark table fills the rest to every
// edge: at any window size the dish is whole and the white footer texts at the bottom corners stay readable.
// Drawings are seeded, so a rebuild gives the same files.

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
#include <vector>

namespace {

constexpr int kWidth = 2400;
constexpr int kHeight = 1500;
constexpr double kPi = std::numbers::pi;
const QPointF kCentre(kWidth / 2.0, kHeight / 2.0);
// Light comes from the upper left, so every shadow falls this way.
const QPointF kShadowOffset(22, 26);

class Rng {
public:
    explicit Rng(unsigned seed) : engine_(seed) {}
    double uni(double lo = 0.0, double hi = 1.0)
    {
        return std::uniform_real_distribution<double>(lo, hi)(engine_);
    }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    bool chance(double p) { return uni() < p; }

private:
    std::mt19937 engine_;
};

QColor rgb(unsigned hex, int alpha = 255)
{
    return QColor((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, alpha);
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(std::clamp(alpha, 0, 255));
    return c;
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

// Scales the brightness without the hue shift that QColor::darker gives to saturated colours.
QColor scaled(const QColor& c, double f)
{
    auto s = [f](int v) { return std::clamp(int(std::lround(v * f)), 0, 255); };
    return QColor(s(c.red()), s(c.green()), s(c.blue()), c.alpha());
}

QPainterPath ellipsePath(QPointF c, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

QPointF cubicAt(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t)
{
    const double u = 1.0 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

QPointF cubicTangent(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t)
{
    const double u = 1.0 - t;
    return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

QPointF unitNormal(QPointF tangent)
{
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

QPainterPath band(const Curve& curve, const std::function<double(double)>& halfWidth, int steps = 72)
{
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
                         const std::function<double(double)>& to, int steps = 72)
{
    QPolygonF a;
    QPolygonF b;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QPointF pt = curve.at(t);
        const QPointF n = curve.normal(t);
        a << pt + n * from(t);
        b.prepend(pt + n * to(t));
    }
    QPainterPath path;
    path.addPolygon(a + b);
    path.closeSubpath();
    return path;
}

QPainterPath curvePath(const Curve& c)
{
    QPainterPath path(c.p0);
    path.cubicTo(c.p1, c.p2, c.p3);
    return path;
}

// Three box passes come close to a gaussian and cost the same whatever the radius.
void boxBlur(QImage& img, int radius)
{
    if (radius < 1) {
        return;
    }
    const int w = img.width();
    const int h = img.height();
    std::vector<QRgb> line(size_t(std::max(w, h)));
    std::vector<QRgb> out(line.size());
    auto pass = [&](int count, auto get, auto put) {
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
            put(i, qRgba(sr / window, sg / window, sb / window, sa / window));
            add(get(std::clamp(i - radius, 0, count - 1)), -1);
            add(get(std::clamp(i + radius + 1, 0, count - 1)), 1);
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            std::copy(row, row + w, line.begin());
            pass(w, [&](int i) { return line[size_t(i)]; }, [&](int i, QRgb c) { row[i] = c; });
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                line[size_t(y)] = reinterpret_cast<const QRgb*>(img.constScanLine(y))[x];
            }
            pass(h, [&](int i) { return line[size_t(i)]; }, [&](int i, QRgb c) { out[size_t(i)] = c; });
            for (int y = 0; y < h; ++y) {
                reinterpret_cast<QRgb*>(img.scanLine(y))[x] = out[size_t(y)];
            }
        }
    }
}

// Fills a path blurred by about `radius` device pixels and shifted by `offset` device pixels. Soft shadows,
// glows and the rounded shading of food all come from here. Worked at half resolution: it is blurred anyway.
void blurredFill(QPainter& p, const QPainterPath& path, const QColor& color, double radius,
                 QPointF offset = {})
{
    const QPainterPath dev = p.transform().map(path).translated(offset);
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
        QPainter q(&img);
        q.setRenderHint(QPainter::Antialiasing);
        q.scale(scale, scale);
        q.translate(-box.topLeft());
        q.fillPath(dev, color);
    }
    boxBlur(img, std::max(1, int(std::lround(radius * scale * 0.58))));
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(box.topLeft(), QSizeF(size) / scale), img);
    p.restore();
}

void softShadow(QPainter& p, const QPainterPath& path, double radius, int alpha, QPointF offset = kShadowOffset)
{
    blurredFill(p, path, QColor(0, 0, 0, alpha), radius, offset);
}

// Darkens the inside of a shape along its edges, as if its rim stood above it.
void innerShadow(QPainter& p, const QPainterPath& shape, const QColor& color, double radius, QPointF offset)
{
    const QRectF box = shape.boundingRect().adjusted(-3 * radius - 60, -3 * radius - 60, 3 * radius + 60,
                                                     3 * radius + 60);
    QPainterPath outside;
    outside.addRect(box);
    outside = outside.subtracted(shape);
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    blurredFill(p, outside, color, radius, offset);
    p.restore();
}

void glossSpot(QPainter& p, QPointF c, double rx, double ry, double angle, int alpha)
{
    p.save();
    p.translate(c);
    p.rotate(angle);
    blurredFill(p, ellipsePath({0, 0}, rx, ry), QColor(255, 255, 255, alpha), std::min(rx, ry) * 0.9);
    p.restore();
}

// ---------------------------------------------------------------------------------------------------------
// Tables. Dark enough that white 11 pt text reads on them anywhere, with the light pooled on the dish.

void lighting(QPainter& p, double darkEdges = 190)
{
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

void woodTable(QPainter& p, Rng& rng, QColor base, double plankHeight)
{
    p.fillRect(0, 0, kWidth, kHeight, base);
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
            const double gy = y + (i + rng.uni(0.1, 0.9)) * h / lines;
            const double a1 = rng.uni(1.5, 6), f1 = rng.uni(0.0008, 0.0025), ph1 = rng.uni(0, 2 * kPi);
            const double a2 = rng.uni(0.5, 2.5), f2 = rng.uni(0.004, 0.01), ph2 = rng.uni(0, 2 * kPi);
            QPainterPath path;
            for (double x = -20; x <= kWidth + 20; x += 14) {
                double dy = a1 * std::sin(f1 * x + ph1) + a2 * std::sin(f2 * x + ph2);
                for (const Knot& k : knots) {
                    const double d = gy - k.y;
                    const double along = std::exp(-std::pow((x - k.x) / (k.r * 3.2), 2));
                    dy += (d >= 0 ? 1 : -1) * k.r * 1.5 * along * std::exp(-std::pow(d / (k.r * 2.6), 2));
                }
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

void slateTable(QPainter& p, Rng& rng, QColor base)
{
    p.fillRect(0, 0, kWidth, kHeight, base);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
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

void linenCloth(QPainter& p, Rng& rng, QColor base)
{
    p.fillRect(0, 0, kWidth, kHeight, base);
    // Broad soft folds first, then the weave over them.
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(rng.uni(0, kWidth), rng.uni(0, kHeight));
        p.rotate(rng.uni(-35, 35) + (i % 2 ? 90 : 0));
        const double w = rng.uni(60, 160);
        QLinearGradient g(0, -w, 0, w);
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(0.45, QColor(0, 0, 0, 45));
        g.setColorAt(0.55, withAlpha(scaled(base, 1.6), 30));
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
        const double y = std::floor(rng.uni(0, kHeight) / 6) * 6 + 3;
        const double x = rng.uni(-100, kWidth);
        p.fillRect(QRectF(x, y, rng.uni(30, 260), 2), withAlpha(scaled(base, rng.chance(0.5) ? 1.6 : 0.6),
                                                                rng.between(18, 40)));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Shared tableware.

// A round bowl seen from above at an angle: rim ellipse centred on `c`, `depth` down to the foot. The
// caller paints what is inside, clipped to the opening it is given.
void bowl(QPainter& p, QPointF c, double rx, double ry, double depth, QColor glaze, QColor stripe,
          const std::function<void(const QPainterPath&)>& inside)
{
    softShadow(p, ellipsePath(c + QPointF(20, depth * 0.62), rx * 1.0, ry * 1.15 + depth * 0.25), 40, 170);
    softShadow(p, ellipsePath(c + QPointF(0, depth * 0.92), rx * 0.55, ry * 0.35), 14, 200, {6, 6});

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
    p.setBrush(ig);
    p.drawEllipse(rim);
    const QPainterPath opening = ellipsePath(c + QPointF(0, 1.5), rx - 9, ry - 6);
    p.save();
    p.setClipPath(opening);
    inside(opening);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(scaled(glaze, 0.7), 2.5));
    p.drawEllipse(QRectF(rim.adjusted(8, 5.5, -8, -5.5)));
    QConicalGradient rg(c, 135);
    rg.setColorAt(0.0, scaled(glaze, 1.12));
    rg.setColorAt(0.5, scaled(glaze, 0.8));
    rg.setColorAt(1.0, scaled(glaze, 1.12));
    p.setPen(QPen(QBrush(rg), 7));
    p.drawEllipse(rim.adjusted(3.5, 2.5, -3.5, -2.5));
}

// ---------------------------------------------------------------------------------------------------------
// Crème pâtissière: a bowl of glossy cream, vanilla pods and a whisk on a walnut table.

void vanillaPod(QPainter& p, const Curve& curve, double halfWidth, bool split, Rng& rng)
{
    auto taper = [halfWidth](double t) { return halfWidth * std::pow(std::sin(kPi * t), 0.45) + 0.8; };
    const QPainterPath body = band(curve, taper);
    softShadow(p, body, 10, 170, {8, 11});
    QLinearGradient g(curve.at(0.5) + curve.normal(0.5) * halfWidth, curve.at(0.5) - curve.normal(0.5) * halfWidth);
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
        p.drawLine(pt + n * taper(t), pt + n * taper(t) * (split ? 0.5 : -0.2));
    }
    const QPainterPath shine = bandBetween(curve, [&](double t) { return taper(t) * 0.75; },
                                           [&](double t) { return taper(t) * 0.35; });
    blurredFill(p, shine, QColor(255, 220, 180, 70), 3);
    p.restore();
}

void whisk(QPainter& p, QTransform place)
{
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
            wires.cubicTo(hub + QPointF(110, hw * 0.9), tip + QPointF(-40, hw * 1.25), tip + QPointF(0, hw * 0.1));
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
    // Cream left on the wires near the tip.
    const QPainterPath drop = ellipsePath(tip + QPointF(-70, 8), 32, 22).united(ellipsePath(tip + QPointF(-28, 0), 22, 16));
    QRadialGradient cg(tip + QPointF(-80, -4), 60);
    cg.setColorAt(0, rgb(0xffe27a));
    cg.setColorAt(1, rgb(0xe7a920));
    softShadow(p, drop, 6, 120, {6, 9});
    p.setPen(Qt::NoPen);
    p.setBrush(cg);
    p.drawPath(drop);
    glossSpot(p, tip + QPointF(-78, 0), 10, 4, -10, 220);
    p.restore();
}

void cremeSurface(QPainter& p, QPointF c, double rx, double ry, Rng& rng)
{
    const QPointF s = c + QPointF(0, ry * 0.16);
    const double sx = rx * 0.95, sy = ry * 0.84;
    const QPainterPath surface = ellipsePath(s, sx, sy);
    QRadialGradient g(s + QPointF(-sx * 0.3, -sy * 0.1), sx * 1.1);
    g.setColorAt(0.0, rgb(0xffe88f));
    g.setColorAt(0.55, rgb(0xf7c640));
    g.setColorAt(1.0, rgb(0xe09a17));
    p.fillPath(surface, g);
    innerShadow(p, surface, QColor(120, 60, 0, 120), 16, {0, 12});

    // A swirl left by the spoon: a ridge with its lit and shaded sides.
    QPainterPath swirl;
    const int steps = 260;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double a = -0.6 + t * 2 * kPi * 2.15;
        const double r = 0.08 + 0.68 * t;
        const QPointF pt = s + QPointF(std::cos(a) * sx * r, std::sin(a) * sy * r - 6 * (1 - t));
        if (i == 0) {
            swirl.moveTo(pt);
        } else {
            swirl.lineTo(pt);
        }
    }
    p.save();
    p.setClipPath(surface, Qt::IntersectClip);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 120, 10, 110), 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(swirl.translated(5, 9));
    p.setPen(QPen(rgb(0xf9cd4c), 26, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(swirl);
    p.setPen(QPen(rgb(0xffe27a), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(swirl.translated(-2, -4));
    p.setPen(QPen(QColor(255, 255, 240, 150), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(swirl.translated(-4, -8));
    // The little peak where the spoon was lifted.
    const QPointF peak = s + QPointF(std::cos(-0.6) * sx * 0.08, std::sin(-0.6) * sy * 0.08 - 10);
    QRadialGradient pg(peak + QPointF(-8, -10), 40);
    pg.setColorAt(0, rgb(0xfff0b0));
    pg.setColorAt(1, rgb(0xf4bd36));
    softShadow(p, ellipsePath(peak, 34, 22), 10, 90, {8, 10});
    p.setPen(Qt::NoPen);
    p.setBrush(pg);
    p.drawEllipse(peak, 34, 22);
    // Vanilla seeds show as specks through the cream.
    p.setBrush(QColor(40, 22, 10, 170));
    for (int i = 0; i < 70; ++i) {
        const double a = rng.uni(0, 2 * kPi), r = std::sqrt(rng.uni(0, 1)) * 0.9;
        p.drawEllipse(s + QPointF(std::cos(a) * sx * r, std::sin(a) * sy * r), rng.uni(1.2, 2.4), rng.uni(1, 1.8));
    }
    p.restore();
    glossSpot(p, s + QPointF(-sx * 0.42, -sy * 0.38), 60, 13, -8, 200);
    glossSpot(p, s + QPointF(-sx * 0.14, -sy * 0.55), 26, 7, -4, 170);
    glossSpot(p, s + QPointF(sx * 0.32, sy * 0.2), 40, 8, -14, 110);
}

void paintCremePatissiere(QPainter& p)
{
    Rng rng(11);
    woodTable(p, rng, rgb(0x4a2c1a), 230);
    lighting(p);

    // A linen napkin under the pods adds a light, soft shape beside the dark wood.
    vanillaPod(p, {{790, 930}, {930, 900}, {1130, 985}, {1290, 950}}, 13, false, rng);
    vanillaPod(p, {{820, 985}, {980, 965}, {1120, 1030}, {1300, 1000}}, 17, true, rng);

    const QPointF c(1110, 700);
    bowl(p, c, 275, 112, 190, rgb(0xf1ebe2), rgb(0x35598a), [&](const QPainterPath&) {
        cremeSurface(p, c, 275 - 9, 112 - 6, rng);
    });

    QTransform place;
    place.translate(1640, 985);
    place.rotate(-118);
    place.scale(0.82, 0.82);
    whisk(p, place);
}

// ---------------------------------------------------------------------------------------------------------

struct Picture {
    const char* name;
    void (*paint)(QPainter&);
};

const Picture kPictures[] = {
    {"creme_patissiere", paintCremePatissiere},
};

bool render(const Picture& picture, const QDir& out)
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        picture.paint(p);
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

int main(int argc, char** argv)
{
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
