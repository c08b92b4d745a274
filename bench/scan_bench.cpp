// One full notification scan over generated user folders.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "notify/notificationscan.h"
#include "occasiongen.h"
#include "platform/fileio.h"
#include "platform/localtime.h"

namespace {

// Stands in for the calendar around the scan: it answers every question at once with a fixed
// value, and announcing only adds to a count. No dialog, sound or display time enters the
// measurement.
class BenchHost : public vt::ScanHost {
public:
    // Loads from the member, not from f, which has been moved from by then.
    explicit BenchHost(std::filesystem::path f) : folder(std::move(f)) { shares.load(folder); }
    vt::ScanSettings scanSettings() override { return {true, false, {}, true, false}; }
    std::filesystem::path userFolder() override { return folder; }
    vt::SharedFolderList &sharedFolders() override { return shares; }
    vt::ReachAnswer askUnreachableShare(const std::string &) override { return vt::ReachAnswer::Defer; }
    // Together with the empty setter below, this keeps no notification state for shared folders:
    // each scan is told that they were never notified.
    vt::DateValue sharedLastNotified() override { return vt::neverNotified(); }
    void setSharedLastNotified(const vt::DateValue &) override {}
    std::string categoryName(char, const std::filesystem::path &) override { return "Birthday"; }
    void announce(vt::NotificationEntry) override { ++announced; }
    void playSound(const std::string &) override {}

    std::filesystem::path folder;
    vt::SharedFolderList shares;
    long announced = 0;
};

void BM_FullScan(benchmark::State &state)
{
    vt::setTimeZone("EST5EDT,M3.2.0,M11.1.0");
    const auto folder = std::filesystem::temp_directory_path() / ("vtcal-scan-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::int64_t saved = *vt::localToEpoch(vt::LocalFields{2005, 6, 15, 12, 0, 0});
    vt::bench::writeOccasionFolder(folder, vt::bench::generateOccasions(count, 2005), 2005, saved);

    // Half an hour after the moment the folder was saved, so the first scan finds what fell due
    // between 12:00 and 12:30.
    vt::ManualClock clock(*vt::localToEpoch(vt::LocalFields{2005, 6, 15, 12, 30, 0}));
    BenchHost host(folder);
    vt::NotificationScan scan(host, clock);
    scan.RunFullScan(); // the steady state: what was due is marked
    for (auto _ : state)
        scan.RunFullScan();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Records per second over all passes, then inverted to the time per record, in seconds. If a
    // scan of 10,000 records takes 2 ms, that is 5,000,000 a second, or 0.0000002 s: 200 ns each.
    state.counters["per_record_ns"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FullScan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
