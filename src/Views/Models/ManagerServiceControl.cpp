/*
 * Forwards each ServiceControl call to the referenced MCPServiceManager. The start and stop calls
 * hold a shared reference to the manager while they await.
 */
#include "Views/Models/ManagerServiceControl.h"

#include "Services/MCPServiceManager.h"

namespace brimlet {

ServiceState ManagerServiceControl::state() const { return manager_.state(); }

bool ManagerServiceControl::runsWithSavedSettings() const { return manager_.runsWithSavedSettings(); }

asio::awaitable<void> ManagerServiceControl::startService() {
    // Keep the manager alive for the whole await.
    auto manager = manager_.shared_from_this();
    co_await manager->startService();
}

asio::awaitable<void> ManagerServiceControl::stopService() {
    auto manager = manager_.shared_from_this();
    co_await manager->stopService();
}

asio::any_io_executor ManagerServiceControl::mainExecutor() const { return manager_.environment().mainExecutor; }

}  // namespace brimlet
