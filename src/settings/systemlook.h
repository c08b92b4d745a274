#pragma once

#include "settings/configrecord.h"

namespace vt {

// The desktop's colours and fonts that the default settings are made from.
// The Qt layer supplies the desktop's own values; the base class gives the
// classic Windows ones, which tests and the non-graphical tools use.
class SystemLook {
public:
    virtual ~SystemLook() = default;
    // Text in windows: the Meeting category's default colour.
    virtual ColorRef windowTextColor() const;
    // Text of an inactive caption: the default weekend shading.
    virtual ColorRef inactiveCaptionTextColor() const;
    // The font of occasion texts: Arial, 11 pixels high, normal weight, swiss family.
    virtual LogFontA defaultTileFont() const;
};

} // namespace vt
