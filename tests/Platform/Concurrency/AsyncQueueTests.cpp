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
    EXPECT_EQ(runner.run(queue->next()), 7);
    EXPECT_THROW(runner.run(queue->next()), std::runtime_error);
}

TEST(OneShotTests, KeepsAValueThatArrivesBeforeTheReader) {
    testing::AsyncTestRunner runner;
    auto early = OneShot<std::string>::make(runner.networkExecutor());
    early->resolve("first");
    early->resolve("second");  // ignored
    EXPECT_EQ(runner.run(early->wait()), "first");

    auto failed = OneShot<std::string>::make(runner.networkExecutor());
    auto waiting = asio::co_spawn(runner.mainExecutor(), failed->wait(), asio::use_future);
    failed->reject(std::make_exception_ptr(std::runtime_error("gone")));
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_THROW(waiting.get(), std::runtime_error);
}

}  // namespace
}  // namespace brimlet
