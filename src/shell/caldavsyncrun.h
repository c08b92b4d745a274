#pragma once

// One sync of the shown user's occasions with the user's calendar server,
// started from the calendar window: it runs off the window's thread behind a
// progress dialog with Cancel; at the end the window reads its occasions
// again and shows the report (the counts, the conflicts whose both versions
// were kept, what failed).

#include <QObject>
#include <atomic>
#include <filesystem>
#include <string>

#include "caldav/syncengine.h"

class QProgressDialog;
class QThread;

namespace vt {

class CCalendarSheet;
class Clock;
class Registry;

class CalDavSyncRun : public QObject {
    Q_OBJECT
public:
    // Parented to the sheet; deletes itself once the report was shown.
    CalDavSyncRun(CCalendarSheet &sheet, Registry &registry, std::string calendarUser, std::filesystem::path userFolder,
                  const Clock &clock);
    // A sync still under way is broken off (nothing here is changed) and
    // waited for.
    ~CalDavSyncRun() override;

    void start();
    QProgressDialog *progressDialog() const { return m_progress; }

    static constexpr const char *kProgressName = "caldavSyncProgress";

signals:
    // Just before the report is shown.
    void finished(const vt::SyncReport &report);

private:
    void showProgress(int done, int planned);
    void finish(const SyncReport &report);

    CCalendarSheet &m_sheet;
    Registry &m_registry;
    std::string m_user;
    std::filesystem::path m_folder;
    const Clock &m_clock;
    QProgressDialog *m_progress = nullptr;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
};

} // namespace vt
