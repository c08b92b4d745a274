/*
 * Connects the calendar sheet's menu, tile commands and month pages to the views and small
 * dialogs. Changes reach the calendar in two ways: the holiday dialogs refresh the sheet directly,
 * while the recurring page posts a reload to the main window. A view step that leaves its month
 * travels from the page's signal to stepToPage, which changes the year if needed, activates the
 * target page and opens the same kind of view there.
 */
#include "shell/viewswiring.h"

#include <QDateTime>

#include "display/qt/calendarsheet.h"
#include "display/qt/calendartemplate.h"
#include "display/tilecommands.h"
#include "editing/qt/customholidaydlg.h"
#include "editing/qt/timespandlg.h"
#include "notify/framemessages.h"
#include "pages/qt/recurringdlg.h"
#include "platform/log.h"
#include "platform/mailbox.h"
#include "settings/configuration.h"

namespace vt {
namespace {

// Tells the main frame that occasions changed, so that it rescans and
// refreshes the calendar (message 1125).
void announceChange()
{
    if (!postMessage(kMainWindowTitle, {Msg::Reload, 0, 0}))
        logDiagnostic("the reload after a change could not be posted");
}

// Calls a year step at most once, so it arrives only if that single step reaches `year`. `month`
// counts from 1 and the sheet's pages from 0: March is month 3 and page 2.
void stepToPage(CCalendarSheet &sheet, int year, int month, int tileId, bool week, int direction)
{
    if (year < sheet.displayedYear())
        sheet.previousYear();
    else if (year > sheet.displayedYear())
        sheet.nextYear();
    // At 1000 and 2037 the year step refuses (with its message): the view
    // stays where it is.
    if (year != sheet.displayedYear())
        return;
    sheet.activatePage(month - 1);
    CCalendarTemplate *page = sheet.monthPage(month);
    if (!page)
        return;
    if (week)
        page->weekView(tileId);
    else
        page->enterDayView(tileId);
    // Done last, on the page now shown, so the user can go on stepping the same way from the
    // keyboard.
    page->focusStepButton(direction);
}

} // namespace

// Works on its own copy of the services: the caller must build the sheet from the returned value,
// as the argument passed in does not get the page maker.
CalendarSheetServices withViewsPages(CalendarSheetServices services)
{
    ConfigState &config = services.config;
    const Clock &clock = services.clock;
    Registry &registry = services.registry;
    services.makeRecurringPage = [&config, &clock, &registry](QWidget *parent) -> QWidget * {
        auto *page = new CRecurringDlg(config, clock, registry, parent);
        // The page is also the connection's context, so the connection ends with it.
        QObject::connect(page, &CRecurringDlg::occasionsChanged, page, &announceChange);
        return page;
    };
    return services;
}

void wireViews(CCalendarSheet &sheet)
{
    CCalendarSheet *s = &sheet;
    sheet.setCommandHandler(CCalendarSheet::MenuNewHoliday, [s] {
        ConfigState &config = s->context().config();
        const YearMonthDay today = s->context().today();
        CCustomHolidayDlg dialog(config.occasionFolder(), -1, today.month, today.day, config.record.Language, s);
        if (dialog.exec() == QDialog::Accepted)
            s->refreshOccasions();
    });
    sheet.setCommandHandler(CCalendarSheet::MenuTimeSpan, [s] {
        CTimeSpanDlg dialog(QDateTime::currentDateTime(), s);
        dialog.exec();
    });
    // Menu 147's views of the tile that was chosen, on its own page.
    const auto onPage = [s](auto show) {
        // Wraps a view call as a tile command. A request for a year other than the displayed one,
        // or for a month without a page, is dropped silently; otherwise the view would open on the
        // same month of the wrong year.
        return [s, show](const TileCommandRequest &request) {
            if (request.year == s->displayedYear())
                if (CCalendarTemplate *page = s->monthPage(request.month))
                    show(*page, request.tileId);
        };
    };
    sheet.setTileCommandHandler(TileCmd::DayView, onPage([](CCalendarTemplate &p, int tile) { p.dayView(tile); }));
    sheet.setTileCommandHandler(TileCmd::WeekView, onPage([](CCalendarTemplate &p, int tile) { p.weekView(tile); }));
    sheet.setTileCommandHandler(TileCmd::MonthView, onPage([](CCalendarTemplate &p, int) { p.monthView(); }));
    sheet.setTileCommandHandler(TileCmd::TimeSpan, [s](const TileCommandRequest &request) {
        const QDateTime from(QDate(request.year, request.month, request.day), QTime(0, 0));
        // A request whose day, month and year form no real date, such as February 30, starts the
        // dialog at the current time instead of at midnight of the tile's day.
        CTimeSpanDlg dialog(from.isValid() ? from : QDateTime::currentDateTime(), s);
        dialog.exec();
    });
    // Unlike the menu's new holiday, which starts on today, this one starts on the tile's month
    // and day.
    sheet.setTileCommandHandler(TileCmd::InsertHoliday, [s](const TileCommandRequest &request) {
        ConfigState &config = s->context().config();
        CCustomHolidayDlg dialog(config.occasionFolder(), -1, request.month, request.day, config.record.Language, s);
        if (dialog.exec() == QDialog::Accepted)
            s->refreshOccasions();
    });
    for (int month = 1; month <= 12; ++month) {
        CCalendarTemplate *page = sheet.monthPage(month);
        if (!page)
            continue;
        QObject::connect(page, &CCalendarTemplate::viewStepRequested, s,
                         [s, page](int year, int toMonth, int tileId, bool week) {
                             // The direction from where the step came: back
                             // when the target lies before this page.
                             const int from = s->displayedYear() * 12 + page->month();
                             // Counting in months makes the comparison work across the year's end:
                             // December 2005 is 2005 * 12 + 12 = 24072 and January 2006 is 24073,
                             // so the step goes forward. Both numbers are taken before stepToPage
                             // can change the displayed year.
                             const int to = year * 12 + toMonth;
                             stepToPage(*s, year, toMonth, tileId, week, to < from ? -1 : 1);
                         });
    }
}

} // namespace vt
