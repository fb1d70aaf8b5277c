#include "Services/ServiceRuntime.h"

namespace brimlet {

ServiceRuntime::ServiceRuntime(unsigned workerThreads)
    : shards_(std::make_shared<NetworkShards>(NetworkShards::defaultCount())),
      network_(std::make_shared<asio::io_context>(1)),
      networkWork_(asio::make_work_guard(*network_)),
      networkThread_([this] { network_->run(); }),
      tools_(std::make_shared<asio::io_context>()),
      toolWork_(asio::make_work_guard(*tools_)) {
    for (unsigned i = 0; i < workerThreads; ++i) {
        // A body that ends after the runtime is gone still completes into the
        // context that awaited it, the shard of its request (or the network
        // context, for the protocol loop): each worker holds all of them.
        workers_.emplace_back([context = tools_, shards = shards_, network = network_, ends = workerEnds_] {
            context->run();
            std::lock_guard lock(ends->mutex);
            ++ends->count;
            ends->ended.notify_all();
        });
    }
}

ServiceRuntime::~ServiceRuntime() { shutdown(); }

bool ServiceRuntime::shutdown(std::chrono::milliseconds toolGracePeriod) {
    if (stopped_) return stoppedCleanly_;
    stopped_ = true;
    shards_->stop();
    networkWork_.reset();
    network_->stop();
    if (networkThread_.joinable()) networkThread_.join();
    toolWork_.reset();
    tools_->stop();
    if (waitForWorkers(toolGracePeriod)) {
        for (auto& worker : workers_) worker.join();
        return true;
    }
    // A body that does not return cannot be stopped: its worker goes on
    // alone.
    stoppedCleanly_ = false;
    for (auto& worker : workers_) worker.detach();
    return false;
}

bool ServiceRuntime::waitForWorkers(std::chrono::milliseconds gracePeriod) {
    std::unique_lock lock(workerEnds_->mutex);
    return workerEnds_->ended.wait_for(lock, gracePeriod, [this] { return workerEnds_->count == workers_.size(); });
}

}  // namespace brimlet
