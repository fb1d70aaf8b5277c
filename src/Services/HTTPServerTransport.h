#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/strand.hpp>
#include <nlohmann/json.hpp>

#include "Platform/HTTP/HTTPApplication.h"
#include "Platform/HTTP/HTTPRequest.h"
#include "Platform/HTTP/HTTPResponse.h"
#include "Platform/HTTP/ServiceGroup.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/MCP/MCPTransport.h"
#include "Services/RequestId.h"
#include "Services/SessionContext.h"

namespace brimlet {

// The protocol server's transport over the local HTTP endpoint: it owns the
// HTTP application and its service group, one SessionContext per session, the
// record of which session waits for each pending request, and the stream of
// incoming messages. An actor: its state is touched only on its strand.
class HTTPServerTransport : public MCPTransport, public std::enable_shared_from_this<HTTPServerTransport> {
public:
    struct ParsedRequest {
        std::optional<std::string> method;
        std::optional<RequestId> id;
        bool isNotification = false;
    };
    struct ParsedResponse {
        bool isResponse = false;
        std::optional<RequestId> id;
    };

    static std::shared_ptr<HTTPServerTransport> make(asio::any_io_executor executor, std::int64_t port, std::string path);

    const ComponentLogger& logger() const override { return logger_; }
    asio::awaitable<void> connect() override;
    asio::awaitable<void> disconnect() override;
    asio::awaitable<void> send(Message message) override;
    MessageStream receive() override;

    std::int64_t port() const { return port_; }
    const std::string& path() const { return path_; }

    // Handlers of the three routes; each runs on the transport's strand.
    asio::awaitable<HTTPResponse> handlePostRequest(HTTPRequest& request);
    asio::awaitable<HTTPResponse> handleGetRequest(HTTPRequest& request);
    asio::awaitable<HTTPResponse> handleDeleteRequest(HTTPRequest& request);

    static ParsedRequest parseRequest(const std::string& body);
    static ParsedRequest parseRequestObject(const std::optional<nlohmann::json>& object);
    static ParsedResponse parseResponse(const std::string& message);
    static ParsedResponse parseResponseObject(const std::optional<nlohmann::json>& object);
    static std::string makeInitializeResponse(const std::optional<RequestId>& id);
    static std::string makeSessionId();

    // Read on the transport's strand, for tests and diagnostics.
    asio::awaitable<bool> isActive();
    asio::awaitable<std::size_t> sessionCount();
    asio::awaitable<std::size_t> pendingRequestCount();

private:
    struct PendingRequest {
        std::string sessionId;
        RequestId clientId;
    };

    HTTPServerTransport(asio::any_io_executor executor, std::int64_t port, std::string path);

    std::shared_ptr<HTTPApplication> makeApplication(std::function<void()> onServerRunning);
    asio::awaitable<void> connectOnActor();
    asio::awaitable<void> disconnectOnActor();
    asio::awaitable<void> sendOnActor(Message message);
    asio::awaitable<void> handleNotification(Message message);
    asio::awaitable<bool> routeEncodedResult(Message& message);
    asio::awaitable<void> handleServerError(std::exception_ptr error);

    std::pair<std::string, std::shared_ptr<SessionContext>> chooseSession(const HTTPRequest& request);
    asio::awaitable<HTTPResponse> answerInitialize(const std::string& sessionId,
                                                   std::shared_ptr<SessionContext> session,
                                                   const ParsedRequest& parsed, HTTPFields headers);
    asio::awaitable<HTTPResponse> passRequest(const std::string& sessionId, std::shared_ptr<SessionContext> session,
                                              const ParsedRequest& parsed, nlohmann::json message,
                                              HTTPFields headers);
    HTTPStreamedBody makeEventWriter(std::shared_ptr<SessionContext> session);
    static asio::awaitable<void> writeEvents(std::shared_ptr<SessionContext> session, ComponentLogger logger,
                                             HTTPResponseBodyWriter& writer);

    asio::any_io_executor executor_;
    asio::strand<asio::any_io_executor> strand_;
    ComponentLogger logger_{"HTTPServerTransport"};
    std::shared_ptr<HTTPApplication> httpServer_;
    std::shared_ptr<ServiceGroup> serverGroup_;
    const std::int64_t port_;
    const std::string path_;
    std::map<std::string, std::shared_ptr<SessionContext>> sessions_;
    // Pending requests under the id the protocol server sees; every request
    // gets an id of its own so two sessions may use the same ids at once.
    std::map<std::int64_t, PendingRequest> requestToSessionMap_;
    std::int64_t nextInternalId_ = 1;
    MessageStream incomingRequests_;
    bool isActive_ = false;
    bool isShuttingDown_ = false;
};

}  // namespace brimlet
