// Find and the year's output over generated folders: the user folder and two
// shared folders, each holding the given number of occasions (as the month
// benchmark): 3334 and 33334 make 10,000 and 100,000 in all. Find runs over 1997..2036, as the dialog's widest range;
// the year's output collects all twelve months and writes the text or HTML file in memory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>

#include "occasiongen.h"
#include "output/findoccasions.h"
#include "output/outputjob.h"
#include "platform/localtime.h"
#include "platform/registry.h"
#include "settings/sharedfolders.h"
#include "store/records.h"

namespace {

struct Folders {
    std::filesystem::path base;
    std::filesystem::path user;
};

// Writes the three folders once per size and lists the shares in the user's
// shares.vdb, as the calendar keeps them.
// The folders written so far, by size: removed at the end.
std::map<std::size_t, Folders> &madeFolders()
{
    static std::map<std::size_t, Folders> made;
    return made;
}

const Folders &folders(std::size_t count)
{
    auto &made = madeFolders();
    if (const auto it = made.find(count); it != made.end())
        return it->second;
    vt::setTimeZone("EST5EDT,M3.2.0,M11.1.0");
    Folders f;
    f.base = std::filesystem::temp_directory_path() /
             ("vtcal-output-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count));
    std::filesystem::remove_all(f.base);
    f.user = f.base / "user";
    const std::int64_t saved = *vt::localToEpoch(vt::LocalFields{2005, 6, 15, 12, 0, 0});
    std::uint32_t seed = 20051205;
    std::string shares;
    std::int16_t id = 1;
    for (const auto &folder : {f.user, f.base / "shareA", f.base / "shareB"}) {
        std::filesystem::create_directories(folder);
        vt::bench::writeOccasionFolder(folder, vt::bench::generateOccasions(count, 2005, seed++), 2005, saved);
        if (folder != f.user) {
            vt::SharedFolderRecord r;
            r.id = id++;
            r.title = folder.filename().string();
            r.path = folder.string();
            shares += vt::encodeToBytes(r);
        }
    }
    std::FILE *out = std::fopen((f.user / vt::SharedFolderList::kFileName).c_str(), "wb");
    std::fwrite(shares.data(), 1, shares.size(), out);
    std::fclose(out);
    return made.emplace(count, f).first->second;
}

vt::Registry &registry()
{
    static vt::Registry r(std::filesystem::temp_directory_path() /
                          ("vtcal-output-bench-" + std::to_string(::getpid()) + ".db"));
    return r;
}

void BM_Find(benchmark::State &state)
{
    const auto &f = folders(static_cast<std::size_t>(state.range(0)));
    vt::FindRequest request;
    request.sources = vt::loadOccasionSources(f.user);
    request.textUtf8 = "occasion 4242";
    request.firstYear = 1997;
    request.lastYear = 2036;
    std::size_t found = 0;
    for (auto _ : state) {
        found = vt::findOccasions(registry(), request).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

void yearOutput(benchmark::State &state, vt::OutputFormat format)
{
    const auto &f = folders(static_cast<std::size_t>(state.range(0)));
    vt::OutputRequest request;
    request.sources = vt::loadOccasionSources(f.user);
    request.layout.year = 2005;
    request.layout.columns = vt::defaultColumnLists().current;
    request.layout.today = vt::DateFields{2005, 6, 15, 0, 0, 0};
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = vt::buildOutput(registry(), request, format).bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_YearText(benchmark::State &state)
{
    yearOutput(state, vt::OutputFormat::Text);
}

void BM_YearHtml(benchmark::State &state)
{
    yearOutput(state, vt::OutputFormat::Html);
}

BENCHMARK(BM_Find)->Arg(3334)->Arg(10000)->Arg(33334)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearText)->Arg(3334)->Arg(10000)->Arg(33334)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearHtml)->Arg(3334)->Arg(10000)->Arg(33334)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Only the sizes that ran have folders (a filter may leave some out).
    for (const auto &[count, f] : madeFolders())
        std::filesystem::remove_all(f.base);
    std::filesystem::remove(std::filesystem::temp_directory_path() /
                            ("vtcal-output-bench-" + std::to_string(::getpid()) + ".db"));
    return 0;
}
