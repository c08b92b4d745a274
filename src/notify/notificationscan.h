#pragma once

// The scan that finds the occasions due in the user folder and the notified
// shared folders, marks them notified and announces them through its host.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "notify/notificationentry.h"
#include "platform/clock.h"
#include "settings/sharedfolders.h"
#include "store/datevalue.h"
#include "store/timestamp32.h"

namespace vt {

// The settings the scan reads from the configuration record.
struct ScanSettings {
    bool showNotificationDialog = true;      // the display switch
    bool playSound = true;
    std::string soundFile;
    bool allowRecurring = true;
    bool notifyBetweenAdvanceAndDay = false;
};

// What the scan needs from the program around it. The main frame implements
// it; tests implement it with plain members.
class ScanHost {
public:
    virtual ~ScanHost() = default;

    virtual ScanSettings scanSettings() = 0;
    virtual std::filesystem::path userFolder() = 0;
    virtual SharedFolderList &sharedFolders() = 0;
    // How the scan asks about an unreachable shared folder; a host that may
    // not ask now answers Defer.
    virtual ReachAnswer askUnreachableShare(const std::string &message) = 0;
    // SharedLastNotified of the configuration.
    virtual DateValue sharedLastNotified() = 0;
    virtual void setSharedLastNotified(const DateValue &v) = 0;
    // The shown name of a category code for occasions of `folder`.
    virtual std::string categoryName(char code, const std::filesystem::path &folder) = 0;
    // Makes the notification window exist and come to the front, then adds
    // the entry to it. Only called when the display switch is on.
    virtual void announce(NotificationEntry entry) = 0;
    virtual void playSound(const std::string &file) = 0;

    // Hooks around a full scan: the busy icon, the scheduled-program check,
    // the day icon and the refresh of an open calendar.
    virtual void fullScanStarted() {}
    virtual void runScheduleCheck() {}
    virtual void soundPlayedAfterScan() {}
    virtual void fullScanFinished() {}
    // The year the calendar shows, for the shared-folder change check.
    virtual int displayedYear() { return 0; }
    // Post the refresh message when the calendar window is visible.
    virtual void sharedFoldersChanged() {}
};

// The scan state of the main frame and the scans themselves. Runs on the
// one thread that owns it; a scan asked for while one runs (a question box
// opened from a scan spins an event loop) is run once the current one ends,
// never inside it.
class NotificationScan {
public:
    NotificationScan(ScanHost &host, const Clock &clock);

    // Everything due in every store of the user folder and the notified
    // shared folders is announced once and marked. What cannot be marked (a
    // folder this user may not write, a full disk) is announced once while
    // this object lives. Does nothing while SuspendFlag is set.
    void RunFullScan();
    // The 10-second check of the shared folders' modification times.
    void CheckSharedFolders(bool refresh);

    // Lowers NextCheckTime to `t` when `t` is earlier.
    void lowerNextCheckTime(const DateValue &t);
    // True once the clock has passed NextCheckTime.
    bool nextCheckPassed() const;

    DateValue NextCheckTime;
    TimeStamp32 LastScanTime = 0;
    bool TodayFlag = false; // published: set by the last full scan
    bool SuspendFlag = false;

private:
    struct Pass;
    void runOnePass();

    ScanHost &m_host;
    const Clock &m_clock;
    // Occasions announced in this run whose mark could not be written: the
    // record (folder, file, offset and its bytes but the mark) and the epoch
    // second it was announced at, which stands in for the mark until the
    // program ends.
    std::map<std::string, std::int64_t> m_unmarked;
    bool m_running = false;
    bool m_again = false;
};

} // namespace vt
