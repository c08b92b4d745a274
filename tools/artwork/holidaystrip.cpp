/*
 * Paints one small picture per row of kDrawings into a single wide image, each in the place
 * holidayCell gives for its id. For a row, holidayStrip clips to the cell, lays the two-colour
 * ground in pixels, then switches the painter to the 100 x 100 box and calls the row's function.
 * The functions share that painter: fill leaves its pen and brush behind, so what is drawn next
 * must set its own. Later shapes cover earlier ones, so the order of calls inside a function is
 * part of the picture.
 */
#include "holidaystrip.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "display/picturecells.h"
#include "drawing.h"

namespace vt::artwork {
namespace {

// Comes from the cell width but also gives the strip's height, so cells are taken to be square.
constexpr int kCellPixels = kHolidayCellWidth / kHolidayUnitsPerPixel;

void ground(QPainter &p, const QRectF &cell, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(cell.topLeft(), cell.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(cell, g);
}

// With no outline colour given, the default QColor is invalid and the pen is turned off, so width
// is then ignored.
void fill(QPainter &p, const QPainterPath &path, const QColor &colour, const QColor &outline = QColor(),
          qreal width = 0)
{
    p.setPen(outline.isValid() ? QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
    p.setBrush(colour);
    p.drawPath(path);
}

QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

// Each drawing paints in box units (100 x 100) through the painter's transform.

void newYear(QPainter &p)
{
    // A glass of sparkling wine and a burst of fireworks.
    p.setPen(QPen(QColor(232, 170, 60), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Twelve rays, 30 degrees apart, run from radius 6 to 16 around (74,24). For i = 3 the angle
    // is 90 degrees and the ray goes from (74,30) to (74,40), downwards because y grows down the
    // image.
    for (int i = 0; i < 12; ++i) {
        const qreal a = i * std::numbers::pi / 6;
        p.drawLine(QPointF(74 + 6 * std::cos(a), 24 + 6 * std::sin(a)),
                   QPointF(74 + 16 * std::cos(a), 24 + 16 * std::sin(a)));
    }
    fill(p, pathFrom("M 30,30 L 58,30 C 58,52 52,60 44,60 C 36,60 30,52 30,30 Z"), QColor(250, 222, 140),
         QColor(170, 130, 60), 1.8);
    p.setPen(QPen(QColor(170, 130, 60), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(44, 60), QPointF(44, 82));
    fill(p, ellipse(44, 84, 12, 3), QColor(210, 180, 110), QColor(170, 130, 60), 1.4);
    for (const QPointF c : {QPointF(40, 44), QPointF(47, 38), QPointF(43, 51), QPointF(50, 47)})
        fill(p, ellipse(c.x(), c.y(), 1.6, 1.6), Qt::white);
}

void peace(QPainter &p)
{
    // A dove carrying an olive twig.
    const QColor line(110, 130, 160);
    fill(p, pathFrom("M 14,60 C 24,46 50,42 66,48 L 80,42 L 76,52 C 70,64 48,72 30,66 L 14,60 Z"),
         QColor(250, 252, 255), line, 1.6);
    fill(p, pathFrom("M 36,52 C 38,30 52,18 72,14 C 66,30 60,44 52,52 Z"), QColor(236, 242, 252), line, 1.6);
    fill(p, ellipse(70, 47, 1.4, 1.4), line);
    p.setPen(QPen(QColor(110, 140, 70), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(79, 46), QPointF(90, 62));
    for (const QPointF c : {QPointF(83, 52), QPointF(87, 57), QPointF(88, 50)})
        fill(p, ellipse(c.x(), c.y(), 3.2, 1.6), QColor(140, 176, 90));
}

void christmas(QPainter &p)
{
    const QColor green(60, 140, 80);
    fill(p, pathFrom("M 50,14 L 70,40 L 30,40 Z"), green);
    fill(p, pathFrom("M 50,28 L 76,58 L 24,58 Z"), green.darker(106));
    fill(p, pathFrom("M 50,44 L 82,78 L 18,78 Z"), green.darker(112));
    fill(p, pathFrom("M 45,78 L 55,78 L 55,90 L 45,90 Z"), QColor(140, 96, 60));
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Even corners lie at radius 7 and odd ones at 3, 36 degrees apart, which gives five
        // points. Starting at minus 90 degrees puts the first tip straight up, at (50,6).
        const qreal a = -std::numbers::pi / 2 + i * std::numbers::pi / 5, r = i % 2 ? 3.0 : 7.0;
        const QPointF pt(50 + r * std::cos(a), 13 + r * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    fill(p, star, QColor(250, 204, 60));
    const QPointF balls[] = {{44, 36}, {58, 50}, {38, 56}, {64, 70}, {48, 68}, {30, 74}};
    const QColor colours[] = {QColor(220, 70, 70), QColor(80, 120, 220), QColor(240, 190, 60)};
    for (int i = 0; i < 6; ++i)
        fill(p, ellipse(balls[i].x(), balls[i].y(), 2.8, 2.8), colours[i % 3]);
}

void independence(QPainter &p)
{
    // A flag on its pole with stars on blue and red stripes.
    p.setPen(QPen(QColor(120, 110, 100), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 14), QPointF(18, 90));
    const QPainterPath cloth = pathFrom("M 18,18 C 36,12 50,26 84,18 L 84,60 C 50,68 36,54 18,60 Z");
    p.save();
    // This clip replaces the cell's clip until restore. Stripes and the blue corner are drawn
    // larger than the cloth and cut to its waving edge.
    p.setClipPath(cloth);
    fill(p, cloth, Qt::white);
    // Stripes that follow the cloth's wave.
    for (int i = 0; i < 7; ++i) {
        // Stripes are 6 high every 12, leaving white of the same width between them: the second
        // covers 28 to 34 at its ends and the third starts at 40.
        const qreal y = 16 + i * 12;
        QPainterPath stripe(QPointF(16, y));
        stripe.cubicTo(QPointF(36, y - 6), QPointF(50, y + 8), QPointF(86, y));
        stripe.lineTo(86, y + 6);
        stripe.cubicTo(QPointF(50, y + 14), QPointF(36, y), QPointF(16, y + 6));
        stripe.closeSubpath();
        fill(p, stripe, QColor(214, 80, 80));
    }
    fill(p, pathFrom("M 16,10 L 46,10 L 46,40 L 16,40 Z"), QColor(70, 90, 170));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            fill(p, ellipse(24 + c * 8, 20 + r * 7, 1.4, 1.4), Qt::white);
    }
    p.restore();
    // Drawn after restore, since the clip would cut away the outer half of the line.
    p.setPen(QPen(QColor(150, 140, 130), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cloth);
}

void halloween(QPainter &p)
{
    const QColor orange(236, 140, 50);
    // The middle lobe comes last so that it overlaps the side ones.
    for (const auto &[cx, rx] : {std::pair{34.0, 18.0}, std::pair{66.0, 18.0}, std::pair{50.0, 20.0}})
        fill(p, ellipse(cx, 60, rx, 26), cx == 50.0 ? orange : orange.darker(108), orange.darker(130), 1.2);
    fill(p, pathFrom("M 48,36 C 46,28 48,22 54,18 L 57,21 C 53,25 52,30 53,36 Z"), QColor(110, 120, 60));
    const QColor face(90, 50, 30);
    fill(p, pathFrom("M 32,52 L 40,44 L 44,54 Z M 68,52 L 60,44 L 56,54 Z M 46,60 L 50,54 L 54,60 Z"), face);
    fill(p, pathFrom("M 30,66 L 36,70 L 42,66 L 50,72 L 58,66 L 64,70 L 70,66 C 66,78 34,78 30,66 Z"), face);
}

void valentine(QPainter &p)
{
    const QPainterPath heart = pathFrom(
        "M 50,84 C 20,62 10,42 22,28 C 32,16 46,22 50,34 C 54,22 68,16 78,28 C 90,42 80,62 50,84 Z");
    QLinearGradient g(QPointF(20, 20), QPointF(80, 84));
    g.setColorAt(0, QColor(248, 120, 140));
    g.setColorAt(1, QColor(208, 50, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(heart);
    fill(p, ellipse(34, 34, 6, 4), QColor(255, 200, 210));
}

void flowers(QPainter &p)
{
    // Three tulips for Mother's Day.
    p.setPen(QPen(QColor(90, 150, 80), 2.4, Qt::SolidLine, Qt::RoundCap));
    // The stems start inside the cups, which are painted over them later: the left one begins at y
    // 48, and its cup reaches from 34 to about 56.
    p.drawLine(QPointF(50, 40), QPointF(50, 90));
    p.drawLine(QPointF(30, 48), QPointF(46, 90));
    p.drawLine(QPointF(70, 48), QPointF(54, 90));
    fill(p, pathFrom("M 40,82 C 34,70 34,62 40,58 C 42,68 44,74 46,84 Z"), QColor(120, 176, 100));
    const auto tulip = [&](qreal x, qreal y, const QColor &c) {
        QPainterPath cup(QPointF(x - 9, y));
        cup.cubicTo(QPointF(x - 9, y + 14), QPointF(x + 9, y + 14), QPointF(x + 9, y));
        cup.lineTo(x + 9, y - 12);
        cup.lineTo(x + 4.5, y - 6);
        cup.lineTo(x, y - 12);
        cup.lineTo(x - 4.5, y - 6);
        cup.lineTo(x - 9, y - 12);
        cup.closeSubpath();
        fill(p, cup, c, c.darker(125), 1.0);
    };
    tulip(30, 46, QColor(240, 130, 170));
    tulip(70, 46, QColor(250, 200, 80));
    tulip(50, 38, QColor(190, 120, 220));
}

void shamrock(QPainter &p)
{
    const QColor green(70, 160, 80);
    p.setPen(QPen(green.darker(120), 3.0, Qt::SolidLine, Qt::RoundCap));
    // An open curve, drawn before the first fill call while the painter still has no brush. With a
    // brush set, the area between the curve and its chord would be filled.
    p.drawPath(pathFrom("M 50,52 C 52,66 58,78 66,88"));
    const QPainterPath leaf = pathFrom("M 0,0 C -4,-10 -20,-18 -20,-28 C -20,-36 -10,-40 -4,-34 L 0,-30 L 4,-34 "
                                       "C 10,-40 20,-36 20,-28 C 20,-18 4,-10 0,0 Z");
    for (const qreal angle : {0.0, 120.0, 240.0}) {
        QTransform t;
        // The leaf's tip is at the origin, so it is turned about that tip first and then moved to
        // (50,50), where all three leaves meet.
        t.translate(50, 50);
        t.rotate(angle);
        fill(p, t.map(leaf), green, green.darker(130), 0.8);
    }
}

void thanksgiving(QPainter &p)
{
    // A turkey with a fan of feathers.
    const QColor feathers[] = {QColor(200, 90, 50), QColor(230, 160, 60), QColor(170, 110, 60), QColor(220, 120, 60)};
    for (int i = 0; i < 9; ++i) {
        QTransform t;
        // Feathers turn about (50,62) from -80 to 80 degrees in steps of 20, so i = 4 stands
        // upright and reaches up to y 16. The body drawn afterwards hides their lower ends.
        t.translate(50, 62);
        t.rotate(-80 + i * 20);
        fill(p, t.map(ellipse(0, -26, 7, 20)), feathers[i % 4], feathers[i % 4].darker(130), 0.8);
    }
    fill(p, ellipse(50, 64, 16, 18), QColor(150, 100, 60));
    fill(p, ellipse(50, 42, 8, 8), QColor(170, 120, 80));
    fill(p, pathFrom("M 48,42 L 44,46 L 49,46 Z"), QColor(240, 180, 60));
    fill(p, pathFrom("M 46,46 C 44,52 46,56 48,54 C 49,52 49,48 48,46 Z"), QColor(210, 70, 60));
    fill(p, ellipse(52, 40, 1.3, 1.3), QColor(40, 30, 20));
    p.setPen(QPen(QColor(220, 160, 60), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(45, 80), QPointF(44, 88));
    p.drawLine(QPointF(55, 80), QPointF(56, 88));
}

void necktie(QPainter &p)
{
    // A striped tie under a shirt collar, for Father's Day.
    fill(p, pathFrom("M 28,14 L 50,28 L 40,40 Z M 72,14 L 50,28 L 60,40 Z"), Qt::white, QColor(150, 160, 180), 1.2);
    const QPainterPath tie = pathFrom("M 44,26 L 56,26 L 53,34 L 62,74 L 50,88 L 38,74 L 47,34 Z");
    p.save();
    p.setClipPath(tie);
    fill(p, tie, QColor(70, 100, 170));
    p.setPen(QPen(QColor(240, 200, 80), 3.0));
    // The lines cross x 50 at y 20, 30 and so on to 110, which covers the tie from 26 to 88; the
    // clip trims the rest.
    for (int i = -2; i < 8; ++i)
        p.drawLine(QPointF(30, 30 + i * 10), QPointF(70, 50 + i * 10));
    p.restore();
    fill(p, pathFrom("M 44,26 L 56,26 L 53,34 L 47,34 Z"), QColor(50, 80, 150));
}

void easter(QPainter &p)
{
    const QPainterPath egg = pathFrom(
        "M 50,14 C 70,14 80,48 80,62 C 80,80 66,90 50,90 C 34,90 20,80 20,62 C 20,48 30,14 50,14 Z");
    p.save();
    p.setClipPath(egg);
    fill(p, egg, QColor(170, 210, 240));
    p.fillRect(QRectF(0, 44, 100, 14), QColor(250, 200, 90));
    p.setPen(QPen(QColor(220, 110, 150), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // fill left the egg's blue brush set; without this the open zigzag would be filled with it.
    p.setBrush(Qt::NoBrush);
    p.drawPath(pathFrom("M 16,70 L 24,64 L 32,70 L 40,64 L 48,70 L 56,64 L 64,70 L 72,64 L 80,70 L 88,64"));
    for (const QPointF c : {QPointF(40, 32), QPointF(60, 32), QPointF(50, 24), QPointF(36, 80), QPointF(64, 80)})
        fill(p, ellipse(c.x(), c.y(), 2.6, 2.6), Qt::white);
    p.restore();
    p.setPen(QPen(QColor(120, 150, 180), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(egg);
}

// One picture of the strip. The id alone decides its place, so the rows may stand in any order;
// the two colours run from the top to the bottom of the ground.
struct Drawing {
    int pictureId;
    QColor top;
    QColor bottom;
    void (*draw)(QPainter &);
};

// A new row needs an id for which holidayCell has a cell, as holidayStrip takes the picture's
// position from it.
const Drawing kDrawings[] = {
    {195, QColor(255, 250, 232), QColor(250, 238, 204), newYear},
    {198, QColor(240, 246, 255), QColor(222, 234, 250), peace},
    {193, QColor(246, 252, 248), QColor(228, 242, 234), christmas},
    {182, QColor(242, 248, 255), QColor(226, 236, 250), independence},
    {194, QColor(246, 240, 252), QColor(232, 222, 246), halloween},
    {183, QColor(255, 244, 246), QColor(252, 226, 232), valentine},
    {188, QColor(255, 248, 250), QColor(246, 236, 246), flowers},
    {196, QColor(244, 252, 242), QColor(226, 244, 224), shamrock},
    {184, QColor(255, 248, 236), QColor(248, 234, 212), thanksgiving},
    {199, QColor(244, 248, 252), QColor(228, 236, 246), necktie},
    {185, QColor(252, 254, 240), QColor(238, 248, 224), easter},
};

} // namespace

QImage holidayStrip()
{
    constexpr int kDotsPerMeter = 100000 / kHolidayUnitsPerPixel;
    QImage image = canvas(kHolidayStripWidth / kHolidayUnitsPerPixel, kCellPixels, Qt::white, kDotsPerMeter);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Drawing &d : kDrawings) {
        const auto cell = holidayCell(d.pictureId);
        const QRectF area(cell->x / kHolidayUnitsPerPixel, 0, cell->width / kHolidayUnitsPerPixel, kCellPixels);
        p.save();
        // Clip and ground use pixel coordinates and must come before setTransform. The clip keeps
        // its pixel position afterwards, and restore undoes it together with the transform, pen
        // and brush, so the next drawing starts afresh.
        p.setClipRect(area);
        ground(p, area, d.top, d.bottom);
        // The margin is 6 percent of the cell on each side, so in a cell 100 pixels square the box
        // is 88 wide and one box unit is 0.88 pixels.
        p.setTransform(boxOnto(area, kCellPixels * 0.06));
        d.draw(p);
        p.restore();
    }
    return image;
}

} // namespace vt::artwork
