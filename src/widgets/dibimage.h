#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace vt {

class CDib;

// The bitmap as a QImage (RGB32, with its resolution); null for an empty one.
QImage dibToImage(const CDib &dib);

// Draws the part `source` of the bitmap (its pixels, from the top-left)
// stretched into `target`: how the day tile puts one zodiac cell on a tile.
void drawDib(QPainter &painter, const QRectF &target, const CDib &dib, const QRectF &source);

} // namespace vt
