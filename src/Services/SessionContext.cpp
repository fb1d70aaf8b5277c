/*
 * Implements a session's bookkeeping, each step under the session's mutex. It keeps flags for
 * initialisation and for an open event stream, the set of pending request keys, a count of uses in
 * flight and the last-use time. Together these decide isBusy and isIdleSince, which the session
 * table uses for eviction. Notifications go through a queue made on the given executor, and
 * cleanup finishes that queue.
 */
#include "Services/SessionContext.h"

namespace brimlet {

std::shared_ptr<SessionContext> SessionContext::make(asio::any_io_executor executor) {
    return std::shared_ptr<SessionContext>(new SessionContext(std::move(executor)));
}

SessionContext::SessionContext(asio::any_io_executor executor) : notifications_(AsyncQueue<Message>::make(executor)) {}

bool SessionContext::markInitialized() {
    std::lock_guard lock(mutex_);
    // std::exchange returns the old flag, so only the first call answers false.
    return std::exchange(isInitialized_, true);
}

bool SessionContext::openEventStream() {
    std::lock_guard lock(mutex_);
    return std::exchange(isEventStreamOpen_, true);
}

void SessionContext::closeEventStream() {
    std::lock_guard lock(mutex_);
    isEventStreamOpen_ = false;
    lastUse_ = Clock::now();
}

bool SessionContext::beginRequest(const RequestId& id) {
    std::lock_guard lock(mutex_);
    // Ids are stored by key, so 1 and "1" are different requests; insert's second is false for a
    // duplicate.
    return pendingIds_.insert(id.key()).second;
}

void SessionContext::endRequest(const RequestId& id) {
    std::lock_guard lock(mutex_);
    // Stamping lastUse_ when a request, a use or the event stream ends makes the idle clock start
    // when the session stopped being busy.
    pendingIds_.erase(id.key());
    lastUse_ = Clock::now();
}

std::size_t SessionContext::pendingRequestCount() const {
    std::lock_guard lock(mutex_);
    return pendingIds_.size();
}

void SessionContext::cleanup() { notifications_->finish(); }

void SessionContext::notify(Message message) { notifications_->push(std::move(message)); }

asio::awaitable<std::optional<Message>> SessionContext::nextNotification() { return notifications_->next(); }

void SessionContext::touch(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    lastUse_ = now;
}

void SessionContext::beginUse() {
    std::lock_guard lock(mutex_);
    ++uses_;
}

void SessionContext::endUse() {
    std::lock_guard lock(mutex_);
    // Each beginUse needs one endUse; an extra endUse would wrap this unsigned count and leave the
    // session busy.
    --uses_;
    lastUse_ = Clock::now();
}

bool SessionContext::isBusy() const {
    std::lock_guard lock(mutex_);
    return isBusyLocked();
}

bool SessionContext::isIdleSince(Clock::time_point cutoff) const {
    std::lock_guard lock(mutex_);
    return !isBusyLocked() && lastUse_ < cutoff;
}

}  // namespace brimlet
