/*
 * Declares the ServiceControl implementation that holds an MCPServiceManager by reference and
 * delegates to it.
 */
#pragma once

#include "Views/Models/ServiceControl.h"

namespace brimlet {

class MCPServiceManager;

// ServiceControl over the service manager.
class ManagerServiceControl : public ServiceControl {
public:
    // Only the reference is stored, so the manager must outlive this object.
    explicit ManagerServiceControl(MCPServiceManager& manager) : manager_(manager) {}

    ServiceState state() const override;
    bool runsWithSavedSettings() const override;
    asio::awaitable<void> startService() override;
    asio::awaitable<void> stopService() override;
    asio::any_io_executor mainExecutor() const override;

private:
    MCPServiceManager& manager_;
};

}  // namespace brimlet
