#include "Services/POSTRequestHandler.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/this_coro.hpp>
#include <nlohmann/json.hpp>

#include "Platform/Foundation/RandomUUID.h"
#include "Platform/HTTP/HTTPError.h"
#include "Platform/MCP/JSONRPCError.h"
#include "Services/TransportError.h"

namespace brimlet {
namespace {

std::string printedOrNil(const std::optional<RequestId>& id) { return id ? id->printed() : "nil"; }

// Ends the use of a session that chooseSession began, however the request ends.
class SessionUse {
public:
    explicit SessionUse(std::shared_ptr<SessionContext> session) : session_(std::move(session)) {}
    SessionUse(const SessionUse&) = delete;
    SessionUse& operator=(const SessionUse&) = delete;
    ~SessionUse() { session_->endUse(); }

private:
    std::shared_ptr<SessionContext> session_;
};

HTTPResponse jsonAnswer(int status, HTTPFields headers, std::string body) {
    HTTPResponse response;
    response.status = status;
    response.headers = std::move(headers);
    response.body = std::move(body);
    return response;
}

}  // namespace

POSTRequestHandler::POSTRequestHandler(asio::any_io_executor sessionExecutor, const ComponentLogger& logger,
                                       SessionTable& sessions, const TransportHooks& hooks,
                                       JSONParseBudget::Limits parseLimits)
    : sessionExecutor_(std::move(sessionExecutor)),
      logger_(logger),
      sessions_(sessions),
      hooks_(hooks),
      parseBudget_(parseLimits) {}

std::string POSTRequestHandler::makeSessionId() { return RandomUUID::make(); }

asio::awaitable<HTTPResponse> POSTRequestHandler::handle(HTTPRequest& request) {
    logger_.info("📨 POST request received");
    if (isShuttingDown_) throw HTTPError(503, "Service is shutting down");
    // Held until the answer is made, which is when the parsed body is gone; a
    // body with too many elements is refused unparsed, as invalid JSON is.
    const std::string_view body = request.body;
    std::optional<JSONParseBudget::Reservation> room = co_await parseBudget_.reserve(body);
    std::optional<nlohmann::json> decoded;
    if (room) decoded = JSONRPCEnvelope::decodeObject(request.body);
    JSONRPCEnvelope::Request parsed = JSONRPCEnvelope::parseRequestObject(decoded);
    bool isInitialization = parsed.method && *parsed.method == "initialize";
    logger_.info("📋 Request details: method=" + parsed.method.value_or("nil") + ", id=" + printedOrNil(parsed.id) +
                 ", isNotification=" + (parsed.isNotification ? "true" : "false") +
                 ", isInitialization=" + (isInitialization ? "true" : "false"));
    // Refused before a session is chosen: a refused request opens none.
    if (!decoded) throw HTTPError(400, "Invalid JSON-RPC request");
    auto [sessionId, session] = chooseSession(request);
    SessionUse use(session);
    HTTPFields headers{{"Content-Type", "application/json"}, {"Mcp-Session-Id", sessionId}};

    if (!parsed.isValid) co_return answerInvalid(parsed, std::move(headers));
    if (isInitialization) co_return answerInitialize(sessionId, *session, parsed, std::move(headers));
    if (parsed.isResponse) {
        // A client's answer to a request of ours: nothing will respond to it.
        logger_.info("📨 Accepting client response for request " + printedOrNil(parsed.id) + ", returning 202");
        co_return jsonAnswer(202, std::move(headers), {});
    }
    if (parsed.isNotification) {
        auto executor = co_await asio::this_coro::executor;
        passNotification(executor, parsed, std::move(*decoded));
        logger_.info("📢 Handling notification, returning 202");
        co_return jsonAnswer(202, std::move(headers), {});
    }
    co_return co_await passRequest(sessionId, std::move(session), parsed, std::move(*decoded), std::move(headers));
}

POSTRequestHandler::Session POSTRequestHandler::chooseSession(const HTTPRequest& request) {
    if (auto requested = request.headers.first("Mcp-Session-Id")) {
        if (auto session = sessions_.findInUse(*requested)) {
            logger_.info("🔄 Using existing session: " + *requested);
            return {*requested, session};
        }
    }
    std::string sessionId = makeSessionId();
    auto session = SessionContext::make(sessionExecutor_);
    session->beginUse();
    SessionTable::Insertion insertion = sessions_.insert(sessionId, session);
    // Made room for the new session: ended as DELETE ends a session.
    for (auto& [endedId, ended] : insertion.removed) {
        logger_.info("⏱️ Ending least recently used session: " + endedId);
        ended->cleanup();
    }
    logger_.info("🆕 Created new session: " + sessionId);
    hooks_.sessionCountChanged(insertion.count);
    return {sessionId, session};
}

HTTPResponse POSTRequestHandler::answerInitialize(const std::string& sessionId, SessionContext& session,
                                                  const JSONRPCEnvelope::Request& parsed, HTTPFields headers) {
    if (session.markInitialized()) {
        logger_.warning("Session " + sessionId + " is already initialized.");
        throw HTTPError(400, "Session already initialized");
    }
    logger_.info("✅ Session " + sessionId + " marked as initialized.");
    return jsonAnswer(200, std::move(headers), JSONRPCEnvelope::initializeResponse(parsed.id));
}

// Not a JSON-RPC 2.0 message ("jsonrpc" missing or not "2.0", "method" not a
// string, neither a method nor a result): refused with -32600 and its id.
HTTPResponse POSTRequestHandler::answerInvalid(const JSONRPCEnvelope::Request& parsed, HTTPFields headers) {
    logger_.warning("⚠️ Invalid JSON-RPC request, id=" + printedOrNil(parsed.id));
    auto refusal = JSONRPCEnvelope::errorResponse(parsed.id, JSONRPCError::invalidRequest, "Invalid Request");
    return jsonAnswer(200, std::move(headers), std::move(refusal));
}

// The notification is handed to the protocol server after its POST has been
// accepted: it runs once this handler has returned.
void POSTRequestHandler::passNotification(asio::any_io_executor executor, const JSONRPCEnvelope::Request& parsed,
                                          nlohmann::json message) {
    logger_.info("📢 Passing notification to MCP server: " + parsed.method.value_or("unknown"));
    auto handler = hooks_.messageHandler();
    if (!handler) return;
    auto work = [handler, message = std::move(message)]() mutable -> asio::awaitable<void> {
        co_await (*handler)(std::move(message));
    };
    asio::co_spawn(executor, std::move(work), asio::detached);
}

asio::awaitable<HTTPResponse> POSTRequestHandler::passRequest(const std::string& sessionId,
                                                              std::shared_ptr<SessionContext> session,
                                                              const JSONRPCEnvelope::Request& parsed,
                                                              nlohmann::json message, HTTPFields headers) {
    const RequestId clientId = *parsed.id;
    logger_.info("⏳ Passing request to MCP server: method=" + parsed.method.value_or("unknown") + ", id=" + clientId.printed());
    if (!session->beginRequest(clientId)) {
        logger_.warning("⚠️ Request ID " + clientId.printed() + " is already pending in session " + sessionId);
        auto refusal = JSONRPCEnvelope::errorResponse(
            clientId, JSONRPCError::invalidRequest, "Request ID " + clientId.printed() + " is already pending in this session");
        co_return jsonAnswer(200, std::move(headers), std::move(refusal));
    }
    auto handler = hooks_.messageHandler();
    std::string response;
    try {
        if (handler) response = co_await (*handler)(std::move(message));
    } catch (...) {
        session->endRequest(clientId);
        throw;
    }
    session->endRequest(clientId);
    // Nothing answers without a protocol server. A request still running when
    // its session ended (DELETE, an idle or least recently used end) is
    // answered all the same: it may have taken effect, and a client told
    // otherwise would do it again.
    if (!handler || response.empty()) throw TransportError::connectionClosed();
    logger_.info("✅ Received response for request " + clientId.printed() + ", sending to client.");
    co_return jsonAnswer(200, std::move(headers), std::move(response));
}

}  // namespace brimlet
