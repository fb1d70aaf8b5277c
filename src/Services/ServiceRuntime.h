#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include "Platform/HTTP/NetworkShards.h"

namespace brimlet {

// The threads the server core runs on, and their one owner: the network
// shards that serve the HTTP connections, one network thread (the HTTP
// server's accepting, transport, sessions, protocol loop) and a worker pool
// for tool bodies. Owned and released on a thread of none of them.
class ServiceRuntime {
public:
    // How long a stop waits for tool bodies still running.
    static constexpr std::chrono::milliseconds defaultToolGracePeriod{2000};

    explicit ServiceRuntime(unsigned workerThreads = 4);
    ~ServiceRuntime();
    ServiceRuntime(const ServiceRuntime&) = delete;
    ServiceRuntime& operator=(const ServiceRuntime&) = delete;

    asio::any_io_executor networkExecutor() { return network_->get_executor(); }
    asio::any_io_executor toolExecutor() { return tools_->get_executor(); }
    const std::shared_ptr<NetworkShards>& networkShards() const { return shards_; }

    // Stops them all, in order: the shards and the network thread at once
    // (no connection is served after), then the workers once the tool
    // bodies they run return, waiting for those at most `toolGracePeriod`.
    // False when a body was still running then: its worker is abandoned; it
    // keeps the contexts alive until its body returns (the process is
    // expected to end first, without running further destructors). Later
    // calls return the first call's answer.
    bool shutdown(std::chrono::milliseconds toolGracePeriod = defaultToolGracePeriod);

private:
    // Shared with the workers, so that an abandoned worker never touches
    // the runtime it outlives.
    struct WorkerEnds {
        std::mutex mutex;
        std::condition_variable ended;
        std::size_t count = 0;
    };

    bool waitForWorkers(std::chrono::milliseconds gracePeriod);

    std::shared_ptr<NetworkShards> shards_;
    std::shared_ptr<asio::io_context> network_;
    asio::executor_work_guard<asio::io_context::executor_type> networkWork_;
    std::thread networkThread_;
    std::shared_ptr<asio::io_context> tools_;
    asio::executor_work_guard<asio::io_context::executor_type> toolWork_;
    std::shared_ptr<WorkerEnds> workerEnds_ = std::make_shared<WorkerEnds>();
    std::vector<std::thread> workers_;
    bool stopped_ = false;
    bool stoppedCleanly_ = true;
};

}  // namespace brimlet
