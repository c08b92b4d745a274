/*
 * Paints a wallpaper picture into an area, with the placing worked out by layoutWallpaper.
 * Background bands are filled first, then the picture is drawn once into its rectangle or, in tile
 * mode, repeated. Without a loaded picture nothing is painted, not even the background.
 */
#include "widgets/wallpaperpainter.h"

#include <QPainter>
#include <QPixmap>

#include "display/wallpaperlayout.h"
#include "widgets/loadedpicture.h"

namespace vt {
namespace {

// Layout rectangles count from the area's own corner, so they are moved to where the area lies.
QRect toQRect(const PixelRect &r, const QPoint &origin)
{
    return QRect(r.left, r.top, r.width(), r.height()).translated(origin);
}

} // namespace

void paintWallpaper(QPainter &painter, const QRect &area, const LoadedPicture &picture, std::int32_t position,
                    const QColor &background)
{
    if (!picture.isLoaded())
        return;
    // Measured for the painter's device, so the layout is in the pixels being drawn.
    const QSize natural = picture.SizeInPixels(painter.device());
    const WallpaperMode mode = wallpaperModeFor(position);
    const WallpaperLayout layout = layoutWallpaper(mode, area.width(), area.height(), natural.width(),
                                                   natural.height());
    if (layout.drawsNothing())
        return;
    const QPoint origin = area.topLeft();
    for (const PixelRect &band : layout.bands)
        painter.fillRect(toQRect(band, origin), background);
    if (mode != WallpaperMode::Tile) {
        painter.drawImage(toQRect(layout.picture, origin), picture.image());
        return;
    }
    // One copy at its natural size, repeated by the painter over exactly the
    // columns and rows the layout counts.
    const QImage &image = picture.image();
    // Tiles repeat at the pixmap's own size, so an image whose resolution differs from the
    // device's is scaled beforehand.
    const QPixmap tile = QPixmap::fromImage(
        image.size() == natural ? image : image.scaled(natural, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.save();
    // Whole copies can exceed the area: three of 100 pixels over 250 stick out by 50. Intersecting
    // keeps the caller's clip in force.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.drawTiledPixmap(QRect(origin, QSize(layout.columns * natural.width(), layout.rows * natural.height())),
                            tile);
    painter.restore();
}

} // namespace vt
