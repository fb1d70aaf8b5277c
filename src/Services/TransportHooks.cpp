/*
 * Keeps the message handler and the session-count observer behind one mutex, so they can be set
 * and read from any thread.
 */
#include "Services/TransportHooks.h"

namespace brimlet {

void TransportHooks::setMessageHandler(MessageHandler handler) {
    // Wrapped before the lock is taken, so no allocation happens under it; a caller still holding
    // the previous pointer keeps that handler alive.
    auto shared = std::make_shared<const MessageHandler>(std::move(handler));
    std::lock_guard lock(mutex_);
    messageHandler_ = std::move(shared);
}

std::shared_ptr<const MessageHandler> TransportHooks::messageHandler() const {
    std::lock_guard lock(mutex_);
    return messageHandler_;
}

void TransportHooks::setSessionCountObserver(std::function<void(std::size_t)> observer) {
    std::lock_guard lock(mutex_);
    sessionCountObserver_ = std::move(observer);
}

void TransportHooks::sessionCountChanged(std::size_t count) const {
    std::function<void(std::size_t)> observer;
    {
        std::lock_guard lock(mutex_);
        observer = sessionCountObserver_;
    }
    // Called on a copy after the lock is released, so the observer can call
    // setSessionCountObserver without deadlocking on this mutex.
    if (observer) observer(count);
}

}  // namespace brimlet
