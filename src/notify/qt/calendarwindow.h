#pragma once

namespace vt {

// The calendar window as the main frame sees it. The window itself lives
// above the frame (it is built from the display layer), so the program's
// wiring hands the frame this interface; without one the frame runs on and
// the calendar's messages have nothing to act on.
class CalendarWindow {
public:
    virtual ~CalendarWindow() = default;

    // Opens the calendar, or brings the open one to the front (restored as
    // it was when minimized). page 1..13 activates that page; a year the
    // calendar can show becomes the displayed year.
    virtual void open(int page, int year) = 0;
    virtual bool isOpen() const = 0;
    virtual bool isMinimized() const = 0;
    // Message 1036: the active page reads its occasions again.
    virtual void refreshOccasions() = 0;
    // A day's occasions changed (a removal from the notification window).
    virtual void reloadDay(int year, int month, int day) = 0;
    // The date moved on: new month page when the month changed, today's
    // marks, and the days around midnight read again.
    virtual void dateChanged(bool newMonth, int month) = 0;
    // "<< Prev" and "Next >>" of the menu bar.
    virtual void stepYear(bool forward) = 0;
    // Ending the program: the window closes first, saving the last month,
    // the comments and its place. `quietly`: the session or another program
    // ends it, so a failed save is logged, not asked about (nobody may be
    // there to answer).
    virtual void close(bool quietly) = 0;
};

} // namespace vt
