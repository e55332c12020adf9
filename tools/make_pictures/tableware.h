// Tables, cloths and the tableware that several pictures share. The tables are dark enough that white
// 11 pt text reads on them anywhere, with the light pooled on the dish.

#pragma once

#include "common.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include <functional>
#include <vector>

namespace pictures {

void woodTable(QPainter& p, Rng& rng, QColor base, double plankHeight);
void slateTable(QPainter& p, Rng& rng, QColor base);
void linenCloth(QPainter& p, Rng& rng, QColor base);

// A round bowl seen from above at an angle: rim ellipse centred on `c`, `depth` down to the foot. The
// caller paints what is inside, clipped to the opening it is given.
void bowl(QPainter& p, QPointF c, double rx, double ry, double depth, QColor glaze, QColor stripe,
          const std::function<void(const QPainterPath&)>& inside);

// A round china plate seen at the table's angle; the well is where food sits.
void plate(QPainter& p, QPointF c, double rx, double ry, QColor china);

// A flat shape lying on the table, given in its own coordinates: `place` squashes it into perspective.
QTransform onTable(QPointF centre, double angle, double squash = 0.56);

// A board of wood: the top face with its grain, and the edge showing beneath it by `thickness` pixels.
void woodBoard(QPainter& p, const QTransform& place, const QPainterPath& flat, double thickness, QColor wood,
               Rng& rng, const std::vector<QPainterPath>& holes = {});

}  // namespace pictures
