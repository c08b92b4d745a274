#pragma once

namespace vt {

class CCalendarSheet;
struct CalendarSheetServices;

// The calendar window's views and small dialogs: the Recurring Events page
// (given to the sheet through its services), "New &Holiday" and "&Time
// Span" of the sheet's menu, and the day and week views' steps from one
// month page to another (across the year's end through the year steps).
//
// The recurring page asks for the occasion dialogs with its signals
// addRecurringRequested, editRecurringRequested and editOccasionRequested;
// the windows that own those dialogs connect to the page found with
// sheet.recurringPage() and call its entrySaved() after an OK. The month
// pages report a double click on a day-view row with dayViewLineActivated.
CalendarSheetServices withViewsPages(CalendarSheetServices services);
void wireViews(CCalendarSheet &sheet);

} // namespace vt
