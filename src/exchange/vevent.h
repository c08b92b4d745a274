#pragma once

// One occasion to one iCalendar VEVENT (RFC 5545) and back. This is the
// conversion that the .ics export and import and the CalDAV sync share; its
// functions are pure (no files, no registry) apart from the local time zone,
// which the store's dates are kept in.
//
// Writing. Times are floating (local time without a zone), as the store keeps
// them; an occasion without a time is an all-day event (DTSTART;VALUE=DATE).
// Every VEVENT carries:
//   UID, DTSTAMP, DTSTART, RRULE for repeating kinds, SUMMARY (the text,
//   Windows-1252 turned into UTF-8, CR LF as a line break), CATEGORIES (the
//   category's name, when given), a VALARM with a TRIGGER before the start
//   when the occasion is announced, and three properties of our own:
//     X-VANTOREL-KIND      the kind (kindName of storedoccasion.h)
//     X-VANTOREL-CATEGORY  the category code, one character
//     X-VANTOREL-RECORD    the stored record without its trailing zero
//                          bytes, base64: what iCalendar cannot
//                          say (when it was last announced, the year count of
//                          an annual birthday without one, the recurring
//                          record's exact moments, ...)
// Reading takes the standard properties as the truth. X-VANTOREL-RECORD is
// used only while it says the same as they do (another program may have
// changed the event), so an unchanged event gives back its record byte for
// byte, and a changed one the record its standard properties describe.
//
// Kinds by RRULE: none: once (Dated); FREQ=YEARLY: Annual; FREQ=MONTHLY with
// BYMONTHDAY: MonthlyByDay; FREQ=MONTHLY;BYDAY=nXX (n 1-4): NthWeekday;
// with INTERVAL or UNTIL: Recurring (every N days, weeks, months; the nth
// weekday until a day; every year until a day); FREQ=DAILY and
// FREQ=WEEKLY;BYDAY=XX: Recurring, or a daily or weekly event where
// X-VANTOREL-KIND says so. What no kind holds (COUNT, EXDATE, RDATE, several
// BYDAY or BYMONTHDAY, BYSETPOS, BYMONTH other than the start's month, BYDAY
// in a yearly or daily rule, hourly and finer rules, several RRULEs, a changed
// single occurrence) is refused as Unsupported, or read as its first
// occurrence only with `firstOnly`.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/storedoccasion.h"

namespace vt {

class Clock;

struct VEventContext {
    std::string categoryName; // Windows-1252 bytes; empty leaves CATEGORIES out
    std::string folderTag;    // "user", or shared folders' own tags (folderTag() of icsexport.h)
    int ordinal = 1;          // the nth occasion of the same identity in the folder (identical records)
    std::int64_t stamp = 0;   // DTSTAMP, seconds since the epoch
};

// The UID of an occasion: the same on every export for as long as the
// occasion keeps its identity (its kind, date and time or start, rule,
// category and text; a recurring occasion's id and first day), e.g.
// "3f2a9c0d11b8e4a7@user.vantorel-calendar"; the 2nd, 3rd... of identical
// records in one folder end their left part in "-2", "-3"...
std::string occasionUid(const StoredOccasion &occasion, std::string_view folderTag, int ordinal = 1);

struct VEventText {
    std::string uid;
    std::string text;    // "BEGIN:VEVENT\r\n" ... "END:VEVENT\r\n", folded at 75 octets
    std::string problem; // set (and text empty) for a record that cannot be written: an unreadable date
};
VEventText occasionToVEvent(const StoredOccasion &occasion, const VEventContext &context);

// What an occasion means, as a string: its kind, start, rule, text, category
// code and notice, without the stored details (last announced, recurring id).
// Two occasions with the same identity text are the same occasion; import
// adds an occasion only when the folder lacks it. Empty for a record that
// cannot be written.
std::string occasionIdentity(const StoredOccasion &occasion);

struct VEventReadOptions {
    bool firstOnly = false;       // read what no kind holds as its first occurrence
    const Clock *clock = nullptr; // now: when a new occasion counts as already announced
    // The code for a CATEGORIES name (Windows-1252) when the event carries no
    // X-VANTOREL-CATEGORY; unset or 0 gives Miscellaneous ('O').
    std::function<char(const std::string &name)> categoryForName;
};

struct VEventRead {
    enum class Status {
        Ok,          // `occasion` holds the event exactly
        FirstOnly,   // `occasion` is the first occurrence only (firstOnly was asked)
        Unsupported, // no kind holds the event; `problem` says what
        TooLong,     // the text does not fit the record's field: too long, or it holds a
                     // character Windows-1252 lacks (never kept as "?"); `problem` says which
        Invalid,     // not an event that can be read: no start, no text
    };
    Status status = Status::Invalid;
    StoredOccasion occasion;
    std::string uid;                  // as in the file (UTF-8)
    std::string summary;              // UTF-8, for reports
    std::optional<char> categoryCode; // from X-VANTOREL-CATEGORY
    std::string categoryName;         // the first CATEGORIES value, Windows-1252
    bool fromRecord = false;          // X-VANTOREL-RECORD was used
    std::string problem;
    std::vector<std::string> notes; // what of the event was not kept
};

// Reads one VEVENT (its text, with or without a VCALENDAR around it; the
// first VEVENT counts). The occasion's category is the X-VANTOREL-CATEGORY
// code, else options.categoryForName of the first CATEGORIES value, else
// Miscellaneous ('O').
VEventRead occasionFromVEvent(std::string_view text, const VEventReadOptions &options);

} // namespace vt
