/*
 * Runs a print job from begin to end and reports the first stage that failed. printTextRows lays
 * out its rows inside the callback that printOnDevice calls, asking for further pages through
 * newPage. stretchToWidth stands apart and only adjusts a font.
 */
#include "widgets/printjob.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace vt {

PrintResult printOnDevice(QPagedPaintDevice &device,
                          const std::function<bool(QPainter &, const std::function<bool()> &)> &paint)
{
    QPainter painter;
    if (!painter.begin(&device))
        return {PrintMessage::BeginDocument};
    if (device.width() <= 0 || device.height() <= 0) {
        painter.end();
        return {PrintMessage::StartPage};
    }
    painter.setBackgroundMode(Qt::TransparentMode);
    const bool painted = paint(painter, [&device] { return device.newPage(); });
    // The document is ended before either result is looked at, so a failed paint closes it too;
    // that failure is then the one reported.
    const bool ended = painter.end();
    if (!painted)
        return {PrintMessage::StartPage};
    if (!ended)
        return {PrintMessage::Unsuccessful};
    return {};
}

PrintResult printTextRows(QPagedPaintDevice &device, const std::vector<QStringList> &rows)
{
    return printOnDevice(device, [&](QPainter &p, const std::function<bool()> &newPage) {
        const QFontMetrics fm = p.fontMetrics();
        const int lineHeight = fm.height() + fm.leading();
        // Also keeps the division below from dividing by zero.
        if (lineHeight <= 0)
            return false;
        const int capacity = device.height() / lineHeight;
        const int width = device.width();
        int line = 1;
        for (const QStringList &row : rows) {
            if (line >= capacity) {
                if (!newPage())
                    return false;
                line = 1;
            }
            const int columns = std::max<qsizetype>(1, row.size());
            for (int c = 0; c < row.size(); ++c) {
                // Each cell gives up one average character as a gap to the next. At width 900,
                // three texts start at 0, 300 and 600.
                const QRect cell(c * width / columns, line * lineHeight, width / columns - fm.averageCharWidth(),
                                 lineHeight);
                p.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                           fm.elidedText(row[c], Qt::ElideRight, cell.width()));
            }
            // An empty row draws nothing but still takes up a line.
            ++line;
        }
        return true;
    });
}

void stretchToWidth(QFont &font, int width)
{
    if (width <= 0)
        return;
    const int natural = QFontMetrics(font).averageCharWidth();
    // Stretch is a percentage: 12 wanted over a natural 8 gives 150. The clamp keeps to the range
    // QFont accepts.
    if (natural > 0)
        font.setStretch(std::clamp(width * 100 / natural, 1, 4000));
}

} // namespace vt
