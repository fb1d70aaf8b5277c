#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include <asio/any_io_executor.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include "Platform/Concurrency/ElasticThreadPool.h"
#include "Platform/HTTP/NetworkShards.h"

namespace brimlet {

// The threads the server core runs on, and their one owner: the network
// shards that serve the HTTP connections, one network thread (the HTTP
// server's accepting, transport, sessions, protocol loop) and a worker pool
// for tool bodies. Owned and released on a thread of none of them. Tool
// bodies mostly wait (scripts, web services), so the pool grows while every
// worker is busy, up to `maximumWorkers`, and a worker idle for a while ends:
// a call never waits for an unrelated slow one. The memory tool bodies freed
// is handed back to the system once they have stopped for a second
// (FreedMemory), whatever the tool.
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
    const std::shared_ptr<NetworkShards>& networkShards() const { return shards_; }

    // Stops them all, in order: the shards and the network thread at once
    // (no connection is served after), then the workers once the tool
    // bodies they run return, waiting for those at most `toolGracePeriod`.
    // False when a body was still running then: its worker is abandoned; it
    // keeps the contexts and the pool's state alive until its body returns
    // (the process is expected to end first, without running further
    // destructors). Later calls return the first call's answer.
    bool shutdown(std::chrono::milliseconds toolGracePeriod = defaultToolGracePeriod);

private:
    std::shared_ptr<NetworkShards> shards_;
    std::shared_ptr<asio::io_context> network_;
    asio::executor_work_guard<asio::io_context::executor_type> networkWork_;
    std::thread networkThread_;
    ElasticThreadPool tools_;
    bool stopped_ = false;
    bool stoppedCleanly_ = true;
};

}  // namespace brimlet
