#pragma once

#include <QFont>

#include "settings/configrecord.h"

namespace vt {

// The configuration keeps fonts in the 60-byte Windows layout: a negative
// height is the character height in pixels, a positive one the cell height;
// weights use the same 100-900 scale as Qt.
QFont fontFromLogFont(const LogFontA &lf);
LogFontA logFontFromFont(const QFont &font);

} // namespace vt
