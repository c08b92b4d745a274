#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/holidays.h"
#include "store/datevalue.h"

namespace vt {

using TileColour = std::uint32_t; // 0x00BBGGRR, as the files keep colours

// Where a line came from, by the letter the calendar shows before it.
namespace LineSource {
constexpr char Annual = 'Y';
constexpr char Dated = 'C'; // the store of the displayed year
constexpr char Monthly = 'M';
constexpr char Weekly = 'W';
constexpr char Recurring = 'R';
} // namespace LineSource

// Which record a line stands for, so that a command on the line finds it
// again: the byte offsets in the record file and its index (-1 where the
// store has no index), and the id of a recurring occasion.
struct RecordRef {
    std::int64_t recordOffset = -1;
    std::int64_t entryOffset = -1;
    std::int32_t recurringId = 0;
    friend bool operator==(const RecordRef &, const RecordRef &) = default;
};

// One occasion line of a day tile.
struct TileLine {
    DateValue date;          // day and time; the seconds carry DateFlags
    std::string message;     // Windows-1252 bytes, at most 159
    std::string displayText; // what the tile paints, at most 159 bytes
    char category = 0;
    char source = 0;        // LineSource
    bool notListed = false; // not offered for viewing, editing or removal
    bool notify = false;
    int folder = 0; // 0 = user folder, n = nth shared folder
    RecordRef record;
    // The line's text colour when occasion colours are on; none = the tile's
    // text colour.
    std::optional<TileColour> colour;

    bool hasTime() const;
    friend bool operator==(const TileLine &, const TileLine &) = default;
};

// Everything a day tile paints, as a value.
struct TileContent {
    int id = 0;
    int day = 0; // 0 = an empty tile
    int month = 0;
    int year = 0;
    bool neighbour = false;      // grey text
    HolidayMark mark;            // holiday, zodiac sign or custom holiday
    std::vector<TileLine> lines; // in display order
    int notListedCount = 0;
    std::optional<TileColour> background; // the day's own colour or its recurring occasion's
    bool weekend = false;                 // a Saturday or Sunday with weekend shading on
    bool today = false;                   // the date is today; the painter marks it as TodayMarker says

    bool empty() const { return day == 0; }
    int listedCount() const { return static_cast<int>(lines.size()) - notListedCount; }
};

// The switches that shape a line's display text.
struct LineTextOptions {
    int displayedYear = 0;
    bool showTime = false;
    bool use24HourTime = false;
    bool showSourcePrefix = false; // ShowOccasionPrefix
};

// The text painted for a line: the year count of an annual birthday or
// anniversary as "(n) ", the time when shown, then the message; with the
// source prefix, "Y:(n) 8:00 message". Cut to 159 bytes.
std::string lineDisplayText(const TileLine &line, const LineTextOptions &options);

// Inserts a line where it sorts: lines without a time first, by message
// (byte order); then by hour, minute and message. Equal lines keep their
// arrival order.
void addLine(TileContent &tile, TileLine line);
// The same order for lines appended in arrival order: a stable sort, which
// places each line where addLine would have, in n log n.
void sortLines(TileContent &tile);

// "%d msgs": what a tile shows over lines that do not fit (only a tile
// without a holiday picture shows it).
std::string moreMessagesText(const TileContent &tile);

// The tooltip over a line that does not fit: its message.
std::string lineTooltip(const TileLine &line);

// The day-view label of a line's source: "Annual", "Monthly", "Weekly",
// "Recurring" or empty, followed for a shared folder's line by the folder's
// name (or "(Shared)"); cut to 19 bytes.
std::string lineKindLabel(const TileLine &line, const std::string &sharedFolderName);

// For screen readers: the tile's full date in the language ("Thursday,
// March 17, 2005"), empty for an empty tile; and one line per shown holiday or
// sign and per occasion line's display text. Windows-1252 bytes.
std::string tileAccessibleName(const TileContent &tile, int language);
std::string tileAccessibleDescription(const TileContent &tile);

} // namespace vt
