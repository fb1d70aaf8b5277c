#include "Services/SessionContext.h"

#include "Services/TransportError.h"

namespace brimlet {

std::shared_ptr<SessionContext> SessionContext::make(asio::any_io_executor executor) {
    return std::shared_ptr<SessionContext>(new SessionContext(std::move(executor)));
}

SessionContext::SessionContext(asio::any_io_executor executor)
    : strand_(asio::make_strand(executor)), notifications_(AsyncQueue<Message>::make(executor)) {}

SessionContext::PendingResponse SessionContext::registerWaiter(const RequestId& id) {
    if (responseContinuations_.count(id.key())) return nullptr;
    auto waiter = OneShot<Message>::make(strand_);
    responseContinuations_.emplace(id.key(), waiter);
    return waiter;
}

void SessionContext::resumeResponse(const RequestId& id, Message message) {
    auto it = responseContinuations_.find(id.key());
    if (it == responseContinuations_.end()) return;
    auto waiter = it->second;
    responseContinuations_.erase(it);
    waiter->resolve(std::move(message));
}

void SessionContext::cleanup() {
    auto waiters = std::exchange(responseContinuations_, {});
    for (auto& [key, waiter] : waiters)
        waiter->reject(std::make_exception_ptr(TransportError::connectionClosed()));
    notifications_->finish();
}

}  // namespace brimlet
