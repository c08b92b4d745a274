#pragma once

// The CalDAV requests a sync makes on one calendar collection, over libcurl:
// the collection's ctag and sync token (PROPFIND), what changed since a token
// (REPORT sync-collection, RFC 6578), every event's ETag (PROPFIND Depth 1,
// for servers without sync tokens), events by href (REPORT calendar-multiget),
// and PUT and DELETE with If-Match / If-None-Match.
//
// TLS is always verified; plain http is taken only for a server on this
// machine (loopback), since Basic authentication would otherwise send the
// password readably over the network. Redirects are not followed. The
// password goes to libcurl only; it is in no URL, message or log.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "caldav/davxml.h"

namespace vt {

struct CollectionState {
    std::string ctag;      // empty when the server has none
    std::string syncToken; // empty when the server has none
};

struct RemoteEtag {
    std::string href; // percent-decoded path
    std::string etag;
};

struct SyncDelta {
    std::vector<RemoteEtag> changed;  // new or changed since the token
    std::vector<std::string> removed; // hrefs (decoded) gone since the token
    std::string newToken;
    bool complete = false; // the whole collection was listed (no or an expired token)
};

struct RemoteObject {
    std::string href; // decoded
    std::string etag;
    std::string ics;
};

enum class WriteOutcome { Done, PreconditionFailed, Failed };

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Failed;
    std::string etag; // after a PUT, when the server told it
};

class CalDavClient {
public:
    // `collectionUrl` is the calendar collection (http or https). Check
    // error() after construction: a URL that cannot be used is refused here.
    CalDavClient(std::string collectionUrl, std::string user, std::string password);
    ~CalDavClient();
    CalDavClient(const CalDavClient &) = delete;
    CalDavClient &operator=(const CalDavClient &) = delete;

    // Empty while everything worked; the reason for the last failure, in
    // words a person can act on.
    const std::string &error() const { return m_error; }
    // Requests sent so far (each counted once, whatever its outcome).
    int requestCount() const { return m_requests; }

    // While *flag is true no request starts and one under way is broken
    // off; the request then fails with a message that says so. Not owned.
    void setCancelFlag(const std::atomic<bool> *flag);
    bool cancelled() const { return m_cancel && m_cancel->load(); }

    // The collection's path, decoded and ending in "/".
    const std::string &collectionPath() const { return m_collectionPath; }
    // The href (decoded) under which an event of this UID is put.
    std::string hrefForUid(const std::string &uid) const;

    std::optional<CollectionState> collectionState();
    // Changes since `token`; an empty token lists every event. A token the
    // server no longer knows is answered by a full listing (complete = true).
    std::optional<SyncDelta> syncCollection(const std::string &token);
    // Every event with its ETag (for servers without sync tokens).
    std::optional<std::vector<RemoteEtag>> listEtags();
    // The events of the given hrefs; hrefs the server no longer has are left out.
    std::optional<std::vector<RemoteObject>> fetch(const std::vector<std::string> &hrefs);
    // ifMatch: the ETag the event must still have; empty with createOnly:
    // the event must not exist yet; both empty: unconditional.
    WriteResult put(const std::string &href, const std::string &ics, const std::string &ifMatch, bool createOnly);
    // A 404 counts as done: the event is gone either way.
    WriteResult remove(const std::string &href, const std::string &ifMatch);

private:
    struct Response;
    std::optional<Response> request(const char *method, const std::string &href,
                                    const std::vector<std::string> &headers, const std::string &body);
    bool failWithStatus(const char *what, long status);
    // The multistatus answer of a PROPFIND or REPORT; anything else sets
    // the error, naming `what` was asked.
    std::optional<DavMultistatus> multistatusOf(const std::optional<Response> &resp, const char *what);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_origin;         // scheme://host[:port]
    std::string m_collectionPath; // decoded
    std::string m_error;
    int m_requests = 0;
    const std::atomic<bool> *m_cancel = nullptr;
};

// Percent-encoding of a decoded path: every byte but unreserved ones and "/".
std::string encodePath(const std::string &path);
// The reverse; invalid escapes are kept as they are.
std::string decodePath(const std::string &path);

} // namespace vt
