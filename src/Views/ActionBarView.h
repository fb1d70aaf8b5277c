#pragma once

namespace brimlet {

class ComponentLogger;
class LoginItemService;

// The popover's action bar: QuitButtonView and MoreOptionsView, with what
// they share. Its log lines go through the "ActionBarView" logger.
class ActionBarView {
public:
    static const ComponentLogger& logger();

    // Registers or unregisters the login item; a failure is only logged.
    static void configureLaunchAtLogin(const LoginItemService& service, bool enabled);
};

}  // namespace brimlet
