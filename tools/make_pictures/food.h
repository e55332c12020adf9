// Pieces of food that more than one picture serves: leaves, rounded morsels, strips of pepper, roasted skin.

#pragma once

#include "common.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <vector>

namespace pictures {

// A leaf along a curve, with its midrib and a few side veins.
void leaf(QPainter& p, const Curve& spine, double halfWidth, QColor green);

// A smooth closed curve through the points (Catmull-Rom turned into cubic Béziers).
QPainterPath smoothClosed(const std::vector<QPointF>& pts);
QPainterPath blob(QPointF c, double rx, double ry, double angle, double wobble, Rng& rng, int points = 9);

// Shades a rounded piece of food: lit towards the upper left, darker on its far edges, with a shine.
void roundedFood(QPainter& p, const QPainterPath& shape, QColor light, QColor mid, QColor dark,
                 int shine = 160);
void pepperStrip(QPainter& p, QPointF at, double angle, double length, double width, QColor color, Rng& rng);
void chickenSkin(QPainter& p, const QPainterPath& shape, Rng& rng);

}  // namespace pictures
