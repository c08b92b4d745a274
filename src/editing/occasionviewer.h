#pragma once

// The occasions of one day as the viewer steps through them, the texts it
// shows for each, and the deletions of the viewer, the Remove Occasions list
// and a day tile. Every list is read for one year, fixed when it is filled,
// and every edit and deletion goes to that year's pair.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editing/foldertargets.h"
#include "platform/clock.h"
#include "store/occasiondb.h"
#include "store/recurring.h"

namespace vt {

namespace ViewerText {
inline constexpr const char *NoEvents = "There are currently no events.";
inline constexpr const char *CaptionAll = "Occasions - All";
inline constexpr const char *CaptionNotifications = "Occasions - Notifications";
} // namespace ViewerText

enum class ViewerMode { All = 0, Notifications = 1 };

struct ViewerQuery {
    int year = 0; // the year whose pair is read, fixed for the viewer's life
    int month = 1;
    int day = 1;
    ViewerMode mode = ViewerMode::All;
};

// One listed occasion and the record as it was read.
struct ViewerEntry {
    int folder = 0;
    PairKind kind = PairKind::Year; // Year (of the query's year) or Annual
    std::int64_t recordOffset = 0;
    OccasionRecord record;
};

// The user folder's, then each shared folder's (those without a path are
// skipped): annual occasions of the day first, then the year's, in index
// order. Notifications mode takes the occasions whose notification is on
// (notify value 1 or more).
std::vector<ViewerEntry> collectViewerEntries(const FolderSet &folders, const ViewerQuery &query);

struct ViewerTexts {
    std::string message;
    std::string category;
    std::string notify;  // "YES" / "NO"
    std::string time;    // "2:05 PM", "14:05 ", "< None >"
    std::string advance; // "3 days in advance." or empty
    std::string annual;  // "Birthday (Age: 34) ", "** Annual occasion **" or empty
};
ViewerTexts viewerTexts(const ViewerEntry &entry, const std::string &categoryName, bool use24HourTime,
                        const Clock &clock);

// "Occasions - %s %d, %d" (month/day/year) or "Occasions - %d %s %d".
std::string viewerCaption(bool dayFirst, int month, int day, int year, int language);

// Deletes the entry that was shown: at its offset while the record there is
// still the one shown, else the first record equal to it in date, message,
// category and notify value. Nothing removed gives "The occasion could not
// be deleted.".
DbResult deleteViewerEntry(const FolderSet &folders, int year, const ViewerEntry &entry);

// The Remove Occasions list: the user folder's records of the year's store
// on the day (not monthly), each as its message, then the annual store's as
// "Y: %s".
struct RemoveItem {
    std::string text;
    OffsetDeletion deletion;
};
std::vector<RemoveItem> listRemovable(const std::filesystem::path &userFolder, int year, int month, int day);
// Deletes the chosen items where they still are; count = removed. Nothing
// removed of a non-empty choice is a failure with "The occasion could not be
// deleted.".
DbResult removeItems(const std::filesystem::path &userFolder, int year, const std::vector<OffsetDeletion> &items);

// An occasion line as a day tile lists it, without the tile: enough to find
// its record again.
struct OccasionLineRef {
    int folder = 0;
    char source = 0; // 'Y' annual, 'C' year store, 'M' monthly, 'W' weekly, 'R' recurring
    DateValue date;
    std::string message;
    char category = 0;
    std::int64_t recordOffset = -1;
    std::int32_t recurringId = 0;
};

// Which editor a line opens: the recurring dialog by id for 'R'; the
// monthly form by its stamp for a 'M' line of an nth-weekday occasion; the
// occasion dialog by content otherwise, in the annual store for 'Y' and 'M'
// and the year's store for the rest. None for a weekly line.
struct EditTarget {
    enum class Kind { None, Recurring, Monthly, Dated };
    Kind kind = Kind::None;
    PairKind pair = PairKind::Year;
    TimeStamp32 packedDate = 0; // Monthly
};
EditTarget editTargetOf(const OccasionLineRef &line);

// Removes the line's record from its folder: a recurring occasion by id (its
// background colour cleared through `clearRecurringColour`), a monthly
// nth-weekday occasion from monthly.vdb, any other from the annual store
// ('Y' and 'M') or the year's store, at its offset while the record there
// is still the listed one, else by content.
DbResult removeLine(const FolderSet &folders, int year, const OccasionLineRef &line,
                    const std::function<void(std::int32_t id)> &clearRecurringColour = {});

} // namespace vt
