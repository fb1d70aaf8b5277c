#pragma once

#include <string>

namespace brimlet {

// One installed application as its desktop entry describes it.
struct DesktopEntry {
    std::string id;    // the file name without ".desktop"
    std::string path;  // the entry file
    std::string name;  // "Name"
    std::string exec;  // "Exec", still with its field codes
    std::string icon;  // "Icon": a theme name or an absolute path
};

}  // namespace brimlet
