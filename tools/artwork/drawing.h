#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <cstdint>

namespace vt::artwork {

// The drawings are written in a 100 x 100 box; this maps the box onto the
// largest square centred in `area`, less `margin` on every side.
QTransform boxOnto(const QRectF &area, qreal margin);

// A path from SVG-like commands in box units: "M x,y", "L x,y",
// "C x1,y1 x2,y2 x,y", "Q x1,y1 x,y" and "Z". Written by hand for the few
// glyphs here; it stops at the first word it does not know.
QPainterPath pathFrom(const char *commands);

// A small deterministic generator, so every build draws the same stars,
// grass and ripples on every machine.
class Pseudorandom {
public:
    explicit Pseudorandom(std::uint32_t seed) : m_state(seed ? seed : 1) {}
    // 0 <= value < 1.
    qreal next();
    qreal between(qreal low, qreal high) { return low + (high - low) * next(); }

private:
    std::uint32_t m_state;
};

// A picture to draw on: RGB32, filled with `background`, with the given
// physical resolution stored for the writers.
QImage canvas(int width, int height, const QColor &background, int dotsPerMeter = 3780);

} // namespace vt::artwork
