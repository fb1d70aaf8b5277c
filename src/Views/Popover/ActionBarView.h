#pragma once

namespace brimlet {

class LoginItemService;

// The popover's action bar: QuitButtonView and MoreOptionsView, with what
// they share. Its log lines go through the "ActionBarView" logger.
class ActionBarView {
public:
    // Registers or unregisters the login item; a failure is only logged.
    static void configureLaunchAtLogin(const LoginItemService& service, bool enabled);
};

}  // namespace brimlet
