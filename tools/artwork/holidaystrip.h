#pragma once

#include <QImage>

namespace vt::artwork {

// Picture units (0.01 mm) per pixel of the holiday strip: ten, so that every
// cell edge of display/picturecells.h falls on a whole pixel.
inline constexpr int kHolidayUnitsPerPixel = 10;

// cmnbits.vdb: one small drawing per common holiday picture id, in the cells
// the day tiles cut out, at a resolution of 0.1 mm per pixel. Pale grounds,
// as the tile writes over the picture.
QImage holidayStrip();

} // namespace vt::artwork
