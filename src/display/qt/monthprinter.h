#pragma once

#include <string>

#include "display/printlayout.h"
#include "widgets/printjob.h"

class QPagedPaintDevice;
class QPainter;

namespace vt {

class CCalendarTemplate;

// What a month page is printed with.
struct MonthPrintJob {
    PrintOptions options;
    bool background = false; // "Background": the wallpaper behind the calendar
    std::string webAddress;  // the footer, Windows-1252
};

// Draws a month page as it is on screen onto the painter's device (a page
// of a printer, a PDF or a preview): the wallpaper when asked for, the
// title, the comments, the weekday captions, the footer, the week numbers
// and every shown tile (or the enlarged day of a day view), each mapped
// from the page to the paper.
void paintMonthPage(QPainter &painter, const CCalendarTemplate &page, const MonthPrintJob &job);

// The month page as one printed page on the device; a page not laid out
// yet (no width or height) is "Error starting page.".
PrintResult printMonthPage(QPagedPaintDevice &device, const CCalendarTemplate &page, const MonthPrintJob &job);

} // namespace vt
