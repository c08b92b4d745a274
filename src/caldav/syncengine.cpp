/*
 * Works out, for each UID known here, on the server or from the last sync, what either side did
 * since the agreed state, and carries the outcome to both. syncCalendar() gathers the two sides,
 * then turns the UIDs into three plans: uploads, deletions and local changes. The server plans run
 * first and update the state in memory as each write is accepted; the local plan then goes to
 * apply() in one call, and its hashes complete the state. From the first planned write on, every
 * way out tries to save the state.
 */
#include "caldav/syncengine.h"

#include <map>
#include <optional>
#include <set>

#include <fcntl.h>
#include <sys/file.h>

#include "caldav/caldavclient.h"
#include "caldav/icstext.h"
#include "caldav/localcalendar.h"
#include "caldav/syncstate.h"
#include "platform/fileio.h"

namespace vt {
namespace {

// How one side stands against the agreed item of a UID. Changed also covers an event with no
// agreed item, so new and edited events take the same branch.
enum class Side { Absent, Same, Changed, Gone };

// One PUT to the server. An edit of a known event carries the agreed ETag in ifMatch, a new event
// sets createOnly, and a conflict copy sets neither, so a repeated sync can write the same copy
// again.
struct Upload {
    std::string uid;
    std::string href;
    std::string ifMatch;
    bool createOnly = false;
    std::string ics;
    std::string localHash; // recorded when it went up; empty for a conflict copy
    bool copy = false;
};

struct Deletion {
    std::string uid;
    std::string href;
    std::string etag;
};

// What the server holds of a UID after this sync, once the local side has
// taken its part.
struct Agreed {
    std::string href;
    std::string etag;
};

} // namespace

SyncReport syncCalendar(CalDavClient &client, const std::string &collectionUrl, LocalCalendar &local,
                        const std::filesystem::path &stateFile)
{
    return syncCalendar(client, collectionUrl, local, stateFile, SyncControl{});
}

SyncReport syncCalendar(CalDavClient &client, const std::string &collectionUrl, LocalCalendar &local,
                        const std::filesystem::path &stateFile, const SyncControl &control)
{
    SyncReport report;
    if (control.cancel)
        client.setCancelFlag(control.cancel);
    const auto fail = [&](std::string message) {
        report.ok = false;
        report.cancelled = client.cancelled();
        report.error = std::move(message);
        report.requests = client.requestCount();
        return report;
    };
    if (!client.error().empty())
        return fail(client.error());

    // Two syncs of one user at once would each save a state without the
    // other's work; the second one waits for nothing and says so.
    UniqueFd lock = openFile(std::filesystem::path(stateFile).concat(".lock"), O_RDWR | O_CREAT, 0600);
    // The lock sits on a file of its own beside the state file: saving replaces the state file,
    // and a lock on that would stay with the replaced one. It is taken before the state is read,
    // so no other sync can save in between.
    if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return fail("another sync of this calendar is running; try again when it has finished");

    SyncState state;
    if (loadSyncState(stateFile, state) == StateLoad::Damaged)
        return fail("the sync state " + stateFile.string() +
                    " cannot be read; move it away to start afresh (every event then counts as new on both "
                    "sides, and events both sides hold are kept twice rather than lost)");
    // Another collection: what was agreed with the old one says nothing here.
    if (state.collectionUrl != collectionUrl) {
        state = {};
        state.collectionUrl = collectionUrl;
    }

    const auto localList = local.list();
    // A failed read must not pass for an empty list: every agreed event would look deleted here
    // and would then be deleted on the server.
    if (!localList)
        return fail("the occasions of this user could not be read; nothing was synced");

    const auto collection = client.collectionState();
    if (!collection)
        return fail(client.error());

    std::map<std::string, std::string> uidOfHref;
    for (const auto &[uid, item] : state.items)
        uidOfHref[item.href] = uid;

    // The server's side: events whose ETag differs from the agreed one, and
    // agreed events that are gone.
    std::map<std::string, std::string> changedHrefs; // href -> etag
    std::set<std::string> removedHrefs;
    std::string newToken = state.syncToken;
    // Empty tokens do not count as equal, so a server that gives neither token nor ctag is asked
    // for its full list each time. The ctag is looked at only when there is no token.
    const bool sameToken = !collection->syncToken.empty() && collection->syncToken == state.syncToken;
    const bool sameCtag = collection->syncToken.empty() && !collection->ctag.empty() && collection->ctag == state.ctag;
    if (!sameToken && !sameCtag) {
        std::vector<RemoteEtag> listed;
        std::vector<std::string> removed;
        bool complete = true;
        if (!collection->syncToken.empty()) {
            auto delta = client.syncCollection(state.syncToken);
            if (!delta)
                return fail(client.error());
            listed = std::move(delta->changed);
            removed = std::move(delta->removed);
            complete = delta->complete;
            // Without a token in the answer, the one read before the listing is used. Being older,
            // it can at worst list a change twice, and the ETag comparison below drops the repeat.
            newToken = delta->newToken.empty() ? collection->syncToken : delta->newToken;
        } else {
            auto all = client.listEtags();
            if (!all)
                return fail(client.error());
            listed = std::move(*all);
        }
        std::set<std::string> seen;
        for (const auto &e : listed) {
            seen.insert(e.href);
            const auto known = uidOfHref.find(e.href);
            // This program's own uploads are listed again on the next sync, but their ETag equals
            // the recorded one. With "e1" agreed, a listed "e2" is fetched and a listed "e1" is
            // not.
            if (known == uidOfHref.end() || state.items[known->second].etag != e.etag)
                changedHrefs[e.href] = e.etag;
        }
        for (const auto &href : removed)
            if (uidOfHref.count(href) && !seen.count(href))
                removedHrefs.insert(href);
        // A complete listing leaves nothing out, so with a.ics and b.ics agreed and only a.ics
        // listed, b.ics is gone. In a partial answer a missing href only means unchanged.
        if (complete)
            for (const auto &[href, uid] : uidOfHref)
                if (!seen.count(href))
                    removedHrefs.insert(href);
    }

    // The changed events themselves, by UID.
    std::map<std::string, RemoteObject> remoteByUid;
    if (!changedHrefs.empty()) {
        std::vector<std::string> hrefs;
        for (const auto &[href, etag] : changedHrefs)
            hrefs.push_back(href);
        auto objects = client.fetch(hrefs);
        if (!objects)
            return fail(client.error());
        std::set<std::string> fetched;
        for (auto &obj : *objects) {
            // Noted before the UID check, so an event without a UID is not taken for one that has
            // vanished, and before obj is moved from.
            fetched.insert(obj.href);
            const auto uid = icsEventUid(obj.ics);
            if (!uid || uid->empty()) {
                report.notes.push_back("the event " + obj.href + " on the server has no UID and was left there");
                continue;
            }
            remoteByUid[*uid] = std::move(obj);
        }
        // Listed as changed but gone by the time it was asked for.
        for (const auto &href : hrefs)
            if (!fetched.count(href) && uidOfHref.count(href))
                removedHrefs.insert(href);
    }
    std::set<std::string> remoteGone;
    for (const auto &href : removedHrefs)
        remoteGone.insert(uidOfHref[href]);

    // The decision per UID.
    std::set<std::string> uids;
    for (const auto &[uid, hash] : *localList)
        uids.insert(uid);
    for (const auto &[uid, item] : state.items)
        uids.insert(uid);
    for (const auto &[uid, obj] : remoteByUid)
        uids.insert(uid);

    std::vector<Upload> uploads;
    std::vector<Deletion> deletions;
    std::vector<LocalChange> localChanges;
    std::map<std::string, Agreed> agreedAfterLocal; // UIDs whose state waits on the local side
    std::set<std::string> dropFromState;

    for (const auto &uid : uids) {
        const auto st = state.items.find(uid);
        const bool inState = st != state.items.end();
        const auto loc = localList->find(uid);
        // An occasion that is here without an agreed item is Changed. One that is missing here is
        // Gone only if it was once held here: an item with kServerOnlyHash stays Absent, as the
        // event was refused and not deleted.
        Side l = Side::Absent;
        if (loc != localList->end())
            l = inState && st->second.hash == loc->second ? Side::Same : Side::Changed;
        else if (inState && st->second.hash != kServerOnlyHash)
            l = Side::Gone;
        // The fetched events are asked first, because an event moved to another href shows up as
        // both gone and changed. For a UID moved from a.ics to b.ics this gives Changed, so it is
        // not removed here.
        Side r = Side::Absent;
        if (remoteByUid.count(uid))
            r = Side::Changed;
        else if (remoteGone.count(uid))
            r = Side::Gone;
        else if (inState)
            r = Side::Same;

        const auto localText = [&]() -> std::optional<std::string> { return local.get(uid); };
        if (l == Side::Changed) {
            auto ics = localText();
            if (!ics)
                return fail("the occasion " + uid + " could not be read; nothing was synced");
            if (r == Side::Changed) {
                // The copy's UID follows from the content hash: UID x with hash 0123456789ab gives
                // x-conflict-01234567. A sync that fails after the upload and runs again on the
                // same content arrives at the same UID, not at a second copy.
                const std::string copyUid = uid + "-conflict-" + loc->second.substr(0, 8);
                auto copyIcs = icsWithUid(*ics, copyUid);
                if (!copyIcs)
                    return fail("the occasion " + uid + " has no UID in its iCalendar form; nothing was synced");
                const auto &remote = remoteByUid[uid];
                uploads.push_back({copyUid, client.hrefForUid(copyUid), "", false, *copyIcs, "", true});
                localChanges.push_back({LocalChange::Kind::Put, copyUid, *copyIcs});
                localChanges.push_back({LocalChange::Kind::Put, uid, remote.ics});
                agreedAfterLocal[uid] = {remote.href, remote.etag};
                report.conflicts.push_back(uid +
                                           ": changed here and on the server; the server's version keeps "
                                           "the UID, this computer's is kept as " +
                                           copyUid);
            } else {
                // False when the event is new or was deleted on the server. It then goes up as
                // create-only under an href made from the UID, so it cannot overwrite an event
                // that has appeared there meanwhile.
                const bool known = r == Side::Same;
                const std::string href = known ? st->second.href : client.hrefForUid(uid);
                uploads.push_back({uid, href, known ? st->second.etag : "", !known, *ics, loc->second, false});
                if (r == Side::Gone)
                    report.notes.push_back(uid + ": deleted on the server but changed here; kept, and put back");
            }
        } else if (l == Side::Same) {
            if (r == Side::Changed) {
                localChanges.push_back({LocalChange::Kind::Put, uid, remoteByUid[uid].ics});
                agreedAfterLocal[uid] = {remoteByUid[uid].href, remoteByUid[uid].etag};
            } else if (r == Side::Gone) {
                localChanges.push_back({LocalChange::Kind::Remove, uid, {}});
                // Dropped only after apply(), so a sync that stops earlier still knows the event
                // as agreed and plans its removal again.
                dropFromState.insert(uid);
            }
        } else if (l == Side::Gone) {
            if (r == Side::Same) {
                deletions.push_back({uid, st->second.href, st->second.etag});
            } else if (r == Side::Changed) {
                localChanges.push_back({LocalChange::Kind::Put, uid, remoteByUid[uid].ics});
                agreedAfterLocal[uid] = {remoteByUid[uid].href, remoteByUid[uid].etag};
                report.notes.push_back(uid + ": deleted here but changed on the server; kept, and brought back");
            } else {
                dropFromState.insert(uid);
            }
        } else { // nothing here
            // Same matches neither test here: the event was refused earlier and has not changed on
            // the server, so it stays there and is not fetched again.
            if (r == Side::Changed) {
                localChanges.push_back({LocalChange::Kind::Put, uid, remoteByUid[uid].ics});
                agreedAfterLocal[uid] = {remoteByUid[uid].href, remoteByUid[uid].etag};
            } else if (r == Side::Gone) {
                dropFromState.insert(uid);
            }
        }
    }

    // The server's part. After a failure the state records what the server
    // took (but not the conflict copies, which are not here yet) and keeps
    // the old token, so the next sync sees every change again.
    const auto stopAfterFailure = [&](const std::string &message) {
        if (!saveSyncState(stateFile, state))
            return fail(message + "; the sync state could not be saved either");
        return fail(message);
    };
    const int planned = static_cast<int>(uploads.size() + deletions.size());
    int done = 0;
    const auto stepDone = [&] {
        if (control.progress)
            control.progress(++done, planned);
    };
    if (control.progress)
        control.progress(0, planned);
    // The copies' ETags stay out of the state until apply() has stored the copies. An item for a
    // copy that is not here would look deleted here on the next sync, and the copy on the server
    // would be deleted.
    std::map<std::string, std::string> copyEtags;
    for (const auto &up : uploads) {
        const auto result = client.put(up.href, up.ics, up.ifMatch, up.createOnly);
        if (result.outcome == WriteOutcome::Failed)
            return stopAfterFailure(client.error() + "; nothing on this computer was changed");
        stepDone();
        // The agreed item is left as it was, so this side still counts as changed next time and is
        // weighed against what the server then holds.
        if (result.outcome == WriteOutcome::PreconditionFailed) {
            report.notes.push_back(up.uid + ": changed on the server during the sync; the next sync takes it up");
            continue;
        }
        ++report.uploaded;
        if (up.copy)
            copyEtags[up.uid] = result.etag;
        else
            state.items[up.uid] = {up.href, result.etag, up.localHash};
    }
    for (const auto &del : deletions) {
        const auto result = client.remove(del.href, del.etag);
        if (result.outcome == WriteOutcome::Failed)
            return stopAfterFailure(client.error() + "; nothing on this computer was changed");
        stepDone();
        if (result.outcome == WriteOutcome::PreconditionFailed) {
            report.notes.push_back(del.uid + ": changed on the server during the sync; the next sync takes it up");
            continue;
        }
        ++report.deletedOnServer;
        state.items.erase(del.uid);
    }

    // This computer's part, all at once; from here on the sync is not
    // broken off.
    if (client.cancelled())
        return stopAfterFailure("the sync was cancelled; nothing on this computer was changed");
    std::map<std::string, std::string> rejected;
    std::map<std::string, std::string> newHashes;
    if (!localChanges.empty()) {
        const auto applied = local.apply(localChanges, rejected);
        if (!applied)
            return stopAfterFailure("the occasions could not be saved, so nothing on this computer was changed; "
                                    "check that the user folder is writable, then sync again");
        newHashes = *applied;
    }
    for (const auto &change : localChanges) {
        if (change.kind == LocalChange::Kind::Remove) {
            ++report.deletedHere;
            state.items.erase(change.uid);
            continue;
        }
        const auto why = rejected.find(change.uid);
        const auto copy = copyEtags.find(change.uid);
        if (copy != copyEtags.end()) {
            // The copy is on the server; here it may have been refused.
            if (why == rejected.end() && newHashes.count(change.uid))
                state.items[change.uid] = {client.hrefForUid(change.uid), copy->second, newHashes[change.uid]};
            continue;
        }
        const auto agreed = agreedAfterLocal.find(change.uid);
        // A copy whose upload was refused has neither an ETag nor an agreed version. It gets no
        // item, so if it was stored here it counts as a new event next time and goes up again.
        if (agreed == agreedAfterLocal.end())
            continue;
        if (why != rejected.end()) {
            report.notes.push_back(change.uid + ": the server's version cannot be kept here (" + why->second + ")");
            const auto loc = localList->find(change.uid);
            // What this computer holds stays as it is and is not sent over the
            // server's version until it changes here.
            state.items[change.uid] = {agreed->second.href, agreed->second.etag,
                                       loc != localList->end() ? loc->second : std::string(kServerOnlyHash)};
            continue;
        }
        ++report.downloaded;
        // The hash from apply() must equal what list() will give for this UID; any other value
        // makes the occasion count as changed here next time and sends it back up.
        state.items[change.uid] = {agreed->second.href, agreed->second.etag, newHashes[change.uid]};
    }
    for (const auto &uid : dropFromState)
        state.items.erase(uid);
    // Both marks date from before this sync's own writes, so a change made elsewhere in the
    // meantime is still listed next time.
    state.syncToken = newToken;
    state.ctag = collection->ctag;
    if (!saveSyncState(stateFile, state))
        return fail("the sync state " + stateFile.string() +
                    " could not be saved; the next sync may report both sides' versions as conflicts");
    report.ok = true;
    report.requests = client.requestCount();
    return report;
}

} // namespace vt
