#pragma once

#include <thread>

namespace brimlet {

// The launch sequence: decides once per launch whether onboarding runs or the
// runtime check and the service start at once.
class AppDelegate {
public:
    static constexpr int onboardingDelayMilliseconds = 500;

    AppDelegate() = default;
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    void applicationDidFinishLaunching();

    // Looks for the bridge runtime off the GUI thread and installs it
    // silently when it is missing; only logs. Returns at once.
    void checkAndInstallBunIfNeeded();

private:
    // The silent installation; asked to stop (ending a download early) and
    // joined when the application ends.
    std::jthread runtimeCheck_;
};

}  // namespace brimlet
