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

class HTTPApplication;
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
        // Requests in progress at a disconnect may finish within this, and
        // are answered, before their sessions end.
        std::chrono::milliseconds shutdownGracePeriod{2000};
    };
    using ParsedRequest = JSONRPCEnvelope::Request;
    using ParsedResponse = JSONRPCEnvelope::Response;

    static std::shared_ptr<HTTPServerTransport> make(asio::any_io_executor executor, std::int64_t port, std::string path);
    static std::shared_ptr<HTTPServerTransport> make(asio::any_io_executor executor, std::int64_t port, std::string path,
                                                     Configuration configuration);

    const ComponentLogger& logger() const override { return logger_; }
    asio::awaitable<void> connect() override;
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

    // Ends the sessions idle for longer than the configured time, as DELETE
    // would; answers how many. Run periodically while connected.
    std::size_t endIdleSessions();

    // Safe from any thread.
    bool isActive() const { return isActive_.load(); }
    std::size_t sessionCount() const { return sessions_.size(); }
    std::size_t pendingRequestCount() const;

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
