#include "Services/ServiceRuntime.h"

#include <utility>

namespace brimlet {

ServiceRuntime::ServiceRuntime(unsigned maximumWorkers)
    : shards_(std::make_shared<NetworkShards>(NetworkShards::defaultCount())),
      network_(std::make_shared<asio::io_context>(1)),
      networkWork_(asio::make_work_guard(*network_)),
      networkThread_([this] { network_->run(); }),
      // A body that ends after the runtime is gone still completes into the
      // context that awaited it, the shard of its request (or the network
      // context, for the protocol loop): the workers hold all of them.
      tools_(maximumWorkers, ElasticThreadPool::defaultIdleTime,
             std::make_shared<std::pair<std::shared_ptr<NetworkShards>, std::shared_ptr<asio::io_context>>>(shards_,
                                                                                                           network_),
             // What a tool body freed is handed back once the bodies have
             // stopped for a while, whatever the tool.
             std::make_shared<FreedMemory>()) {}

ServiceRuntime::~ServiceRuntime() { shutdown(); }

bool ServiceRuntime::shutdown(std::chrono::milliseconds toolGracePeriod) {
    if (stopped_) return stoppedCleanly_;
    stopped_ = true;
    shards_->stop();
    networkWork_.reset();
    network_->stop();
    if (networkThread_.joinable()) networkThread_.join();
    tools_.stop();
    if (tools_.waitForThreadsToEnd(std::chrono::steady_clock::now() + toolGracePeriod)) return true;
    // A body that does not return cannot be stopped: its worker goes on
    // alone.
    stoppedCleanly_ = false;
    return false;
}

}  // namespace brimlet
