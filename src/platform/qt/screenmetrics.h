#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace vt {

// The screen figures the calendar window's placement works with, from
// the screens Qt knows (any number of monitors). Without a screen (no
// display) every rectangle is empty and the count is 0.
struct ScreenMetrics {
    QRect virtualScreen;           // the union of all screens (SM_X/YVIRTUALSCREEN, SM_CX/CYVIRTUALSCREEN)
    QSize primary;                 // the primary screen (SM_CXSCREEN, SM_CYSCREEN)
    QSize primaryWorkArea;         // its area without panels (SM_CXFULLSCREEN, SM_CYFULLSCREEN)
    int monitorCount = 0;          // SM_CMONITORS
    bool sameDisplayFormat = true; // every screen has the same colour depth

    static ScreenMetrics current();
};

// The work area of the screen showing `point`, or of the nearest screen
// when the point is on none (a window dragged off every monitor comes back
// to the closest one).
QRect workAreaNear(const QPoint &point);

} // namespace vt
