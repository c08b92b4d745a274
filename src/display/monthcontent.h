#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "display/monthgrid.h"
#include "display/tilecontent.h"

namespace vt {

struct ConfigRecord;
struct CommonHolidayFlags;

// One shared folder as the month page reads it. An empty path stands for a
// folder that cannot be reached now: it is skipped, never read as the working
// directory.
struct SharedSource {
    std::filesystem::path path;
    bool canSave = false; // lines of a read-only folder are not offered for editing
    std::string name;     // for the day view's kind label
};

// The configuration switches the month page uses.
struct MonthSwitches {
    int weekStartDay = 0;
    bool showAdjacentMonths = false;
    bool showMonthlyOccasions = false;
    bool allowRecurring = false;
    bool showDailyOccasions = false;
    bool showZodiac = false;
    bool shadeWeekends = false;
    bool useOccasionColors = false;
    LineTextOptions text; // its displayedYear is set by loadMonth
    std::array<std::uint8_t, 14> holidays{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Category colours of the configuration (CategoryColors of the store).
    TileColour anniversary = 0, birthday = 0, special = 0, meeting = 0, others = 0, customText = 0;
};
MonthSwitches monthSwitchesFrom(const ConfigRecord &config, const CommonHolidayFlags &holidays);

struct MonthRequest {
    std::filesystem::path userFolder;
    std::vector<SharedSource> sharedFolders; // folder n is sharedFolders[n - 1]
    int year = 0;                            // the displayed year
    int month = 1;
    MonthSwitches switches;
    // Today, for the today mark, and the year the annual recurring counts are
    // reckoned from.
    std::optional<YearMonthDay> today;
};

struct MonthContent {
    MonthGrid grid;
    std::array<TileContent, kTileCount> tiles{};

    TileContent &tile(int id) { return tiles[static_cast<std::size_t>(id - kFirstTileId)]; }
    const TileContent &tile(int id) const { return tiles[static_cast<std::size_t>(id - kFirstTileId)]; }
};

// Builds a month page: the grid, the holidays, signs and custom holidays
// (shared folders first, then the user folder), the day colours, and every
// occasion line from the passes in their order: annual and recurring of the
// user folder then of each shared folder, weekly events, the displayed year's
// store, and monthly occasions. A line lands only on a tile showing the date
// it belongs to. Readers only: no file is written.
MonthContent loadMonth(const MonthRequest &request);

} // namespace vt
