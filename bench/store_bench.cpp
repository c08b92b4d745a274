// Record codec and pair read speed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "store/occasiondb.h"

namespace {

// Builds the record from i alone, so runs are repeatable. The remainders keep the date valid for
// any i from 0 up: 30 gives month 7, day 3, and no day passes 28.
vt::OccasionRecord sample(int i)
{
    vt::OccasionRecord r;
    r.date = vt::makeDateValue(2005, 1 + i % 12, 1 + i % 28, 9, 0, 1);
    r.lastNotified = vt::neverNotified();
    r.category = 'B';
    r.notify = 1;
    r.message = "Occasion number " + std::to_string(i);
    return r;
}

void BM_EncodeDecode(benchmark::State &state)
{
    const auto r = sample(7);
    // Both directions are timed as one figure; handing the decoded record to DoNotOptimize keeps
    // the compiler from dropping the work.
    for (auto _ : state) {
        const std::string bytes = vt::encodeToBytes(r);
        benchmark::DoNotOptimize(vt::decodeOccasionRecord(bytes.data()));
    }
}
BENCHMARK(BM_EncodeDecode);

void BM_ReadAndDecodePair(benchmark::State &state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("vtcal-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto pair = vt::PairLocation::annual(folder);
    // The pair is filled through ordinary appends, one per record, before the timed loop; only
    // reading it back and decoding all its records is measured.
    for (int i = 0; i < state.range(0); ++i) {
        if (!vt::appendOccasion(pair, sample(i)).ok) {
            state.SkipWithError("the sample pair could not be written");
            return;
        }
    }
    for (auto _ : state) {
        const auto bytes = vt::readPair(pair);
        benchmark::DoNotOptimize(vt::decodeAll<vt::OccasionRecord>(bytes->records, vt::decodeOccasionRecord));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadAndDecodePair)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
