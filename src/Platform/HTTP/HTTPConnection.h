#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

#include "Platform/HTTP/AsyncEvent.h"
#include "Platform/HTTP/HTTPRequestParser.h"
#include "Platform/HTTP/HTTPRouter.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

// One accepted connection: reads requests (keep-alive, pipelined requests one
// after another), passes each to the responder and writes its answer. All of
// it runs on the socket's executor, a strand.
class HTTPConnection : public std::enable_shared_from_this<HTTPConnection> {
public:
    // What every connection of an application shares; never changed once made.
    struct Context {
        HTTPHandler responder;
        std::string serverName;
        ComponentLogger logger;
    };

    HTTPConnection(asio::ip::tcp::socket socket, std::shared_ptr<const Context> context);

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
    asio::awaitable<std::optional<HTTPRequest>> readRequest();
    asio::awaitable<bool> receiveMore();
    asio::awaitable<void> answerContinue();
    asio::awaitable<void> answerMalformed();
    asio::awaitable<HTTPResponse> respond(HTTPRequest& request);
    asio::awaitable<bool> send(HTTPResponse& response, const HTTPRequest& request, bool keepAlive);
    asio::awaitable<bool> streamBody(HTTPStreamedBody body);
    std::shared_ptr<AsyncEvent> watchForPeerClose();
    asio::awaitable<bool> writeAll(std::string_view first, std::string_view second = {});

    asio::ip::tcp::socket socket_;
    std::shared_ptr<const Context> context_;
    HTTPRequestParser parser_;
    std::string remoteAddress_;
    std::string unparsed_;
    std::array<char, 16 * 1024> readBuffer_{};
    std::shared_ptr<AsyncEvent> streamEnd_;
    bool waitingForRequest_ = false;
    bool draining_ = false;
    bool closed_ = false;
};

}  // namespace brimlet
