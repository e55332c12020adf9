/*
 * Builds colours, outlines along cubic curves and blurred fills for the pictures. Curves are
 * sampled into closed polygons, which callers can fill directly or pass to blurredFill. Shadows,
 * inner shading and gloss spots go through blurredFill, which maps the path to device pixels,
 * paints it on a half-size image, softens that with boxBlur and draws it back enlarged. Path
 * coordinates therefore follow the painter's transform, while blur radii and offsets stay in
 * device pixels.
 */
#include "common.h"

#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pictures {

// Takes the colour as 0xRRGGBB, so 0xff8000 gives 255, 128, 0; the opacity comes apart, in alpha.
QColor rgb(unsigned hex, int alpha) {
    return QColor((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, alpha);
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(std::clamp(alpha, 0, 255));
    return c;
}

// Interpolates each channel, alpha included: from 0 to 200 at t = 0.25 gives 50. Nothing clamps t,
// so keep it within 0..1.
QColor mix(const QColor& a, const QColor& b, double t) {
    auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

// Scales the brightness without the hue shift that QColor::darker gives to saturated colours.
QColor scaled(const QColor& c, double f) {
    auto s = [f](int v) { return std::clamp(int(std::lround(v * f)), 0, 255); };
    return QColor(s(c.red()), s(c.green()), s(c.blue()), c.alpha());
}

QPainterPath ellipsePath(QPointF c, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

QPointF cubicAt(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t) {
    const double u = 1.0 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

QPointF cubicTangent(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t) {
    const double u = 1.0 - t;
    return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

// Turns the tangent a quarter turn and scales it to length 1: (5, 0) gives (0, 1). A zero tangent,
// as where control points coincide, gets a fixed normal instead of a division by zero.
QPointF unitNormal(QPointF tangent) {
    const double len = std::hypot(tangent.x(), tangent.y());
    return len > 0 ? QPointF(-tangent.y() / len, tangent.x() / len) : QPointF(0, 1);
}

QPainterPath band(const Curve& curve, const std::function<double(double)>& halfWidth, int steps) {
    QPolygonF left;
    QPolygonF right;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QPointF pt = curve.at(t);
        const QPointF n = curve.normal(t);
        const double w = halfWidth(t);
        left << pt + n * w;
        // Prepending reverses this side, so left + right runs out along one edge and back along
        // the other; appended, the outline would cross itself. steps must be at least 1, since t
        // divides by it.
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
                         const std::function<double(double)>& to, int steps) {
    QPolygonF a;
    QPolygonF b;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QPointF pt = curve.at(t);
        const QPointF n = curve.normal(t);
        // Both distances are measured along the same normal, so two of the same sign give a stripe
        // lying wholly on one side of the curve.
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
    // One buffer serves rows and columns, so it takes the longer side. Pixels are accessed as
    // QRgb, which requires a 32-bit image format.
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
        // The sums start with the window around pixel 0, edge pixels repeated. With radius 1 that
        // is pixels 0, 0, 1; the next step drops a 0 and adds pixel 2, leaving 0, 1, 2.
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
            // The pass reads from a copy, because it still needs pixels it has already overwritten
            // in the row.
            std::copy(row, row + w, line.begin());
            pass(
                w, [&](int i) { return line[size_t(i)]; }, [&](int i, QRgb c) { row[i] = c; });
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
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
void blurredFill(QPainter& p, const QPainterPath& path, const QColor& color, double radius, QPointF offset) {
    const QPainterPath dev = p.transform().map(path).translated(offset);
    // Leaves room for the blur to fade out. Radius 10 gives a margin of 26, while three passes of
    // box radius 3 at half size spread 18 device pixels.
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
    // The path was already mapped to device pixels, so the transform must not apply twice. The
    // caller's clip stays in force, which innerShadow relies on.
    p.resetTransform();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Uses the rounded-up image size, not the box, to keep the enlargement exactly twofold: a box
    // 101 wide gives 51 pixels, drawn 102 wide.
    p.drawImage(QRectF(box.topLeft(), QSizeF(size) / scale), img);
    p.restore();
}

void softShadow(QPainter& p, const QPainterPath& path, double radius, int alpha, QPointF offset) {
    blurredFill(p, path, QColor(0, 0, 0, alpha), radius, offset);
}

// Darkens the inside of a shape along its edges, as if its rim stood above it.
void innerShadow(QPainter& p, const QPainterPath& shape, const QColor& color, double radius, QPointF offset) {
    // The surround reaches well past the blur, so its own outer edge does not fade into the shape.
    const QRectF box =
        shape.boundingRect().adjusted(-3 * radius - 60, -3 * radius - 60, 3 * radius + 60, 3 * radius + 60);
    QPainterPath outside;
    outside.addRect(box);
    outside = outside.subtracted(shape);
    p.save();
    // Clipping keeps just the part of the blurred surround that spills into the shape; a positive
    // offset thickens it along the upper and left edges.
    p.setClipPath(shape, Qt::IntersectClip);
    blurredFill(p, outside, color, radius, offset);
    p.restore();
}

void glossSpot(QPainter& p, QPointF c, double rx, double ry, double angle, int alpha) {
    p.save();
    p.translate(c);
    p.rotate(angle);
    blurredFill(p, ellipsePath({0, 0}, rx, ry), QColor(255, 255, 255, alpha), std::min(rx, ry) * 0.9);
    p.restore();
}

void lighting(QPainter& p, double darkEdges) {
    p.save();
    p.translate(kCentre + QPointF(-60, -40));
    // Flattens the circular gradient into an ellipse. The warm glow fades out by 0.45 of the
    // radius, 742 units across, and darkening grows from there to the rim.
    p.scale(1.0, 0.66);
    QRadialGradient g(QPointF(0, 0), 1650);
    g.setColorAt(0.0, QColor(255, 236, 205, 30));
    g.setColorAt(0.28, QColor(255, 236, 205, 8));
    g.setColorAt(0.45, QColor(0, 0, 0, 0));
    g.setColorAt(1.0, QColor(0, 0, 0, int(darkEdges)));
    p.fillRect(QRectF(-2000, -2000, 4000, 4000), g);
    p.restore();
}

}  // namespace pictures
