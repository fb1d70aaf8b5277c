#pragma once

#include <string>

namespace brimlet {

// Starts Brimlet when the user logs in, through an XDG autostart entry:
// $XDG_CONFIG_HOME/autostart/app.zub.brimlet.desktop. Registering writes the
// entry atomically; unregistering removes it. Both throw std::runtime_error
// with a readable description when the file system refuses. The entry names
// its icon by the file's path, where the shell installs the icon at launch.
class LoginItemService {
public:
    static constexpr const char* entryFileName = "app.zub.brimlet.desktop";

    // `entryPath` is the autostart file; `executable` the program it starts;
    // `icon` the entry's icon, a file's absolute path or a theme icon's name.
    LoginItemService(std::string entryPath, std::string executable, std::string icon = "app.zub.brimlet");

    // Where Brimlet's icon is installed for the desktop to find:
    // $XDG_DATA_HOME/icons/hicolor/scalable/apps/app.zub.brimlet.svg
    static std::string installedIconPath();

    // The service of the running program, in the user's autostart folder.
    static LoginItemService mainAppService();

    const std::string& entryPath() const { return entryPath_; }

    void registerService() const;
    void unregisterService() const;
    // True while the entry exists and is not switched off by "Hidden=true".
    bool isRegistered() const;

    // The entry's text: Name, Exec (quoted by the desktop-entry rules), ...
    std::string entryContents() const;
    // One Exec argument, quoted when it needs to be.
    static std::string quoteExecArgument(const std::string& argument);

private:
    std::string entryPath_;
    std::string executable_;
    std::string icon_;
};

}  // namespace brimlet
