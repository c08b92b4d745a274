#include "display/picturecells.h"

#include <iterator>

namespace vt {

std::optional<ZodiacCell> zodiacCell(int month)
{
    // Left edges by month; the strip is ordered by sign from Aries, not by month.
    static constexpr int kX[12] = {1169, 773, 0, 1305, 395, 133, 512, 1441, 643, 1034, 906, 266};
    if (month < 1 || month > 12)
        return std::nullopt;
    const int width = (month == 5 || month == 8) ? 115 : 128;
    return ZodiacCell{kX[month - 1], width, kZodiacCellHeight};
}

std::optional<HolidayCell> holidayCell(int pictureId)
{
    // The cells are 3730 units apart: 3700 of picture and a 30-unit gap.
    for (int i = 0; i < int(std::size(kHolidayCellIds)); ++i) {
        if (kHolidayCellIds[i] == pictureId)
            return HolidayCell{i * 3730, kHolidayCellWidth};
    }
    return std::nullopt;
}

} // namespace vt
