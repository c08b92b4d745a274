/*
 * Draws the tray pictures from shapes whose measures are fractions of the icon size. trayIconImage
 * checks the id, has drawPage paint the page, and fills the area it returns with a day number or a
 * grid of squares. trayIconFor gathers that picture at several sizes into one icon.
 */
#include "widgets/trayicons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace vt {
namespace {

struct PageColours {
    QColor paper;
    QColor band;
    QColor edge;
    QColor ink;
};

// A page with a coloured band for the month and two binder rings; returns
// the writing area below the band.
QRectF drawPage(QPainter &p, int size, const PageColours &c)
{
    const qreal s = size;
    // Never thinner than a pixel: size 16 would give 0.5 and gets 1, size 64 gets 2.
    const qreal pen = qMax<qreal>(1.0, s / 32.0);
    // Inset by half the pen, as the outline is stroked half outside this rectangle.
    const QRectF page(pen / 2 + s * 0.06, pen / 2 + s * 0.10, s * 0.88 - pen, s * 0.86 - pen);
    const qreal radius = s * 0.08;
    QPainterPath outline;
    outline.addRoundedRect(page, radius, radius);
    p.fillPath(outline, c.paper);
    const QRectF band(page.left(), page.top(), page.width(), page.height() * 0.28);
    p.save();
    // Cuts the band to the rounded corners. The clip is lifted before the outline is drawn, or it
    // would lose its outer half.
    p.setClipPath(outline);
    p.fillRect(band, c.band);
    p.restore();
    p.setPen(QPen(c.edge, pen));
    p.drawPath(outline);
    // Rings over the top edge.
    p.setPen(QPen(c.edge, pen * 1.5, Qt::SolidLine, Qt::RoundCap));
    for (const qreal x : {page.left() + page.width() * 0.28, page.left() + page.width() * 0.72})
        p.drawLine(QPointF(x, s * 0.04), QPointF(x, band.top() + band.height() * 0.55));
    return QRectF(page.left(), band.bottom(), page.width(), page.bottom() - band.bottom());
}

void drawGrid(QPainter &p, const QRectF &area, const QColor &ink)
{
    // Three rows of little day squares.
    const qreal cellW = area.width() / 4.0;
    // Rows are centred at 0.75, 1.75 and 2.75 cells of 3.5, leaving equal room above and below.
    const qreal cellH = area.height() / 3.5;
    const qreal dot = qMax<qreal>(1.0, qMin(cellW, cellH) * 0.45);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QPointF centre(area.left() + cellW * (col + 1) - cellW * 0.0, area.top() + cellH * (row + 0.75));
            p.fillRect(QRectF(centre.x() - dot / 2, centre.y() - dot / 2, dot, dot), ink);
        }
    }
}

const PageColours kNormal{QColor(255, 255, 255), QColor(200, 30, 30), QColor(60, 60, 60), QColor(20, 20, 20)};
const PageColours kGrey{QColor(215, 215, 215), QColor(150, 150, 150), QColor(110, 110, 110), QColor(120, 120, 120)};

} // namespace

QImage trayIconImage(int id, int size)
{
    const int day = id - TrayIconId::DayBase;
    // Suspended has the same value as DayBase, so it comes out as day 0; the day tests must start
    // at 1 to keep it a crossed page.
    const bool known = id == TrayIconId::Plain || id == TrayIconId::Suspended || id == TrayIconId::Busy ||
                       (day >= 1 && day <= 31);
    if (!known || size <= 0)
        return {};
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners around the page are never painted.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const PageColours &colours = id == TrayIconId::Busy ? kGrey : kNormal;
    const QRectF area = drawPage(p, size, colours);
    if (day >= 1 && day <= 31) {
        QFont font;
        font.setBold(true);
        // At size 32 the area is about 19.1 high, giving 16 pixels; very small icons stop at 6.
        font.setPixelSize(qMax(6, static_cast<int>(area.height() * 0.85)));
        p.setFont(font);
        p.setPen(colours.ink);
        p.drawText(area, Qt::AlignCenter, QString::number(day));
    } else {
        drawGrid(p, area, id == TrayIconId::Busy ? colours.ink : QColor(120, 120, 120));
    }
    // Drawn last so that the cross lies over the page and its grid.
    if (id == TrayIconId::Suspended) {
        const qreal w = qMax<qreal>(1.5, size / 10.0);
        p.setPen(QPen(QColor(220, 0, 0), w, Qt::SolidLine, Qt::RoundCap));
        const qreal m = size * 0.12;
        p.drawLine(QPointF(m, m), QPointF(size - m, size - m));
        p.drawLine(QPointF(size - m, m), QPointF(m, size - m));
    }
    return img;
}

QIcon trayIconFor(int id)
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        const QImage img = trayIconImage(id, size);
        // Every size listed is positive, so an unknown id already ends here at the first one, with
        // an empty icon.
        if (img.isNull())
            return {};
        icon.addPixmap(QPixmap::fromImage(img));
    }
    return icon;
}

} // namespace vt
