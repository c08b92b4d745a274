#pragma once

#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "rules/holidays.h"
#include "store/customholidays.h"

namespace vt {

// The custom holidays a month page marks on its tiles, from several folders.
// A later folder's holiday replaces an earlier one's on the same day, so the
// user folder is read last. Each mark has picture id NoPicture, the name and
// the picture file.
class CustomHolidayMarks {
public:
    void add(const CustomHolidayRecord &r);
    // The mark of a day, nullptr when no custom holiday falls on it.
    const HolidayMark *at(int month, int day) const;
    bool empty() const { return m_marks.empty(); }

private:
    std::map<std::pair<int, int>, HolidayMark> m_marks;
};

// Reads comhldys.vdb of every shared folder in list order (an empty path, an
// unavailable folder, is skipped), then of the user folder. Missing or
// unreadable files mark nothing.
CustomHolidayMarks readCustomHolidayMarks(const std::filesystem::path &userFolder,
                                          const std::vector<std::filesystem::path> &sharedFolders);

} // namespace vt
