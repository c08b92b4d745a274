#pragma once

#include <cstdint>
#include <vector>

namespace vt {

// How the wallpaper covers the calendar sheet, by `WallpaperPosition`.
enum class WallpaperMode { Center = 0, Tile = 1, Stretch = 2 };

// 0 Center, 1 Tile; every other stored value stretches.
WallpaperMode wallpaperModeFor(std::int32_t position);

// A rectangle from (left, top) up to, not including, (right, bottom).
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const PixelRect &) const = default;
};

// What to paint on a client area of W x H pixels for a picture of pw x ph
// pixels (its natural size on the screen).
struct WallpaperLayout {
    // Center: the bands around the picture, filled with `BackgroundColor`;
    // empty bands are left out.
    std::vector<PixelRect> bands;
    // Center: the picture at its natural size; Stretch: the whole area;
    // Tile: the first copy, at the top-left corner.
    PixelRect picture;
    // Tile: copies across and down, pw and ph apart, enough to cover the
    // area. Center and Stretch draw the one picture (1 x 1).
    int columns = 0;
    int rows = 0;

    bool drawsNothing() const { return columns == 0 || rows == 0; }
};

// A picture or area without pixels draws nothing (so tiling never loops on a
// zero step).
WallpaperLayout layoutWallpaper(WallpaperMode mode, int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

} // namespace vt
