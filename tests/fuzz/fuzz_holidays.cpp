// comhldys.vdb: the settings list, the marks on a month's tiles, and adding,
// editing and deleting custom holidays.
#include "fuzzinput.h"

#include <algorithm>

#include "display/customholidaymarks.h"

using namespace vt;

namespace {
// Lists the custom holidays of a file made of the input's bytes, asks for the marks of a year's
// days, then adds, edits and deletes. The expected count is carried along from the input's size
// through each change.
constexpr const char *kFiles[] = {"comhldys.vdb"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::FuzzInput in(data, size, 3);
    const auto &folder = in.freshFolder(kFiles);
    const std::size_t records = in.files(kFiles)[0].size() / CustomHolidayRecord::kSize;

    const auto list = listCustomHolidays(folder);
    VT_FUZZ_CHECK(list.size() == std::min(records, kMaxCustomHolidays));
    const auto marks = readCustomHolidayMarks(folder, {folder, {}});
    for (int month = 1; month <= 12; ++month) {
        // Days that do not exist, such as 31 February, are asked for too and must be harmless.
        for (int day = 1; day <= 31; ++day)
            marks.at(month, day);
    }
    checkCanAddCustomHoliday(list.size());

    const int month = 1 + in.u8(0) % 12, day = 1 + in.u8(1) % 31;
    const auto saved = saveCustomHoliday(folder, -1, "Fuzz Day", "", month, day);
    // Saving must succeed exactly when the day exists: bytes 3 and 30 give 31 April, which has to
    // be refused.
    VT_FUZZ_CHECK(saved.ok == makeDateValue(1000, month, day).valid());
    if (list.empty())
        return 0;

    const auto &pick = list[in.u8(2) % list.size()];
    VT_FUZZ_CHECK(readCustomHoliday(folder, pick.offset).result.ok);
    VT_FUZZ_CHECK(saveCustomHoliday(folder, pick.offset, "Edited", "/pictures/x.bmp", 6, 15).ok);
    const auto before = listCustomHolidays(folder);
    const auto removed = deleteCustomHoliday(folder, before.front().text);
    VT_FUZZ_CHECK(removed.ok && removed.count == 1);
    // The sizes are those of the input, not of the changed file: 3 records, plus 1 added, less 1
    // deleted, leave 3.
    const std::size_t left = in.files(kFiles)[0].size() / CustomHolidayRecord::kSize + (saved.ok ? 1 : 0) - 1;
    VT_FUZZ_CHECK(listCustomHolidays(folder).size() == std::min(left, kMaxCustomHolidays));
    return 0;
}
