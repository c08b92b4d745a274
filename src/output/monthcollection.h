#pragma once

// The occasions of a year's months as output lists them: one-time, annual
// and recurring occasions of the user folder and each shared folder, each
// month ordered by day, hour and minute (file order breaking ties).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/occasionsources.h"
#include "store/datevalue.h"

namespace vt {

// What output writes of an occasion: its date (for a recurring occasion the
// occurrence, HasTime following the record), category, notify field and
// message, and the folder it comes from (for the category's name).
struct OutputEntry {
    DateFields when;
    bool hasTime = false;
    char category = 0;
    std::int16_t notify = 0;
    std::string message;
    int folderIndex = 0;
};

// Which occasions are written.
struct OutputFilter {
    bool birthdays = true;
    bool anniversaries = true;
    bool meetings = true;
    bool special = true;
    bool others = true; // every other category code
    bool notificationsOnly = false;
    // The days of the month to keep (from a checked day list); empty = all.
    std::vector<int> days;
};

struct CollectRequest {
    OccasionSources sources;
    int year = 0;
    OutputFilter filter;
};

// Entries of months 1..12 (index 0 unused).
using YearEntries = std::array<std::vector<OutputEntry>, 13>;

// An entry as the writers read it: the message views text kept elsewhere
// (in an OutputEntry or a CollectedYear).
struct EntryView {
    DateFields when;
    std::string_view message;
    int folderIndex = 0;
    std::int16_t notify = 0;
    char category = 0;
    bool hasTime = false;
};

EntryView viewOf(const OutputEntry &entry);

// A year's entries kept small, for writing them straight away: hundreds of
// thousands of occurrences at a time. Each entry is its minute of the month
// and the occasion it comes from; the occasions hold their messages in
// blocks of text the collection keeps (copies share them).
struct CollectedYear {
    struct Source {
        std::string_view message;
        int year = 0;
        int second = 0; // of the stored date: its flags
        int folderIndex = 0;
        std::int16_t notify = 0;
        char category = 0;
        bool hasTime = false;
    };
    struct Entry {
        std::uint32_t source = 0;
        std::uint16_t minuteOfMonth = 0; // (day * 24 + hour) * 60 + minute
    };

    std::vector<Source> sources;
    // Months 1..12 (index 0 unused), each in output order.
    std::array<std::vector<Entry>, 13> months;
    std::shared_ptr<const void> texts;

    EntryView view(int month, const Entry &e) const
    {
        const Source &s = sources[e.source];
        const int minutes = e.minuteOfMonth;
        return EntryView{DateFields{s.year, month, minutes / 1440, minutes / 60 % 24, minutes % 60, s.second},
                         s.message,
                         s.folderIndex,
                         s.notify,
                         s.category,
                         s.hasTime};
    }
};

// The wanted months of the year (true at index m), each file read once. The
// sources in order: the user's vtcal<year>.vdb; per shared folder its
// vtcal<year>.vdb, yearly.vdb and recur.vdb; the user's yearly.vdb and
// recur.vdb. Occasions of a day of every month are not written. A recurring
// occasion contributes each occurrence in the month (an annual rule once, a
// series only from its start on); a month outside the range of the recurring
// records' time stamps has none.
YearEntries collectYear(const CollectRequest &request, const std::array<bool, 13> &months);
// The same entries kept small.
CollectedYear collectCompactYear(const CollectRequest &request, const std::array<bool, 13> &months);

// One month's entries (month 1..12).
std::vector<OutputEntry> collectMonth(const CollectRequest &request, int month);

} // namespace vt
