#include "Services/ServiceRuntime.h"

namespace brimlet {

ServiceRuntime::ServiceRuntime(unsigned workerThreads)
    : networkWork_(asio::make_work_guard(network_)), networkThread_([this] { network_.run(); }), tools_(workerThreads) {}

ServiceRuntime::~ServiceRuntime() { shutdown(); }

void ServiceRuntime::shutdown() {
    if (stopped_) return;
    stopped_ = true;
    networkWork_.reset();
    network_.stop();
    if (networkThread_.joinable()) networkThread_.join();
    tools_.stop();
    tools_.join();
}

}  // namespace brimlet
