#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "editing/qt/editingcontext.h"
#include "editing/qt/occasionsviewer.h"

namespace vt {

class CCalendarSheet;
class CMainFrame;
struct FindResult;
struct TileCommandRequest;

// The occasion editors in the program: the day tiles' Add, View, Edit and
// Remove (and the tile's own background colour), the calendar menu's
// "New &Occasion", and the tray's today lists
// (one viewer, All or Notifications, kept by this object). Every change
// posts the reload message and repaints the day it touched.
class EditingWiring : public QObject {
    Q_OBJECT
public:
    // Without a frame (tests) there are no today lists.
    EditingWiring(CMainFrame *frame, ConfigState &config, const Clock &clock, Registry &registry,
                  QObject *parent = nullptr);
    ~EditingWiring() override;

    const EditingContext &context() const { return m_ctx; }
    // Gives a newly made calendar window its editor commands.
    void attach(CCalendarSheet *sheet);
    // "Occasions - All" or "Occasions - Notifications" is on screen.
    bool todayListsVisible() const;
    COccasionsViewer *todayViewer() const { return m_today; }
    // The tray's today list (FrameCmd::TodayAll or TodayNotifications).
    void showTodayList(int command);
    // A Find result's editor, over `over`: true when it saved. A record
    // that is gone meanwhile is handled by the dialog (it says so).
    bool editFound(const FindResult &result, QWidget *over);

private:
    void addOccasion(const TileCommandRequest &request);
    void viewOccasions(const TileCommandRequest &request);
    void editOccasion(const TileCommandRequest &request);
    void removeOccasions(const TileCommandRequest &request);
    void newOccasionFromMenu();
    // The Recurring Events page's Add and Edit open the dialogs kept here.
    void attachRecurringPage(CCalendarSheet *sheet);
    // "Set Background Color" and "Clear Backgrouond Color": the day's own
    // colour in bg<year>.vdb.
    void setDayColour(const TileCommandRequest &request, bool clear);
    void reloadDay(int day);

    EditingContext m_ctx;
    QPointer<CCalendarSheet> m_sheet;
    QPointer<COccasionsViewer> m_today;
};

} // namespace vt
