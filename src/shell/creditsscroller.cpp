/*
 * Rolls lines of text and a picture up a black canvas that is kept between paints. Each tick()
 * moves the canvas up one pixel row and makes the band at the bottom, m_strip rows high, one row
 * taller; drawBand() then paints the current entry from the band's top, so it comes into view row
 * by row. The timer runs only while the widget is shown, and ticks do nothing until resizeEvent()
 * has made the canvas.
 */
#include "shell/creditsscroller.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <cstring>

namespace vt {

CreditsScroller::CreditsScroller(QStringList lines, QString versionLine, QImage picture, QWidget *parent)
    : QWidget(parent), m_lines(std::move(lines)), m_versionLine(std::move(versionLine)), m_picture(std::move(picture))
{
    setObjectName(QStringLiteral("2"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setObjectName(QStringLiteral("3"));
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (isVisible())
            tick();
    });
    // tick() takes the line number modulo the list's size, so the list must never be empty.
    if (m_lines.isEmpty())
        m_lines << QString();
}

void CreditsScroller::resizeEvent(QResizeEvent *)
{
    QImage fresh(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    fresh.fill(Qt::black);
    m_canvas = fresh;
}

void CreditsScroller::showEvent(QShowEvent *)
{
    m_timer.start();
}

void CreditsScroller::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

void CreditsScroller::tick()
{
    if (m_canvas.isNull())
        return;
    if (onPicture()) {
        // While the picture rises no new line is taken; once the band is
        // taller than the picture, the roll goes on with the next line.
        if (m_strip > m_picture.height()) {
            m_line = (m_line + 1) % m_lines.size();
            m_counter = 0;
            m_strip = 0;
        }
    } else {
        ++m_counter;
        // With a font 16 pixels high, a line taken over here is drawn with strips of 1 to 16 rows
        // while the counter goes from 0 to 15; the next tick moves on.
        if (m_counter >= QFontMetrics(font()).height()) {
            m_line = (m_line + 1) % m_lines.size();
            m_counter = 0;
            m_strip = 0;
        }
    }
    // Up by one pixel row.
    const int w = m_canvas.width();
    const int h = m_canvas.height();
    const qsizetype row = m_canvas.bytesPerLine();
    if (h > 1)
        std::memmove(m_canvas.bits(), m_canvas.bits() + row, static_cast<std::size_t>(row) * (h - 1));
    // Must grow before drawBand(), which places the band by it; after a change of line it goes
    // from 0 to 1.
    ++m_strip;
    drawBand();
    update(0, qMax(0, h - m_strip), w, m_strip);
}

void CreditsScroller::drawBand()
{
    const int w = m_canvas.width();
    const int h = m_canvas.height();
    QPainter p(&m_canvas);
    p.fillRect(0, h - 1, w, 1, Qt::black);
    // On a canvas 100 rows high a strip of 5 starts at row 95 and shows the top 5 rows of the
    // entry. A strip taller than the canvas starts above row 0, so a tall picture goes on rising.
    const QRect band(0, h - m_strip, w, m_strip);
    p.setClipRect(band);
    p.fillRect(band, Qt::black);
    if (onPicture()) {
        p.drawImage(QPoint((w - m_picture.width()) / 2, band.top()), m_picture);
        return;
    }
    QString text = m_lines.value(m_line);
    if (text == QLatin1String(kVersionMarker))
        text = m_versionLine;
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(QRect(0, band.top(), w, QFontMetrics(font()).height()),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
}

void CreditsScroller::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.drawImage(e->rect(), m_canvas, e->rect());
}

} // namespace vt
