#pragma once

#include <atomic>
#include <memory>

#include <asio/awaitable.hpp>

#include "Platform/HTTP/HTTPRequest.h"
#include "Platform/HTTP/HTTPResponse.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Concurrency/CountedSlots.h"
#include "Services/SessionContext.h"
#include "Services/SessionTable.h"
#include "Services/TransportHooks.h"

namespace brimlet {

// The transport's GET and DELETE routes. GET opens a session's server-sent
// event stream: its body writer, run by the connection, writes each broadcast
// of the session as one event until the session ends or the client leaves.
// DELETE ends a session: it is forgotten and its event stream ends; its
// requests still running are answered on their own connections. Both run
// where their request arrived. Used by the transport that owns it, which
// outlives every request it serves. At most `maximumStreams` event streams
// are open at once; a GET over that number is answered 503 and its connection
// closed, so that streams can never take the descriptors that new clients
// need.
class EventStreamHandler {
public:
    EventStreamHandler(const ComponentLogger& logger, SessionTable& sessions, const TransportHooks& hooks,
                       std::size_t maximumStreams);

    asio::awaitable<HTTPResponse> handleGet(HTTPRequest& request);
    asio::awaitable<HTTPResponse> handleDelete(HTTPRequest& request);

    std::size_t openStreamCount() const { return slots_->takenCount(); }

private:
    // A session's mark of an open event stream, cleared once: when the stream
    // ends, or when the last holder lets go of it (an answer dropped before
    // its body ran, its head unwritten), whichever comes first.
    class OpenStreamMark {
    public:
        explicit OpenStreamMark(std::shared_ptr<SessionContext> session) : session_(std::move(session)) {}
        OpenStreamMark(const OpenStreamMark&) = delete;
        OpenStreamMark& operator=(const OpenStreamMark&) = delete;
        ~OpenStreamMark() { clear(); }
        void clear();

    private:
        std::shared_ptr<SessionContext> session_;
        std::atomic<bool> cleared_{false};
    };

    HTTPStreamedBody makeEventWriter(std::shared_ptr<SessionContext> session, std::shared_ptr<OpenStreamMark> mark,
                                     std::shared_ptr<CountedSlots::Slot> slot);
    static asio::awaitable<void> writeEvents(std::shared_ptr<SessionContext> session, ComponentLogger logger,
                                             HTTPResponseBodyWriter& writer);

    const ComponentLogger& logger_;
    SessionTable& sessions_;
    const TransportHooks& hooks_;
    std::shared_ptr<CountedSlots> slots_;
};

}  // namespace brimlet
