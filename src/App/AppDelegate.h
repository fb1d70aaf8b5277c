#pragma once

#include <functional>
#include <thread>

namespace brimlet {

// The launch sequence: decides once per launch whether onboarding runs or the
// runtime check and the service start at once.
class AppDelegate {
public:
    static constexpr int onboardingDelayMilliseconds = 500;

    // What the launch sets going; the application hands each in.
    struct Environment {
        std::function<void()> setUpStatusBar;  // the tray icon and its popover, once
        std::function<bool()> showOnboarding;
        std::function<void()> showOnboardingWindow;
        std::function<void()> startService;
    };

    explicit AppDelegate(Environment environment) : environment_(std::move(environment)) {}
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    void applicationDidFinishLaunching();

    // Looks for the bridge runtime off the GUI thread and installs it
    // silently when it is missing; only logs. Returns at once.
    void checkAndInstallBunIfNeeded();

private:
    Environment environment_;
    // The silent installation; asked to stop (ending a download early) and
    // joined when the application ends.
    std::jthread runtimeCheck_;
};

}  // namespace brimlet
