/*
 * Remembers the last key release so that a following press can be matched against it.
 */
#include "Platform/Desktop/KeyRepeatDetector.h"

#include <QKeyEvent>

namespace brimlet {

bool KeyRepeatDetector::isRepeat(const QKeyEvent* event) {
    if (event->isAutoRepeat()) return true;
    const std::uint64_t time = event->timestamp();
    if (event->type() == QEvent::KeyRelease) {
        lastRelease_ = Release{.key = event->key(), .timestamp = time};
        return false;
    }
    // A release of key A at time 500, then a press of A at 500, is a repeat; time 0 never matches.
    return event->type() == QEvent::KeyPress && time != 0 && lastRelease_ && lastRelease_->key == event->key() &&
           lastRelease_->timestamp == time;
}

}  // namespace brimlet
