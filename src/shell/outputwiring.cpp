/*
 * Connects Find and Output to the calendar window. Find from the sheet's menu goes to the frame as
 * a command, comes back as windowCommand and shows the one Find dialog; Output opens a modal sheet
 * directly. The config, clock and registry are captured by reference, so they must outlive the
 * calendar window.
 */
#include "shell/outputwiring.h"

#include <QPointer>

#include "display/qt/calendarsheet.h"
#include "notify/framemessages.h"
#include "notify/qt/mainframe.h"
#include "output/qt/fileviewer.h"
#include "output/qt/finddialog.h"
#include "output/qt/outputsheet.h"
#include "platform/qt/qtstrings.h"
#include "shell/calendarwindowholder.h"
#include "shell/helpwindow.h"

namespace vt {

CFindDialog *wireFindAndOutput(CMainFrame &frame, CalendarWindowHolder &calendar, ConfigState &config,
                               const Clock &clock, Registry &registry)
{
    // A top-level window without a parent widget: the frame is not a
    // widget, so the dialog goes with the frame through destroyed().
    auto *find = new CFindDialog({config, clock, registry});
    QObject::connect(&frame, &QObject::destroyed, find, [find] { delete find; });
    // The calendar window is asked for at each Find, so the dialog appears over the current one
    // even if it was made after this wiring.
    QObject::connect(&frame, &CMainFrame::windowCommand, find, [find, &calendar](int id) {
        if (id == FrameCmd::Find)
            find->showOver(calendar.sheet());
    });
    frame.setWindowCommandAvailable(FrameCmd::Find, true);
    return find;
}

void wireSheetForOutput(CCalendarSheet &sheet, CMainFrame &frame, ConfigState &config, const Clock &clock,
                        Registry &registry)
{
    sheet.setCommandHandler(CCalendarSheet::MenuFind, [&frame] { frame.runMenuCommand(FrameCmd::Find); });
    // The guarded pointer gives the output sheet a null parent if the calendar window is gone.
    QPointer<CCalendarSheet> over(&sheet);
    sheet.setCommandHandler(CCalendarSheet::MenuOutput, [over, &config, &clock, &registry] {
        COutputOccasionSheet output({config, clock, registry, askOutputSavePath, openOutputFile, askOutputPrinter},
                                    over);
        QObject::connect(&output, &COutputOccasionSheet::helpRequested,
                         [](const QString &topic) { ShowHelpTopic(toCp1252(topic)); });
        output.exec();
    });
}

} // namespace vt
