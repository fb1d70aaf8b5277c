#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <stop_token>
#include <vector>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/use_future.hpp>

#include "Platform/Concurrency/ElasticThreadPool.h"
#include "Platform/Concurrency/WorkerCall.h"
#include "Platform/Network/RequestSpacer.h"
#include "support/AsyncTestRunner.h"

namespace brimlet {

// Names a turn in test failures.
void PrintTo(RequestSpacer::Turn turn, std::ostream* out) {
    switch (turn) {
    case RequestSpacer::Turn::taken: *out << "taken"; return;
    case RequestSpacer::Turn::givenUp: *out << "givenUp"; return;
    case RequestSpacer::Turn::busy: *out << "busy"; return;
    }
}

namespace testing {
namespace {

using Clock = std::chrono::steady_clock;
using Turn = RequestSpacer::Turn;

// Polls `condition` every few milliseconds for at most `limit`; its last value.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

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

// A caller whose own caller has gone takes no turn: one gone before it asks
// leaves the free turn to the next caller, and one that leaves while it waits
// gives up its place at once, so the caller behind it moves up and gets its
// turn an interval after the last one taken, not after the given-up one.
TEST(RequestSpacerTest, ACallerWhoseCallerHasGoneTakesNoTurn) {
    constexpr auto interval = std::chrono::seconds(3);
    RequestSpacer spacer(interval);
    std::stop_source goneBefore;
    goneBefore.request_stop();
    EXPECT_EQ(spacer.waitForTurn(goneBefore.get_token()), Turn::givenUp);
    const auto start = Clock::now();
    ASSERT_EQ(spacer.waitForTurn(), Turn::taken);
    EXPECT_LT(Clock::now() - start, interval) << "the gone caller took the first turn";

    std::stop_source leaving;
    std::atomic<Turn> leavingTurn = Turn::taken;
    std::atomic<bool> leavingDone = false;
    std::thread second([&] {
        leavingTurn = spacer.waitForTurn(leaving.get_token());
        leavingDone = true;
    });
    ASSERT_TRUE(eventually([&] { return spacer.waiting() == 1; }));
    std::atomic<Clock::time_point> thirdTurnAt{};
    std::thread third([&] {
        EXPECT_EQ(spacer.waitForTurn(), Turn::taken);
        thirdTurnAt = Clock::now();
    });
    ASSERT_TRUE(eventually([&] { return spacer.waiting() == 2; }));
    leaving.request_stop();
    EXPECT_TRUE(eventually([&] { return leavingDone.load(); }));
    EXPECT_EQ(leavingTurn.load(), Turn::givenUp);
    second.join();
    third.join();
    EXPECT_LT(thirdTurnAt.load() - start, interval * 3 / 2) << "the caller behind waited for the given-up turn";
    EXPECT_EQ(spacer.waiting(), 0u);
}

// Past the bound of waiting callers one more is turned away at once (it would
// otherwise wait out both turns ahead, a minute, or until its watchdog gives
// up); the waiting ones keep their places.
TEST(RequestSpacerTest, PastItsBoundOfWaitingCallersACallerIsTurnedAwayAtOnce) {
    RequestSpacer spacer(std::chrono::seconds(30), 2);
    ASSERT_EQ(spacer.waitForTurn(), Turn::taken);
    std::stop_source end;
    std::atomic<int> givenUp = 0;
    std::vector<std::thread> waiters;
    for (int index = 0; index < 2; ++index)
        waiters.emplace_back([&] {
            if (spacer.waitForTurn(end.get_token()) == Turn::givenUp) ++givenUp;
        });
    ASSERT_TRUE(eventually([&] { return spacer.waiting() == 2; }));

    std::stop_source watchdogFired;
    std::jthread watchdog([&watchdogFired](std::stop_token done) {
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        if (!never.wait_for(lock, done, std::chrono::seconds(10), [] { return false; }) && !done.stop_requested())
            watchdogFired.request_stop();
    });
    EXPECT_EQ(spacer.waitForTurn(watchdogFired.get_token()), Turn::busy);
    watchdog.request_stop();
    EXPECT_EQ(spacer.waiting(), 2u);

    end.request_stop();
    for (auto& waiter : waiters) waiter.join();
    EXPECT_EQ(givenUp, 2);
}

// The calls of 200 clients on a pool with the application's bound, each
// waiting for a turn of one service: the waiting ones are bounded, so the
// threads stay near the pool's bound; when the clients leave, every waiting
// call gives up without sending; and a later call then waits for no turn of
// theirs.
TEST(RequestSpacerTest, AbandonedCallsHoldNoThreadsAndNoTurns) {
    constexpr auto interval = std::chrono::seconds(2);
    constexpr std::size_t poolBound = 64;
    constexpr int callCount = 200;
    auto spacer = std::make_shared<RequestSpacer>(interval);
    auto sent = std::make_shared<std::atomic<int>>(0);
    auto body = [spacer, sent] {
        Turn turn = spacer->waitForTurn();
        if (turn == Turn::taken) ++*sent;
        return turn;
    };
    ElasticThreadPool pool(poolBound);
    AsyncTestRunner runner;
    std::vector<asio::cancellation_signal> clientsLeft(callCount);
    std::vector<std::future<Turn>> calls;
    for (auto& clientLeft : clientsLeft)
        calls.push_back(asio::co_spawn(runner.mainExecutor(), callOnWorker<Turn>(pool.executor(), body),
                                       asio::bind_cancellation_slot(clientLeft.slot(), asio::use_future)));
    auto answered = [&calls] {
        return std::count_if(calls.begin(), calls.end(), [](const std::future<Turn>& call) {
            return call.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    };
    ASSERT_TRUE(eventually([&] { return answered() + static_cast<long>(spacer->waiting()) == callCount; }))
        << answered() << " answered, " << spacer->waiting() << " waiting";
    EXPECT_LE(pool.threadCount(), poolBound + RequestSpacer::defaultMaximumWaiting);

    // The calls that took their turns before the clients left (on a slow
    // machine the last calls may come after the first interval) are counted
    // as they leave.
    std::promise<int> sentWhenLeft;
    asio::post(runner.mainExecutor(), [&] {
        sentWhenLeft.set_value(sent->load());
        for (auto& clientLeft : clientsLeft) clientLeft.emit(asio::cancellation_type::terminal);
    });
    const int sentBefore = sentWhenLeft.get_future().get();
    EXPECT_TRUE(eventually([&] { return answered() == callCount; }, std::chrono::seconds(10)))
        << callCount - answered() << " calls still wait for their turns";
    EXPECT_EQ(sent->load(), sentBefore) << "abandoned calls sent requests";

    const auto start = Clock::now();
    auto fresh = asio::co_spawn(runner.mainExecutor(), callOnWorker<Turn>(pool.executor(), body), asio::use_future);
    ASSERT_EQ(fresh.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(fresh.get(), Turn::taken);
    EXPECT_LT(Clock::now() - start, interval * 2) << "a fresh call waited behind abandoned turns";
    EXPECT_EQ(sent->load(), sentBefore + 1);

    pool.stop();
    EXPECT_TRUE(pool.waitForThreadsToEnd(Clock::now() + std::chrono::seconds(20)));
}

}  // namespace
}  // namespace testing
}  // namespace brimlet
