// Loading one month page (every pass) over generated folders: the user
// folder and two shared folders, each holding the given number of occasions:
// 334, 3334 and 33334 make 1,000, 10,000 and 100,000 in all; 100000 (300,000
// in all) shows how the load grows past that.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "display/monthcontent.h"
#include "occasiongen.h"
#include "platform/localtime.h"

namespace {

// The folders are written and the request is filled before the loop, so only loadMonth and the
// counting of its lines are timed.
void BM_LoadMonth(benchmark::State &state)
{
    vt::setTimeZone("EST5EDT,M3.2.0,M11.1.0");
    const auto base = std::filesystem::temp_directory_path() / ("vtcal-month-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::int64_t saved = *vt::localToEpoch(vt::LocalFields{2005, 6, 15, 12, 0, 0});
    vt::MonthRequest request;
    request.userFolder = base / "user";
    request.year = 2005;
    request.month = 6;
    request.today = vt::YearMonthDay{2005, 6, 15};
    request.switches.showAdjacentMonths = true;
    request.switches.showMonthlyOccasions = true;
    request.switches.allowRecurring = true;
    request.switches.showDailyOccasions = true;
    request.switches.showZodiac = true;
    request.switches.useOccasionColors = true;
    // Stepped once per folder, so the three get the seeds 20051205, 20051206 and 20051207 and hold
    // different occasions; with one seed they would be copies of each other.
    std::uint32_t seed = 20051205;
    for (const auto &folder : {base / "user", base / "shareA", base / "shareB"}) {
        std::filesystem::create_directories(folder);
        vt::bench::writeOccasionFolder(folder, vt::bench::generateOccasions(count, 2005, seed++), 2005, saved);
        // The user folder is already named in request.userFolder, so only the other two are listed
        // as shared, each titled by its directory name.
        if (folder != request.userFolder)
            request.sharedFolders.push_back({folder, true, folder.filename().string()});
    }
    std::size_t lines = 0;
    for (auto _ : state) {
        const vt::MonthContent month = vt::loadMonth(request);
        // Starts again at zero on each pass, so the counter gives the lines of one month over all
        // its tiles, not a total that grows with the passes.
        lines = 0;
        for (const auto &tile : month.tiles)
            lines += tile.lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    std::filesystem::remove_all(base);
}
BENCHMARK(BM_LoadMonth)->Arg(334)->Arg(3334)->Arg(33334)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
