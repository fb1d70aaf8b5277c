#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <nlohmann/json_fwd.hpp>

#include "Platform/HTTP/HTTPRequest.h"
#include "Platform/HTTP/HTTPResponse.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/MCP/MCPTransport.h"
#include "Services/EventStreamHandler.h"
#include "Services/JSONRPCEnvelope.h"
#include "Services/POSTRequestHandler.h"
#include "Services/RequestId.h"
#include "Services/SessionTable.h"
#include "Services/TransportHooks.h"

namespace brimlet {

class AsyncEvent;
class HTTPApplication;
class NetworkShards;
class ServiceGroup;

// The protocol server's transport over the local HTTP endpoint: it owns the
// HTTP application and its service group and the table of sessions. Each
// request is handled on the network thread that carries its connection: the
// session lookup, the protocol server's handler and the answer run there
// without a hop, and the answer is the handler's return value. Connect and
// disconnect run on the transport's strand. The routes' work is done by the
// handlers it owns: POSTRequestHandler, and EventStreamHandler for GET and
// DELETE; JSONRPCEnvelope reads and writes the messages it handles itself.
class HTTPServerTransport : public MCPTransport, public std::enable_shared_from_this<HTTPServerTransport> {
public:
    struct Configuration {
        // A session with no event stream and no request being answered is
        // ended once it has not been used for this long.
        std::chrono::steady_clock::duration sessionIdleTime = std::chrono::minutes(10);
        // Storing a session beyond this many first ends the least recently
        // used one that is not busy.
        std::size_t maximumSessions = SessionTable::defaultCapacity;
        // Event streams open at once; one more is answered 503.
        std::size_t maximumEventStreams = defaultMaximumEventStreams();
        // What parsing request bodies may take at once.
        JSONParseBudget::Limits parseLimits{};
        // Requests in progress at a disconnect may finish within this before
        // their connections are closed.
        std::chrono::milliseconds shutdownGracePeriod{2000};
        // The network threads that serve the connections (see
        // HTTPApplication::Configuration::shards).
        std::shared_ptr<NetworkShards> shards{};
    };
    using ParsedRequest = JSONRPCEnvelope::Request;
    using ParsedResponse = JSONRPCEnvelope::Response;

    // Each open event stream holds a descriptor for as long as its client
    // wants: 256 streams, far more than the clients one person runs (each
    // opens one), and at most a quarter of the open-file limit, which leaves
    // the rest to requests, the listener, databases, files and the tools'
    // child processes.
    static std::size_t defaultMaximumEventStreams();

    static std::shared_ptr<HTTPServerTransport> make(asio::any_io_executor executor, std::int64_t port, std::string path);
    static std::shared_ptr<HTTPServerTransport> make(asio::any_io_executor executor, std::int64_t port, std::string path,
                                                     Configuration configuration);

    const ComponentLogger& logger() const override { return logger_; }
    // Releasing a transport that is still connected asks its server to shut
    // down; the server's task and the protocol loop hold it only weakly, so
    // releasing it is enough.
    ~HTTPServerTransport() override;

    asio::awaitable<void> connect() override;
    // Returns once the listener is closed and every connection has ended
    // (requests in progress get `shutdownGracePeriod`), so that a new
    // transport may bind the port at once.
    asio::awaitable<void> disconnect() override;
    asio::awaitable<void> send(Message message) override;
    MessageStream receive() override;
    void setMessageHandler(MessageHandler handler) override;
    // Called with the number of sessions whenever a session opens or ends, on
    // the thread where that happened.
    void setSessionCountObserver(std::function<void(std::size_t)> observer);

    std::int64_t port() const { return port_; }
    const std::string& path() const { return path_; }

    // Handlers of the three routes; each runs where its request arrived.
    asio::awaitable<HTTPResponse> handlePostRequest(HTTPRequest& request);
    asio::awaitable<HTTPResponse> handleGetRequest(HTTPRequest& request);
    asio::awaitable<HTTPResponse> handleDeleteRequest(HTTPRequest& request);

    static ParsedRequest parseRequest(const std::string& body);
    static ParsedRequest parseRequestObject(const std::optional<nlohmann::json>& object);
    static ParsedResponse parseResponse(const std::string& message);
    static ParsedResponse parseResponseObject(const std::optional<nlohmann::json>& object);
    static std::string makeInitializeResponse(const std::optional<RequestId>& id);
    static std::string makeSessionId();

    // Ends the sessions idle for longer than the configured time at `now`, as
    // DELETE would; answers how many. Run periodically while connected.
    std::size_t endIdleSessions(SessionContext::Clock::time_point now = SessionContext::Clock::now());

    // Safe from any thread.
    bool isActive() const { return isActive_.load(); }
    std::size_t sessionCount() const { return sessions_.size(); }
    std::size_t pendingRequestCount() const;
    std::size_t eventStreamCount() const { return eventStreams_.openStreamCount(); }

private:
    HTTPServerTransport(asio::any_io_executor executor, std::int64_t port, std::string path, Configuration configuration);

    std::shared_ptr<HTTPApplication> makeApplication(std::function<void()> onServerRunning);
    asio::awaitable<void> connectOnActor();
    asio::awaitable<void> disconnectOnActor();
    asio::awaitable<void> waitForRequestsInProgress();
    void handleNotification(const Message& message);
    asio::awaitable<void> handleServerError(std::exception_ptr error);
    void startIdleSweep();

    asio::any_io_executor executor_;
    asio::strand<asio::any_io_executor> strand_;
    ComponentLogger logger_{"HTTPServerTransport"};
    const Configuration configuration_;
    // Touched on the strand only.
    std::shared_ptr<HTTPApplication> httpServer_;
    std::shared_ptr<ServiceGroup> serverGroup_;
    // Set once the server's task has ended, whether stopped or failed.
    std::shared_ptr<AsyncEvent> serverEnded_;
    std::shared_ptr<asio::steady_timer> idleSweep_;
    const std::int64_t port_;
    const std::string path_;
    SessionTable sessions_;
    TransportHooks hooks_;
    POSTRequestHandler posts_;
    EventStreamHandler eventStreams_;
    MessageStream incomingRequests_;
    std::atomic<bool> isActive_ = false;
};

}  // namespace brimlet
