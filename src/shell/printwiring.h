#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace vt {

class CCalendarSheet;
class CMainFrame;
class CPrintDialogEx;
class Registry;

// How printing asks the user; the program shows the dialogs, tests answer
// in their place. Each answers whether the user went on.
struct PrintAsks {
    // The month's "Print" options.
    std::function<bool(CPrintDialogEx &dialog)> options;
    // The standard print dialog over `printer` (the month's orientation
    // already set), without page ranges or selections; `listPage` for the
    // Recurring Events and To-do pages. Printing to a PDF file stays
    // offered for every page, so a computer without a printer can still
    // print.
    std::function<bool(QPrinter &printer, QWidget *parent, bool listPage)> printer;
    // The preview of the month over `printer`; `paint` draws it.
    std::function<void(QPrinter &printer, QWidget *parent, const std::function<void(QPrinter *)> &paint)> preview;
};
PrintAsks standardPrintAsks();

// The id of "Print Pre&view" in the calendar window's File menu.
inline constexpr int kMenuPrintPreview = 32900;

// Prints the page the calendar window shows: a month page through the
// "Print" options and the print dialog, the Recurring Events and To-do
// pages through the print dialog alone. Every failure is shown in the
// printing messages' words and stops the job. `preview` shows a month
// page on screen instead, drawn by the same code.
void printActivePage(CCalendarSheet &sheet, Registry &registry, const PrintAsks &asks, bool preview = false);

// The calendar window's "&Print" (Ctrl+P) and the tray's print entry, both
// FrameCmd::Print from the frame, print the page the window shows; "Print
// Pre&view" beside "&Print" shows a month before it goes to paper.
void wirePrinting(CCalendarSheet &sheet, CMainFrame &frame, Registry &registry, PrintAsks asks = standardPrintAsks());

} // namespace vt
