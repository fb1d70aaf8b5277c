#pragma once

#include <QString>

namespace brimlet {

// What stands in for the system's privacy settings: there is no settings
// pane to open on Linux, so Brimlet explains in its own words which files
// its tools read and how to let it read them.
class FullDiskAccessHelp {
public:
    static QString title();
    static QString text();
    // Opens the help as a window of its own (it outlives the panel).
    static void show();
};

}  // namespace brimlet
