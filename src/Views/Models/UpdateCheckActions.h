#pragma once

#include <functional>

class QObject;

namespace brimlet {

// What the "Check for Updates" row needs of the updater: whether a release
// feed is configured, the check itself, and its can-check flag (the current
// value at once, then every change while `context` lives).
struct UpdateCheckActions {
    bool feedConfigured = false;
    std::function<void()> checkForUpdates;
    std::function<void(QObject* context, std::function<void(bool)> onChange)> observeCanCheck;
};

}  // namespace brimlet
