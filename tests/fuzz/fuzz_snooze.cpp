// snooze.vdb: reading, removing a snoozed entry and snoozing another.
#include "fuzzinput.h"

#include "notify/snoozestore.h"

using namespace vt;

namespace {
constexpr const char *kFiles[] = {"snooze.vdb"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::FuzzInput in(data, size, 1);
    const auto &folder = in.freshFolder(kFiles);

    const auto entries = readSnoozes(folder);
    VT_FUZZ_CHECK(entries.has_value());
    VT_FUZZ_CHECK(entries->size() == in.files(kFiles)[0].size() / SnoozeRecord::kSize);
    if (!entries->empty()) {
        const auto &pick = (*entries)[in.u8(0) % entries->size()];
        // A record with a NaN date differs from itself, so it cannot be recognised for removal;
        // the second half excuses that case alone.
        VT_FUZZ_CHECK(removeSnooze(folder, pick.offset, pick.record) || pick.record != pick.record);
        // One byte off is no record boundary, so nothing may be removed there even though the
        // content is right.
        VT_FUZZ_CHECK(!removeSnooze(folder, pick.offset + 1, pick.record));
    }
    // Taken after the removal, as the base for the count after the append.
    const auto left = readSnoozes(folder);
    VT_FUZZ_CHECK(left.has_value());
    const SnoozeRecord added{makeDateValue(2005, 12, 5, 10, 30, 0), "fuzz snooze", "Special", 2};
    VT_FUZZ_CHECK(appendSnooze(folder, added));
    const auto grown = readSnoozes(folder);
    VT_FUZZ_CHECK(grown && grown->size() == left->size() + 1 && grown->back().record == added);
    return 0;
}
