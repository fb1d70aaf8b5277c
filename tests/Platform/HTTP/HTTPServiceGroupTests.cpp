/*
 * Runs ServiceGroup the way the application does: GroupRunner spawns group->run() on one
 * io_context thread and passes run()'s exception_ptr out through a future. FakeService either
 * waits on a timer until it is asked to shut down or throws as soon as it runs. The tests end the
 * group with a raised signal, with triggerGracefulShutdown from another thread, or with a failing
 * service. They check that each service got one shutdown request, that run() ended with null or
 * with the failure, and that the signals' default actions are back once the runner is gone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <future>
#include <thread>

#include <asio/co_spawn.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>

#include "Platform/HTTP/HTTPApplication.h"
#include "Platform/HTTP/HTTPRouter.h"
#include "Platform/HTTP/HTTPTestClient.h"
#include "Platform/HTTP/HTTPTestServer.h"
#include "Platform/HTTP/ServiceGroup.h"

namespace brimlet::testing {
namespace {

// A service that runs until it is asked to shut down, or fails at once.
class FakeService : public Service {
public:
    FakeService(asio::io_context& context, bool fails) : context_(context), timer_(context), fails_(fails) {}

    asio::awaitable<void> run() override {
        // Set before the failure check, so the promise is fulfilled as soon as run() is entered,
        // even for a service that then throws.
        started.set_value();
        if (fails_) throw std::runtime_error("cannot start");
        while (!stopping_) {
            // A deadline of time_point::max never expires, so only cancel() ends the wait.
            // as_tuple hands cancellation back as an error code instead of throwing, so the loop
            // can go on to check stopping_.
            timer_.expires_at(asio::steady_timer::time_point::max());
            co_await timer_.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
        }
    }

    // The counter rises on the calling thread. stopping_ and the timer are touched only inside the
    // posted lambda, on the context thread, so a request from another thread never races the
    // waiting coroutine.
    void requestGracefulShutdown() override {
        ++shutdownRequests;
        asio::post(context_, [this] {
            stopping_ = true;
            timer_.cancel();
        });
    }

    std::promise<void> started;
    // Atomic because the group increments it on the context thread while the test reads it on its
    // own thread.
    std::atomic<int> shutdownRequests{0};

private:
    asio::io_context& context_;
    asio::steady_timer timer_;
    bool fails_;
    bool stopping_ = false;
};

// Runs a group, and the services it is given, on one io_context thread (as
// the application runs them) and hands back run()'s outcome.
class GroupRunner {
public:
    // The group is built and spawned, and the future taken, before the thread starts
    // context.run().
    void start(std::vector<std::shared_ptr<Service>> services, std::vector<int> signals) {
        group = std::make_unique<ServiceGroup>(context.get_executor(), std::move(services), std::move(signals),
                                               ComponentLogger("ServiceGroupTest"));
        // The completion handler receives a null exception_ptr when run() ends normally.
        asio::co_spawn(context, group->run(), [this](std::exception_ptr error) { ended_.set_value(error); });
        outcome = ended_.get_future();
        thread_ = std::thread([this] { context.run(); });
    }
    // The context is stopped first so the join cannot wait on a group that never ends. Members are
    // destroyed after the body, so group goes only when nothing runs on the context any more.
    ~GroupRunner() {
        context.stop();
        if (thread_.joinable()) thread_.join();
    }

    // The wait is bounded by patience, so a group that never ends fails the test instead of
    // hanging it.
    bool endsInTime() { return outcome.wait_for(HTTPTestServer::patience) == std::future_status::ready; }

    asio::io_context context;
    std::unique_ptr<ServiceGroup> group;
    std::future<std::exception_ptr> outcome;

private:
    std::promise<std::exception_ptr> ended_;
    std::thread thread_;
};

void waitStarted(FakeService& service) {
    ASSERT_EQ(service.started.get_future().wait_for(HTTPTestServer::patience), std::future_status::ready);
}

bool hasDefaultAction(int signal) {
    struct sigaction current {};
    // A null new action only reads the current disposition and leaves it unchanged.
    sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

TEST(HTTPServiceGroup, ShutsServicesDownOnASignalAndReleasesIt) {
    {
        GroupRunner runner;
        auto first = std::make_shared<FakeService>(runner.context, false);
        auto second = std::make_shared<FakeService>(runner.context, false);
        runner.start({first, second}, {SIGTERM, SIGINT});
        waitStarted(*first);
        waitStarted(*second);

        // raise delivers SIGTERM to this process; the group is expected to turn it into one
        // shutdown request per service.
        std::raise(SIGTERM);
        ASSERT_TRUE(runner.endsInTime());
        EXPECT_EQ(runner.outcome.get(), nullptr);
        EXPECT_EQ(first->shutdownRequests, 1);
        EXPECT_EQ(second->shutdownRequests, 1);
    }
    // Checked after the inner block has destroyed the runner and its group.
    EXPECT_TRUE(hasDefaultAction(SIGTERM));
    EXPECT_TRUE(hasDefaultAction(SIGINT));
}

TEST(HTTPServiceGroup, ShutsAnHTTPApplicationDownOnSIGTERM) {
    std::promise<void> running;
    HTTPApplication::Configuration configuration;
    configuration.port = findFreePort();
    configuration.serverName = "brimlet-test-server";
    configuration.onServerRunning = [&running] { running.set_value(); };
    GroupRunner runner;
    auto application = std::make_shared<HTTPApplication>(runner.context.get_executor(), HTTPRouter().buildResponder(),
                                                         configuration, ComponentLogger("ServiceGroupTest"));
    runner.start({application}, {SIGTERM, SIGINT});
    ASSERT_EQ(running.get_future().wait_for(HTTPTestServer::patience), std::future_status::ready);
    HTTPTestClient client(static_cast<unsigned short>(configuration.port));
    // The router has no routes, so any request answers 404; the answer proves the server serves
    // before the signal.
    EXPECT_EQ(client.request(rawRequest("GET", "/")).status, 404);

    std::raise(SIGTERM);
    ASSERT_TRUE(runner.endsInTime());
    EXPECT_EQ(runner.outcome.get(), nullptr);
    // The server closed the client's connection as part of the shutdown.
    EXPECT_TRUE(client.peerClosed());
}

TEST(HTTPServiceGroup, ShutsServicesDownWhenTriggeredFromAnotherThread) {
    GroupRunner runner;
    auto service = std::make_shared<FakeService>(runner.context, false);
    runner.start({service}, {SIGTERM});
    waitStarted(*service);
    // Called from the test thread, not from the context thread.
    runner.group->triggerGracefulShutdown();
    ASSERT_TRUE(runner.endsInTime());
    EXPECT_EQ(runner.outcome.get(), nullptr);
    EXPECT_EQ(service->shutdownRequests, 1);
}

TEST(HTTPServiceGroup, RethrowsTheFirstFailureAfterStoppingTheOthers) {
    {
        GroupRunner runner;
        auto healthy = std::make_shared<FakeService>(runner.context, false);
        auto failing = std::make_shared<FakeService>(runner.context, true);
        runner.start({healthy, failing}, {SIGTERM});
        // The failing service ends the group without any signal or trigger.
        ASSERT_TRUE(runner.endsInTime());
        auto error = runner.outcome.get();
        ASSERT_NE(error, nullptr);
        try {
            std::rethrow_exception(error);
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "cannot start");
        }
        // The healthy service is still asked to stop before run() hands back the failure.
        EXPECT_EQ(healthy->shutdownRequests, 1);
    }
    EXPECT_TRUE(hasDefaultAction(SIGTERM));
}

}  // namespace
}  // namespace brimlet::testing
