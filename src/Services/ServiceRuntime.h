#pragma once

#include <memory>
#include <thread>

#include <asio/any_io_executor.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>

namespace brimlet {

// The threads the server core runs on: one network thread (HTTP server,
// transport, sessions, protocol loop) and a worker pool for tool bodies.
class ServiceRuntime {
public:
    explicit ServiceRuntime(unsigned workerThreads = 4);
    ~ServiceRuntime();
    ServiceRuntime(const ServiceRuntime&) = delete;
    ServiceRuntime& operator=(const ServiceRuntime&) = delete;

    asio::any_io_executor networkExecutor() { return network_.get_executor(); }
    asio::any_io_executor toolExecutor() { return tools_.get_executor(); }

    // Stops both; waits for the threads to end.
    void shutdown();

private:
    asio::io_context network_;
    asio::executor_work_guard<asio::io_context::executor_type> networkWork_;
    std::thread networkThread_;
    asio::thread_pool tools_;
    bool stopped_ = false;
};

}  // namespace brimlet
