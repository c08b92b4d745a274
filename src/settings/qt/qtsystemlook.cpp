/*
 * Supplies two default text colours from the application's palette, read at each call, packed with
 * red in the lowest byte.
 */
#include "settings/qt/qtsystemlook.h"

#include <QApplication>
#include <QPalette>

namespace vt {
namespace {

ColorRef toColorRef(const QColor &c)
{
    // Red 255, green 128, blue 0 gives 0x0080FF.
    return static_cast<ColorRef>(c.red()) | (static_cast<ColorRef>(c.green()) << 8) |
           (static_cast<ColorRef>(c.blue()) << 16);
}

} // namespace

ColorRef QtSystemLook::windowTextColor() const
{
    return toColorRef(QApplication::palette().color(QPalette::Active, QPalette::WindowText));
}

ColorRef QtSystemLook::inactiveCaptionTextColor() const
{
    return toColorRef(QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
}

} // namespace vt
