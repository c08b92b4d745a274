/*
 * Converts fonts between the stored LogFontA record and QFont; an empty name, a zero height or a
 * weight not above zero leaves Qt's default.
 */
#include "settings/qt/qtfonts.h"

#include <algorithm>
#include <cstdlib>

#include "platform/qt/qtstrings.h"

namespace vt {

QFont fontFromLogFont(const LogFontA &lf)
{
    QFont font;
    if (!lf.faceName.empty())
        font.setFamily(fromCp1252(lf.faceName));
    // The sign is dropped, so -16 and 16 both give 16 pixels.
    if (lf.height != 0)
        font.setPixelSize(std::clamp(std::abs(lf.height), 1, 400));
    if (lf.weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(lf.weight), 100, 900)));
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    return font;
}

LogFontA logFontFromFont(const QFont &font)
{
    LogFontA lf;
    // pixelSize() is -1 for a font set in points; 12 pt then becomes 12 * 96 / 72 = 16, stored as
    // -16.
    lf.height = font.pixelSize() > 0 ? -font.pixelSize()
                                     : -static_cast<std::int32_t>(font.pointSizeF() * 96 / 72 + 0.5);
    lf.weight = font.weight();
    lf.italic = font.italic() ? 1 : 0;
    lf.underline = font.underline() ? 1 : 0;
    lf.strikeOut = font.strikeOut() ? 1 : 0;
    lf.faceName = toCp1252(font.family()).substr(0, LogFontA::kFaceNameWidth - 1);
    return lf;
}

} // namespace vt
