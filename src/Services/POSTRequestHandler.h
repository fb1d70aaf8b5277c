#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <nlohmann/json_fwd.hpp>

#include "Platform/HTTP/HTTPRequest.h"
#include "Platform/HTTP/HTTPResponse.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Services/JSONRPCEnvelope.h"
#include "Platform/JSON/JSONParseBudget.h"
#include "Services/SessionContext.h"
#include "Services/SessionTable.h"
#include "Services/TransportHooks.h"

namespace brimlet {

// The transport's POST route: classifies the body, picks or opens the client's
// session, answers "initialize", client responses and invalid messages itself,
// and hands every other message to the protocol server where the request
// arrived, answering a request with the server's answer. Nothing here leaves
// the request's network thread: the session table and the session are reached
// under their own short locks. Used by the transport that owns it, which
// outlives every request it serves.
class POSTRequestHandler {
public:
    POSTRequestHandler(asio::any_io_executor sessionExecutor, const ComponentLogger& logger, SessionTable& sessions,
                       const TransportHooks& hooks, JSONParseBudget::Limits parseLimits = {});

    asio::awaitable<HTTPResponse> handle(HTTPRequest& request);

    // A new session id: a random UUID in its standard text form.
    static std::string makeSessionId();

    // From now on every POST is refused with 503 (the transport is stopping).
    void refuseFromNowOn() { isShuttingDown_ = true; }

private:
    using Session = std::pair<std::string, std::shared_ptr<SessionContext>>;

    asio::awaitable<HTTPResponse> handleDecoded(HTTPRequest& request, std::optional<nlohmann::json> decoded);
    // The session stays in use (SessionContext::beginUse) until the caller ends it.
    Session chooseSession(const HTTPRequest& request);
    HTTPResponse answerInitialize(const std::string& sessionId, SessionContext& session,
                                  const JSONRPCEnvelope::Request& parsed, HTTPFields headers);
    HTTPResponse answerInvalid(const JSONRPCEnvelope::Request& parsed, HTTPFields headers);
    void passNotification(asio::any_io_executor executor, const JSONRPCEnvelope::Request& parsed,
                          nlohmann::json message);
    asio::awaitable<HTTPResponse> passRequest(const std::string& sessionId, std::shared_ptr<SessionContext> session,
                                              const JSONRPCEnvelope::Request& parsed, nlohmann::json message,
                                              HTTPFields headers);

    const asio::any_io_executor sessionExecutor_;
    const ComponentLogger& logger_;
    SessionTable& sessions_;
    const TransportHooks& hooks_;
    JSONParseBudget parseBudget_;
    std::atomic<bool> isShuttingDown_ = false;
};

}  // namespace brimlet
