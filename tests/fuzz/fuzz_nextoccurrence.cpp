// NextOccurrence over any record, any moment and several time zones: every
// answer lies after the moment asked about, so walking the occurrences always
// moves forward and ends.
#include "fuzzinput.h"

#include <array>

#include "platform/localtime.h"
#include "store/recurring.h"

using namespace vt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::FuzzInput in(data, size, 5);
    setTimeZone(fuzz::zoneFor(in.u8(4)));
    const TimeStamp32 from = in.i32(0);
    const auto files = in.files(std::array<const char *, 1>{"record"});
    const auto r = decodeRecurringRecord(fuzz::padded(files[0], RecurringRecord::kSize).data());

    const auto next = NextOccurrence(r, from);
    if (next) {
        VT_FUZZ_CHECK(*next > from);
        // Past the end only as the start itself, a minute or more ahead.
        if (r.hasEnd == 1 && *next > r.end)
            VT_FUZZ_CHECK(static_cast<std::int64_t>(*next) - from >= 60);
    }
    auto o = next;
    for (int steps = 0; o && steps < 50; ++steps) {
        const auto following = NextOccurrence(r, *o);
        if (following)
            VT_FUZZ_CHECK(*following > *o);
        o = following;
    }
    if (const auto first = firstOccurrenceAfter(r, from))
        VT_FUZZ_CHECK(*first > from);
    return 0;
}
