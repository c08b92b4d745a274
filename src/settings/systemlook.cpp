/*
 * Gives fixed fallback colours and a font, which a derived class can override.
 */
#include "settings/systemlook.h"

namespace vt {

ColorRef SystemLook::windowTextColor() const
{
    return 0x000000;
}

ColorRef SystemLook::inactiveCaptionTextColor() const
{
    return 0xC8D0D4; // RGB(212, 208, 200)
}

LogFontA SystemLook::defaultTileFont() const
{
    LogFontA f;
    // Negative means character height rather than cell height.
    f.height = -11;
    f.weight = 400;
    f.pitchAndFamily = LogFontA::kFamilySwiss;
    f.faceName = "Arial";
    return f;
}

} // namespace vt
