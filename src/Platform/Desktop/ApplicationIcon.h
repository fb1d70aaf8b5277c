#pragma once

#include <optional>
#include <string>

#include <QIcon>

namespace brimlet {

// Brimlet's icon and name as the desktop knows them: every window carries
// the icon (the taskbar and the window switcher show it), the windows name
// the desktop file "app.zub.brimlet", and the icon is installed as a file in
// the user's icon theme folder, the file the autostart entry names
// (LoginItemService::installedIconPath()).
class ApplicationIcon {
public:
    static constexpr const char* desktopFileName = "app.zub.brimlet";

    static QIcon icon();

    // Sets the application's window icon and desktop-file name, and writes
    // the icon to LoginItemService::installedIconPath() unless it is there already. An icon that
    // cannot be written leaves the rest in place; the reason is returned.
    static std::optional<std::string> apply();
};

}  // namespace brimlet
