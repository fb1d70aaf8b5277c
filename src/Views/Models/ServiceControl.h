#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include "Services/ServiceState.h"

namespace brimlet {

// What the popover's views need of the service: its current state, start
// and stop, and the main actor their tasks run on. The views hold the
// service manager's implementation; tests drive the views' flows with their own.
class ServiceControl {
public:
    virtual ~ServiceControl() = default;

    virtual ServiceState state() const = 0;
    // Whether the service runs with the settings saved now (a restart would
    // change nothing for its clients).
    virtual bool runsWithSavedSettings() const = 0;
    virtual asio::awaitable<void> startService() = 0;
    virtual asio::awaitable<void> stopService() = 0;
    virtual asio::any_io_executor mainExecutor() const = 0;
};

}  // namespace brimlet
