#include "zodiacstrip.h"

#include <QRadialGradient>

#include "display/picturecells.h"
#include "drawing.h"

namespace vt::artwork {
namespace {

enum class Element { Fire, Earth, Air, Water };

struct Sign {
    int month; // the month in which the sign begins
    Element element;
    const char *glyph;
};

// The glyphs, in a 100 x 100 box, stroked with a round pen.
constexpr Sign kSigns[] = {
    // Aries: a ram's horns curling out of one stem.
    {3, Element::Fire,
     "M 50,88 L 50,46 C 50,22 36,12 24,16 C 12,20 12,40 28,42 "
     "M 50,46 C 50,22 64,12 76,16 C 88,20 88,40 72,42"},
    // Taurus: a bull's head, a round face under a crescent of horns.
    {4, Element::Earth,
     "M 50,40 C 62,40 72,50 72,62 C 72,74 62,84 50,84 C 38,84 28,74 28,62 C 28,50 38,40 50,40 "
     "M 16,14 C 22,36 36,40 50,40 C 64,40 78,36 84,14"},
    // Gemini: two pillars under an arched lintel on an arched base.
    {5, Element::Air, "M 18,16 Q 50,30 82,16 M 18,84 Q 50,70 82,84 M 37,23 L 37,77 M 63,23 L 63,77"},
    // Cancer: two claws turning about each other.
    {6, Element::Water,
     "M 30,27 C 36,27 41,32 41,38 C 41,44 36,49 30,49 C 24,49 19,44 19,38 C 19,32 24,27 30,27 "
     "M 30,27 C 48,14 72,16 86,30 "
     "M 70,51 C 76,51 81,56 81,62 C 81,68 76,73 70,73 C 64,73 59,68 59,62 C 59,56 64,51 70,51 "
     "M 70,73 C 52,86 28,84 14,70"},
    // Leo: the mane's loop with a sweeping tail.
    {7, Element::Fire,
     "M 30,46 C 38,46 44,52 44,60 C 44,68 38,74 30,74 C 22,74 16,68 16,60 C 16,52 22,46 30,46 "
     "M 40,50 C 30,30 40,14 56,16 C 74,18 74,38 64,52 C 56,64 56,78 66,84 C 74,88 82,84 86,76"},
    // Virgo: three strokes, the last looping back across itself.
    {8, Element::Earth,
     "M 12,28 L 12,80 M 12,38 C 14,24 32,24 32,38 L 32,80 M 32,38 C 34,24 52,24 52,38 "
     "L 52,70 C 52,84 62,90 72,80 C 84,66 80,48 70,52 C 60,56 60,76 70,92"},
    // Libra: the balance, a beam under a raised pan.
    {9, Element::Air, "M 12,80 L 88,80 M 12,64 L 34,64 C 24,54 28,30 50,30 C 72,30 76,54 66,64 L 88,64"},
    // Scorpio: three strokes ending in a raised sting.
    {10, Element::Water,
     "M 10,28 L 10,78 M 10,38 C 12,24 28,24 28,38 L 28,78 M 28,38 C 30,24 46,24 46,38 "
     "L 46,70 C 46,82 56,86 66,80 L 86,66 M 74,62 L 86,66 L 82,78"},
    // Sagittarius: the archer's arrow, with a crossbar on its shaft.
    {11, Element::Fire, "M 16,84 L 84,16 M 54,16 L 84,16 L 84,46 M 28,46 L 54,72"},
    // Capricorn: the sea-goat, a V whose second arm ends in a curled tail.
    {12, Element::Earth,
     "M 10,26 C 16,26 20,34 22,42 L 30,80 L 40,36 C 44,22 58,22 60,36 L 62,68 "
     "C 62,82 74,88 82,80 C 90,72 86,58 76,60 C 66,62 64,78 54,88"},
    // Aquarius: two waves of water.
    {1, Element::Air,
     "M 10,42 L 26,30 L 42,42 L 58,30 L 74,42 L 90,30 M 10,70 L 26,58 L 42,70 L 58,58 L 74,70 L 90,58"},
    // Pisces: two fish back to back, bound by a cord.
    {2, Element::Water, "M 26,12 C 44,32 44,68 26,88 M 74,12 C 56,32 56,68 74,88 M 20,50 L 80,50"},
};

struct Tint {
    QColor ground;
    QColor ink;
};

Tint tintOf(Element e)
{
    switch (e) {
    case Element::Fire: return {QColor(255, 232, 214), QColor(214, 96, 52)};
    case Element::Earth: return {QColor(228, 242, 214), QColor(92, 140, 64)};
    case Element::Air: return {QColor(224, 236, 255), QColor(86, 120, 200)};
    case Element::Water: return {QColor(214, 242, 240), QColor(40, 138, 150)};
    }
    return {};
}

void drawSign(QPainter &p, const QRectF &cell, const Sign &sign)
{
    const Tint tint = tintOf(sign.element);
    QRadialGradient ground(cell.center(), cell.width() * 0.75);
    ground.setColorAt(0, Qt::white);
    ground.setColorAt(1, tint.ground);
    p.fillRect(cell, ground);

    const QTransform box = boxOnto(cell, cell.height() * 0.16);
    const qreal scale = box.m11();
    // A faint ring behind the glyph, like a seal.
    p.setPen(QPen(tint.ground.darker(112), 3.0 * scale));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.map(QPointF(50, 50)), 54 * scale, 54 * scale);
    // The glyph, then a lighter stroke inside it for a little relief.
    const QPainterPath glyph = box.map(pathFrom(sign.glyph));
    p.setPen(QPen(tint.ink, 8.0 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(glyph);
    p.setPen(QPen(tint.ink.lighter(135), 3.0 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(glyph);
}

} // namespace

QImage zodiacStrip()
{
    QImage image = canvas(kZodiacStripWidth, kZodiacCellHeight, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Sign &sign : kSigns) {
        const auto cell = zodiacCell(sign.month);
        const QRectF area(cell->x, 0, cell->width, cell->height);
        p.save();
        p.setClipRect(area);
        drawSign(p, area, sign);
        p.restore();
    }
    return image;
}

} // namespace vt::artwork
