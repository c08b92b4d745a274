/*
 * Turns operations on a calendar collection into blocking HTTP exchanges over one reused libcurl
 * handle. The constructor splits the address into origin and decoded path and prepares the handle;
 * when it refuses the address, the handle stays null and request() turns calls down. The
 * operations build headers and a body, send them through request(), and read the answer with
 * multistatusOf() for PROPFIND and REPORT, or from the status code for PUT and DELETE. Failures
 * leave their reason in m_error, which a later success does not clear. Handle and m_error have no
 * lock, so a client serves one thread at a time.
 */
#include "caldav/caldavclient.h"

#include <cstring>

#include <curl/curl.h>

#include "caldav/davxml.h"

namespace vt {
namespace {

// Answers larger than this are refused rather than held in memory.
constexpr std::size_t kMaxAnswer = std::size_t(512) << 20;
// Events asked for in one calendar-multiget.
constexpr std::size_t kFetchBatch = 500;

// There is no matching cleanup, so libcurl stays initialised until the process ends.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

void initCurlOnce()
{
    // A function-local static is initialised once, even when several threads build their first
    // client at the same moment.
    static CurlGlobal global;
    (void)global;
}

bool isLoopbackHost(const std::string &host)
{
    return host == "localhost" || host.rfind("127.", 0) == 0 || host == "[::1]" || host == "::1";
}

// The ranges are spelled out because isalnum depends on the locale and could let bytes above 127
// through unescaped.
bool unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// -1 marks a character that is no hex digit; decodePath tests for it before it combines two
// digits.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// explicit_bzero is used since a compiler may drop a plain memset on memory that is not read
// again. It has to come before clear(), after which size() is 0 and nothing would be overwritten.
void wipe(std::string &s)
{
    if (!s.empty())
        explicit_bzero(s.data(), s.size());
    s.clear();
}

// libcurl calls this for each piece of the body, with user pointing at the body string of the
// running request. A result other than size * count makes libcurl fail the transfer, so an answer
// growing past 512 << 20 = 536870912 bytes ends in an error and not in a cut-off body.
size_t appendBody(char *data, size_t size, size_t count, void *user)
{
    auto *body = static_cast<std::string *>(user);
    const size_t n = size * count;
    if (body->size() + n > kMaxAnswer)
        return 0; // aborts the transfer
    body->append(data, n);
    return n;
}

} // namespace

// Expects a decoded path: a "%" in it becomes "%25", so encoding twice changes the name. "/cal/a
// b.ics" gives "/cal/a%20b.ics".
std::string encodePath(const std::string &path)
{
    static const char *hex = "0123456789ABCDEF";
    std::string out;
    // unsigned char keeps the value within 0 to 255; a negative char would make c >> 4 index
    // outside the table. A space is 32, which gives the digits 2 and 0.
    for (unsigned char c : path) {
        if (unreserved(c) || c == '/') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string decodePath(const std::string &path)
{
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Both digits must be present and valid, otherwise the "%" is copied and the scan goes on
        // with the next character. "%2F" gives 2 * 16 + 15 = 47, a "/", and i then skips the two
        // digits.
        if (path[i] == '%' && i + 2 < path.size() && hexValue(path[i + 1]) >= 0 && hexValue(path[i + 2]) >= 0) {
            out += char(hexValue(path[i + 1]) * 16 + hexValue(path[i + 2]));
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

struct CalDavClient::Impl {
    CURL *curl = nullptr;
    std::string user;
    std::string password;
    ~Impl()
    {
        if (curl)
            curl_easy_cleanup(curl);
        wipe(password);
    }
};

struct CalDavClient::Response {
    long status = 0;
    std::string etag;
    std::string body;
};

namespace {

struct HeaderSink {
    std::string etag;
};

// libcurl passes one complete header line per call without a terminating null, hence the copy into
// a string. The header name is matched in either case. The quotes around an ETag are kept, since
// put() and remove() place a given ETag in If-Match as it is.
size_t readHeader(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<HeaderSink *>(user);
    const size_t n = size * count;
    std::string line(data, n);
    // A new status line (after a 100 Continue, say) starts a new set of headers.
    if (line.rfind("HTTP/", 0) == 0)
        sink->etag.clear();
    if (line.size() > 5 && strncasecmp(line.c_str(), "etag:", 5) == 0) {
        std::string v = line.substr(5);
        const auto first = v.find_first_not_of(" \t");
        const auto last = v.find_last_not_of(" \t\r\n");
        sink->etag = first == std::string::npos ? "" : v.substr(first, last - first + 1);
    }
    return n;
}

// libcurl calls this repeatedly during a transfer; a result of 1 ends it with
// CURLE_ABORTED_BY_CALLBACK, which request() turns into the cancel message.
int breakOffWhenCancelled(void *flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *cancel = static_cast<const std::atomic<bool> *>(flag);
    return cancel && cancel->load() ? 1 : 0;
}

constexpr const char *kCancelledMessage = "the sync was cancelled";

} // namespace

// A null flag switches the callback off again through NOPROGRESS. The flag is remembered even when
// there is no handle, so cancelled() still answers. The pointer is read during transfers, so the
// flag must outlive them or be replaced by null first.
void CalDavClient::setCancelFlag(const std::atomic<bool> *flag)
{
    m_cancel = flag;
    if (m_impl->curl) {
        curl_easy_setopt(m_impl->curl, CURLOPT_XFERINFOFUNCTION, breakOffWhenCancelled);
        curl_easy_setopt(m_impl->curl, CURLOPT_XFERINFODATA, flag);
        curl_easy_setopt(m_impl->curl, CURLOPT_NOPROGRESS, flag ? 0L : 1L);
    }
}

CalDavClient::CalDavClient(std::string collectionUrl, std::string user, std::string password)
    : m_impl(std::make_unique<Impl>())
{
    initCurlOnce();
    m_impl->user = std::move(user);
    m_impl->password = std::move(password);
    wipe(password);

    CURLU *url = curl_url();
    char *scheme = nullptr, *host = nullptr, *port = nullptr, *path = nullptr, *userinfo = nullptr;
    const bool parsed = url && curl_url_set(url, CURLUPART_URL, collectionUrl.c_str(), 0) == CURLUE_OK &&
                        curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                        curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
                        curl_url_get(url, CURLUPART_PATH, &path, 0) == CURLUE_OK;
    const bool hasUserInfo = url && curl_url_get(url, CURLUPART_USER, &userinfo, 0) == CURLUE_OK;
    // The port is asked for outside the chain above because an address without one is valid: the
    // call then fails, port stays null and the origin gets no ":port".
    if (parsed)
        curl_url_get(url, CURLUPART_PORT, &port, 0);
    if (!parsed) {
        m_error = "the calendar address " + collectionUrl + " is not a URL (use https://server/path/to/calendar/)";
    } else if (hasUserInfo) {
        m_error = "the calendar address must not hold a user name or password; give the user name separately";
    } else if (std::strcmp(scheme, "https") != 0 && !(std::strcmp(scheme, "http") == 0 && isLoopbackHost(host))) {
        m_error = "the calendar address must start with https:// (plain http is taken only for a server on this "
                  "machine, as it would send the password readably)";
    } else {
        // A query or fragment in the address is not carried over. The path "/cal/My%20Work" is
        // stored as "/cal/My Work/"; the closing slash matters because hrefForUid() appends the
        // file name directly and the listings recognise the collection itself by this exact path.
        m_origin = std::string(scheme) + "://" + host + (port ? std::string(":") + port : std::string());
        m_collectionPath = decodePath(path);
        if (m_collectionPath.empty() || m_collectionPath.back() != '/')
            m_collectionPath += '/';
    }
    // libcurl allocated these strings, so they go back through curl_free. It accepts null, as does
    // curl_url_cleanup, so refused addresses take the same way out.
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_free(path);
    curl_free(userinfo);
    curl_url_cleanup(url);
    if (!m_error.empty())
        return;

    m_impl->curl = curl_easy_init();
    if (!m_impl->curl) {
        m_error = "the HTTP library could not be started";
        return;
    }
    CURL *c = m_impl->curl;
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // With redirects off, a 3xx comes back as an ordinary status, which the operations report as a
    // failure.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts; signals are process-wide and mix badly
    // with threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    // A server that stops answering ends the request instead of the program.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 120L);
    // With Basic as the one allowed method, libcurl sends the credentials with the first request
    // and does not wait for a 401.
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(c, CURLOPT_USERNAME, m_impl->user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_impl->password.c_str());
    curl_easy_setopt(c, CURLOPT_USERAGENT, "vantorel-calendar");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, readHeader);
}

CalDavClient::~CalDavClient() = default;

std::string CalDavClient::hrefForUid(const std::string &uid) const
{
    // A UID of plain characters names its resource; any other (a "/" would
    // name another folder) is written out in hex, which keeps it unique.
    bool plain = !uid.empty() && uid.size() <= 200;
    for (unsigned char c : uid)
        plain = plain && (unreserved(c) || c == '@' || c == '+' || c == '=');
    if (plain)
        return m_collectionPath + uid + ".ics";
    static const char *hex = "0123456789abcdef";
    // The UID "a/b" has the bytes 61 2f 62 and gives "x-612f62.ics". An empty UID counts as not
    // plain and gives "x-.ics".
    std::string name = "x-";
    for (unsigned char c : uid) {
        name += hex[c >> 4];
        name += hex[c & 15];
    }
    return m_collectionPath + name + ".ics";
}

// Runs one exchange and blocks until it ends. An empty result means there was no handle, a cancel,
// a failed transfer or a 401, and m_error says which. Other status codes, 404 and 412 among them,
// are returned for the caller to judge. href must be decoded, as it is encoded here.
std::optional<CalDavClient::Response> CalDavClient::request(const char *method, const std::string &href,
                                                            const std::vector<std::string> &headers,
                                                            const std::string &body)
{
    if (!m_impl->curl) {
        if (m_error.empty())
            m_error = "the calendar client is not ready";
        return std::nullopt;
    }
    if (cancelled()) {
        m_error = kCancelledMessage;
        return std::nullopt;
    }
    // Counted after the two early returns, so calls turned down there do not show in
    // requestCount().
    ++m_requests;
    CURL *c = m_impl->curl;
    const std::string url = m_origin + encodePath(href);
    Response resp;
    HeaderSink sink;
    curl_slist *list = nullptr;
    for (const auto &h : headers)
        list = curl_slist_append(list, h.c_str());
    // A name with nothing after the colon removes a header libcurl would add itself. Otherwise a
    // larger body could be held back while waiting for a "100 Continue".
    list = curl_slist_append(list, "Expect:");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    // Both targets are locals of this call, so they have to be set anew for each request.
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resp.body);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &sink);
    // The handle remembers its last request. HTTPGET takes it out of the POST state that an
    // earlier PROPFIND, REPORT or PUT left, so that a DELETE does not send an old body.
    if (std::strcmp(method, "GET") == 0 || std::strcmp(method, "DELETE") == 0) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
    } else {
        // libcurl does not copy these bytes, so body must stay alive until curl_easy_perform
        // returns. POSTFIELDS makes this a POST internally, while CUSTOMREQUEST above puts the
        // real method in the request line.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    char curlError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
    const CURLcode rc = curl_easy_perform(c);
    // The handle outlives the header list and the error buffer, so it must forget both before the
    // list is freed and this call returns.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(list);
    // Tested before the general failure, so that a cancel is not reported as an unreachable
    // server.
    if (rc == CURLE_ABORTED_BY_CALLBACK && cancelled()) {
        m_error = kCancelledMessage;
        return std::nullopt;
    }
    if (rc != CURLE_OK) {
        m_error = "the calendar server " + m_origin + " could not be reached (" +
                  (curlError[0] ? std::string(curlError) : std::string(curl_easy_strerror(rc))) +
                  "); check the address and the network, then sync again";
        return std::nullopt;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resp.status);
    resp.etag = sink.etag;
    if (resp.status == 401) {
        m_error = "the calendar server refused the user name or password; check them, then sync again";
        return std::nullopt;
    }
    return resp;
}

bool CalDavClient::failWithStatus(const char *what, long status)
{
    m_error = std::string(what) + " failed on the server (HTTP " + std::to_string(status) +
              "); check the calendar address, then sync again";
    return false;
}

// The shared second half of the PROPFIND and REPORT operations. An empty resp passes through with
// m_error untouched, as request() has already set the reason.
std::optional<DavMultistatus> CalDavClient::multistatusOf(const std::optional<Response> &resp, const char *what)
{
    if (!resp)
        return std::nullopt;
    if (resp->status != 207) {
        failWithStatus(what, resp->status);
        return std::nullopt;
    }
    std::string error;
    auto ms = parseMultistatus(resp->body, error);
    if (!ms)
        m_error = error;
    return ms;
}

std::optional<CollectionState> CalDavClient::collectionState()
{
    const std::string body = R"(<?xml version="1.0" encoding="utf-8"?>)"
                             R"(<d:propfind xmlns:d="DAV:" xmlns:cs="http://calendarserver.org/ns/" )"
                             R"(xmlns:c="urn:ietf:params:xml:ns:caldav">)"
                             R"(<d:prop><d:resourcetype/><cs:getctag/><d:sync-token/></d:prop></d:propfind>)";
    const auto resp = request("PROPFIND", m_collectionPath,
                              {"Depth: 0", "Content-Type: application/xml; charset=utf-8"}, body);
    const auto ms = multistatusOf(resp, "Reading the calendar collection");
    if (!ms)
        return std::nullopt;
    // The first response with a 2xx status decides. One that lacks the CalDAV calendar resource
    // type is refused, which catches an address naming a plain folder or the parent of the
    // calendars.
    for (const auto &r : ms->responses) {
        if (r.status / 100 != 2)
            continue;
        if (!r.isCalendar) {
            m_error = "the address " + m_origin + encodePath(m_collectionPath) +
                      " is not a calendar collection; give the address of the calendar itself";
            return std::nullopt;
        }
        return CollectionState{r.ctag.value_or(""), r.syncToken.value_or("")};
    }
    m_error = "the server did not describe the calendar collection";
    return std::nullopt;
}

namespace {

// The decoded path of an href, which a server may also give as a full URL.
std::string hrefPath(const std::string &href)
{
    std::string h = href;
    if (const auto scheme = h.find("://"); scheme != std::string::npos) {
        const auto slash = h.find('/', scheme + 3);
        h = slash == std::string::npos ? "/" : h.substr(slash);
    }
    return decodePath(h);
}

} // namespace

std::optional<SyncDelta> CalDavClient::syncCollection(const std::string &token)
{
    const std::string body = R"(<?xml version="1.0" encoding="utf-8"?>)"
                             R"(<d:sync-collection xmlns:d="DAV:"><d:sync-token>)" +
                             xmlEscape(token) +
                             R"(</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>)"
                             R"(</d:sync-collection>)";
    auto resp = request("REPORT", m_collectionPath, {"Content-Type: application/xml; charset=utf-8"}, body);
    if (!resp)
        return std::nullopt;
    SyncDelta delta;
    delta.complete = token.empty();
    // An expired token: RFC 6578 answers 403 or 409 (valid-sync-token); list all.
    if ((resp->status == 403 || resp->status == 409 || resp->status == 400) && !token.empty()) {
        auto full = syncCollection("");
        return full;
    }
    const auto ms = multistatusOf(resp, "Asking the calendar for its changes");
    if (!ms)
        return std::nullopt;
    for (const auto &r : ms->responses) {
        const std::string path = hrefPath(r.href);
        // Both paths are decoded, so "/my%20cal/" from the server matches "/my cal/" here.
        if (path == m_collectionPath)
            continue;
        // A member that is gone is reported by a 404 on its response; a new or changed one carries
        // its ETag.
        if (r.status == 404)
            delta.removed.push_back(path);
        else if (r.status / 100 == 2 && r.etag)
            delta.changed.push_back({path, *r.etag});
    }
    delta.newToken = ms->syncToken.value_or("");
    return delta;
}

std::optional<std::vector<RemoteEtag>> CalDavClient::listEtags()
{
    const std::string body = R"(<?xml version="1.0" encoding="utf-8"?>)"
                             R"(<d:propfind xmlns:d="DAV:"><d:prop><d:getetag/></d:prop></d:propfind>)";
    // Depth 1 returns the collection along with its members, which is why the loop below filters
    // it out by path.
    const auto resp = request("PROPFIND", m_collectionPath,
                              {"Depth: 1", "Content-Type: application/xml; charset=utf-8"}, body);
    const auto ms = multistatusOf(resp, "Listing the calendar");
    if (!ms)
        return std::nullopt;
    std::vector<RemoteEtag> out;
    for (const auto &r : ms->responses) {
        const std::string path = hrefPath(r.href);
        if (path != m_collectionPath && r.status / 100 == 2 && r.etag)
            out.push_back({path, *r.etag});
    }
    return out;
}

std::optional<std::vector<RemoteObject>> CalDavClient::fetch(const std::vector<std::string> &hrefs)
{
    std::vector<RemoteObject> out;
    // 1200 hrefs make three requests, of 500, 500 and 200. With no hrefs the loop does not run and
    // the result is an empty list, not a failure.
    for (std::size_t start = 0; start < hrefs.size(); start += kFetchBatch) {
        std::string body = R"(<?xml version="1.0" encoding="utf-8"?>)"
                           R"(<c:calendar-multiget xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav">)"
                           R"(<d:prop><d:getetag/><c:calendar-data/></d:prop>)";
        for (std::size_t i = start; i < hrefs.size() && i < start + kFetchBatch; ++i) {
            body += "<d:href>" + xmlEscape(encodePath(hrefs[i])) + "</d:href>";
        }
        body += "</c:calendar-multiget>";
        const auto resp = request("REPORT", m_collectionPath,
                                  {"Depth: 1", "Content-Type: application/xml; charset=utf-8"}, body);
        const auto ms = multistatusOf(resp, "Reading events from the calendar");
        // One failed batch discards those already read, so a caller does not take part of the
        // batches for the whole.
        if (!ms)
            return std::nullopt;
        // The objects come in the server's order and may be fewer than the hrefs, so they have to
        // be matched by href and not by position.
        for (const auto &r : ms->responses)
            if (r.status / 100 == 2 && r.etag && r.calendarData)
                out.push_back({hrefPath(r.href), *r.etag, *r.calendarData});
    }
    return out;
}

WriteResult CalDavClient::put(const std::string &href, const std::string &ics, const std::string &ifMatch,
                              bool createOnly)
{
    std::vector<std::string> headers{"Content-Type: text/calendar; charset=utf-8"};
    // A given ETag takes precedence over createOnly. "If-None-Match: *" asks the server to refuse
    // the PUT when something already exists at this href.
    if (!ifMatch.empty())
        headers.push_back("If-Match: " + ifMatch);
    else if (createOnly)
        headers.push_back("If-None-Match: *");
    const auto resp = request("PUT", href, headers, ics);
    // A default WriteResult has the outcome Failed, and request() has set the reason.
    if (!resp)
        return {};
    // A 412 is an outcome of its own and leaves m_error as it was, so callers must look at the
    // outcome and not at error().
    if (resp->status == 412)
        return {WriteOutcome::PreconditionFailed, {}};
    if (resp->status / 100 != 2) {
        failWithStatus("Saving an event on the calendar server", resp->status);
        return {};
    }
    return {WriteOutcome::Done, resp->etag};
}

WriteResult CalDavClient::remove(const std::string &href, const std::string &ifMatch)
{
    std::vector<std::string> headers;
    if (!ifMatch.empty())
        headers.push_back("If-Match: " + ifMatch);
    const auto resp = request("DELETE", href, headers, {});
    if (!resp)
        return {};
    if (resp->status == 412)
        return {WriteOutcome::PreconditionFailed, {}};
    if (resp->status / 100 != 2 && resp->status != 404) {
        failWithStatus("Deleting an event on the calendar server", resp->status);
        return {};
    }
    return {WriteOutcome::Done, {}};
}

} // namespace vt
