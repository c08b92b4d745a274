#pragma once

// What an occasion says in iCalendar terms: its kind, first day and time, its
// RRULE, text, category and notice. The VEVENT writer renders it, and the
// reader compares what it read with it, so both sides read a record alike.

#include <optional>
#include <string>

#include "exchange/storedoccasion.h"
#include "store/occasionfields.h"

namespace vt {

struct OccasionMeaning {
    OccasionKind kind = OccasionKind::Dated;
    int year = 0;
    int month = 1;
    int day = 1;
    bool hasTime = false;
    int hour = 0;
    int minute = 0;
    std::string rrule;   // the RRULE value, empty for an occasion that happens once
    std::string message; // Windows-1252 bytes
    char category = 0;   // 0 for events
    NotifySetting notice;
};

// nullopt with `problem` set for a record whose date, rule or week cannot be
// read (a damaged record).
std::optional<OccasionMeaning> meaningOf(const StoredOccasion &occasion, std::string &problem);

// The meaning as one line of text; with `withNotice` the notice counts.
std::string meaningText(const OccasionMeaning &meaning, bool withNotice);

// "SU" ... "SA" for 1 = Sunday ... 7 = Saturday.
const char *weekdayCode(int weekday);

// The year in which a birthday or anniversary kept without a year count
// starts: a leap year, so that 29 February starts too.
constexpr int kNoCountStartYear = 2000;

} // namespace vt
