#pragma once

// The few things the sync reads from or changes in iCalendar text itself: the
// UID of its event, and a copy under another UID. Lines are unfolded as RFC
// 5545 says before a property is looked at.

#include <optional>
#include <string>
#include <string_view>

namespace vt {

// The value of the first UID property inside the first VEVENT; nullopt when
// there is none.
std::optional<std::string> icsEventUid(std::string_view ics);

// The text with the UID of every VEVENT replaced by `uid`; nullopt when there
// is no VEVENT UID to replace.
std::optional<std::string> icsWithUid(std::string_view ics, std::string_view uid);

// A 64-bit FNV-1a hash of the bytes as 16 hex digits: a change detector for
// local content, not a security measure.
std::string contentHash(std::string_view bytes);

} // namespace vt
