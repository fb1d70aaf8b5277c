#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include "Platform/HTTP/HTTPRequestParser.h"
#include "Platform/HTTP/NetworkShards.h"
#include "Platform/HTTP/HTTPRouter.h"
#include "Platform/HTTP/Service.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

// An HTTP/1.1 server: binds, accepts connections (keep-alive) and passes each
// request to the responder; adds "Date" and "Server" to every answer. Each
// connection is served on one of the application's network threads (shards),
// so the responder is called from several threads at once.
class HTTPApplication : public Service {
public:
    struct Configuration {
        std::string host = "localhost";  // every address the name resolves to is bound
        long port = 8086;                // outside 1...65535: run() fails
        std::string serverName;
        int backlog = 256;
        bool reuseAddress = true;
        // Called once every address is bound and listening.
        std::function<void()> onServerRunning;
        // How long requests in progress may go on after a graceful-shutdown
        // request before their connections are closed (streamed bodies such
        // as event streams never end by themselves).
        std::chrono::milliseconds shutdownGracePeriod{3000};
        // The network threads that serve the connections, owned by whoever
        // stops the process's threads. Unset: the application makes
        // `networkThreads` of its own and stops them when it is released
        // (which must then never happen on one of them).
        std::shared_ptr<NetworkShards> shards{};
        unsigned networkThreads = NetworkShards::defaultCount();
        // Requests over these are refused (413, 431) and their connection closed.
        HTTPRequestParser::Limits limits;
        // A connection without a complete request head this long after it
        // opened (or after the first byte of a later request) is closed, and
        // so is a keep-alive connection waiting this long for its next request.
        std::chrono::milliseconds headTimeout{10000};
        // A connection whose request body is not complete this long after its
        // head was read is closed, however the bytes trickle in: long enough
        // for a body at the size limit on a slow machine.
        std::chrono::milliseconds bodyTimeout{30000};
        std::chrono::milliseconds idleTimeout{60000};
        // A connection whose answer (or event stream) makes no progress this
        // long, its client reading none of it, is closed.
        std::chrono::milliseconds writeTimeout{30000};
        // The bytes that requests hold at once over all connections, from
        // their first byte until they are answered: heads and bodies still
        // arriving, and those being answered. A request whose bytes would
        // pass it is answered 503 and its connection closed. Each connection
        // also keeps up to 16 KiB that its client sent ahead of the request
        // being answered; the rest waits in the kernel.
        // 128 MiB: eight bodies of 15 MB at once fit, as a client sending
        // large batches in parallel may send them.
        std::size_t inputBudget = std::size_t{128} << 20;
        // The bytes of answers made and not yet taken by their clients, over
        // all connections: an answer's whole text from when it is made until
        // its write ends, and what the kernel holds of it unsent. Past it no
        // request is run, on any connection, until there is room again (the
        // write timeout closes clients that take nothing); requests that
        // waited then run one at a time. Calls already running when it is
        // passed still add their answers.
        std::size_t answerBudget = std::size_t{64} << 20;
        // Asked about a request's head before its body is read; false answers
        // 403 without reading the body. Unset: every head is admitted.
        std::function<bool(const HTTPRequest&)> admitsHead;
    };

    HTTPApplication(asio::any_io_executor executor, HTTPHandler responder, Configuration configuration,
                    ComponentLogger logger);
    ~HTTPApplication() override;

    // Binds (throwing the failure, e.g. a port in use) and serves until a
    // graceful shutdown; then stops accepting, lets requests in progress finish
    // for a bounded time, closes the rest and returns.
    asio::awaitable<void> run() override;
    // Thread-safe; returns at once.
    void requestGracefulShutdown() override;

    // The port actually bound, 0 before binding.
    unsigned short boundPort() const;
    // The bytes that requests hold now (see `inputBudget`); safe from any thread.
    std::size_t inputHeld() const;
    // The bytes of answers not yet taken (see `answerBudget`); safe from any thread.
    std::size_t answersHeld() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace brimlet
