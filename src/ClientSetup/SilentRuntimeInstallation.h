#pragma once

#include <functional>
#include <string>

#include "ClientSetup/RuntimeLayout.h"

namespace brimlet {

class ComponentLogger;

// The runtime check run at launch once onboarding is done: nothing happens
// when the runtime is present; otherwise it is downloaded and installed
// without asking, and every ending is one log line. Never throws. Runs on a
// worker thread; `shouldStop` lets the application cut a download short.
class SilentRuntimeInstallation {
public:
    struct Source {
        std::string downloadURL;
        std::string expectedSHA256;
    };

    // The release server's address and digest from the platform settings.
    static Source configuredSource();

    static void checkAndInstallBunIfNeeded(const ComponentLogger& logger, const RuntimeLayout& layout,
                                           const Source& source, std::function<bool()> shouldStop = {});
};

}  // namespace brimlet
