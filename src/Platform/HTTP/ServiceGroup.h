#pragma once

#include <memory>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include "Platform/HTTP/Service.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

// Runs its services until they end. Each graceful-shutdown signal (caught
// while the group runs, so it does not end the process) asks every service to
// shut down gracefully. run() ends without error when all services have ended,
// and throws the first error a service's run threw (after asking the others to
// shut down).
class ServiceGroup {
public:
    ServiceGroup(asio::any_io_executor executor, std::vector<std::shared_ptr<Service>> services,
                 std::vector<int> gracefulShutdownSignals, ComponentLogger logger);

    asio::awaitable<void> run();
    // Thread-safe; returns without waiting for the services to finish.
    void triggerGracefulShutdown();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace brimlet
