// The six pictures installed with Cuivrelle, each drawn for the middle 900 x 560 of the frame before
// main.cpp enlarges it by kZoom around the centre.

#pragma once

#include <QPainter>

namespace pictures {

void paintCremePatissiere(QPainter& p);
void paintCroissants(QPainter& p);
void paintMilleFeuille(QPainter& p);
void paintPainDEpices(QPainter& p);
void paintPouletBasquaise(QPainter& p);
void paintPlatRepresentatif(QPainter& p);

}  // namespace pictures
