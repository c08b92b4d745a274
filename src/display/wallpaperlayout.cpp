/*
 * Works out where the wallpaper goes on an area, as plain rectangles and copy counts. A stored
 * position is turned into a mode, and the mode picks the geometry; sizes that are not positive
 * leave the layout at its defaults, which draws nothing.
 */
#include "display/wallpaperlayout.h"

#include <algorithm>
#include <climits>

namespace vt {
namespace {

int clampedSum(int a, int b)
{
    // Adding in long long keeps a huge picture size from overflowing int before the cap applies.
    return static_cast<int>(std::min<long long>(static_cast<long long>(a) + b, INT_MAX));
}

} // namespace

WallpaperMode wallpaperModeFor(std::int32_t position)
{
    switch (position) {
    case 0: return WallpaperMode::Center;
    case 1: return WallpaperMode::Tile;
    default: return WallpaperMode::Stretch;
    }
}

WallpaperLayout layoutWallpaper(WallpaperMode mode, int areaWidth, int areaHeight, int pictureWidth, int pictureHeight)
{
    WallpaperLayout out;
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return out;
    const int w = areaWidth, h = areaHeight, pw = pictureWidth, ph = pictureHeight;
    switch (mode) {
    case WallpaperMode::Center: {
        // A picture larger than the area starts at its top-left corner and
        // leaves no band.
        const int x0 = std::max(0, (w - pw) / 2);
        const int y0 = std::max(0, (h - ph) / 2);
        const int right = clampedSum(x0, pw), bottom = clampedSum(y0, ph);
        out.picture = {x0, y0, right, bottom};
        // Top, left, right, bottom; they overlap at the corners. A 40 x 20 picture on 100 x 80
        // sits at (30, 30) to (70, 50), so the right band is (70, 0, 100, 80).
        const PixelRect bands[] = {{0, 0, w, y0},
                                   {0, 0, x0, h},
                                   {std::min(right, w), 0, w, h},
                                   {0, std::min(bottom, h), w, h}};
        for (const auto &band : bands) {
            if (!band.empty())
                out.bands.push_back(band);
        }
        out.columns = out.rows = 1;
        break;
    }
    case WallpaperMode::Tile:
        out.picture = {0, 0, pw, ph};
        // Rounds up: width 100 with copies 40 wide gives 2 + 1 = 3 columns.
        out.columns = w / pw + (w % pw != 0 ? 1 : 0);
        out.rows = h / ph + (h % ph != 0 ? 1 : 0);
        break;
    case WallpaperMode::Stretch:
        out.picture = {0, 0, w, h};
        out.columns = out.rows = 1;
        break;
    }
    return out;
}

} // namespace vt
