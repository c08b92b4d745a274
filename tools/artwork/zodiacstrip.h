#pragma once

#include <QImage>

namespace vt::artwork {

// signs.bmp: the twelve zodiac signs, each drawn as its glyph on a pale
// ground tinted by the sign's element, placed in the cells the day tiles cut
// out (display/picturecells.h). The ground is pale because the tile writes
// its day number, the sign's name and the day's lines over the picture.
QImage zodiacStrip();

} // namespace vt::artwork
