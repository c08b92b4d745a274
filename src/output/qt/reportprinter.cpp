/*
 * Paints a laid-out line report on a paged device. The painter's default font gives the line
 * height, that gives the lines per page, and only then is the caller's layout asked for its pages.
 */
#include "output/qt/reportprinter.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include "platform/qt/qtstrings.h"

namespace vt {
namespace {

int lineHeight(const QFontMetrics &metrics)
{
    return metrics.height() + metrics.leading();
}

} // namespace

PrintOutcome printLineReport(QPagedPaintDevice &device,
                             const std::function<std::vector<ReportPage>(int linesPerPage)> &layout)
{
    QPainter painter;
    if (!painter.begin(&device))
        return {"Error beginning document."};
    const int height = lineHeight(painter.fontMetrics());
    if (height <= 0 || device.height() <= 0) {
        painter.end();
        return {"Error starting page."};
    }
    // A page 800 units high with 15-unit lines gives 800 / 15 - 1 = 52 lines.
    const std::vector<ReportPage> pages = layout(device.height() / height - 1);
    const QColor text = painter.pen().color();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // begin() has already opened the first page, so newPage() is called only from the second
        // on.
        if (p > 0 && !device.newPage()) {
            painter.end();
            return {"Error starting page."};
        }
        for (const ReportLine &line : pages[p]) {
            painter.setPen(line.blue ? QColor(Qt::blue) : text);
            painter.drawText(QPoint(0, line.line * height), fromCp1252(line.text));
        }
    }
    if (!painter.end())
        return {"Unsuccessful print."};
    return {};
}

} // namespace vt
