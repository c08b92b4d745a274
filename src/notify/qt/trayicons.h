#pragma once

#include <QIcon>
#include <QImage>

namespace vt {

// The tray pictures, drawn at run time so they stay sharp at any size the
// panel asks for: 151 a plain calendar page, 178 the page crossed out in
// red, 179..209 the page showing day 1..31, 231 a grey page. Any other id
// gives a null image.
QImage trayIconImage(int id, int size);
QIcon trayIconFor(int id);

} // namespace vt
