#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "notify/passrunner.h"

namespace vt {
namespace {

using namespace std::chrono_literals;

ShareCheckResult resultCounting(int count)
{
    ShareCheckResult r;
    r.pass.count = count;
    return r;
}

// A job held until the test lets it go, as a read from a server gone away.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
};

TEST(PassRunner, OneJobPerKeyAndResultsWaitToBeTaken)
{
    std::atomic<int> wakes{0};
    PassRunner runner([&] { ++wakes; });
    Gate gate;
    ASSERT_TRUE(runner.start("share", 1, [held = gate.opened] {
        held.wait();
        return resultCounting(1);
    }));
    EXPECT_TRUE(runner.running("share"));
    EXPECT_FALSE(runner.start("share", 2, [] { return resultCounting(2); })) << "a stuck folder is not read twice";
    ASSERT_TRUE(runner.start("user", 3, [] { return resultCounting(3); }));
    ASSERT_TRUE(runner.waitFor("user", 30s)) << "one stuck key holds up no other";
    EXPECT_FALSE(runner.waitFor("share", 10ms));

    gate.open.set_value();
    ASSERT_TRUE(runner.waitFor("share", 30s));
    EXPECT_FALSE(runner.running("share"));
    EXPECT_EQ(wakes.load(), 2);
    auto done = runner.takeFinished();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].key, "user");
    EXPECT_EQ(done[0].ticket, 3u);
    EXPECT_EQ(done[0].result.pass.count, 3);
    EXPECT_EQ(done[1].key, "share");
    EXPECT_EQ(done[1].ticket, 1u);
    EXPECT_TRUE(runner.takeFinished().empty());
}

// The owner may go while a job still runs: the job ends on its own later and
// tells nobody.
TEST(PassRunner, AJobOutlivesItsRunner)
{
    std::atomic<int> wakes{0};
    Gate gate;
    auto finished = std::make_shared<std::promise<void>>();
    auto ended = finished->get_future();
    {
        PassRunner runner([&] { ++wakes; });
        ASSERT_TRUE(runner.start("share", 1, [held = gate.opened, finished] {
            held.wait();
            finished->set_value();
            return resultCounting(1);
        }));
    }
    gate.open.set_value();
    ASSERT_EQ(ended.wait_for(30s), std::future_status::ready);
    // The runner had gone before the job ended, so no call can come after this.
    EXPECT_EQ(wakes.load(), 0);
}

} // namespace
} // namespace vt
