// Several programs on one occasion folder at once, as on a real desktop:
// outside programs append through calbridge (loaded with dlopen, as they load
// it), the calendar deletes and edits occasions (each a compaction of the
// pair) and its notification scan writes last-notified marks back. Afterwards
// no occasion is lost or doubled, every index entry points at its record, and
// every due occasion was announced exactly once.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "calbridge.h"
#include "platform/localtime.h"
#include "store/occasiondb.h"
#include "support/plainscanhost.h"
#include "support/samplerecords.h"
#include "support/testsupport.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// calbridge stamps a new occasion with the real clock, so occasions in the
// real past would count as notified already; these lie far ahead of it.
constexpr int kYear = 2090;
constexpr int kAppenders = 4;
constexpr int kAppendsEach = 40;
constexpr int kVictims = 20; // deleted by the calendar, one compaction each
constexpr int kEdits = 10;   // edited by the calendar, the pair replaced each time
constexpr int kDue = 30;     // seeded occasions the scan finds due one after another

OccasionRecord seeded(int day, int hour, const std::string &message)
{
    return test::sampleOccasion({kYear, 12, day, hour, 0, DateFlag::HasTime}, 'S', 1, message);
}

std::int64_t at(int day, int hour)
{
    return *localToEpoch(LocalFields{kYear, 12, day, hour, 30, 0, 0});
}

// A child process: waits for the start signal, runs `work`, exits 0 on success.
template <typename Work>
pid_t spawnChild(int startPipe, Work work)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    char go = 0;
    if (::read(startPipe, &go, 1) != 1)
        ::_exit(3);
    bool ok = false;
    try {
        ok = work();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
}

class MultiProcess : public ::testing::Test {
protected:
    test::TempDataRoot root;
    test::ScopedTimeZone tz{test::kBerlin};
    // The default user's folder is the data root.
    PairLocation pair = PairLocation::ofYear(root.path(), kYear);
    fs::path announcedFile = root.path() / "announced.txt";

    void seed()
    {
        for (int i = 0; i < kVictims; ++i)
            ASSERT_TRUE(appendOccasion(pair, seeded(1 + i % 28, 23, "victim " + std::to_string(i))).ok);
        for (int i = 0; i < kEdits; ++i)
            ASSERT_TRUE(appendOccasion(pair, seeded(1 + i, 22, "edit " + std::to_string(i))).ok);
        for (int i = 0; i < kDue; ++i)
            ASSERT_TRUE(appendOccasion(pair, seeded(1 + i % 28, i % 24, "due " + std::to_string(i))).ok);
    }

    static bool append(int process)
    {
        void *lib = ::dlopen(CALBRIDGE_PATH, RTLD_NOW | RTLD_LOCAL);
        auto save = lib ? reinterpret_cast<decltype(&KalSaveOccasionEx)>(::dlsym(lib, "KalSaveOccasionEx")) : nullptr;
        if (!save)
            return false;
        for (int i = 0; i < kAppendsEach; ++i) {
            const std::string text = "from " + std::to_string(process) + " #" + std::to_string(i);
            if (save(kYear, 12, 1 + (i + process) % 28, 12, 0, text.c_str(), 1, 'M', 0, nullptr) != 1)
                return false;
        }
        return true;
    }

    bool compact() const
    {
        for (int i = 0; i < std::max(kVictims, kEdits); ++i) {
            if (i < kVictims) {
                const auto r = seeded(1 + i % 28, 23, "victim " + std::to_string(i));
                if (deleteByContent(pair, r.date, r.message, r.category).count != 1)
                    return false;
            }
            if (i < kEdits) {
                const auto original = seeded(1 + i, 22, "edit " + std::to_string(i));
                const auto where = findByContent(pair, original.date, original.message, original.category);
                auto updated = original;
                updated.message = "edited " + std::to_string(i);
                if (!rewriteInPlace(pair, where.recordOffset, where.entryOffset, original, updated).ok)
                    return false;
            }
        }
        return true;
    }

    // Scans with the clock moving through December; writes what it announced.
    bool scan() const
    {
        test::PlainScanHost host(root.path(), root.path() / "registry.db");
        ManualClock clock(at(1, 0));
        NotificationScan s(host, clock);
        for (int step = 0; step < 60; ++step) {
            clock.set(at(1 + step / 3, (step % 3) * 8));
            s.RunFullScan();
        }
        std::ofstream out(announcedFile);
        for (const auto &e : host.entries)
            out << e.text << "\n";
        return true;
    }
};

TEST_F(MultiProcess, AppendsCompactionsAndScanMarksKeepEveryOccasionOnce)
{
    seed();
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kAppenders; ++p)
        children.push_back(spawnChild(start[0], [p] { return append(p); }));
    children.push_back(spawnChild(start[0], [this] { return compact(); }));
    children.push_back(spawnChild(start[0], [this] { return scan(); }));
    const std::string go(children.size(), 'g');
    ASSERT_EQ(::write(start[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << pid << " failed";
    }
    ::close(start[0]);
    ::close(start[1]);

    // The pair: one index entry per record, each pointing at its record.
    const auto bytes = readPair(pair);
    ASSERT_TRUE(bytes);
    const auto records = decodeAll<OccasionRecord>(bytes->records, decodeOccasionRecord);
    const auto entries = decodeAll<OccasionIndexEntry>(bytes->index, decodeOccasionIndexEntry);
    ASSERT_EQ(entries.size(), records.size());
    std::set<std::int32_t> offsets;
    for (const auto &e : entries) {
        ASSERT_EQ(e.recordOffset % static_cast<std::int32_t>(OccasionRecord::kSize), 0);
        ASSERT_LT(static_cast<std::size_t>(e.recordOffset / OccasionRecord::kSize), records.size());
        EXPECT_TRUE(offsets.insert(e.recordOffset).second) << "two entries for offset " << e.recordOffset;
        EXPECT_EQ(e, indexEntryFor(records[static_cast<std::size_t>(e.recordOffset / OccasionRecord::kSize)],
                                   e.recordOffset));
    }

    // Every occasion exactly once: appended, edited and due ones kept, victims gone.
    std::map<std::string, int> count;
    for (const auto &r : records)
        ++count[r.message];
    for (int p = 0; p < kAppenders; ++p) {
        for (int i = 0; i < kAppendsEach; ++i)
            EXPECT_EQ(count["from " + std::to_string(p) + " #" + std::to_string(i)], 1) << p << " #" << i;
    }
    for (int i = 0; i < kEdits; ++i) {
        EXPECT_EQ(count["edited " + std::to_string(i)], 1) << i;
        EXPECT_EQ(count.count("edit " + std::to_string(i)), 0u) << i;
    }
    for (int i = 0; i < kDue; ++i)
        EXPECT_EQ(count["due " + std::to_string(i)], 1) << i;
    for (int i = 0; i < kVictims; ++i)
        EXPECT_EQ(count.count("victim " + std::to_string(i)), 0u) << i;
    EXPECT_EQ(records.size(), static_cast<std::size_t>(kAppenders * kAppendsEach + kEdits + kDue));

    // Every due occasion announced once: by the scan that ran beside the
    // writers, or by this last one; never by both.
    std::map<std::string, int> announced;
    std::ifstream in(announcedFile);
    for (std::string line; std::getline(in, line);)
        ++announced[line];
    EXPECT_GT(announced.size(), static_cast<std::size_t>(kDue)) << "the scan ran beside the writers";
    test::PlainScanHost host(root.path(), root.path() / "registry.db");
    const ManualClock end(at(28, 23));
    NotificationScan last(host, end);
    last.RunFullScan();
    for (const auto &e : host.entries)
        ++announced[e.text];
    for (const auto &r : records)
        EXPECT_EQ(announced[r.message], 1) << r.message;
}

} // namespace
} // namespace vt
