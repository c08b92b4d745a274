// The iCalendar export of a generated user folder (every store read, every
// occasion written as a VEVENT), and its import into an empty folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "exchange/icsexport.h"
#include "exchange/icsimport.h"
#include "occasiongen.h"
#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/registry.h"

namespace {

// Owns the benchmark's temporary tree: the constructor writes the user folder below base, and the
// destructor deletes base with whatever was added there since, such as the registry and the import
// targets. base is declared before user because user is built from it.
struct Folder {
    std::filesystem::path base;
    std::filesystem::path user;
    explicit Folder(std::size_t count)
        : base(std::filesystem::temp_directory_path() / ("vtcal-ics-bench-" + std::to_string(::getpid()))),
          user(base / "user")
    {
        // Must come before localToEpoch, which needs the zone to turn noon into seconds: under
        // this rule 12:00 on 15 June is daylight time, so 16:00 UTC, whatever the machine's own
        // zone is.
        vt::setTimeZone("EST5EDT,M3.2.0,M11.1.0");
        std::filesystem::remove_all(base);
        const std::int64_t saved = *vt::localToEpoch(vt::LocalFields{2005, 6, 15, 12, 0, 0});
        vt::bench::writeOccasionFolder(user, vt::bench::generateOccasions(count, 2005), 2005, saved);
    }
    ~Folder() { std::filesystem::remove_all(base); }
};

void BM_ExportIcs(benchmark::State &state)
{
    const Folder folder(static_cast<std::size_t>(state.range(0)));
    // Declared after folder and so destroyed before it, while the directory that holds its file
    // still exists.
    vt::Registry registry(folder.base / "registry.db");
    std::size_t bytes = 0;
    int events = 0;
    for (auto _ : state) {
        const auto result = vt::exportIcs(registry, vt::IcsExportRequest{folder.user, false, 1134648000});
        // Overwritten, not summed, so the counters below describe one export however many passes
        // ran.
        bytes = result.text.size();
        events = result.count;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["events"] = events;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ExportIcs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ImportIcs(benchmark::State &state)
{
    const Folder folder(static_cast<std::size_t>(state.range(0)));
    vt::Registry registry(folder.base / "registry.db");
    const std::string text = vt::exportIcs(registry, vt::IcsExportRequest{folder.user, false, 1134648000}).text;
    const vt::ManualClock clock(1134648000);
    int n = 0;
    for (auto _ : state) {
        // Each pass gets a directory name of its own (import0, import1 and so on), so an import
        // cannot meet the events of an earlier pass.
        const auto target = folder.base / ("import" + std::to_string(n++));
        const auto result = vt::importIcs(registry, vt::IcsImportRequest{target, text, false}, clock);
        benchmark::DoNotOptimize(result.added);
        if (!result.ok)
            state.SkipWithError("the import failed");
    }
}
BENCHMARK(BM_ImportIcs)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
