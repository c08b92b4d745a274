/*
 * Supplies the tools the artwork is drawn with: a box-to-pixel transform, a reader for paths
 * written as text, a seeded number source and a blank image.
 */
#include "drawing.h"

#include <QStringList>

namespace vt::artwork {

QTransform boxOnto(const QRectF &area, qreal margin)
{
    const qreal side = qMin(area.width(), area.height()) - 2 * margin;
    const QPointF origin(area.center().x() - side / 2, area.center().y() - side / 2);
    // The call made last acts on a point first, so a box point is scaled and then moved; swapping
    // them would scale the origin too.
    QTransform t;
    t.translate(origin.x(), origin.y());
    t.scale(side / 100.0, side / 100.0);
    return t;
}

QPainterPath pathFrom(const char *commands)
{
    QPainterPath path;
    const QStringList words = QString::fromLatin1(commands).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // value() yields an empty string past the end, so a missing coordinate becomes 0.
    auto point = [&](qsizetype i) {
        const QStringList xy = words.value(i).split(QLatin1Char(','));
        return QPointF(xy.value(0).toDouble(), xy.value(1).toDouble());
    };
    for (qsizetype i = 0; i < words.size();) {
        const QString &w = words[i];
        if (w == QLatin1String("M")) {
            path.moveTo(point(i + 1));
            i += 2;
        } else if (w == QLatin1String("L")) {
            path.lineTo(point(i + 1));
            i += 2;
        } else if (w == QLatin1String("Q")) {
            path.quadTo(point(i + 1), point(i + 2));
            i += 3;
        } else if (w == QLatin1String("C")) {
            path.cubicTo(point(i + 1), point(i + 2), point(i + 3));
            i += 4;
        } else if (w == QLatin1String("Z")) {
            path.closeSubpath();
            i += 1;
        } else {
            break;
        }
    }
    return path;
}

qreal Pseudorandom::next()
{
    // xorshift32
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // Each shift step is reversible, so a state that starts non-zero never becomes 0; dividing by
    // 2^32 keeps the result below 1.
    return qreal(m_state) / 4294967296.0;
}

QImage canvas(int width, int height, const QColor &background, int dotsPerMeter)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

} // namespace vt::artwork
