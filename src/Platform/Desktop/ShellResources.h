#pragma once

namespace brimlet {

// Registers the shell's compiled-in images (tray image, application icon and
// the symbols the shell's views draw). Safe to call any number of times.
class ShellResources {
public:
    static void ensureLoaded();
};

}  // namespace brimlet
