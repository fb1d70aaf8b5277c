#pragma once

#include <chrono>
#include <memory>

#include <asio/signal_set.hpp>

#include "App/AppDelegate.h"
#include "Platform/Desktop/QtMainThread.h"
#include "Services/ServiceRuntime.h"

namespace brimlet {

// The application: bootstraps logging, creates the shared state, the server
// core's threads and the service manager, and hands the launch to the
// delegate. It makes the tray's controllers and windows and hands each what
// it needs. SIGTERM, SIGINT and Quit stop the service gracefully and then quit.
class BrimletApp {
public:
    BrimletApp();
    ~BrimletApp();

    AppDelegate& delegate() { return delegate_; }

    // Schedules the launch sequence on the GUI thread's event loop.
    void launch();
    // Stops the server core's threads and the views' background work after
    // the event loop ended. False when a tool body was still running after
    // the grace period, or background work after its bound: it is abandoned,
    // and the process must end at once (see main).
    bool stopServerCore();

    // The way out of SIGTERM, SIGINT and the popover's Quit: declines every
    // consent question this time (their cards close, nothing is stored),
    // stops the service (its listener closed, its connections ended), then
    // ends the event loop; main then stops the server core's threads. Any thread.
    static void stopServiceAndQuit();

    // Makes the tray icon with its popover and the controllers of the
    // windows they open, each handed what it needs; once (the launch does it,
    // and so do tests of the shell). Needs the shared service manager.
    static void makeShell();

private:
    // How long scripts may still run once quitting begins: the tool grace
    // period less the time their calls need to answer before the service's
    // connections close.
    static constexpr auto scriptGracePeriod = ServiceRuntime::defaultToolGracePeriod - std::chrono::milliseconds(500);

    void watchTerminationSignals();
    // Ends the scripts still running when the script grace period is over:
    // their calls answer that Brimlet quit before the script finished.
    static void endScriptsOnQuit();

    QtMainThread mainThread_;
    ServiceRuntime runtime_;
    AppDelegate delegate_;
    asio::signal_set terminationSignals_;
    // Set by the first termination signal; read and written by the signal
    // handler alone, and its waits follow one another.
    bool stopping_ = false;
};

}  // namespace brimlet
