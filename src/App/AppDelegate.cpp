#include "App/AppDelegate.h"

#include <QTimer>

#include "App/GlobalAppState.h"
#include "App/OnboardingWindowController.h"
#include "App/StatusBarController.h"
#include "ClientSetup/SilentRuntimeInstallation.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Services/MCPServiceManager.h"

namespace brimlet {

AppDelegate::~AppDelegate() {
    if (runtimeCheck_.joinable()) {
        runtimeCheck_.request_stop();
        runtimeCheck_.join();
    }
}

void AppDelegate::applicationDidFinishLaunching() {
    const auto& logger = ComponentLogger::shared<"BrimletApp">();
    logger.info("App finished launching");
    // Its creation sets up the tray icon and the popover, once.
    StatusBarController::shared();
    if (GlobalAppState::shared().showOnboarding()) {
        logger.info("First launch detected - opening onboarding window");
        QTimer::singleShot(onboardingDelayMilliseconds, [] { OnboardingWindowController::shared().showOnboardingWindow(); });
        return;
    }
    checkAndInstallBunIfNeeded();
    MCPServiceManager::shared().startServiceInBackground();
}

void AppDelegate::checkAndInstallBunIfNeeded() {
    if (runtimeCheck_.joinable()) return;
    const RuntimeLayout layout = RuntimeLayout::current();
    const auto source = SilentRuntimeInstallation::configuredSource();
    runtimeCheck_ = std::jthread([layout, source](std::stop_token stop) {
        SilentRuntimeInstallation::checkAndInstallBunIfNeeded(ComponentLogger::shared<"BrimletApp">(), layout, source,
                                                              [stop] { return stop.stop_requested(); });
    });
}

}  // namespace brimlet
