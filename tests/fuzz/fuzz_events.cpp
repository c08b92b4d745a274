// alerts.vdb and weekly.vdb: every record reads, and stamping one as fired
// changes its last-fired date and nothing else.
#include "fuzzinput.h"

#include <algorithm>

#include "platform/localtime.h"
#include "store/events.h"

using namespace vt;

namespace {
// Reads both event files, checks that the decoded fields stay in range, then stamps one event as
// fired and reads its file again. The first reading is kept unchanged as the picture from before
// the stamp, against which each record is compared.
constexpr const char *kFiles[] = {"alerts.vdb", "weekly.vdb"};
}

VT_FUZZ_TIME_ZONE(2)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::FuzzInput in(data, size, 2);
    const auto &folder = in.freshFolder(kFiles);
    const auto files = in.files(kFiles);

    const auto events = readEvents(folder);
    // Whole records are counted per file before adding, so leftover bytes of the two files never
    // join into one.
    VT_FUZZ_CHECK(events.size() == files[0].size() / EventRecord::kSize + files[1].size() / EventRecord::kSize);
    for (const auto &e : events) {
        const int code = e.record.dayCode();
        VT_FUZZ_CHECK(code >= 0 && code <= 31);
        VT_FUZZ_CHECK(e.record.weekday() >= 0 && e.record.weekday() <= 7);
        VT_FUZZ_CHECK(e.record.hour() >= 0 && e.record.hour() <= 23);
        VT_FUZZ_CHECK(e.record.minute() >= 0 && e.record.minute() <= 59);
        eventFileFor(code);
    }
    // Without an event there is nothing to stamp, and the modulo below would divide by zero.
    if (events.empty())
        return 0;

    const auto &target = events[in.u8(0) % events.size()];
    const DateValue firedAt = makeDateValue(2005, 12, 5, 10, 0, 0);
    VT_FUZZ_CHECK(stampEvent(folder, target.file, target.offset, target.record, firedAt));
    const auto after = readEvents(folder, target.file);
    for (const auto &e : after) {
        // File and offset together identify a record, since the same offset can occur in both
        // files.
        const auto before = std::find_if(events.begin(), events.end(),
                                         [&](const EventEntry &b) { return b.file == e.file && b.offset == e.offset; });
        VT_FUZZ_CHECK(before != events.end());
        auto expected = before->record;
        if (e.offset == target.offset) {
            expected.lastNotified = firedAt;
            // Besides lastNotified, the event's date may change as well: it becomes what
            // firedEventDate gives for the record as it was before the stamp.
            expected.date = firedEventDate(before->record);
        }
        // NaN dates compare unequal to themselves; compare the stored bytes.
        char a[EventRecord::kSize], b[EventRecord::kSize];
        encodeRecord(e.record, a);
        encodeRecord(expected, b);
        VT_FUZZ_CHECK(std::equal(a, a + sizeof a, b));
    }
    // An offset without a whole record is refused.
    VT_FUZZ_CHECK(!stampEvent(folder, target.file, target.offset + 1, target.record, firedAt));
    return 0;
}
