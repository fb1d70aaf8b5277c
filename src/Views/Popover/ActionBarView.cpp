/*
 * Turns launch at login on or off through the given login item service and logs the outcome; a
 * thrown std::exception is caught and logged as an error instead of being passed on.
 */
#include "Views/Popover/ActionBarView.h"

#include <exception>

#include "Platform/Logging/ComponentLogger.h"
#include "Platform/ServiceManagement/LoginItemService.h"

namespace brimlet {

namespace {

constexpr auto actionBarLog = &ComponentLogger::shared<"ActionBarView">;

}  // namespace

void ActionBarView::configureLaunchAtLogin(const LoginItemService& service, bool enabled) {
    try {
        if (enabled) {
            service.registerService();
            actionBarLog().info("Enabled launch at login");
        } else {
            service.unregisterService();
            actionBarLog().info("Disabled launch at login");
        }
    } catch (const std::exception& error) {
        // Only std::exception and its subclasses are caught here; any other throw still
        // propagates.
        actionBarLog().error(std::string("Failed to configure launch at login: ") + error.what());
    }
}

}  // namespace brimlet
