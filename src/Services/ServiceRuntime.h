#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include <asio/any_io_executor.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include "Platform/Concurrency/ElasticThreadPool.h"

namespace brimlet {

// The threads the server core runs on: one network thread (the HTTP server's
// accepting, transport, sessions, protocol loop) and a worker pool for tool
// bodies. The HTTP server serves its connections on network threads of its
// own (NetworkShards). Tool bodies mostly wait (scripts, web services), so
// the pool grows while every worker is busy, up to `maximumWorkers`, and a
// worker idle for a while ends: a call never waits for an unrelated slow one.
class ServiceRuntime {
public:
    // How long a stop waits for tool bodies still running.
    static constexpr std::chrono::milliseconds defaultToolGracePeriod{2000};

    static constexpr unsigned defaultMaximumWorkers = 64;

    explicit ServiceRuntime(unsigned maximumWorkers = defaultMaximumWorkers);
    ~ServiceRuntime();
    ServiceRuntime(const ServiceRuntime&) = delete;
    ServiceRuntime& operator=(const ServiceRuntime&) = delete;

    asio::any_io_executor networkExecutor() { return network_->get_executor(); }
    asio::any_io_executor toolExecutor() { return tools_.executor(); }

    // Stops both: the network thread at once, the workers once the tool
    // bodies they run return, waiting for those at most `toolGracePeriod`.
    // False when a body was still running then: its worker is abandoned; it
    // keeps the pool's state alive until its body returns (the process is
    // expected to end first, without running further destructors). Later
    // calls return the first call's answer.
    bool shutdown(std::chrono::milliseconds toolGracePeriod = defaultToolGracePeriod);

private:
    std::shared_ptr<asio::io_context> network_;
    asio::executor_work_guard<asio::io_context::executor_type> networkWork_;
    std::thread networkThread_;
    ElasticThreadPool tools_;
    bool stopped_ = false;
    bool stoppedCleanly_ = true;
};

}  // namespace brimlet
