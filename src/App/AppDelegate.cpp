#include "App/AppDelegate.h"

#include "App/AppLogger.h"
#include "App/GlobalAppState.h"
#include "App/StatusBarController.h"
#include "Services/MCPServiceManager.h"

namespace brimlet {

void AppDelegate::applicationDidFinishLaunching() {
    const auto& logger = appLogger();
    logger.info("App finished launching");
    // Its creation sets up the tray icon and the popover, once.
    StatusBarController::shared();
    if (GlobalAppState::shared().showOnboarding()) {
        logger.info("First launch detected - opening onboarding window");
        return;
    }
    MCPServiceManager::shared().startServiceInBackground();
}

}  // namespace brimlet
