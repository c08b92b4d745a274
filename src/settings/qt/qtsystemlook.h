#pragma once

#include "settings/systemlook.h"

namespace vt {

// The desktop's own colours for the default settings, from the
// application's palette; the default tile font stays the classic one.
class QtSystemLook final : public SystemLook {
public:
    ColorRef windowTextColor() const override;
    ColorRef inactiveCaptionTextColor() const override;
};

} // namespace vt
