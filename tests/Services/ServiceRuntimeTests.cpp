#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include <asio/post.hpp>

#include "Services/ServiceRuntime.h"

namespace brimlet::testing {
namespace {

using namespace std::chrono_literals;

// Posts a tool body that runs until `release` is set, and waits until it runs.
// The body sets `ended`, when given, as it returns.
void startBlockingBody(ServiceRuntime& runtime, std::shared_future<void> release,
                       std::shared_ptr<std::atomic<bool>> ended = nullptr) {
    auto started = std::make_shared<std::promise<void>>();
    auto running = started->get_future();
    asio::post(runtime.toolExecutor(), [started, release, ended] {
        started->set_value();
        release.wait();
        if (ended) ended->store(true);
    });
    ASSERT_EQ(running.wait_for(10s), std::future_status::ready);
}

TEST(ServiceRuntime, WaitsForToolBodiesThatEndWithinTheGracePeriod) {
    ServiceRuntime runtime(2);
    std::promise<void> release;
    auto ended = std::make_shared<std::atomic<bool>>(false);
    startBlockingBody(runtime, release.get_future().share(), ended);
    std::thread releaser([&release] {
        std::this_thread::sleep_for(50ms);
        release.set_value();
    });
    EXPECT_TRUE(runtime.shutdown(10s));
    EXPECT_TRUE(ended->load()) << "shutdown returned before the body ended";
    releaser.join();
}

TEST(ServiceRuntime, AbandonsAToolBodyStillRunningAfterTheGracePeriod) {
    std::promise<void> release;
    {
        ServiceRuntime runtime(1);
        startBlockingBody(runtime, release.get_future().share());
        EXPECT_FALSE(runtime.shutdown(100ms));
        EXPECT_FALSE(runtime.shutdown());  // the answer stays
    }
    // The abandoned body ends after its runtime is gone; its worker still
    // holds what it needs.
    release.set_value();
}

// Bodies that wait (scripts, web services) hold their workers; calls of other
// requests still get one at once.
TEST(ServiceRuntime, ToolBodiesThatWaitDoNotHoldUpOtherCalls) {
    ServiceRuntime runtime;
    std::promise<void> release;
    auto released = release.get_future().share();
    for (int index = 0; index < 8; ++index) startBlockingBody(runtime, released);
    auto ran = std::make_shared<std::promise<void>>();
    auto answered = ran->get_future();
    asio::post(runtime.toolExecutor(), [ran] { ran->set_value(); });
    EXPECT_EQ(answered.wait_for(10s), std::future_status::ready);
    release.set_value();
    EXPECT_TRUE(runtime.shutdown(10s));
}

}  // namespace
}  // namespace brimlet::testing
