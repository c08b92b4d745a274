/*
 * Reads monitor geometry from Qt: current sums up the screens in one snapshot, and workAreaNear
 * picks the work area for a point. Both ask QGuiApplication afresh, so a monitor added later shows
 * up in the next call but not in metrics already taken.
 */
#include "platform/qt/screenmetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <limits>

namespace vt {

ScreenMetrics ScreenMetrics::current()
{
    ScreenMetrics m;
    const auto screens = QGuiApplication::screens();
    m.monitorCount = static_cast<int>(screens.size());
    if (screens.isEmpty())
        return m;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        primary = screens.front();
    m.primary = primary->geometry().size();
    m.primaryWorkArea = primary->availableGeometry().size();
    m.virtualScreen = primary->virtualGeometry();
    for (const QScreen *s : screens) {
        if (s->depth() != primary->depth())
            m.sameDisplayFormat = false;
    }
    return m;
}

QRect workAreaNear(const QPoint &point)
{
    if (QScreen *s = QGuiApplication::screenAt(point))
        return s->availableGeometry();
    QRect best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QScreen *s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        // The distance is 0 on an axis where the point lies within the screen's span. For a screen
        // covering 0..1919 by 0..1079, the point (2000, 500) gives dx = 81, dy = 0 and d = 6561.
        const qint64 dx = point.x() < g.left() ? g.left() - point.x()
                                               : (point.x() > g.right() ? point.x() - g.right() : 0);
        const qint64 dy = point.y() < g.top() ? g.top() - point.y()
                                              : (point.y() > g.bottom() ? point.y() - g.bottom() : 0);
        const qint64 d = dx * dx + dy * dy;
        // On a tie the screen listed first is kept.
        if (d < bestDistance) {
            bestDistance = d;
            best = s->availableGeometry();
        }
    }
    return best;
}

} // namespace vt
