#pragma once

// The local side of a sync, as the sync engine sees it: occasions by UID,
// each as one iCalendar object (a VCALENDAR with one VEVENT), and a hash of
// each occasion's stored content that changes whenever the occasion does.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vt {

// One change to the local side. The engine collects them and hands them over
// together once every request to the server has succeeded, so a failed
// request changes nothing here.
struct LocalChange {
    enum class Kind { Put, Remove };
    Kind kind = Kind::Put;
    std::string uid;
    std::string ics; // Put: the whole iCalendar object
};

class LocalCalendar {
public:
    virtual ~LocalCalendar() = default;

    // UID -> content hash of every occasion; nullopt when the local data
    // cannot be read (the sync then stops before any request).
    virtual std::optional<std::map<std::string, std::string>> list() = 0;

    // The occasion as iCalendar text; nullopt when it is gone or unreadable.
    virtual std::optional<std::string> get(const std::string &uid) = 0;

    // Applies the changes all together. Returns the new content hash of every
    // UID that was put (by UID), or nullopt when nothing was written: an
    // implementation writes all or nothing. `rejected` receives the UIDs of
    // objects the local side cannot hold, with the reason; they are left out
    // and the rest goes ahead.
    virtual std::optional<std::map<std::string, std::string>> apply(const std::vector<LocalChange> &changes,
                                                                    std::map<std::string, std::string> &rejected) = 0;
};

} // namespace vt
