#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <asio/post.hpp>

#include "Platform/Concurrency/ElasticThreadPool.h"
#include "Platform/Network/RequestSpacer.h"

namespace brimlet::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Three callers at once each get a slot of their own, an interval after the
// one before: the last turn comes two intervals after the first call at the
// earliest, and turns in a row are most of an interval apart (a turn's time is
// read a moment after it came, later on a busy machine).
TEST(RequestSpacerTest, CallersFromSeveralThreadsAreKeptAnIntervalApart) {
    constexpr auto interval = std::chrono::milliseconds(100);
    RequestSpacer spacer(interval);
    std::array<Clock::time_point, 3> turns;
    Clock::time_point start = Clock::now();
    std::array<std::thread, 2> others{std::thread([&] {
                                          spacer.waitForTurn();
                                          turns[1] = Clock::now();
                                      }),
                                      std::thread([&] {
                                          spacer.waitForTurn();
                                          turns[2] = Clock::now();
                                      })};
    spacer.waitForTurn();
    turns[0] = Clock::now();
    for (auto& other : others) other.join();
    EXPECT_GE(*std::max_element(turns.begin(), turns.end()) - start, 2 * interval);
    std::sort(turns.begin(), turns.end());
    for (std::size_t i = 1; i < turns.size(); ++i) {
        EXPECT_GE(turns[i] - turns[i - 1], interval / 2) << "between turns " << i - 1 << " and " << i;
    }
}

// A caller waiting for its slot on a pool's only thread leaves that place to
// work that does not use the service: it runs while the caller still waits.
TEST(RequestSpacerTest, AWaitForASlotDoesNotHoldAPlaceOfItsPool) {
    auto spacer = std::make_shared<RequestSpacer>(std::chrono::seconds(3));
    ElasticThreadPool pool(1);
    auto spacedCallsDone = std::make_shared<std::atomic<bool>>(false);
    auto otherWorkRan = std::make_shared<std::atomic<bool>>(false);
    auto otherRanWhileWaiting = std::make_shared<std::atomic<bool>>(false);
    asio::post(pool.executor(), [spacer, spacedCallsDone] {
        spacer->waitForTurn();
        spacer->waitForTurn();  // three seconds after the first
        *spacedCallsDone = true;
    });
    asio::post(pool.executor(), [spacedCallsDone, otherWorkRan, otherRanWhileWaiting] {
        *otherRanWhileWaiting = !*spacedCallsDone;
        *otherWorkRan = true;
    });
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!(*spacedCallsDone && *otherWorkRan) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(*otherRanWhileWaiting);
    pool.stop();
    EXPECT_TRUE(pool.waitForThreadsToEnd(Clock::now() + std::chrono::seconds(20)));
}

}  // namespace
}  // namespace brimlet::testing
