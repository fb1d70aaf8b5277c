#pragma once

#include <memory>

#include <asio/awaitable.hpp>

#include "Platform/HTTP/HTTPRequest.h"
#include "Platform/HTTP/HTTPResponse.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Services/SessionContext.h"
#include "Services/SessionTable.h"
#include "Services/TransportHooks.h"

namespace brimlet {

// The transport's GET and DELETE routes. GET opens a session's server-sent
// event stream: its body writer, run by the connection, writes each broadcast
// of the session as one event until the session ends or the client leaves.
// DELETE ends a session: it is forgotten, what waits in it is not delivered
// and its event stream ends. Both run where their request arrived. Used by
// the transport that owns it, which outlives every request it serves.
class EventStreamHandler {
public:
    EventStreamHandler(const ComponentLogger& logger, SessionTable& sessions, const TransportHooks& hooks);

    asio::awaitable<HTTPResponse> handleGet(HTTPRequest& request);
    asio::awaitable<HTTPResponse> handleDelete(HTTPRequest& request);

private:
    HTTPStreamedBody makeEventWriter(std::shared_ptr<SessionContext> session);
    static asio::awaitable<void> writeEvents(std::shared_ptr<SessionContext> session, ComponentLogger logger,
                                             HTTPResponseBodyWriter& writer);

    const ComponentLogger& logger_;
    SessionTable& sessions_;
    const TransportHooks& hooks_;
};

}  // namespace brimlet
