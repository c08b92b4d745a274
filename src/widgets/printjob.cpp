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
    const bool ended = painter.end();
    if (!painted)
        return {PrintMessage::StartPage};
    if (!ended)
        return {PrintMessage::Unsuccessful};
    return {};
}

void stretchToWidth(QFont &font, int width)
{
    if (width <= 0)
        return;
    const int natural = QFontMetrics(font).averageCharWidth();
    if (natural > 0)
        font.setStretch(std::clamp(width * 100 / natural, 1, 4000));
}

} // namespace vt
