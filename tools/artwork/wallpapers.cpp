/*
 * Paints the 1024 x 768 pictures returned by wallpapers, one function per scene. draw gives each
 * scene a fresh canvas and an antialiasing painter, and the scene works in picture pixels from
 * back to front, so later layers cover earlier ones. Scenes with scattered detail create their own
 * Pseudorandom with a fixed seed and pass it by reference to helpers such as ridge, stars and
 * ripples. Each value taken moves the sequence on, so adding or removing a draw changes what that
 * scene paints after it. The helpers set pen and brush without putting them back.
 */
#include "wallpapers.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>
#include <functional>
#include <numbers>

#include "drawing.h"

namespace vt::artwork {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr qreal kPi = std::numbers::pi;

// Paints only down to horizonY; what lies below is left to the scene's later layers.
void sky(QPainter &p, const QColor &top, const QColor &horizon, qreal horizonY)
{
    QLinearGradient g(0, 0, 0, horizonY);
    g.setColorAt(0, top);
    g.setColorAt(1, horizon);
    p.fillRect(QRectF(0, 0, kWidth, horizonY), g);
}

// A ridge of hills or mountains from the left edge to the right, closed
// along the bottom of the picture.
QPainterPath ridge(Pseudorandom &r, qreal baseY, qreal amplitude, int peaks, qreal roughness)
{
    QPainterPath path(QPointF(0, kHeight));
    const int steps = peaks * 8;
    qreal phase = r.between(0, 2 * kPi);
    for (int i = 0; i <= steps; ++i) {
        const qreal x = qreal(kWidth) * i / steps;
        // The sine makes as many half turns across the width as peaks says, so 4 gives two full
        // waves. Halving and adding 0.5 brings it into 0 to 1.
        const qreal wave = std::sin(phase + x / kWidth * peaks * kPi) * 0.5 + 0.5;
        // The power keeps crests at full height but lowers the slopes, 0.5 becoming about 0.33,
        // which narrows the summits. y stays between baseY - amplitude - roughness and baseY: 420,
        // 170 and 10 in caribou give 240 to 420.
        const qreal y = baseY - amplitude * std::pow(wave, 1.6) - r.between(0, roughness);
        path.lineTo(x, y);
    }
    path.lineTo(kWidth, kHeight);
    path.closeSubpath();
    return path;
}

// Takes a QBrush so that callers may pass a plain colour or a gradient. The pen stays off and the
// brush stays set afterwards.
void fillPath(QPainter &p, const QPainterPath &path, const QBrush &brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(path);
}

// glow is the outer radius as a multiple of radius and has to be above 1. Solid colour reaches the
// stop 1 / glow, which is radius itself, then fades to clear: 70 with 2.2 is solid to 70 pixels
// and gone at 154.
void disc(QPainter &p, QPointF centre, qreal radius, const QColor &colour, qreal glow)
{
    QRadialGradient g(centre, radius * glow);
    QColor edge = colour;
    edge.setAlpha(0);
    g.setColorAt(0, colour);
    g.setColorAt(1 / glow, colour);
    g.setColorAt(1, edge);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius * glow, radius * glow);
}

// One outline goes down the right side from the tip, across the trunk and up the left side, where
// the tier formulas are repeated and must match. A height of 160 puts the tier edges 50, 100 and
// 150 below the tip, reaching 25.6, 36.8 and 48 to each side, and leaves a trunk 10 high.
void pine(QPainter &p, qreal x, qreal groundY, qreal height, const QColor &colour)
{
    QPainterPath tree(QPointF(x, groundY - height));
    for (int tier = 0; tier < 3; ++tier) {
        const qreal y = groundY - height + height * (tier + 1) / 3.2;
        const qreal half = height * (0.16 + tier * 0.07);
        tree.lineTo(x + half, y);
        tree.lineTo(x + half * 0.4, y);
    }
    tree.lineTo(x + height * 0.04, groundY);
    tree.lineTo(x - height * 0.04, groundY);
    for (int tier = 2; tier >= 0; --tier) {
        const qreal y = groundY - height + height * (tier + 1) / 3.2;
        const qreal half = height * (0.16 + tier * 0.07);
        tree.lineTo(x - half * 0.4, y);
        tree.lineTo(x - half, y);
    }
    tree.closeSubpath();
    fillPath(p, tree, colour);
}

// Takes four values from r per star, so changing count shifts everything the scene draws from r
// afterwards.
void stars(QPainter &p, Pseudorandom &r, int count, qreal maxY)
{
    for (int i = 0; i < count; ++i) {
        const QPointF at(r.between(0, kWidth), r.between(0, maxY));
        QColor c(255, 255, 240);
        c.setAlphaF(float(r.between(0.3, 1.0)));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const qreal size = r.between(0.6, 2.0);
        p.drawEllipse(at, size, size);
    }
}

// Soft horizontal ripples on water below `y`, longer towards the viewer.
void ripples(QPainter &p, Pseudorandom &r, qreal y, const QColor &colour)
{
    p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 90; ++i) {
        const qreal ry = r.between(y + 4, kHeight);
        // The length grows from about 8 at the far edge to between 28 and 98 at the bottom. With y
        // at 430, a ripple at 599 is halfway down and gets 18 to 53.
        const qreal len = r.between(20, 90) * (ry - y) / (kHeight - y) + 8;
        const qreal x = r.between(0, kWidth);
        p.drawLine(QPointF(x, ry), QPointF(x + len, ry));
    }
}

// Water below `y`, darkening with depth.
void water(QPainter &p, Pseudorandom &r, qreal y, const QColor &near, const QColor &far)
{
    QLinearGradient g(0, y, 0, kHeight);
    // far belongs to the edge at y and near to the bottom of the picture, the reverse of the
    // argument order.
    g.setColorAt(0, far);
    g.setColorAt(1, near);
    p.fillRect(QRectF(0, y, kWidth, kHeight - y), g);
    QColor c = far.lighter(125);
    c.setAlpha(70);
    ripples(p, r, y, c);
}

// The default: a calm pale gradient with soft circles and a faint grid, so
// the calendar stays easy to read over it.
void defaultBackground(QPainter &p)
{
    QLinearGradient g(0, 0, kWidth, kHeight);
    g.setColorAt(0, QColor(226, 238, 252));
    g.setColorAt(0.55, QColor(238, 234, 250));
    g.setColorAt(1, QColor(250, 236, 240));
    p.fillRect(QRect(0, 0, kWidth, kHeight), g);
    Pseudorandom r(7);
    for (int i = 0; i < 18; ++i) {
        QColor c = QColor::fromHsvF(float(r.between(0.55, 0.95)), 0.25f, 1.0f);
        c.setAlpha(int(r.between(25, 60)));
        disc(p, QPointF(r.between(0, kWidth), r.between(0, kHeight)), r.between(30, 140), c, 1.4);
    }
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    // The step of 64 divides both 1024 and 768, so the cells are square and none is cut at the
    // right or lower edge.
    for (int x = 0; x < kWidth; x += 64)
        p.drawLine(x, 0, x, kHeight);
    for (int y = 0; y < kHeight; y += 64)
        p.drawLine(0, y, kWidth, y);
}

// Woven bands of triangles, diamonds and steps in earth colours.
void nativePattern(QPainter &p)
{
    p.fillRect(QRect(0, 0, kWidth, kHeight), QColor(236, 218, 188));
    const QColor terracotta(184, 92, 60), turquoise(60, 160, 160), dark(70, 50, 40), cream(248, 238, 220);
    p.setPen(Qt::NoPen);
    for (int band = 0; band < 6; ++band) {
        // A band takes 116 of the 124 pixels between tops: two dark rails of 8, 84 for the motif
        // and 16 of cream. The last starts at 644 and ends at 760, just inside the picture.
        const qreal top = 24 + band * 124;
        p.fillRect(QRectF(0, top, kWidth, 8), dark);
        p.fillRect(QRectF(0, top + 92, kWidth, 8), dark);
        for (int i = 0; i * 64 < kWidth + 64; ++i) {
            const qreal x = i * 64;
            QPainterPath shape;
            // The three motifs take turns, so each appears in two of the six bands. Each is kept
            // within a tile 64 wide and between the rails, at 8 to 92 below top.
            switch (band % 3) {
            case 0: // teeth up and down
                shape.moveTo(x, top + 88);
                shape.lineTo(x + 32, top + 16);
                shape.lineTo(x + 64, top + 88);
                p.setBrush(i % 2 ? terracotta : turquoise);
                break;
            case 1: // diamonds with an eye
                shape.moveTo(x + 32, top + 14);
                shape.lineTo(x + 62, top + 52);
                shape.lineTo(x + 32, top + 90);
                shape.lineTo(x + 2, top + 52);
                // The square lies inside the diamond, so the odd-even rule set below makes it a
                // hole through which the sand ground shows.
                shape.addRect(QRectF(x + 26, top + 46, 12, 12));
                p.setBrush(terracotta);
                break;
            default: // steps
                for (int s = 0; s < 4; ++s)
                    shape.addRect(QRectF(x + s * 8, top + 20 + s * 16, 64 - s * 16, 16));
                p.setBrush(i % 2 ? dark : turquoise);
                break;
            }
            shape.setFillRule(Qt::OddEvenFill);
            p.drawPath(shape);
        }
        p.fillRect(QRectF(0, top + 100, kWidth, 16), cream);
    }
}

// A lone peak against a sunset, a bird riding the wind.
void braveSoul(QPainter &p)
{
    sky(p, QColor(70, 50, 120), QColor(250, 170, 100), 560);
    disc(p, QPointF(640, 470), 70, QColor(255, 220, 150), 2.2);
    Pseudorandom r(11);
    fillPath(p, ridge(r, 600, 110, 3, 6), QColor(120, 70, 110));
    QPainterPath peak(QPointF(150, kHeight));
    peak.lineTo(430, 300);
    peak.lineTo(470, 330);
    peak.lineTo(520, 280);
    peak.lineTo(820, kHeight);
    peak.closeSubpath();
    fillPath(p, peak, QColor(60, 40, 70));
    p.setPen(QPen(QColor(40, 30, 50), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // fillPath left the peak's brush set, and an open path would be filled with it.
    p.setBrush(Qt::NoBrush);
    // pathFrom only parses numbers; with no box transform on this painter they are picture pixels.
    p.drawPath(pathFrom("M 700,200 Q 730,180 750,205 Q 770,180 800,200"));
}

// Green hills under pines, and a small bear in the meadow.
void bearCub(QPainter &p)
{
    sky(p, QColor(150, 200, 240), QColor(226, 240, 246), 420);
    Pseudorandom r(23);
    fillPath(p, ridge(r, 440, 120, 2, 4), QColor(120, 160, 140));
    for (int i = 0; i < 26; ++i)
        pine(p, r.between(0, kWidth), r.between(430, 470), r.between(90, 150), QColor(50, 100, 70));
    fillPath(p, ridge(r, 600, 60, 2, 2), QColor(140, 190, 90));
    for (int i = 0; i < 300; ++i) {
        const QPointF at(r.between(0, kWidth), r.between(560, kHeight));
        p.setPen(QPen(QColor(100, 150, 60), 1.5));
        p.drawLine(at, at + QPointF(r.between(-3, 3), -r.between(6, 14)));
    }
    // The cub: body, head, ears, muzzle, legs.
    const QColor fur(96, 64, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(fur);
    p.drawEllipse(QPointF(560, 640), 60, 38);
    p.drawEllipse(QPointF(628, 612), 28, 26);
    p.drawEllipse(QPointF(616, 588), 9, 9);
    p.drawEllipse(QPointF(642, 588), 9, 9);
    for (const qreal x : {520.0, 548.0, 578.0, 604.0})
        p.drawRoundedRect(QRectF(x - 9, 650, 18, 36), 8, 8);
    p.setBrush(QColor(170, 130, 90));
    p.drawEllipse(QPointF(646, 620), 11, 8);
    p.setBrush(QColor(30, 20, 10));
    p.drawEllipse(QPointF(652, 617), 3.5, 3);
    p.drawEllipse(QPointF(630, 604), 2.5, 2.5);
}

// x,y is the centre of the body and s scales every offset, line width included, so the figure
// keeps its shape. It faces right, and its legs end 44 * s below y: 61.6 pixels at s 1.4.
void caribouFigure(QPainter &p, qreal x, qreal y, qreal s)
{
    const QColor hide(110, 84, 60);
    p.setPen(Qt::NoPen);
    p.setBrush(hide);
    p.drawEllipse(QPointF(x, y), 36 * s, 18 * s);
    QPainterPath neck(QPointF(x + 24 * s, y - 6 * s));
    neck.lineTo(x + 44 * s, y - 30 * s);
    neck.lineTo(x + 56 * s, y - 26 * s);
    neck.lineTo(x + 36 * s, y + 4 * s);
    p.drawPath(neck);
    p.drawEllipse(QPointF(x + 52 * s, y - 28 * s), 10 * s, 7 * s);
    p.setBrush(QColor(236, 228, 210));
    p.drawEllipse(QPointF(x + 38 * s, y - 12 * s), 9 * s, 8 * s); // the pale neck
    p.setPen(QPen(hide, 4 * s, Qt::SolidLine, Qt::RoundCap));
    for (const qreal lx : {-24.0, -14.0, 16.0, 26.0})
        p.drawLine(QPointF(x + lx * s, y + 10 * s), QPointF(x + lx * s, y + 44 * s));
    // Antlers: two branching sweeps.
    p.setPen(QPen(QColor(200, 180, 150), 2.5 * s, Qt::SolidLine, Qt::RoundCap));
    // The antler curves are open, so the pale brush of the neck has to be cleared first.
    p.setBrush(Qt::NoBrush);
    for (const qreal side : {-1.0, 1.0}) {
        const QPointF base(x + 50 * s, y - 34 * s);
        const QPointF tip = base + QPointF(side * 10 * s - 14 * s, -36 * s);
        QPainterPath antler(base);
        antler.quadTo(base + QPointF(side * 14 * s - 20 * s, -12 * s), tip);
        p.drawPath(antler);
        p.drawLine(base + QPointF(-6 * s, -14 * s), base + QPointF(side * 6 * s - 2 * s, -24 * s));
        p.drawLine(tip, tip + QPointF(8 * s, -6 * s));
    }
}

// Autumn tundra under snowy mountains, and a small herd.
void caribou(QPainter &p)
{
    sky(p, QColor(170, 196, 226), QColor(236, 238, 240), 400);
    Pseudorandom r(31);
    fillPath(p, ridge(r, 420, 170, 4, 10), QColor(236, 240, 246));
    fillPath(p, ridge(r, 440, 60, 5, 6), QColor(140, 150, 170));
    QLinearGradient ground(0, 440, 0, kHeight);
    ground.setColorAt(0, QColor(200, 150, 90));
    ground.setColorAt(1, QColor(160, 90, 60));
    fillPath(p, ridge(r, 470, 20, 3, 3), ground);
    for (int i = 0; i < 200; ++i) {
        QColor c = i % 3 ? QColor(190, 80, 50) : QColor(220, 180, 80);
        c.setAlpha(120);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(r.between(0, kWidth), r.between(480, kHeight)), r.between(3, 9), r.between(2, 4));
    }
    // The lower a figure stands, the larger it is, which gives depth: the feet are at about 622,
    // 574 and 675 for sizes 1.4, 1.0 and 1.7.
    caribouFigure(p, 380, 560, 1.4);
    caribouFigure(p, 560, 530, 1.0);
    caribouFigure(p, 700, 600, 1.7);
}

void palm(QPainter &p, QPointF foot, qreal height)
{
    const QPointF crown = foot + QPointF(height * 0.35, -height);
    QPainterPath trunk(foot + QPointF(-10, 0));
    trunk.quadTo(foot + QPointF(height * 0.05, -height * 0.6), crown + QPointF(-4, 0));
    trunk.lineTo(crown + QPointF(4, 0));
    trunk.quadTo(foot + QPointF(height * 0.12, -height * 0.6), foot + QPointF(10, 0));
    trunk.closeSubpath();
    fillPath(p, trunk, QColor(150, 110, 70));
    for (int i = 0; i < 7; ++i) {
        // Seven leaves at 30 degree steps from about -169 to 11 degrees, an upper half circle
        // turned slightly. Adding 0.12 of the height makes the outer tips hang below the crown, 29
        // pixels for the first leaf at height 380.
        const qreal a = -kPi + i * kPi / 6 + 0.2;
        const QPointF end = crown + QPointF(std::cos(a) * height * 0.5, std::sin(a) * height * 0.22 + height * 0.12);
        const QPointF mid = crown + QPointF(std::cos(a) * height * 0.28, -height * 0.12);
        QPainterPath leaf(crown);
        leaf.quadTo(mid + QPointF(0, -12), end);
        leaf.quadTo(mid + QPointF(0, 12), crown);
        fillPath(p, leaf, QColor(60, 140, 70));
    }
}

// Turquoise sea, white sand and a palm tree.
void caymanIsland(QPainter &p)
{
    sky(p, QColor(90, 170, 230), QColor(210, 236, 250), 380);
    disc(p, QPointF(820, 120), 50, QColor(255, 250, 220), 2.0);
    Pseudorandom r(41);
    water(p, r, 380, QColor(60, 200, 200), QColor(40, 140, 190));
    QPainterPath sand(QPointF(0, 560));
    sand.cubicTo(QPointF(300, 520), QPointF(640, 600), QPointF(kWidth, 540));
    sand.lineTo(kWidth, kHeight);
    sand.lineTo(0, kHeight);
    sand.closeSubpath();
    fillPath(p, sand, QColor(246, 232, 196));
    p.setPen(QPen(QColor(255, 255, 255, 180), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The foam follows the upper edge of the sand 4 pixels higher, point by point, and ends at
    // 1024, the picture width. Moving the sand means changing these numbers too.
    p.drawPath(pathFrom("M 0,556 C 300,516 640,596 1024,536"));
    palm(p, QPointF(180, 680), 380);
}

// Offsets are scaled by s and counted from at, which lies low on the body. The duck faces left,
// with the tip of its bill at -56 * s and its tail at 44 * s; drake chooses the colours and adds
// the white neck ring.
void duck(QPainter &p, QPointF at, qreal s, bool drake)
{
    p.setPen(Qt::NoPen);
    p.setBrush(drake ? QColor(120, 100, 80) : QColor(150, 120, 90));
    QPainterPath body(at + QPointF(-40 * s, 0));
    body.cubicTo(at + QPointF(-40 * s, -26 * s), at + QPointF(30 * s, -26 * s), at + QPointF(44 * s, -8 * s));
    body.cubicTo(at + QPointF(36 * s, 10 * s), at + QPointF(-30 * s, 12 * s), at + QPointF(-40 * s, 0));
    p.drawPath(body);
    p.setBrush(drake ? QColor(40, 110, 70) : QColor(140, 110, 80));
    p.drawEllipse(at + QPointF(-30 * s, -28 * s), 13 * s, 12 * s);
    p.setBrush(QColor(240, 190, 60));
    QPainterPath bill(at + QPointF(-42 * s, -30 * s));
    bill.lineTo(at + QPointF(-56 * s, -26 * s));
    bill.lineTo(at + QPointF(-42 * s, -24 * s));
    p.drawPath(bill);
    p.setBrush(Qt::black);
    p.drawEllipse(at + QPointF(-33 * s, -31 * s), 2 * s, 2 * s);
    if (drake) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(at + QPointF(-36 * s, -18 * s), QSizeF(12 * s, 3 * s)));
    }
}

// A reedy pond with ducks.
void ducks(QPainter &p)
{
    sky(p, QColor(196, 220, 236), QColor(236, 242, 236), 300);
    Pseudorandom r(53);
    fillPath(p, ridge(r, 320, 40, 3, 4), QColor(110, 150, 100));
    water(p, r, 320, QColor(70, 120, 130), QColor(140, 180, 190));
    for (int i = 0; i < 14; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 150, 80, 220));
        p.drawEllipse(QPointF(r.between(0, kWidth), r.between(420, 740)), r.between(20, 36), r.between(6, 12));
    }
    for (int i = 0; i < 60; ++i) {
        const qreal x = i < 30 ? r.between(0, 200) : r.between(820, kWidth);
        const qreal foot = r.between(640, kHeight);
        p.setPen(QPen(QColor(110, 130, 60), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, foot), QPointF(x + r.between(-20, 20), foot - r.between(120, 260)));
    }
    duck(p, QPointF(420, 520), 1.3, true);
    duck(p, QPointF(560, 560), 1.2, false);
    duck(p, QPointF(660, 470), 0.9, true);
}

// A castle under a red moon, with bats.
void hellsing(QPainter &p)
{
    sky(p, QColor(20, 10, 30), QColor(90, 30, 50), kHeight);
    Pseudorandom r(61);
    stars(p, r, 120, 500);
    disc(p, QPointF(700, 200), 90, QColor(200, 60, 60), 1.8);
    fillPath(p, ridge(r, 640, 70, 3, 5), QColor(30, 14, 26));
    QPainterPath castle;
    castle.addRect(QRectF(260, 440, 320, 240));
    for (const auto &[x, w, h] :
         {std::tuple{240.0, 60.0, 300.0}, std::tuple{540.0, 60.0, 340.0}, std::tuple{390.0, 70.0, 400.0}}) {
        castle.addRect(QRectF(x, 680 - h, w, h));
        QPainterPath roof(QPointF(x - 10, 680 - h));
        roof.lineTo(x + w / 2, 680 - h - w * 1.2);
        roof.lineTo(x + w + 10, 680 - h);
        roof.closeSubpath();
        castle.addPath(roof);
    }
    for (int i = 0; i < 8; ++i)
        castle.addRect(QRectF(262 + i * 40, 424, 20, 18));
    // Wall, towers and roofs overlap. The default odd-even rule would cut holes there; winding
    // fills them, as all the parts are outlined in the same direction.
    castle.setFillRule(Qt::WindingFill);
    fillPath(p, castle, QColor(16, 8, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 200, 90));
    for (const QPointF w : {QPointF(420, 360), QPointF(566, 420), QPointF(300, 520), QPointF(480, 560)})
        p.drawRect(QRectF(w, QSizeF(10, 18)));
    for (int i = 0; i < 7; ++i) {
        const QPointF at(r.between(560, 900), r.between(100, 320));
        const qreal s = r.between(0.6, 1.2);
        QPainterPath bat(at);
        bat.quadTo(at + QPointF(-12 * s, -10 * s), at + QPointF(-26 * s, -4 * s));
        bat.quadTo(at + QPointF(-16 * s, 0), at + QPointF(-12 * s, 6 * s));
        bat.quadTo(at + QPointF(-6 * s, 2 * s), at + QPointF(0, 6 * s));
        bat.quadTo(at + QPointF(6 * s, 2 * s), at + QPointF(12 * s, 6 * s));
        bat.quadTo(at + QPointF(16 * s, 0), at + QPointF(26 * s, -4 * s));
        bat.quadTo(at + QPointF(12 * s, -10 * s), at);
        fillPath(p, bat, QColor(10, 5, 10));
    }
}

// Ice floes on a cold sea, one with a seal on it.
void lostSeal(QPainter &p)
{
    sky(p, QColor(180, 200, 220), QColor(232, 238, 244), 330);
    Pseudorandom r(71);
    water(p, r, 330, QColor(30, 60, 90), QColor(80, 110, 140));
    for (int i = 0; i < 12; ++i) {
        const QPointF c(r.between(0, kWidth), r.between(360, 740));
        // A floe lower in the picture counts as nearer and is drawn larger: the factor is 0.2 at y
        // 360 and 1 at 600.
        const qreal size = r.between(30, 90) * (c.y() - 300) / 300;
        QPainterPath floe;
        for (int k = 0; k < 7; ++k) {
            // Seven corners around an ellipse flattened to 0.35 of its width, each moved in or out
            // by up to 30 percent for a ragged edge.
            const qreal a = k * 2 * kPi / 7;
            const QPointF pt = c + QPointF(std::cos(a) * size * r.between(0.7, 1.3),
                                           std::sin(a) * size * 0.35 * r.between(0.7, 1.3));
            k ? floe.lineTo(pt) : floe.moveTo(pt);
        }
        floe.closeSubpath();
        fillPath(p, floe, QColor(236, 244, 250));
    }
    QPainterPath big(QPointF(300, 600));
    big.lineTo(420, 560);
    big.lineTo(700, 570);
    big.lineTo(780, 620);
    big.lineTo(640, 660);
    big.lineTo(360, 650);
    big.closeSubpath();
    fillPath(p, big, QColor(244, 250, 255));
    p.setPen(QPen(QColor(190, 210, 226), 3));
    p.drawLine(QPointF(360, 650), QPointF(640, 660));
    QPainterPath seal(QPointF(440, 600));
    seal.cubicTo(QPointF(470, 560), QPointF(560, 570), QPointF(600, 570));
    seal.cubicTo(QPointF(620, 560), QPointF(640, 566), QPointF(636, 580));
    seal.cubicTo(QPointF(630, 596), QPointF(560, 606), QPointF(500, 606));
    seal.lineTo(452, 618);
    seal.lineTo(440, 600);
    fillPath(p, seal, QColor(110, 110, 120));
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(622, 574), 3, 3);
}

// Snowy mountains mirrored in a still lake.
void wonderLake(QPainter &p)
{
    constexpr int kShore = 430;
    // The land is painted on its own image, ending at the shore, because the same pixels are used
    // again for the reflection.
    QImage land = canvas(kWidth, kShore, Qt::white);
    Pseudorandom r(83);
    {
        // q has to be finished before land is read, which the end of this block ensures.
        QPainter q(&land);
        q.setRenderHint(QPainter::Antialiasing);
        sky(q, QColor(110, 160, 220), QColor(230, 236, 244), kShore);
        const QPainterPath far = ridge(r, kShore - 10, 260, 3, 8);
        fillPath(q, far, QColor(170, 180, 200));
        // Snow down to a ragged line.
        QPainterPath snow(QPointF(0, 0));
        for (int x = 0; x <= kWidth; x += 16)
            snow.lineTo(x, 250 + 14 * std::sin(x / 37.0) + r.between(0, 12));
        snow.lineTo(kWidth, 0);
        snow.closeSubpath();
        q.save();
        // The snow shape covers everything above its ragged line, sky included; the clip keeps it
        // to the mountains, so only summits above y 236 to 276 turn white.
        q.setClipPath(far);
        fillPath(q, snow, QColor(248, 250, 255));
        q.restore();
        fillPath(q, ridge(r, kShore, 70, 5, 6), QColor(70, 110, 90));
        for (int i = 0; i < 40; ++i)
            pine(q, r.between(0, kWidth), kShore, r.between(30, 60), QColor(40, 80, 60));
    }
    p.drawImage(0, 0, land);
    // The reflection: the land flipped at the shore, under a veil of water.
    const qreal depth = kHeight - kShore;
    // Source and target are both 338 high, so nothing is stretched. The flipped image starts with
    // the shore row, and the top 92 rows of sky are left out.
    p.drawImage(QRectF(0, kShore, kWidth, depth), land.mirrored(false, true), QRectF(0, 0, kWidth, depth));
    p.fillRect(QRectF(0, kShore, kWidth, depth), QColor(40, 80, 110, 110));
    ripples(p, r, kShore, QColor(220, 234, 246, 90));
}

// A full moon over the sea, its light a path on the water.
void moonlight(QPainter &p)
{
    constexpr qreal kSea = 470;
    sky(p, QColor(8, 14, 40), QColor(40, 60, 100), kSea);
    Pseudorandom r(97);
    stars(p, r, 260, 440);
    disc(p, QPointF(512, 190), 60, QColor(250, 246, 220), 2.6);
    // The far shore, low hills along the horizon.
    fillPath(p, ridge(r, kSea, 24, 2, 2), QColor(10, 14, 30));
    // The ridge shape runs on to the bottom of the picture, so the sea has to follow it; only the
    // hills above y 470 remain.
    QLinearGradient sea(0, kSea, 0, kHeight);
    sea.setColorAt(0, QColor(30, 44, 80));
    sea.setColorAt(1, QColor(6, 10, 26));
    p.fillRect(QRectF(0, kSea, kWidth, kHeight - kSea), sea);
    for (int i = 0; i < 160; ++i) {
        // depth is the distance below the horizon. At 100 a dash is centred within 70 pixels of
        // the moon's x, has alpha 0.6 and is 22 long; further down the path widens and fades, to
        // no less than 0.2 alpha.
        const qreal depth = r.between(4, kHeight - kSea);
        const qreal spread = 20 + depth * 0.5;
        const qreal x = 512 + r.between(-spread, spread);
        QColor c(250, 240, 200);
        c.setAlphaF(float(0.8 - depth / 500));
        p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x - 6 - depth * 0.05, kSea + depth), QPointF(x + 6 + depth * 0.05, kSea + depth));
    }
}

// The white canvas and default painter state are the same for every scene, so no scene depends on
// one drawn before it.
QImage draw(void (*painter)(QPainter &))
{
    QImage image = canvas(kWidth, kHeight, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    painter(p);
    return image;
}

} // namespace

// Each call paints all eleven pictures anew and holds them in memory together. The names become
// file names in the output folder.
std::vector<Wallpaper> wallpapers()
{
    return {
        {"vtcalbg.jpg", draw(defaultBackground)},
        {"Native American.jpg", draw(nativePattern)},
        {"bravesoul.jpg", draw(braveSoul)},
        {"Bear Cub.jpg", draw(bearCub)},
        {"Caribou.jpg", draw(caribou)},
        {"CaymanIsland.jpg", draw(caymanIsland)},
        {"Ducks.jpg", draw(ducks)},
        {"Hellsing.jpg", draw(hellsing)},
        {"Lost Seal.jpg", draw(lostSeal)},
        {"Wonder Lake.jpg", draw(wonderLake)},
        {"Moonlight.jpg", draw(moonlight)},
    };
}

} // namespace vt::artwork
