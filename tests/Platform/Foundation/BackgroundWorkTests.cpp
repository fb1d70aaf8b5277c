/*
 * Tests BackgroundWork, which starts jobs that are each handed a stop flag. finish raises that
 * flag and waits up to a bound for the jobs to end, telling whether they all did, and runningCount
 * reports the jobs still alive. The cases cover jobs that heed the flag, one that outlives both
 * the bound and its owner, and one that throws.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "Platform/Foundation/BackgroundWork.h"

namespace brimlet::testing {
namespace {

using namespace std::chrono_literals;

// Polls `condition` for up to a generous bound.
template <typename Condition>
bool eventually(Condition condition) {
    // The generous bound keeps slow machines from failing; the poll gives up with false once it
    // passes.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(BackgroundWorkTest, FinishStopsTheJobsThatWatchTheirFlagAndJoinsThem) {
    BackgroundWork work;
    auto started = std::make_shared<std::atomic<int>>(0);
    for (int job = 0; job < 3; ++job) {
        work.start([started](const std::atomic<bool>& stopRequested) {
            ++*started;
            while (!stopRequested.load()) std::this_thread::sleep_for(1ms);
        });
    }
    ASSERT_TRUE(eventually([&] { return started->load() == 3; }));
    EXPECT_EQ(work.runningCount(), 3u);
    // finish returns true because every job saw the flag and ended well within the bound.
    EXPECT_TRUE(work.finish(30s));
    EXPECT_EQ(work.runningCount(), 0u);

    // A job started afterwards is not told to stop.
    auto sawStop = std::make_shared<std::atomic<int>>(-1);
    // The flag raised by the earlier finish does not carry over to jobs started later.
    work.start([sawStop](const std::atomic<bool>& stopRequested) { *sawStop = stopRequested.load() ? 1 : 0; });
    EXPECT_TRUE(eventually([&] { return sawStop->load() != -1; }));
    EXPECT_EQ(sawStop->load(), 0);
}

TEST(BackgroundWorkTest, AJobThatOutlivesTheBoundIsReportedAndEndsOnItsOwnAfterTheOwnerIsGone) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    {
        BackgroundWork work;
        work.start([release, ended](const std::atomic<bool>& stopRequested) {
            while (!release->load()) std::this_thread::sleep_for(1ms);
            // The flag it was handed is still there to read.
            ended->store(stopRequested.load());
        });
        // The job ignores its flag until release, so a 20 ms finish returns false and the owner is
        // destroyed while the job still runs.
        EXPECT_FALSE(work.finish(20ms));
    }  // the owner goes while the job still runs
    // Released only after the owner is gone; the job then reads the flag finish raised, so ended
    // becomes true.
    release->store(true);
    EXPECT_TRUE(eventually([&] { return ended->load(); }));
}

TEST(BackgroundWorkTest, AThrowingJobEndsAndCountsAsEnded) {
    BackgroundWork work;
    work.start([](const std::atomic<bool>&) { throw std::runtime_error("refused"); });
    // A job that throws still counts as ended, so finish returns true.
    EXPECT_TRUE(work.finish(30s));
}

}  // namespace
}  // namespace brimlet::testing
