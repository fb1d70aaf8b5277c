#pragma once

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>

namespace brimlet::testing {

// The threads of the application in miniature: a "main actor" thread, a
// network thread and a worker pool, each its own executor. `run` awaits a
// coroutine on the main executor and gives back its value, bounded in time.
class AsyncTestRunner {
public:
    AsyncTestRunner()
        : mainWork_(asio::make_work_guard(main_)),
          networkWork_(asio::make_work_guard(network_)),
          mainThread_([this] { main_.run(); }),
          networkThread_([this] { network_.run(); }),
          tools_(2) {}

    ~AsyncTestRunner() {
        mainWork_.reset();
        networkWork_.reset();
        main_.stop();
        network_.stop();
        mainThread_.join();
        networkThread_.join();
        tools_.join();
    }

    asio::any_io_executor mainExecutor() { return main_.get_executor(); }
    asio::any_io_executor networkExecutor() { return network_.get_executor(); }
    asio::any_io_executor toolExecutor() { return tools_.get_executor(); }

    // Runs an awaitable, or a function returning one (the function is kept
    // alive while its coroutine runs, so a coroutine lambda may capture).
    template <class Work>
    auto run(Work work, std::chrono::seconds limit = std::chrono::seconds(20)) {
        return runOn(mainExecutor(), std::move(work), limit);
    }

    template <class Work>
    auto runOn(asio::any_io_executor executor, Work work, std::chrono::seconds limit = std::chrono::seconds(20)) {
        auto future = asio::co_spawn(executor, std::move(work), asio::use_future);
        if (future.wait_for(limit) != std::future_status::ready) throw std::runtime_error("coroutine did not finish in time");
        return future.get();
    }

private:
    asio::io_context main_;
    asio::io_context network_;
    asio::executor_work_guard<asio::io_context::executor_type> mainWork_;
    asio::executor_work_guard<asio::io_context::executor_type> networkWork_;
    std::thread mainThread_;
    std::thread networkThread_;
    asio::thread_pool tools_;
};

}  // namespace brimlet::testing
