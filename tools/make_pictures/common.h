// The drawing toolkit shared by every picture: the frame, a seeded random generator, colours, strips along
// curves, blurred fills for shadows and shading, and the light pooled on the dish.

#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <functional>
#include <numbers>
#include <random>

namespace pictures {

inline constexpr int kWidth = 2400;
inline constexpr int kHeight = 1500;
inline constexpr double kPi = std::numbers::pi;
inline const QPointF kCentre(kWidth / 2.0, kHeight / 2.0);
// How much each scene, drawn for the middle 900 x 560, is enlarged around the centre.
inline constexpr double kZoom = 1.8;
// Light comes from the upper left, so every shadow falls this way.
inline const QPointF kShadowOffset(22, 26);

class Rng {
public:
    explicit Rng(unsigned seed) : engine_(seed) {}
    double uni(double lo = 0.0, double hi = 1.0) {
        return std::uniform_real_distribution<double>(lo, hi)(engine_);
    }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    bool chance(double p) { return uni() < p; }

private:
    std::mt19937 engine_;
};

QColor rgb(unsigned hex, int alpha = 255);
QColor withAlpha(QColor c, int alpha);
QColor mix(const QColor& a, const QColor& b, double t);
// Scales the brightness without the hue shift that QColor::darker gives to saturated colours.
QColor scaled(const QColor& c, double f);

QPainterPath ellipsePath(QPointF c, double rx, double ry);
QPointF cubicAt(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t);
QPointF cubicTangent(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t);
QPointF unitNormal(QPointF tangent);

// A strip along a cubic curve whose half-width varies with the position 0..1 along it: pods, pepper
// strips, cinnamon, knife blades. Positive offsets of the returned normals lie on the curve's left side.
struct Curve {
    QPointF p0, p1, p2, p3;
    QPointF at(double t) const { return cubicAt(p0, p1, p2, p3, t); }
    QPointF normal(double t) const { return unitNormal(cubicTangent(p0, p1, p2, p3, t)); }
    Curve shifted(QPointF d) const { return {p0 + d, p1 + d, p2 + d, p3 + d}; }
};

QPainterPath band(const Curve& curve, const std::function<double(double)>& halfWidth, int steps = 72);
// Offsets the strip between two signed distances from the curve; used for the light and dark stripes that
// give a strip its roundness.
QPainterPath bandBetween(const Curve& curve, const std::function<double(double)>& from,
                         const std::function<double(double)>& to, int steps = 72);
QPainterPath curvePath(const Curve& c);

// Three box passes come close to a gaussian and cost the same whatever the radius.
void boxBlur(QImage& img, int radius);
// Fills a path blurred by about `radius` device pixels and shifted by `offset` device pixels. Soft shadows,
// glows and the rounded shading of food all come from here. Worked at half resolution: it is blurred anyway.
void blurredFill(QPainter& p, const QPainterPath& path, const QColor& color, double radius,
                 QPointF offset = {});
void softShadow(QPainter& p, const QPainterPath& path, double radius, int alpha,
                QPointF offset = kShadowOffset);
// Darkens the inside of a shape along its edges, as if its rim stood above it.
void innerShadow(QPainter& p, const QPainterPath& shape, const QColor& color, double radius, QPointF offset);
void glossSpot(QPainter& p, QPointF c, double rx, double ry, double angle, int alpha);

// The light pooled on the dish, falling off towards edges darkened by `darkEdges` (alpha).
void lighting(QPainter& p, double darkEdges = 190);

}  // namespace pictures
