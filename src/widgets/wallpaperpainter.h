#pragma once

#include <QColor>
#include <QRect>
#include <cstdint>

class QPainter;

namespace vt {

class LoadedPicture;

// Paints the wallpaper over `area` by `WallpaperPosition` (0 Center, 1 Tile,
// anything else Stretch), with the picture at its natural size on the
// painter's device; a centred picture's surroundings get `background`. The
// geometry is display/wallpaperlayout's. Nothing is painted without a picture
// or for a picture without pixels.
void paintWallpaper(QPainter &painter, const QRect &area, const LoadedPicture &picture, std::int32_t position,
                    const QColor &background);

} // namespace vt
