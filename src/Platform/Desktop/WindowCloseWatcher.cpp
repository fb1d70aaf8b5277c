/*
 * Calls a callback when its parent window receives a close event. It returns false, so the window
 * still handles the close itself afterwards.
 */
#include "Platform/Desktop/WindowCloseWatcher.h"

#include <QEvent>

namespace brimlet {

WindowCloseWatcher::WindowCloseWatcher(QObject* window, std::function<void()> onClose)
    : QObject(window), onClose_(std::move(onClose)) {
    window->installEventFilter(this);
}

bool WindowCloseWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == parent() && onClose_) onClose_();
    return false;
}

}  // namespace brimlet
