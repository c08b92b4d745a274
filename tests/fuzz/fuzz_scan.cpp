// The full notification scan over a user folder made of any bytes, at any
// moment: it ends, everything it announces is marked, so a second scan at
// the same moment announces nothing, and the next check it asks for is never
// in the past (which would make the program scan every ten seconds).
#include "fuzzinput.h"

#include "platform/localtime.h"
#include "support/plainscanhost.h"

using namespace vt;

namespace {
constexpr const char *kFiles[] = {"vtcal2004.vdb", "vtcal2004.idx", "vtcal2005.vdb", "vtcal2005.idx",
                                  "vtcal2006.vdb", "vtcal2006.idx", "yearly.vdb",    "yearly.idx",
                                  "monthly.vdb",   "monthly.idx",   "alerts.vdb",    "weekly.vdb",
                                  "snooze.vdb",    "recur.vdb",     "occcats.vdb"};
}

VT_FUZZ_TIME_ZONE(2)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::FuzzInput in(data, size, 6);
    auto &ws = fuzz::Workspace::get();
    const auto &folder = in.freshFolder(kFiles);

    // Some moment of 2005 (in January the previous year's file counts too).
    const std::int64_t base = *localToEpoch(LocalFields{2005, 1, 1, 0, 0, 0, 0});
    const ManualClock clock(base + static_cast<std::int64_t>(in.u32(0) % (365u * 86400u)));
    test::PlainScanHost host(folder, ws.registryFile());
    const std::uint8_t switches = in.u8(4);
    host.settings.allowRecurring = (switches & 1) == 0;
    host.settings.notifyBetweenAdvanceAndDay = (switches & 2) != 0;

    NotificationScan scan(host, clock);
    scan.RunFullScan();
    const auto now = linearSeconds(dateValueFromEpoch(clock.now()));
    const auto next = linearSeconds(scan.NextCheckTime);
    VT_FUZZ_CHECK(now && next && *next >= *now);

    host.entries.clear();
    NotificationScan again(host, clock);
    again.RunFullScan();
    if (!host.entries.empty())
        std::fprintf(stderr, "announced twice: %s\n", host.entries.front().text.c_str());
    VT_FUZZ_CHECK(host.entries.empty());
    return 0;
}
