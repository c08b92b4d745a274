// AutoRun.vdb: reading, the daily check that marks what is due (nothing is
// started here), and deleting entries.
#include "fuzzinput.h"

#include "notify/schedulecheck.h"
#include "platform/localtime.h"
#include "settings/scheduledprograms.h"

using namespace vt;

namespace {
constexpr const char *kFiles[] = {"AutoRun.vdb"};
}

VT_FUZZ_TIME_ZONE(2)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::FuzzInput in(data, size, 5);
    const auto &folder = in.freshFolder(kFiles);
    const ManualClock clock(in.momentNear2005(0));

    const auto records = readScheduledPrograms(folder);
    VT_FUZZ_CHECK(records && records->size() == in.files(kFiles)[0].size() / ScheduledProgramRecord::kSize);
    const auto now = epochToLocal(clock.now());
    for (const auto &r : *records) {
        isDueOn(r, *now);
        initialLastRunForDialog(r, clock);
        initialLastRunForLibrary(r, clock);
    }
    const auto first = CheckSchedule(folder, clock);
    // Each due entry was marked as run today: a second check finds none.
    const auto second = CheckSchedule(folder, clock);
    VT_FUZZ_CHECK(second.due.empty());
    (void)first;
    if (!records->empty()) {
        const std::size_t k = in.u8(4) % records->size();
        deleteScheduledProgramsByPath(folder, (*records)[k].programPath);
        deleteScheduledProgram(folder, 0);
    }
    return 0;
}
