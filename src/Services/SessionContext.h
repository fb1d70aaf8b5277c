#pragma once

#include <map>
#include <memory>
#include <string>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/strand.hpp>

#include "Platform/Concurrency/AsyncQueue.h"
#include "Platform/Concurrency/OneShot.h"
#include "Platform/MCP/MCPTransport.h"
#include "Services/RequestId.h"

namespace brimlet {

// One client session: whether it has been initialised, the POSTs of the
// session that wait for their responses, and the session's notification
// stream for its event stream. An actor: every member is touched only on
// `strand()`; callers hop there (runOn) first.
class SessionContext : public std::enable_shared_from_this<SessionContext> {
public:
    using PendingResponse = std::shared_ptr<OneShot<Message>>;

    static std::shared_ptr<SessionContext> make(asio::any_io_executor executor);

    asio::strand<asio::any_io_executor> strand() const { return strand_; }

    bool isInitialized = false;
    // True while a GET reads the notification stream (the stream has one reader).
    bool isEventStreamOpen = false;

    // Records a waiter for `id` before the request is handed on, so a response
    // that comes back at once is kept for it. nullptr when `id` is already
    // pending in this session.
    PendingResponse registerWaiter(const RequestId& id);
    // Hands a response to the waiter of `id`; dropped silently when none waits.
    void resumeResponse(const RequestId& id, Message message);
    // Fails every waiter with TransportError::connectionClosed and ends the
    // notification stream (after what is buffered has been read).
    void cleanup();

    // The session's notification stream: producers put broadcasts in, the GET's
    // writer reads them.
    const MessageStream& notificationStream() const { return notifications_; }

private:
    explicit SessionContext(asio::any_io_executor executor);

    asio::strand<asio::any_io_executor> strand_;
    std::map<std::string, PendingResponse> responseContinuations_;
    MessageStream notifications_;
};

}  // namespace brimlet
