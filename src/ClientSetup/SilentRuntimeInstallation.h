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

        // Both an address and a digest are set: only then can an archive be
        // downloaded and accepted.
        bool isConfigured() const { return !downloadURL.empty() && !expectedSHA256.empty(); }
    };

    // The release server's address and digest from the platform settings.
    static Source configuredSource();

    static void checkAndInstallBunIfNeeded(const ComponentLogger& logger, const RuntimeLayout& layout,
                                           const Source& source, std::function<bool()> shouldStop = {});
};

}  // namespace brimlet
