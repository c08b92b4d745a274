#pragma once

class QObject;

namespace vt {

class CalendarWindowHolder;
class CCalendarSheet;
class CFindDialog;
class CMainFrame;
class Clock;
class Registry;
struct ConfigState;

// Find for the program: one "Find Occasions" window, kept as long as the
// frame, shown over the calendar window for windowCommand(FrameCmd::Find)
// (the calendar's F3 and "&Find", the tray's "&Find" and message 1035).
// The window is returned for the occasion editors' wiring (its
// editOccasionRequested signal).
CFindDialog *wireFindAndOutput(CMainFrame &frame, CalendarWindowHolder &calendar, ConfigState &config,
                               const Clock &clock, Registry &registry);

// A new calendar window's Find item (and F3), which goes to the frame, and
// its "&Output Occasions", which opens the output sheet over it.
void wireSheetForOutput(CCalendarSheet &sheet, CMainFrame &frame, ConfigState &config, const Clock &clock,
                        Registry &registry);

} // namespace vt
