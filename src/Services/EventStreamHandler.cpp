/*
 * Serves a session's server-sent event stream and ends sessions. handleGet checks the session
 * header, the session and that no stream is open, then takes a counted slot. It returns a streamed
 * body whose writer forwards each of the session's notifications as a "data:" event. An
 * OpenStreamMark and the slot are captured by that writer, so the session's open-stream flag and
 * the stream count are released when the stream ends or the unsent answer is dropped. handleDelete
 * removes the session, reports the new count and cleans the session up.
 */
#include "Services/EventStreamHandler.h"

#include <system_error>

#include <asio/this_coro.hpp>

#include "Platform/Foundation/UTF8.h"
#include "Platform/HTTP/HTTPError.h"
#include "Platform/HTTP/HTTPErrorResponse.h"

namespace brimlet {

namespace {

// Over the maximum of open streams: the connection is closed with the answer,
// which gives its descriptor back at once.
HTTPResponse tooManyStreams() {
    HTTPResponse response = makeHTTPErrorResponse(503, "Too many event streams open");
    response.headers.set("Connection", "close");
    return response;
}

}  // namespace

EventStreamHandler::EventStreamHandler(const ComponentLogger& logger, SessionTable& sessions,
                                       const TransportHooks& hooks, std::size_t maximumStreams)
    : logger_(logger), sessions_(sessions), hooks_(hooks), slots_(CountedSlots::make(maximumStreams)) {}

asio::awaitable<HTTPResponse> EventStreamHandler::handleGet(HTTPRequest& request) {
    logger_.info("📡 GET request for SSE stream received");
    auto sessionId = request.headers.first("Mcp-Session-Id");
    if (!sessionId) {
        logger_.error("❌ GET request missing Session ID");
        throw HTTPError(400, "Mcp-Session-Id header required for SSE");
    }
    auto session = sessions_.find(*sessionId);
    if (!session) {
        logger_.error("❌ Session " + *sessionId + " not found for SSE");
        throw HTTPError(404, "Session not found");
    }
    // A true answer is taken as a stream already open for this session; otherwise closing it falls
    // to the mark made next, through closeEventStream().
    if (session->openEventStream()) {
        logger_.warning("⚠️ Event stream already open for session: " + *sessionId);
        throw HTTPError(409, "Event stream already open for this session");
    }
    // The mark is made before taking a slot so that a refused GET still clears it: on the 503 path
    // `mark` is the last holder, and its destructor calls closeEventStream() as the coroutine
    // returns.
    auto mark = std::make_shared<OpenStreamMark>(session);
    auto slot = slots_->take();
    if (!slot) {
        logger_.warning("⚠️ Refusing SSE for session " + *sessionId + ": " + std::to_string(slots_->count()) +
                        " event streams are open");
        co_return tooManyStreams();
    }
    logger_.info("📡 Establishing SSE connection for session: " + *sessionId);
    HTTPResponse response;
    response.status = 200;
    response.headers = HTTPFields{{"Content-Type", "text/event-stream"},
                                  {"Cache-Control", "no-cache"},
                                  {"Connection", "keep-alive"},
                                  {"Mcp-Session-Id", *sessionId}};
    // The mark and the slot move into the writer's closure, which from then on is what keeps both
    // held.
    response.body = makeEventWriter(session, std::move(mark), std::move(slot));
    co_return response;
}

void EventStreamHandler::OpenStreamMark::clear() {
    // exchange() lets only the first of clear() and the destructor reach closeEventStream(), even
    // when they run on different threads.
    if (!cleared_.exchange(true)) session_->closeEventStream();
}

// The stream holds its session's mark and its slot for as long as the writer
// exists: until it has ended, or, when the connection failed before the body
// ran (its head unwritten, its client gone), until the answer is dropped.
HTTPStreamedBody EventStreamHandler::makeEventWriter(std::shared_ptr<SessionContext> session,
                                                     std::shared_ptr<OpenStreamMark> mark,
                                                     std::shared_ptr<CountedSlots::Slot> slot) {
    // Copied so the closure carries its own logger instead of a reference into this handler.
    ComponentLogger logger = logger_;
    return [session, logger, mark, slot](HTTPResponseBodyWriter& writer) -> asio::awaitable<void> {
        // When the client goes away the read below is cancelled; what follows
        // must still run, so cancellation does not end the coroutine by itself.
        co_await asio::this_coro::throw_if_cancelled(false);
        co_await writeEvents(session, logger, writer);
        // Cleared as soon as the events end, so the session may open a new stream even while the
        // closure and its slot are still held.
        mark->clear();
    };
}

asio::awaitable<void> EventStreamHandler::writeEvents(std::shared_ptr<SessionContext> session, ComponentLogger logger,
                                                      HTTPResponseBodyWriter& writer) {
    for (;;) {
        std::optional<Message> message;
        try {
            // An empty result means the session has no more notifications, and a system_error
            // means the client left; both end the stream without an error.
            message = co_await session->nextNotification();
        } catch (const std::system_error&) {
            co_return;  // the client left
        }
        if (!message) co_return;
        // A message that is not valid UTF-8 is still sent, as an empty event: "data: \n\n".
        std::string event = "data: " + (isValidUTF8(*message) ? *message : std::string()) + "\n\n";
        try {
            co_await writer.write(event);
        } catch (const std::exception& error) {
            logger.error(std::string("❌ Failed to write to SSE stream: ") + error.what());
            co_return;
        }
    }
}

asio::awaitable<HTTPResponse> EventStreamHandler::handleDelete(HTTPRequest& request) {
    logger_.info("🗑️ DELETE request received");
    auto sessionId = request.headers.first("Mcp-Session-Id");
    if (!sessionId) {
        logger_.error("❌ DELETE request missing Session ID");
        throw HTTPError(400, "Mcp-Session-Id header required");
    }
    logger_.info("🗑️ Terminating session: " + *sessionId);
    // The session leaves the table before cleanup(), so no later request finds it while it is torn
    // down; the observer is told the new size first.
    auto session = sessions_.remove(*sessionId);
    if (!session) {
        logger_.warning("⚠️ Attempted to delete non-existent session: " + *sessionId);
        throw HTTPError(404, "Session not found");
    }
    hooks_.sessionCountChanged(sessions_.size());
    session->cleanup();
    logger_.info("✅ Session " + *sessionId + " terminated and cleaned up.");
    co_return HTTPResponse{200, {}, std::monostate{}};
}

}  // namespace brimlet
