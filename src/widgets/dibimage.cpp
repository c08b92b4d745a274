/*
 * Copies a CDib into a QImage of its own and draws parts of it through that copy. Each drawDib
 * call converts the whole bitmap again.
 */
#include "widgets/dibimage.h"

#include <QPainter>
#include <cstring>

#include "display/dib.h"

namespace vt {

QImage dibToImage(const CDib &dib)
{
    if (dib.isNull())
        return {};
    QImage image(dib.width(), dib.height(), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const std::size_t rowBytes = std::size_t(dib.width()) * sizeof(std::uint32_t);
    // Source rows lie end to end: in a bitmap 10 pixels wide, row 3 starts at pixel 30.
    for (int y = 0; y < dib.height(); ++y)
        std::memcpy(image.scanLine(y), dib.pixels().data() + std::size_t(y) * std::size_t(dib.width()), rowBytes);
    // Without a positive resolution the image keeps Qt's default.
    if (dib.pelsPerMeterX() > 0)
        image.setDotsPerMeterX(dib.pelsPerMeterX());
    if (dib.pelsPerMeterY() > 0)
        image.setDotsPerMeterY(dib.pelsPerMeterY());
    return image;
}

void drawDib(QPainter &painter, const QRectF &target, const CDib &dib, const QRectF &source)
{
    const QImage image = dibToImage(dib);
    if (!image.isNull())
        painter.drawImage(target, image, source);
}

} // namespace vt
