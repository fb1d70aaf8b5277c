/*
 * Runs the launch sequence and owns the background runtime check. The status bar is always set up
 * first. After that, either the onboarding window is scheduled 500 ms later and nothing else
 * starts, or the runtime check starts on a jthread and the service starts.
 */
#include "App/AppDelegate.h"

#include <QTimer>

#include "ClientSetup/SilentRuntimeInstallation.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

// Stop is requested before the join, so the install's cancel callback sees stop_requested and can
// end early instead of holding up destruction.
AppDelegate::~AppDelegate() {
    if (runtimeCheck_.joinable()) {
        runtimeCheck_.request_stop();
        runtimeCheck_.join();
    }
}

void AppDelegate::applicationDidFinishLaunching() {
    const auto& logger = ComponentLogger::shared<"BrimletApp">();
    logger.info("App finished launching");
    environment_.setUpStatusBar();
    if (environment_.showOnboarding()) {
        logger.info("First launch detected - opening onboarding window");
        QTimer::singleShot(onboardingDelayMilliseconds, environment_.showOnboardingWindow);
        return;
    }
    checkAndInstallBunIfNeeded();
    environment_.startService();
}

void AppDelegate::checkAndInstallBunIfNeeded() {
    // A thread that has run stays joinable until it is joined, so a second call never starts a
    // second check.
    if (runtimeCheck_.joinable()) return;
    const RuntimeLayout layout = RuntimeLayout::current();
    const auto source = SilentRuntimeInstallation::configuredSource();
    // Layout and source are read on the calling thread and copied into the lambda, so the thread
    // uses values fixed at the call.
    runtimeCheck_ = std::jthread([layout, source](std::stop_token stop) {
        SilentRuntimeInstallation::checkAndInstallBunIfNeeded(ComponentLogger::shared<"BrimletApp">(), layout, source,
                                                              [stop] { return stop.stop_requested(); });
    });
}

}  // namespace brimlet
