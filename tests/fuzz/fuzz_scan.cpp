// The full notification scan over a user folder made of any bytes, and a
// shared folder of the same bytes, at any moment: it ends, everything it
// announces is marked, so a second scan at the same moment announces nothing,
// and the next check it asks for is never in the past (which would make the
// program scan every ten seconds).
#include "fuzzinput.h"

#include <fstream>

#include "platform/localtime.h"
#include "settings/sharedfolders.h"
#include "store/records.h"
#include "support/plainscanhost.h"

using namespace vt;

namespace {
constexpr const char *kFiles[] = {"vtcal2004.vdb", "vtcal2004.idx", "vtcal2005.vdb", "vtcal2005.idx", "vtcal2006.vdb",
                                  "vtcal2006.idx", "yearly.vdb",    "yearly.idx",    "monthly.vdb",   "monthly.idx",
                                  "alerts.vdb",    "weekly.vdb",    "snooze.vdb",    "recur.vdb",     "occcats.vdb"};
}

VT_FUZZ_TIME_ZONE(2)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::FuzzInput in(data, size, 6);
    auto &ws = fuzz::Workspace::get();
    const auto &folder = in.freshFolder(kFiles);
    const std::uint8_t switches = in.u8(4);
    if (switches & 4) {
        // The same files once more as a shared folder the user is notified of.
        const auto shared = folder / "shared";
        std::filesystem::create_directories(shared);
        in.writeFiles(shared, kFiles);
        SharedFolderRecord share;
        share.id = 1;
        share.path = shared.string();
        share.notify = true;
        std::ofstream(folder / SharedFolderList::kFileName, std::ios::binary) << encodeToBytes(share);
    }

    // Some moment of 2005 (in January the previous year's file counts too).
    const std::int64_t base = *localToEpoch(LocalFields{2005, 1, 1, 0, 0, 0, 0});
    const ManualClock clock(base + static_cast<std::int64_t>(in.u32(0) % (365u * 86400u)));
    test::PlainScanHost host(folder, ws.registryFile());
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
    again.CheckSharedFolders(true);
    if (!host.entries.empty())
        std::fprintf(stderr, "announced twice: %s\n", host.entries.front().text.c_str());
    VT_FUZZ_CHECK(host.entries.empty());
    return 0;
}
