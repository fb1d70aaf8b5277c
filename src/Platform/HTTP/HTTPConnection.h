#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <asio/awaitable.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "Platform/Foundation/FreedMemory.h"
#include "Platform/HTTP/AsyncEvent.h"
#include "Platform/HTTP/HTTPByteBudget.h"
#include "Platform/HTTP/HTTPBytesTaken.h"
#include "Platform/HTTP/HTTPRequestParser.h"
#include "Platform/HTTP/HTTPRouter.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

// One accepted connection: reads requests (keep-alive, pipelined requests one
// after another), passes each to the responder and writes its answer. All of
// it runs on the socket's executor (one network thread, or a strand); so must
// every call from outside.
class HTTPConnection : public std::enable_shared_from_this<HTTPConnection> {
public:
    // What every connection of an application shares; never changed once made.
    struct Context {
        HTTPHandler responder;
        std::string serverName;
        ComponentLogger logger;
        HTTPRequestParser::Limits limits;
        // A connection that has not delivered a complete request head this
        // long after it opened (or after the first byte of a later request)
        // is closed; so is one that waits this long for its next request.
        std::chrono::milliseconds headTimeout{10000};
        // A request whose body is not complete this long after its head was
        // read is closed; bytes that keep coming do not move the deadline.
        std::chrono::milliseconds bodyTimeout{30000};
        std::chrono::milliseconds idleTimeout{60000};
        // A write of an answer that makes no progress this long (its client
        // takes nothing of it) closes the connection; event streams included.
        // Every byte the client takes (its system acknowledges) is progress.
        std::chrono::milliseconds writeTimeout{30000};
        // The bytes of requests that all connections hold at once; a request
        // whose bytes do not fit is answered 503 and its connection closed.
        std::shared_ptr<HTTPByteBudget> inputBudget;
        // The bytes of answers made and not yet taken by their clients, over
        // all connections. Past its capacity no request is run until there is
        // room again, and a connection whose last answer is not taken yet
        // reads no further request meanwhile.
        std::shared_ptr<HTTPByteBudget> answerBudget;
        // Told when a large answer's memory is freed, to hand it back to the
        // system once such answers stop for a while; may be null.
        std::shared_ptr<FreedMemory> freedMemory;
        // Asked once a head is read while its body is still to come; a head it
        // refuses is answered 403 and the connection closed, the body unread.
        std::function<bool(const HTTPRequest&)> admitsHead;
    };

    HTTPConnection(asio::ip::tcp::socket socket, std::shared_ptr<const Context> context);

    asio::any_io_executor executor() { return socket_.get_executor(); }

    // Serves requests until the peer leaves, an answer says "close", the
    // connection is closed, or it is asked to shut down.
    asio::awaitable<void> serve();

    // Closes at once when waiting for a request; otherwise finishes the
    // request in progress (a streamed body goes on) and then closes.
    void beginShutdown();
    // Closes now; a streamed body in progress stops being waited for.
    void close();

    // Writes one chunk of a streamed body; throws when the connection failed
    // or is closed. An empty piece writes nothing (an empty chunk ends a body).
    asio::awaitable<void> writeChunk(std::string_view piece);

private:
    bool isIdle() const;
    void setDeadline(std::chrono::steady_clock::time_point deadline);
    void setDeadlineAfter(std::chrono::milliseconds timeout);
    void watchDeadline();
    void startWriteDeadline();
    std::chrono::milliseconds progressInterval() const;
    bool watchesProgress() const;
    void checkAnswerProgress();
    std::size_t unsentInKernel();
    asio::awaitable<void> awaitAnswerTaken();
    asio::awaitable<std::int64_t> awaitRoomForAnswer();
    void countAnswerMade(const HTTPResponse& response, std::int64_t turn);
    asio::awaitable<std::optional<HTTPRequest>> readRequest();
    HTTPRequestParser::Progress feedParser();
    bool holdsInput(const HTTPRequestParser::Progress& progress);
    void updateDeadline(const HTTPRequestParser::Progress& progress);
    bool headIsRefused();
    asio::awaitable<bool> receiveMore();
    void deferDeadlineToReader();
    asio::awaitable<void> answerContinue();
    asio::awaitable<void> answerMalformed();
    asio::awaitable<void> answerAndClose(HTTPResponse response);
    asio::awaitable<void> closeAfterDiscarding();
    asio::awaitable<bool> answer(HTTPRequest& request);
    asio::awaitable<HTTPResponse> respond(HTTPRequest& request);
    asio::awaitable<HTTPResponse> respondWatchingPeer(HTTPRequest& request);
    asio::awaitable<bool> send(HTTPResponse& response, const HTTPRequest& request, bool keepAlive);
    asio::awaitable<bool> streamBody(HTTPStreamedBody body);
    std::shared_ptr<AsyncEvent> watchForPeerClose(bool dropsInput);
    bool peerHungUp();
    asio::awaitable<bool> writeAll(std::string_view first, std::string_view second = {});
    asio::awaitable<std::error_code> writeTimed(const std::array<asio::const_buffer, 3>& buffers);

    asio::ip::tcp::socket socket_;
    std::shared_ptr<const Context> context_;
    HTTPRequestParser parser_;
    std::string remoteAddress_;
    std::string unparsed_;       // bytes read but not yet taken by the parser (at most a read buffer's worth)
    std::string_view fresh_;     // bytes just read, still in readBuffer_
    std::array<char, 16 * 1024> readBuffer_{};
    // The bytes of the request being read, taken from the shared budget.
    HTTPByteBudget::Hold requestInput_;
    std::shared_ptr<AsyncEvent> streamEnd_;
    // Cancels the responder in progress when the connection closes.
    std::shared_ptr<asio::cancellation_signal> responseStop_;
    asio::steady_timer deadlineTimer_;
    std::chrono::steady_clock::time_point deadline_;
    // Moved on by each piece of an answer the peer takes; none between writes
    // (but while waiting for the last answer to be taken).
    std::chrono::steady_clock::time_point writeDeadline_;
    // When the kernel's queue of unsent bytes is looked at next, while a write
    // is in progress or an answer is not taken yet.
    std::chrono::steady_clock::time_point nextProgressCheck_;
    // Bytes of answers made and not yet taken: one made whose write has not
    // begun, those of the write in progress that the kernel has not accepted
    // yet, and those it holds unsent (as last seen).
    HTTPByteBudget::Hold answerHeld_;
    std::size_t answerMade_ = 0;  // an answer made, its write not begun yet
    std::size_t writePending_ = 0;
    // What the client took of all the answers written to it.
    HTTPBytesTaken bytesTaken_;
    bool waitingForRequest_ = false;
    // From the first read of a request (a new connection begins with one) until
    // it is complete or refused.
    bool readingRequest_ = true;
    // The request's deadline passed while it was being read: what the client
    // had sent by then (`lateBytesLeft_` more bytes, which the connection's
    // thread had not read yet) is still read, and the request judged on it.
    bool deadlinePassed_ = false;
    std::size_t lateBytesLeft_ = 0;
    bool awaitingNextRequest_ = false;
    bool headChecked_ = false;
    bool bodyTimed_ = false;  // the request's body deadline is set
    bool draining_ = false;
    bool closed_ = false;
    bool watchingPeer_ = false;  // while an answer is made, its peer is watched
    bool inputDropped_ = false;
    bool waitedForRoom_ = false;  // a request waited for room among the answers  // what the client sent behind an event stream was dropped
};

}  // namespace brimlet
