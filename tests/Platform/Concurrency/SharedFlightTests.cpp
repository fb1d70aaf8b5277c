/*
 * Tests a helper that shares one run among concurrent callers. The first caller of run starts the
 * job. Callers that arrive while it runs wait for that same run and share its result or exception.
 * A waiting caller gives up with nullopt once its patience passes. HeldJob blocks until released
 * so a test can hold a run open, and waitForCallers polls waitingCallers until the joiners are
 * queued before the test releases the job.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Concurrency/SharedFlight.h"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

// A job that holds until released, counting how often it was started.
struct HeldJob {
    explicit HeldJob(std::shared_future<void> release) : release(std::move(release)) {}

    std::atomic<int> runs{0};
    std::promise<void> started;
    std::shared_future<void> release;

    int operator()() {
        // Only the first start fulfils the promise, since a second set_value would throw; runs
        // still counts any extra start.
        if (++runs == 1) started.set_value();
        release.wait();
        return 42;
    }
};

template <class T>
void waitForCallers(SharedFlight<T>& flight, int count) {
    while (flight.waitingCallers() < count) std::this_thread::sleep_for(1ms);
}

TEST(SharedFlight, CallersThatComeWhileItRunsShareOneRunAndItsResult) {
    SharedFlight<int> flight;
    std::promise<void> release;
    HeldJob job(release.get_future().share());
    // std::ref passes the one job to every caller, so runs counts starts across all of them.
    auto first = std::async(std::launch::async, [&] { return flight.run(std::ref(job), 10s); });
    job.started.get_future().wait();
    std::vector<std::future<std::optional<int>>> joiners;
    for (int n = 0; n < 3; ++n)
        joiners.push_back(std::async(std::launch::async, [&] { return flight.run(std::ref(job), 10s); }));
    waitForCallers(flight, 3);
    release.set_value();

    EXPECT_EQ(first.get(), 42);
    for (auto& joiner : joiners) EXPECT_EQ(joiner.get(), 42);
    EXPECT_EQ(job.runs, 1);
    EXPECT_EQ(flight.waitingCallers(), 0);
}

TEST(SharedFlight, AFailureReachesEveryCallerOfThatRunAndTheNextCallRunsAgain) {
    SharedFlight<std::string> flight;
    std::promise<void> started, release;
    auto failing = [&]() -> std::string {
        started.set_value();
        release.get_future().wait();
        throw std::runtime_error("no fix");
    };
    auto first = std::async(std::launch::async, [&] { return flight.run(failing, 10s); });
    started.get_future().wait();
    // The joiner's own function never runs; it gets the exception of the run already in flight.
    auto joiner = std::async(std::launch::async, [&] { return flight.run([] { return std::string("own"); }, 10s); });
    waitForCallers(flight, 1);
    release.set_value();

    EXPECT_THROW(first.get(), std::runtime_error);
    EXPECT_THROW(joiner.get(), std::runtime_error);
    // A failed run is not kept: the next call starts a fresh run and returns its value.
    EXPECT_EQ(flight.run([] { return std::string("again"); }, 10s), "again");
}

TEST(SharedFlight, AJoinerGivesUpAfterItsPatienceWithoutEndingTheRun) {
    SharedFlight<int> flight;
    std::promise<void> release;
    HeldJob job(release.get_future().share());
    auto first = std::async(std::launch::async, [&] { return flight.run(std::ref(job), 10s); });
    job.started.get_future().wait();

    // The 20 ms patience runs out while the held run continues, so the result is nullopt and the
    // -1 function is not run.
    EXPECT_EQ(flight.run([] { return -1; }, 20ms), std::nullopt);
    release.set_value();
    EXPECT_EQ(first.get(), 42);
    EXPECT_EQ(job.runs, 1);
}

}  // namespace
}  // namespace brimlet
