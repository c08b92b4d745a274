#pragma once

// The scan that finds the occasions due in the user folder and the notified
// shared folders, marks them notified and announces them through its host.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "notify/notificationentry.h"
#include "platform/clock.h"
#include "settings/sharedfolders.h"
#include "store/datevalue.h"
#include "store/timestamp32.h"

namespace vt {

// The settings the scan reads from the configuration record.
struct ScanSettings {
    bool showNotificationDialog = true; // the display switch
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

// What one pass reads, taken on the thread that owns the scan; a pass then
// runs on any thread from these values alone.
struct ScanInput {
    ScanSettings settings;
    std::filesystem::path userFolder;
    DateValue sharedLastNotified; // as the pass starts
    std::int64_t now = 0;         // epoch second the pass runs at
    // The occasions noted as announced but unmarked (see NotificationScan).
    std::map<std::string, std::int64_t> unmarked;
    // Must be callable from the pass's thread.
    std::function<std::string(char code, const std::filesystem::path &folder)> categoryName;
    // When set, the entries of each file go here as soon as the file is
    // done and its lock given back, instead of into PassResult::entries: a
    // pass that announces tens of thousands of occasions then holds no more
    // than one file's at once. Called on the pass's thread.
    std::function<void(NotificationEntry)> deliver;
};

// What one pass found, handed back to the scan's owner to apply.
struct PassResult {
    std::vector<NotificationEntry> entries; // in order, to announce
    DateValue nextCheck;                    // the earliest moment something falls due; invalid when none
    bool today = false;                     // an occasion falls today
    int count = 0;                          // the files that announced something
    bool sharedAnnounced = false;           // a shared folder announced something
    bool unreachable = false;               // the shared folder was not there
    // Occasions announced whose mark could not be written in this pass.
    std::map<std::string, std::int64_t> newlyUnmarked;
};

// The user folder's part of a full scan: everything due there is marked and
// handed back. Reads and writes files; touches nothing else.
PassResult scanUserFolder(const ScanInput &in);
// One notified shared folder's part of a full scan (shared folders are read,
// never marked). `unreachable` when the folder is not there.
PassResult scanSharedFolder(const ScanInput &in, const std::filesystem::path &folder);

// The 10-second change check of one shared folder: the newest modification
// time of its index files, and when that is after `lastScanTime` and the
// folder is notified, the scan of it.
struct ShareCheckResult {
    std::int64_t changed = 0;
    bool scanned = false;
    PassResult pass;
};
ShareCheckResult checkSharedFolder(const ScanInput &in, const std::filesystem::path &folder, bool notify,
                                   std::int64_t lastScanTime, int displayedYear);

// The scan state of the main frame and the scans themselves. Runs on the
// one thread that owns it; a scan asked for while one runs (a question box
// opened from a scan spins an event loop) is run once the current one ends,
// never inside it. RunFullScan and CheckSharedFolders run their passes on
// the calling thread; an owner that runs passes elsewhere takes their inputs
// with takeInput() and applies the results with applyUserPass() and
// applySharePass().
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

    // The inputs of a pass at `now`, read from the host.
    ScanInput takeInput(std::int64_t now);
    // Announces the user folder's entries, keeps its notes of unmarked
    // occasions and lowers NextCheckTime.
    void applyUserPass(PassResult &result);
    // Announces a shared folder's entries, lowers NextCheckTime and moves
    // SharedLastNotified forward to the pass's moment when it announced.
    void applySharePass(PassResult &result, std::int64_t passNow);

    // Lowers NextCheckTime to `t` when `t` is earlier.
    void lowerNextCheckTime(const DateValue &t);
    // True once the clock has passed NextCheckTime.
    bool nextCheckPassed() const;

    DateValue NextCheckTime;
    TimeStamp32 LastScanTime = 0;
    bool TodayFlag = false; // published: set by the last full scan
    bool SuspendFlag = false;

private:
    void runOnePass();
    std::filesystem::path reachShare(int i);

    ScanHost &m_host;
    const Clock &m_clock;
    // Occasions announced in this run whose mark could not be written: the
    // record (folder, file, offset and its bytes but the mark) and the epoch
    // second it was announced at, which stands in for the mark until the
    // program ends. Only the thread that owns the scan changes it; a pass
    // gets a copy and hands back what it added.
    std::map<std::string, std::int64_t> m_unmarked;
    bool m_running = false;
    bool m_again = false;
};

} // namespace vt
