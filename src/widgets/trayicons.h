#pragma once

#include <QIcon>
#include <QImage>

namespace vt {

// Tray pictures: a plain page, the crossed-out page while suspended, the
// day pages (178 + day of month) and the grey page while a scan runs.
namespace TrayIconId {
constexpr int Plain = 151;
constexpr int Suspended = 178;
constexpr int DayBase = 178;
constexpr int Busy = 231;
} // namespace TrayIconId

// The tray pictures, drawn at run time so they stay sharp at any size the
// panel asks for: 151 a plain calendar page, 178 the page crossed out in
// red, 179..209 the page showing day 1..31, 231 a grey page. Any other id
// gives a null image.
QImage trayIconImage(int id, int size);
QIcon trayIconFor(int id);

} // namespace vt
