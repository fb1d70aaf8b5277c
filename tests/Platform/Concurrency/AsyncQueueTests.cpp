/*
 * Tests an asynchronous queue and a one-shot value cell, both bound to an executor. Values pushed
 * before a reader comes are kept in order. finish ends the stream, optionally with an exception
 * the reader gets after the buffered values, and a reader awaiting next is resumed when another
 * thread pushes. The last test checks that a reader suspended on the queue holds no reference that
 * keeps it alive, so dropping the owner's pointer unwinds the reader's coroutine.
 */
#include <atomic>
#include <memory>
#include <thread>

#include <asio/detached.hpp>
#include <gtest/gtest.h>

#include "Platform/Concurrency/AsyncQueue.h"
#include "Platform/Concurrency/OneShot.h"
#include "support/AsyncTestRunner.h"

namespace brimlet {
namespace {

TEST(AsyncQueueTests, DeliversInOrderThenEndsAfterFinish) {
    testing::AsyncTestRunner runner;
    auto queue = AsyncQueue<int>::make(runner.networkExecutor());
    queue->push(1);
    queue->push(2);
    queue->finish();
    queue->push(3);  // after the end: dropped
    auto drained = runner.run([queue]() -> asio::awaitable<std::vector<int>> {
        std::vector<int> values;
        while (auto value = co_await queue->next()) values.push_back(*value);
        co_return values;
    });
    EXPECT_EQ(drained, (std::vector<int>{1, 2}));
}

TEST(AsyncQueueTests, WakesAWaitingReaderFromAnotherThread) {
    testing::AsyncTestRunner runner;
    auto queue = AsyncQueue<std::string>::make(runner.networkExecutor());
    // The reader waits on the main executor while push comes from the test thread, so the wake-up
    // has to cross threads.
    auto reader = asio::co_spawn(runner.mainExecutor(), queue->next(), asio::use_future);
    queue->push("hello");
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(reader.get(), "hello");
}

TEST(AsyncQueueTests, EndsWithTheErrorItWasFinishedWith) {
    testing::AsyncTestRunner runner;
    auto queue = AsyncQueue<int>::make(runner.networkExecutor());
    queue->push(7);
    queue->finish(std::make_exception_ptr(std::runtime_error("closed")));
    // The buffered 7 is still delivered before the error.
    EXPECT_EQ(runner.run(queue->next()), 7);
    // Once the values run out, next rethrows the exception given to finish.
    EXPECT_THROW(runner.run(queue->next()), std::runtime_error);
}

TEST(OneShotTests, KeepsAValueThatArrivesBeforeTheReader) {
    testing::AsyncTestRunner runner;
    auto early = OneShot<std::string>::make(runner.networkExecutor());
    early->resolve("first");
    early->resolve("second");  // ignored
    EXPECT_EQ(runner.run(early->wait()), "first");

    auto failed = OneShot<std::string>::make(runner.networkExecutor());
    // The waiter is spawned before reject, so the failure must reach a reader that is already
    // waiting.
    auto waiting = asio::co_spawn(runner.mainExecutor(), failed->wait(), asio::use_future);
    failed->reject(std::make_exception_ptr(std::runtime_error("gone")));
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_THROW(waiting.get(), std::runtime_error);
}

// The queue's owner alone keeps it: a reader that waits on it is unwound when
// the owner lets it go, so a reader that holds the owner only weakly forms no
// cycle with it.
TEST(AsyncQueueTests, AReaderWaitingOnAReleasedQueueIsUnwoundAndKeepsNothingAlive) {
    testing::AsyncTestRunner runner;
    auto queue = AsyncQueue<int>::make(runner.networkExecutor());
    std::weak_ptr<AsyncQueue<int>> weakQueue = queue;
    // Shared, so the flag outlives the coroutine frame whose destruction sets it.
    auto frameEnded = std::make_shared<std::atomic<bool>>(false);
    auto started = OneShot<bool>::make(runner.mainExecutor());
    asio::co_spawn(
        runner.mainExecutor(),
        [weakQueue, frameEnded, started]() -> asio::awaitable<void> {
            // Its destructor runs only when the coroutine frame is destroyed, which marks the
            // reader as unwound rather than left suspended.
            struct EndOfFrame {
                std::shared_ptr<std::atomic<bool>> ended;
                ~EndOfFrame() { *ended = true; }
            } guard{frameEnded};
            // The locked pointer lives only for this statement, so the frame keeps no strong
            // reference of its own to the queue.
            auto next = weakQueue.lock()->next();
            // Resolving only after next was obtained tells the test that the reader is about to
            // wait.
            started->resolve(true);
            co_await std::move(next);
            ADD_FAILURE() << "a released queue resumed its reader";
        },
        asio::detached);
    runner.run(started->wait());
    // This drops the only owner, which should destroy the queue and the reader suspended on it.
    queue.reset();
    // Polls for up to about 10 s, since the frame is torn down on the main executor's thread.
    for (int attempt = 0; attempt < 2000 && !(*frameEnded && weakQueue.expired()); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(weakQueue.expired()) << "the waiting reader kept the queue";
    EXPECT_TRUE(*frameEnded) << "the waiting reader was never unwound";
}

}  // namespace
}  // namespace brimlet
