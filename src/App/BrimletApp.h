#pragma once

#include <memory>

#include <asio/signal_set.hpp>

#include "App/AppDelegate.h"
#include "Platform/Desktop/QtMainThread.h"
#include "Services/ServiceRuntime.h"

namespace brimlet {

// The application: bootstraps logging, creates the shared state, the server
// core's threads and the service manager, and hands the launch to the
// delegate. SIGTERM and SIGINT stop the service gracefully and then quit.
class BrimletApp {
public:
    BrimletApp();
    ~BrimletApp();

    AppDelegate& delegate() { return delegate_; }

    // Schedules the launch sequence on the GUI thread's event loop.
    void launch();

private:
    void watchTerminationSignals();

    QtMainThread mainThread_;
    ServiceRuntime runtime_;
    AppDelegate delegate_;
    asio::signal_set terminationSignals_;
};

}  // namespace brimlet
