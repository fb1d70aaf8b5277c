#include "Services/ServiceRuntime.h"

namespace brimlet {

ServiceRuntime::ServiceRuntime(unsigned maximumWorkers)
    : network_(std::make_shared<asio::io_context>(1)),
      networkWork_(asio::make_work_guard(*network_)),
      networkThread_([this] { network_->run(); }),
      // A body abandoned at shutdown may still complete into the network
      // context: the workers hold it.
      tools_(maximumWorkers, ElasticThreadPool::defaultIdleTime, network_) {}

ServiceRuntime::~ServiceRuntime() { shutdown(); }

bool ServiceRuntime::shutdown(std::chrono::milliseconds toolGracePeriod) {
    if (stopped_) return stoppedCleanly_;
    stopped_ = true;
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
