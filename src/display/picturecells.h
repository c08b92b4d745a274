#pragma once

#include <optional>

namespace vt {

// Where a day tile finds its holiday or zodiac picture inside the two
// picture strips delivered beside the program. The artwork in the strips is
// ours; only this geometry is fixed, because the tiles cut the strips by it.

// signs.bmp: one cell per month, for the sign whose first day lies in that
// month, in pixels.
struct ZodiacCell {
    int x = 0;
    int width = 0;
    int height = 0;
};

inline constexpr int kZodiacCellHeight = 127;
// The strip is at least this wide: August's cell ends there.
inline constexpr int kZodiacStripWidth = 1556;
inline constexpr const char *kZodiacPictureFile = "signs.bmp";

// The cell of month 1..12; nullopt for any other month.
std::optional<ZodiacCell> zodiacCell(int month);

// cmnbits.vdb: one cell per common holiday picture id, in the picture's own
// size units of 0.01 mm, over the picture's full height.
struct HolidayCell {
    int x = 0;
    int width = 0;
};

inline constexpr int kHolidayCellWidth = 3700;
// The strip is at least this wide: the last cell (Easter) ends there.
inline constexpr int kHolidayStripWidth = 37300 + kHolidayCellWidth;
inline constexpr const char *kHolidayPictureFile = "cmnbits.vdb";

// The cell of a picture id 182..199 that has one; nullopt for ids without a
// picture in the strip (and any other number).
std::optional<HolidayCell> holidayCell(int pictureId);

// The picture ids that have a cell, in the order of their cells.
inline constexpr int kHolidayCellIds[] = {195, 198, 193, 182, 194, 183, 188, 196, 184, 199, 185};

} // namespace vt
