/*
 * Tests an asynchronous budget of units. take(n) yields a Share once that many units are free, and
 * a Share emptied by assignment hands its units back. Each test holds part of the budget on the
 * runner and spawns further takes as futures on the network executor. It polls waiterCount until
 * those takes are queued, then releases the held share and checks what each waiter got and what
 * stays available.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "Platform/Concurrency/AsyncBudget.h"
#include "support/AsyncTestRunner.h"

namespace brimlet {
namespace {

using Share = AsyncBudget::Share;

// A zero wait only samples the future: true means the share was already granted.
bool isReady(std::future<Share>& share) { return share.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }

// Ten seconds bounds the wait, so a waiter that is never granted fails the test instead of hanging
// it.
bool becomesReady(std::future<Share>& share) { return share.wait_for(std::chrono::seconds(10)) == std::future_status::ready; }

// Polls up to 1000 times at 10 ms (about 10 s), since a spawned take joins the wait list on
// another executor some time after co_spawn returns.
bool waitersBecome(const AsyncBudget& budget, std::size_t count) {
    for (int attempt = 0; attempt < 1000 && budget.waiterCount() != count; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return budget.waiterCount() == count;
}

TEST(AsyncBudgetTests, WaitersAreServedInOrderOfArrival) {
    testing::AsyncTestRunner runner;
    auto budget = AsyncBudget::make(64);
    Share first = runner.run(budget->take(40));
    // 64 - 40 leaves 24 units free.
    EXPECT_EQ(budget->available(), 24u);
    auto large = asio::co_spawn(runner.networkExecutor(), budget->take(40), asio::use_future);
    ASSERT_TRUE(waitersBecome(*budget, 1));
    auto small = asio::co_spawn(runner.networkExecutor(), budget->take(10), asio::use_future);
    ASSERT_TRUE(waitersBecome(*budget, 2)) << "a small share does not pass a large one that waits, though it would fit";
    EXPECT_FALSE(isReady(large));

    // Emptying the first share returns 40 units: 24 + 40 = 64 serves the large waiter, and the 24
    // left then serve the small one.
    first = Share();
    ASSERT_TRUE(becomesReady(large));
    ASSERT_TRUE(becomesReady(small));
    Share second = large.get();
    Share third = small.get();
    // While both are held, 64 - 40 - 10 = 14 units remain.
    EXPECT_EQ(budget->available(), 14u);
    second = Share();
    third = Share();
    EXPECT_EQ(budget->available(), 64u);
}

TEST(AsyncBudgetTests, AShareLargerThanTheWholeWaitsForAllOfIt) {
    testing::AsyncTestRunner runner;
    auto budget = AsyncBudget::make(64);
    Share held = runner.run(budget->take(1));
    // 1000 is more than the whole budget of 64, so the take waits until every unit is free.
    auto whole = asio::co_spawn(runner.networkExecutor(), budget->take(1000), asio::use_future);
    ASSERT_TRUE(waitersBecome(*budget, 1));
    EXPECT_FALSE(isReady(whole));
    held = Share();
    ASSERT_TRUE(becomesReady(whole));
    Share taken = whole.get();
    // The share is capped at the whole budget: it holds 64 units, not 1000, and leaves none
    // available.
    EXPECT_EQ(taken.amount(), 64u);
    EXPECT_EQ(budget->available(), 0u);
}

}  // namespace
}  // namespace brimlet
