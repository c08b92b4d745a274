/*
 * Owns the one calendar window and passes the frame's calls on to it. open() builds and wires a
 * new sheet unless one is visible; the other calls act on the present sheet and do nothing without
 * one. m_sheet is a QPointer and turns null by itself when a closed sheet is deleted, which is why
 * it is tested before each use. The constructor registers the holder with the frame and the
 * destructor withdraws it, so the frame must outlive the holder.
 */
#include "shell/calendarwindowholder.h"

#include "display/qt/calendarsheet.h"
#include "display/qt/calendartemplate.h"
#include "notify/qt/mainframe.h"
#include "platform/qt/qtstrings.h"
#include "shell/caldavwiring.h"
#include "shell/helpwindow.h"
#include "shell/icalendarwiring.h"
#include "shell/viewswiring.h"
#include "shell/outputwiring.h"
#include "shell/printwiring.h"
#include "shell/todowiring.h"
#include "shell/settingswiring.h"

namespace vt {

CalendarWindowHolder::CalendarWindowHolder(CMainFrame &frame, ConfigState &config, const Clock &clock,
                                           Registry &registry, std::filesystem::path pictureFolder, QObject *parent)
    : QObject(parent), m_frame(frame), m_config(config), m_clock(clock), m_registry(registry),
      m_pictureFolder(std::move(pictureFolder))
{
    m_frame.setCalendarWindow(this);
}

CalendarWindowHolder::~CalendarWindowHolder()
{
    // Withdrawn before the sheet goes, so the frame no longer holds this pointer while the window
    // is torn down.
    m_frame.setCalendarWindow(nullptr);
    delete m_sheet;
}

CCalendarSheet *CalendarWindowHolder::sheet() const
{
    return m_sheet;
}

bool CalendarWindowHolder::isOpen() const
{
    // Qt counts a minimized window as visible, so it is open here too; that is how open() gets to
    // its branch for restoring one.
    return m_sheet && m_sheet->isVisible();
}

bool CalendarWindowHolder::isMinimized() const
{
    return m_sheet && m_sheet->isMinimized();
}

void CalendarWindowHolder::open(int page, int year)
{
    if (!isOpen()) {
        // A closed window is made anew, so it reads the settings, lists and
        // pictures as they are now. The old one is deleted later, never
        // from inside its own code.
        if (m_sheet)
            m_sheet->deleteLater();
        CalendarSheetServices services = withViewsPages({m_config, m_clock, m_registry, m_pictureFolder});
        services.makeTodoPage = todoPageMaker(m_config);
        m_sheet = new CCalendarSheet(std::move(services));
        wireViews(*m_sheet);
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_sheet, &CCalendarSheet::frameCommand, &m_frame, &CMainFrame::runMenuCommand);
        wireICalendarImport(*m_sheet, m_config, m_registry, m_clock);
        wireCalDav(*m_sheet, m_config, m_registry, m_clock);
        wireSheetForOutput(*m_sheet, m_frame, m_config, m_clock, m_registry);
        wirePrinting(*m_sheet, m_frame, m_registry);
        connect(m_sheet, &CCalendarSheet::helpRequested, this,
                [](const QString &topic) { ShowHelpTopic(toCp1252(topic)); });
        // Runs before the sheet is first shown. A callback added to sheetMade later takes effect
        // only with the next sheet that open() makes.
        for (const auto &wire : sheetMade)
            wire(m_sheet);
        wireSettings(*m_sheet, m_frame, m_config, m_clock, m_registry, m_pictureFolder);
        m_sheet->show();
    } else if (m_sheet->isMinimized()) {
        // showNormal() alone would bring a maximized window back at its smaller size.
        if (m_sheet->isSheetMaximized())
            m_sheet->showMaximized();
        else
            m_sheet->showNormal();
    }
    m_sheet->raise();
    m_sheet->activateWindow();
    // Zero for both leaves the sheet on the page it has; if either is set, both are passed on, so
    // open(0, 2024) calls openAt(0, 2024).
    if (page != 0 || year != 0)
        m_sheet->openAt(page, year);
}

void CalendarWindowHolder::refreshOccasions()
{
    if (m_sheet)
        m_sheet->refreshOccasions();
}

void CalendarWindowHolder::reloadDay(int year, int month, int day)
{
    // Pages count from 0 and months from 1: a day in March (3) is reloaded only while page 2 of
    // the same year is displayed. Other days are ignored.
    if (m_sheet && year == m_sheet->displayedYear() && m_sheet->activePage() == month - 1)
        m_sheet->reloadDay(day);
}

void CalendarWindowHolder::dateChanged(bool newMonth, int month)
{
    if (!m_sheet)
        return;
    // A month outside 1 to 12 turns no page, but the sheet is still told of the new date.
    if (newMonth && month >= 1 && month <= 12)
        m_sheet->activatePage(month - 1);
    m_sheet->dateChanged();
}

void CalendarWindowHolder::stepYear(bool forward)
{
    if (!m_sheet)
        return;
    if (forward)
        m_sheet->nextYear();
    else
        m_sheet->previousYear();
}

void CalendarWindowHolder::close(bool quietly)
{
    if (!m_sheet)
        return;
    if (quietly)
        m_sheet->closeQuietly();
    else
        m_sheet->close();
}

} // namespace vt
