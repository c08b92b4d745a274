#include "shell/exitwiring.h"

#include <QApplication>
#include <QEvent>
#include <optional>

#include "editing/qt/customcategorydlg.h"
#include "editing/qt/customholidaydlg.h"
#include "editing/qt/occasiondialog.h"
#include "editing/qt/occasionsviewer.h"
#include "editing/qt/recurringdialog.h"
#include "editing/qt/removeoccasionsdialog.h"
#include "editing/qt/timespandlg.h"
#include "notify/qt/mainframe.h"
#include "output/qt/finddialog.h"
#include "output/qt/outputsheet.h"
#include "shell/helpwindow.h"

namespace vt {
namespace {

// Editors hold what the person typed or chose and has not saved yet;
// viewers lose nothing when they close.
std::optional<OpenWindowKind> kindOf(QObject *window)
{
    if (qobject_cast<COccasionDialog *>(window) || qobject_cast<CRecurringOccasionDialog *>(window) ||
        qobject_cast<CCustomHolidayDlg *>(window) || qobject_cast<CCustomCategoryDlg *>(window) ||
        qobject_cast<CRemoveOccasionsDialog *>(window) || qobject_cast<COutputOccasionSheet *>(window))
        return OpenWindowKind::Editor;
    if (qobject_cast<COccasionsViewer *>(window) || qobject_cast<CTimeSpanDlg *>(window) ||
        qobject_cast<CFindDialog *>(window) || qobject_cast<CHelpWindow *>(window))
        return OpenWindowKind::Viewer;
    return std::nullopt;
}

class ExitWindowWatcher : public QObject {
public:
    explicit ExitWindowWatcher(CMainFrame &frame) : QObject(&frame), m_frame(frame) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window registers each time it shows; the frame keeps one entry
        // per window and forgets it when the window is destroyed.
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            if (const auto kind = kindOf(watched))
                m_frame.registerOpenWindow(static_cast<QWidget *>(watched), *kind);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CMainFrame &m_frame;
};

} // namespace

void registerWindowsForExit(CMainFrame &frame)
{
    new ExitWindowWatcher(frame);
}

} // namespace vt
