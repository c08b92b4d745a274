// recur.vdb: reading, adding, editing, deleting and marking, and the next
// occurrence of every record as the scan and the calendar ask for it.
#include "fuzzinput.h"

#include <algorithm>

#include <set>

#include "platform/localtime.h"
#include "store/recurring.h"
#include "support/samplerecords.h"

using namespace vt;

namespace {
constexpr const char *kFiles[] = {"recur.vdb"};

// Keeps file order and repeated ids, which the counts below depend on.
std::vector<std::int32_t> ids(const std::filesystem::path &folder)
{
    std::vector<std::int32_t> out;
    for (const auto &e : readRecurring(folder))
        out.push_back(e.record.id);
    return out;
}
} // namespace

VT_FUZZ_TIME_ZONE(1)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::FuzzInput in(data, size, 8);
    const auto &folder = in.freshFolder(kFiles);
    const ManualClock clock(in.momentNear2005(0));

    const auto entries = readRecurring(folder);
    // A record cut short at the end of the file is not an entry, hence the rounding down.
    VT_FUZZ_CHECK(entries.size() == in.files(kFiles)[0].size() / RecurringRecord::kSize);
    const auto now = timeStamp32FromEpoch(clock.now());
    for (const auto &e : entries) {
        if (!now)
            break;
        // What the scan asks: the first occurrence after the last notice.
        if (const auto o = firstOccurrenceAfter(e.record, e.record.lastNotified))
            VT_FUZZ_CHECK(*o > e.record.lastNotified);
        if (const auto o = NextOccurrence(e.record, *now))
            VT_FUZZ_CHECK(*o > *now);
        if (const auto o = firstOccurrenceAfter(e.record, e.record.lastNotified))
            if (const auto notice = recurringNoticeMoment(e.record, *o))
                VT_FUZZ_CHECK(*notice <= *o);
    }

    const auto added = test::sampleRecurring(RecurUnit::Weeks, 2, "fuzz added");
    std::int32_t newId = 0;
    // Id 0 asks for a new record, and the id given to it comes back in newId. It must differ from
    // the ids already in the file, although those are arbitrary input, so its count is exactly 1.
    VT_FUZZ_CHECK(saveRecurring(folder, added, 0, clock, FolderAccess::Writable, &newId).ok);
    auto now2 = ids(folder);
    VT_FUZZ_CHECK(newId >= 1);
    VT_FUZZ_CHECK(std::count(now2.begin(), now2.end(), newId) == 1);
    VT_FUZZ_CHECK(now2.size() == entries.size() + 1);

    if (!entries.empty()) {
        // A reference into the list read at the start, which later changes to the file do not
        // touch. The input may repeat an id, so findRecurring can return a different record from
        // pick; marking therefore uses the offset it found.
        const auto &pick = entries[in.u8(4) % entries.size()].record;
        const auto found = findRecurring(folder, pick.id);
        VT_FUZZ_CHECK(found.result.ok && found.entry.record.id == pick.id);
        auto edited = pick;
        edited.message = "fuzz edited";
        VT_FUZZ_CHECK(saveRecurring(folder, edited, pick.id, clock).ok);
        VT_FUZZ_CHECK(markRecurringNotified(folder, found.entry.offset, pick.id, 1000000000));

        // Deleting takes every record with the id. With ids 4, 4, 9 and, say, a new 10, deleting 4
        // must report 2 and leave 9 and 10: 2 + 2 = 4.
        const auto before = ids(folder);
        const auto removed = deleteRecurring(folder, pick.id);
        VT_FUZZ_CHECK(removed.ok);
        VT_FUZZ_CHECK(removed.count == std::count(before.begin(), before.end(), pick.id));
        const auto afterIds = ids(folder);
        VT_FUZZ_CHECK(std::count(afterIds.begin(), afterIds.end(), pick.id) == 0);
        VT_FUZZ_CHECK(afterIds.size() + static_cast<std::size_t>(removed.count) == before.size());
    }
    return 0;
}
