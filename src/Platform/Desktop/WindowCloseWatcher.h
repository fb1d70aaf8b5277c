#pragma once

#include <QObject>
#include <functional>

class QEvent;

namespace brimlet {

// A window's delegate for its closing: calls `onClose` when the window it
// watches receives its close event, whichever way it closes (title bar, a
// shortcut, a controller hiding it). Installs itself as the window's event
// filter and is owned by the window.
class WindowCloseWatcher : public QObject {
public:
    WindowCloseWatcher(QObject* window, std::function<void()> onClose);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onClose_;
};

}  // namespace brimlet
