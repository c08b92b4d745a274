#pragma once

// Two-way sync of a LocalCalendar with a CalDAV collection.
//
// Every request to the server comes first: the collection's token, what
// changed there, the changed events, then the uploads and deletions. Only when
// all of them succeeded are the local changes applied, together, and the new
// state saved; so a failed request leaves the local files as they were. What
// the server already took before a failure is recorded in the state, so the
// next sync does not take its own uploads for changes made elsewhere.
//
// The rule per UID, against what the last sync agreed (the state):
//   changed here only            -> goes up (If-Match the agreed ETag)
//   changed on the server only   -> comes down
//   deleted here, unchanged there -> deleted on the server (If-Match)
//   deleted there, unchanged here -> deleted here
//   changed on both sides        -> conflict: the server's version takes the
//                                   UID here; this side's version is kept as
//                                   a new event "<uid>-conflict-<hash>" on
//                                   both sides; reported
//   deleted on one side, changed on the other -> the changed version is kept
//                                   on both sides; reported
// A first sync (no state) treats every UID on both sides as changed, so an
// event both sides hold under one UID is a conflict and both are kept.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vt {

class CalDavClient;
class LocalCalendar;

struct SyncReport {
    bool ok = false;
    std::string error; // when !ok: what failed and what to do
    bool cancelled = false;
    int uploaded = 0;
    int downloaded = 0;
    int deletedOnServer = 0;
    int deletedHere = 0;
    std::vector<std::string> conflicts; // one line each: both versions kept
    std::vector<std::string> notes;     // kept deletions, skipped events
    int requests = 0;
};

// For a sync that runs beside a window: how far it has come, and a way to
// stop it.
struct SyncControl {
    // Called on the sync's thread after each write to the server: the writes
    // done and the writes planned. Planned is 0 while the sync still asks
    // what changed.
    std::function<void(int done, int planned)> progress;
    // Set from any thread: the sync stops before its next request or breaks
    // off the current one, before anything here is changed; what the server
    // already took is recorded, as after a failed request. Not owned.
    const std::atomic<bool> *cancel = nullptr;
};

SyncReport syncCalendar(CalDavClient &client, const std::string &collectionUrl, LocalCalendar &local,
                        const std::filesystem::path &stateFile);
SyncReport syncCalendar(CalDavClient &client, const std::string &collectionUrl, LocalCalendar &local,
                        const std::filesystem::path &stateFile, const SyncControl &control);

} // namespace vt
