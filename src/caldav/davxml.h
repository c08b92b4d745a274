#pragma once

// The WebDAV multistatus answers the sync reads (RFC 4918, 4791, 6578),
// parsed with libxml2 by namespace and local name, so any prefix a server
// picks works. Nothing is fetched, and an answer with a DTD is refused, so no
// entity of the server's can expand.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct DavResponse {
    std::string href;                        // as the server wrote it (percent-encoded)
    int status = 200;                        // the response's own status, else 200
    std::optional<std::string> etag;         // from a propstat with status 200
    std::optional<std::string> calendarData; // the same
    std::optional<std::string> ctag;         // calendarserver.org getctag
    std::optional<std::string> syncToken;    // DAV:sync-token as a property
    bool isCalendar = false;                 // resourcetype holds caldav:calendar
};

struct DavMultistatus {
    std::vector<DavResponse> responses;
    std::optional<std::string> syncToken; // the multistatus's own, after a sync-collection
};

// nullopt with `error` filled when the text is not a well-formed multistatus.
std::optional<DavMultistatus> parseMultistatus(std::string_view xml, std::string &error);

// "&", "<", ">" and quotes as entities, for text put into a request body.
std::string xmlEscape(std::string_view text);

} // namespace vt
