#include "Views/Popover/ActionBarView.h"

#include <exception>

#include "Platform/Logging/ComponentLogger.h"
#include "Platform/ServiceManagement/LoginItemService.h"

namespace brimlet {

namespace {

constexpr auto logger = &ComponentLogger::shared<"ActionBarView">;

}  // namespace

void ActionBarView::configureLaunchAtLogin(const LoginItemService& service, bool enabled) {
    try {
        if (enabled) {
            service.registerService();
            logger().info("Enabled launch at login");
        } else {
            service.unregisterService();
            logger().info("Disabled launch at login");
        }
    } catch (const std::exception& error) {
        logger().error(std::string("Failed to configure launch at login: ") + error.what());
    }
}

}  // namespace brimlet
