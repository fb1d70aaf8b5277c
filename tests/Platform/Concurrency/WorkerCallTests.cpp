#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <future>
#include <stop_token>
#include <system_error>
#include <thread>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include "Platform/Concurrency/WorkerCall.h"

namespace brimlet {
namespace {

// A caller's event loop on its own thread.
class CallerLoop {
public:
    CallerLoop() : work_(asio::make_work_guard(context_)), thread_([this] { context_.run(); }) {}
    ~CallerLoop() {
        work_.reset();
        context_.stop();
        thread_.join();
    }
    asio::any_io_executor executor() { return context_.get_executor(); }

private:
    asio::io_context context_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
};

TEST(WorkerCallTests, CallsFromDifferentCallersRunSideBySide) {
    asio::thread_pool pool(2);
    CallerLoop caller;
    std::atomic<int> started = 0;
    // Each call answers true only when the other one has started while it runs.
    auto body = [&started] {
        ++started;
        for (int attempt = 0; attempt < 1000 && started.load() < 2; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return started.load() == 2;
    };
    auto first = asio::co_spawn(caller.executor(), callOnWorker<bool>(pool.get_executor(), body), asio::use_future);
    auto second = asio::co_spawn(caller.executor(), callOnWorker<bool>(pool.get_executor(), body), asio::use_future);
    ASSERT_EQ(first.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    pool.join();
}

TEST(WorkerCallTests, ACallWhoseCallerLeftBeforeItStartedIsNotStarted) {
    asio::thread_pool pool(1);
    CallerLoop caller;
    std::promise<void> unblock;
    auto blocked = unblock.get_future().share();
    asio::post(pool, [blocked] { blocked.wait_for(std::chrono::seconds(20)); });  // the only worker is busy

    std::atomic<bool> started = false;
    auto body = [&started] {
        started = true;
        return 1;
    };
    asio::cancellation_signal clientLeft;
    auto call = asio::co_spawn(caller.executor(), callOnWorker<int>(pool.get_executor(), body),
                               asio::bind_cancellation_slot(clientLeft.slot(), asio::use_future));
    // Runs on the caller's loop after the call has been queued for a worker.
    std::promise<void> emitted;
    asio::post(caller.executor(), [&] {
        clientLeft.emit(asio::cancellation_type::terminal);
        emitted.set_value();
    });
    emitted.get_future().wait();
    unblock.set_value();
    ASSERT_EQ(call.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    try {
        call.get();
        ADD_FAILURE() << "the call should end as aborted";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), asio::error::operation_aborted);
    }
    EXPECT_FALSE(started);

    // A call whose caller stays runs, and its value and errors come back.
    auto kept = asio::co_spawn(caller.executor(), callOnWorker<int>(pool.get_executor(), body), asio::use_future);
    EXPECT_EQ(kept.get(), 1);
    EXPECT_TRUE(started);
    auto failing = [] () -> int { throw std::runtime_error("body failed"); };
    auto failed = asio::co_spawn(caller.executor(), callOnWorker<int>(pool.get_executor(), failing), asio::use_future);
    EXPECT_THROW(failed.get(), std::runtime_error);
    pool.join();
}

// A call whose caller leaves while it runs goes on to its end, but its body
// sees its token stop and may give up what it waits for; a caller that stays
// leaves the token alone. Threads that run no call see a token that never stops.
TEST(WorkerCallTests, ARunningBodySeesWhetherItsCallerHasLeft) {
    EXPECT_FALSE(CallCancellation::current().stop_possible());
    asio::thread_pool pool(2);
    CallerLoop caller;
    std::promise<void> startedPromise;
    auto started = startedPromise.get_future();
    auto body = [&startedPromise] {
        std::stop_token token = CallCancellation::current();
        startedPromise.set_value();
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        never.wait_for(lock, token, std::chrono::seconds(20), [] { return false; });
        return token.stop_requested();
    };
    asio::cancellation_signal clientLeft;
    auto call = asio::co_spawn(caller.executor(), callOnWorker<bool>(pool.get_executor(), body),
                               asio::bind_cancellation_slot(clientLeft.slot(), asio::use_future));
    ASSERT_EQ(started.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    asio::post(caller.executor(), [&clientLeft] { clientLeft.emit(asio::cancellation_type::terminal); });
    ASSERT_EQ(call.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(call.get()) << "the body waited out its bound: the leaving did not reach it";

    auto staying = [] {
        std::stop_token token = CallCancellation::current();
        return token.stop_possible() && !token.stop_requested();
    };
    auto kept = asio::co_spawn(caller.executor(), callOnWorker<bool>(pool.get_executor(), staying), asio::use_future);
    EXPECT_TRUE(kept.get());
    pool.join();
}

}  // namespace
}  // namespace brimlet
