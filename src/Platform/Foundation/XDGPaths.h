#pragma once

#include <string>

namespace brimlet {

// The user's folders as the XDG base-directory rules give them.
class XDGPaths {
public:
    static std::string home();
    static std::string configHome();  // $XDG_CONFIG_HOME or ~/.config
    static std::string dataHome();    // $XDG_DATA_HOME or ~/.local/share
    // Brimlet's own configuration folder under configHome().
    static std::string appConfigDirectory();
};

}  // namespace brimlet
