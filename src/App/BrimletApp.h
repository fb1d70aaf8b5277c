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
    // Stops the server core's threads after the event loop ended. False when
    // a tool body was still running after the grace period: it is abandoned,
    // and the process must end at once (see main).
    bool stopServerCore();

private:
    void watchTerminationSignals();

    QtMainThread mainThread_;
    ServiceRuntime runtime_;
    AppDelegate delegate_;
    asio::signal_set terminationSignals_;
};

}  // namespace brimlet
