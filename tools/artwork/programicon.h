#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

namespace vt::artwork {

// The program's icon, a calendar page: one list of shapes written both as the
// scalable SVG and painted at each pixel size, so the two always agree.
QByteArray programIconSvg();
QImage programIcon(int size);

// The pixel sizes installed into the hicolor theme.
const std::vector<int> &programIconSizes();

} // namespace vt::artwork
