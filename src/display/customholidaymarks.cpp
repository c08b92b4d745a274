/*
 * Merges the custom holidays of several folders into one map keyed by month and day, so that a
 * lookup needs no file access. The order in which folders reach add decides which holiday a shared
 * day keeps.
 */
#include "display/customholidaymarks.h"

namespace vt {

void CustomHolidayMarks::add(const CustomHolidayRecord &r)
{
    if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > 31)
        return;
    m_marks[{r.month, r.day}] = HolidayMark{PictureId::NoPicture, r.name, r.imagePath};
}

// The pointer leads into this object's map and must not outlive it.
const HolidayMark *CustomHolidayMarks::at(int month, int day) const
{
    const auto it = m_marks.find({month, day});
    return it == m_marks.end() ? nullptr : &it->second;
}

CustomHolidayMarks readCustomHolidayMarks(const std::filesystem::path &userFolder,
                                          const std::vector<std::filesystem::path> &sharedFolders)
{
    CustomHolidayMarks marks;
    auto addFolder = [&marks](const std::filesystem::path &folder) {
        if (folder.empty())
            return;
        for (const auto &r : readCustomHolidays(folder))
            marks.add(r);
    };
    for (const auto &folder : sharedFolders)
        addFolder(folder);
    addFolder(userFolder);
    return marks;
}

} // namespace vt
