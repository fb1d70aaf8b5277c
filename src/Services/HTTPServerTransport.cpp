#include "Services/HTTPServerTransport.h"

#include <algorithm>
#include <csignal>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/redirect_error.hpp>
#include <asio/this_coro.hpp>
#include <nlohmann/json.hpp>

#include "Platform/Concurrency/Actor.h"
#include "Platform/Concurrency/OneShot.h"
#include "Platform/Foundation/RandomUUID.h"
#include "Platform/Foundation/UTF8.h"
#include "Platform/HTTP/CORSMiddleware.h"
#include "Platform/HTTP/HTTPError.h"
#include "Platform/HTTP/LoopbackGuardMiddleware.h"
#include "Platform/HTTP/RequestLoggingMiddleware.h"
#include "Platform/JSON/JSONNesting.h"
#include "Platform/MCP/JSONRPCError.h"
#include "Services/TransportError.h"

namespace brimlet {
namespace {

constexpr const char* serverName = "brimlet-mcp-server";

std::optional<nlohmann::json> decodeObject(const std::string& text) {
    if (!JSONNesting::isWithinLimit(text)) return std::nullopt;
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

std::string encode(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string printedOrNil(const std::optional<RequestId>& id) { return id ? id->printed() : "nil"; }

HTTPResponse jsonAnswer(int status, HTTPFields headers, std::string body) {
    HTTPResponse response;
    response.status = status;
    response.headers = std::move(headers);
    response.body = std::move(body);
    return response;
}

// Route closures hold the transport weakly; a transport that is gone answers
// 500 with an empty body. The handler runs where the request arrived.
using RouteHandler = asio::awaitable<HTTPResponse> (HTTPServerTransport::*)(HTTPRequest&);

asio::awaitable<HTTPResponse> route(std::weak_ptr<HTTPServerTransport> weak, RouteHandler handler, HTTPRequest& request) {
    auto transport = weak.lock();
    if (!transport) co_return HTTPResponse{500, {}, std::monostate{}};
    co_return co_await ((*transport).*handler)(request);
}

// How often idle sessions are looked for: a quarter of the idle time, within
// bounds, so a session ends at most a quarter late.
std::chrono::steady_clock::duration sweepInterval(std::chrono::steady_clock::duration idleTime) {
    using namespace std::chrono_literals;
    return std::clamp<std::chrono::steady_clock::duration>(idleTime / 4, 10ms, 60s);
}

}  // namespace

std::shared_ptr<HTTPServerTransport> HTTPServerTransport::make(asio::any_io_executor executor, std::int64_t port,
                                                               std::string path) {
    return make(std::move(executor), port, std::move(path), Configuration{});
}

std::shared_ptr<HTTPServerTransport> HTTPServerTransport::make(asio::any_io_executor executor, std::int64_t port,
                                                               std::string path, Configuration configuration) {
    return std::shared_ptr<HTTPServerTransport>(
        new HTTPServerTransport(std::move(executor), port, std::move(path), configuration));
}

HTTPServerTransport::HTTPServerTransport(asio::any_io_executor executor, std::int64_t port, std::string path,
                                         Configuration configuration)
    : executor_(executor),
      strand_(asio::make_strand(executor)),
      configuration_(configuration),
      port_(port),
      path_(std::move(path)),
      incomingRequests_(AsyncQueue<Message>::make(executor)) {}

void HTTPServerTransport::setMessageHandler(MessageHandler handler) {
    auto shared = std::make_shared<const MessageHandler>(std::move(handler));
    std::lock_guard lock(hooksMutex_);
    messageHandler_ = std::move(shared);
}

std::shared_ptr<const MessageHandler> HTTPServerTransport::messageHandler() const {
    std::lock_guard lock(hooksMutex_);
    return messageHandler_;
}

void HTTPServerTransport::setSessionCountObserver(std::function<void(std::size_t)> observer) {
    std::lock_guard lock(hooksMutex_);
    sessionCountObserver_ = std::move(observer);
}

void HTTPServerTransport::sessionCountChanged(std::size_t count) {
    std::function<void(std::size_t)> observer;
    {
        std::lock_guard lock(hooksMutex_);
        observer = sessionCountObserver_;
    }
    if (observer) observer(count);
}

// MARK: - Lifecycle

asio::awaitable<void> HTTPServerTransport::connect() {
    auto self = shared_from_this();
    auto work = [self] { return self->connectOnActor(); };
    co_await runOn(strand_, std::move(work));
}

asio::awaitable<void> HTTPServerTransport::connectOnActor() {
    if (isActive_) {
        logger_.warning("🔌 HTTPServerTransport already connected");
        co_return;
    }
    logger_.info("🔌 Connecting HTTPServerTransport on port " + std::to_string(port_));
    auto ready = OneShot<bool>::make(strand_);
    auto application = makeApplication([ready] { ready->resolve(true); });
    httpServer_ = application;
    serverGroup_ = std::make_shared<ServiceGroup>(executor_, std::vector<std::shared_ptr<Service>>{application},
                                                  std::vector<int>{SIGTERM, SIGINT}, logger_);
    auto self = shared_from_this();
    auto group = serverGroup_;
    asio::co_spawn(
        strand_,
        [self, group, ready]() -> asio::awaitable<void> {
            std::exception_ptr failure;
            try {
                co_await group->run();
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure) {
                ready->reject(std::make_exception_ptr(std::runtime_error("The HTTP server stopped before it was ready")));
                co_return;
            }
            ready->reject(failure);
            co_await self->handleServerError(failure);
        },
        asio::detached);

    // Wait until the server listens: a port that cannot be bound fails the start
    // with the reason, instead of leaving a running service without an endpoint.
    co_await ready->wait();
    isActive_ = true;
    startIdleSweep();
    logger_.info("🔌 HTTPServerTransport connected successfully");
}

// Looks for idle sessions on the strand until the transport disconnects or goes.
void HTTPServerTransport::startIdleSweep() {
    idleSweep_ = std::make_shared<asio::steady_timer>(strand_);
    std::weak_ptr<HTTPServerTransport> weak = weak_from_this();
    auto timer = idleSweep_;
    auto interval = sweepInterval(configuration_.sessionIdleTime);
    auto sweep = [weak, timer, interval]() -> asio::awaitable<void> {
        for (;;) {
            timer->expires_after(interval);
            std::error_code error;
            co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, error));
            auto self = weak.lock();
            if (error || !self || !self->isActive_) co_return;
            self->endIdleSessions();
        }
    };
    asio::co_spawn(strand_, std::move(sweep), asio::detached);
}

std::size_t HTTPServerTransport::endIdleSessions() {
    auto ended = sessions_.removeIdle(SessionContext::Clock::now() - configuration_.sessionIdleTime);
    for (auto& [sessionId, session] : ended) {
        logger_.info("⏱️ Ending idle session: " + sessionId);
        session->cleanup();
    }
    if (!ended.empty()) sessionCountChanged(sessions_.size());
    return ended.size();
}

asio::awaitable<void> HTTPServerTransport::disconnect() {
    auto self = shared_from_this();
    auto work = [self] { return self->disconnectOnActor(); };
    co_await runOn(strand_, std::move(work));
}

asio::awaitable<void> HTTPServerTransport::disconnectOnActor() {
    if (!isActive_) {
        logger_.warning("🔌 HTTPServerTransport not connected");
        co_return;
    }
    logger_.info("🔌 Disconnecting HTTPServerTransport");
    isActive_ = false;
    isShuttingDown_ = true;
    if (idleSweep_) {
        idleSweep_->cancel();
        idleSweep_.reset();
    }
    if (serverGroup_) {
        serverGroup_->triggerGracefulShutdown();
        serverGroup_.reset();
    }
    httpServer_.reset();
    auto sessions = sessions_.removeAll();
    logger_.info("🧹 Cleaning up " + std::to_string(sessions.size()) + " sessions during disconnect");
    for (auto& [sessionId, session] : sessions) {
        logger_.info("   Cleaning up session: " + sessionId);
        session->cleanup();
    }
    logger_.info("✅ All sessions cleaned up");
    if (!sessions.empty()) sessionCountChanged(0);
    incomingRequests_->finish();
    logger_.info("🔌 HTTPServerTransport disconnected");
}

asio::awaitable<void> HTTPServerTransport::handleServerError(std::exception_ptr error) {
    std::string text = "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        text = failure.what();
    } catch (...) {
    }
    logger_.error("🚨 HTTP Server error: " + text);
    co_await disconnectOnActor();
}

// Requests are answered where they arrive (see setMessageHandler); the stream
// stays empty and ends when the transport disconnects.
MessageStream HTTPServerTransport::receive() { return incomingRequests_; }

// MARK: - Outgoing messages

// Answers to requests are returned to their POSTs directly; what comes here is
// broadcast to every session's event stream. A response has no POST waiting
// for it here and is dropped.
asio::awaitable<void> HTTPServerTransport::send(Message message) {
    if (!isActive_) {
        logger_.error("❌ Cannot send data: transport not active");
        throw TransportError::connectionClosed();
    }
    ParsedResponse parsed = parseResponse(message);
    if (parsed.isResponse && parsed.id) {
        logger_.info("📨 Handling as response for request ID: " + parsed.id->printed());
        logger_.warning("⚠️ Response for a request ID (" + parsed.id->printed() + ") with no associated session.");
        co_return;
    }
    logger_.info("📢 Handling as notification (broadcast)");
    handleNotification(message);
}

void HTTPServerTransport::handleNotification(const Message& message) {
    auto sessions = sessions_.entries();
    logger_.debug("Broadcasting notification to all " + std::to_string(sessions.size()) + " sessions");
    for (auto& [sessionId, session] : sessions) session->notificationStream()->push(message);
}

// MARK: - Parsing

HTTPServerTransport::ParsedRequest HTTPServerTransport::parseRequest(const std::string& body) {
    return parseRequestObject(decodeObject(body));
}

// Valid: "jsonrpc" is "2.0" and "method" a string (a request or notification),
// or there is no "method" and a "result" or "error" (a client's response).
HTTPServerTransport::ParsedRequest HTTPServerTransport::parseRequestObject(const std::optional<nlohmann::json>& object) {
    ParsedRequest parsed;
    if (!object) return parsed;
    auto method = object->find("method");
    if (method != object->end() && method->is_string()) parsed.method = method->get<std::string>();
    if (auto id = object->find("id"); id != object->end()) parsed.id = RequestId(JSONValue::fromJSON(*id));
    parsed.isNotification = !parsed.id.has_value();
    bool hasMethod = method != object->end();
    parsed.isResponse = !hasMethod && (object->contains("result") || object->contains("error"));
    auto version = object->find("jsonrpc");
    bool isVersion2 = version != object->end() && version->is_string() && version->get<std::string>() == "2.0";
    parsed.isValid = parsed.isResponse || (parsed.method && isVersion2);
    return parsed;
}

HTTPServerTransport::ParsedResponse HTTPServerTransport::parseResponse(const std::string& message) {
    return parseResponseObject(decodeObject(message));
}

HTTPServerTransport::ParsedResponse HTTPServerTransport::parseResponseObject(const std::optional<nlohmann::json>& object) {
    ParsedResponse parsed;
    if (!object) return parsed;
    auto id = object->find("id");
    if (id == object->end()) return parsed;
    parsed.id = RequestId(JSONValue::fromJSON(*id));
    parsed.isResponse = object->contains("result") || object->contains("error");
    return parsed;
}

std::string HTTPServerTransport::makeInitializeResponse(const std::optional<RequestId>& id) {
    nlohmann::json result = {
        {"protocolVersion", "2024-11-05"},
        {"serverInfo", {{"name", serverName}, {"version", "1.0.0"}}},
        {"capabilities",
         {{"prompts", {{"listChanged", true}}},
          {"resources", {{"subscribe", true}, {"listChanged", true}}},
          {"tools", {{"listChanged", true}}}}},
    };
    nlohmann::json response = {{"jsonrpc", "2.0"}, {"id", id ? id->value().toJSON() : nlohmann::json(nullptr)}, {"result", result}};
    return encode(response);
}

std::string HTTPServerTransport::makeSessionId() { return RandomUUID::make(); }

// MARK: - HTTP application

std::shared_ptr<HTTPApplication> HTTPServerTransport::makeApplication(std::function<void()> onServerRunning) {
    HTTPRouter router;
    router.addMiddleware(makeRequestLoggingMiddleware(logger_, LogLevel::info));
    router.addMiddleware(makeLoopbackGuardMiddleware());
    router.addMiddleware(makeCORSMiddleware({
        .allowedHeaders = {"Accept", "Authorization", "Content-Type", "Origin"},
        .allowedMethods = {"GET", "POST", "HEAD", "OPTIONS"},
        .admitsOrigin = isLoopbackOrigin,
    }));
    std::weak_ptr<HTTPServerTransport> weak = weak_from_this();
    auto add = [&](HTTPMethod method, RouteHandler handler) {
        router.add(method, path_, [weak, handler](HTTPRequest& request) { return route(weak, handler, request); });
    };
    add(HTTPMethod::POST, &HTTPServerTransport::handlePostRequest);
    add(HTTPMethod::GET, &HTTPServerTransport::handleGetRequest);
    add(HTTPMethod::DELETE, &HTTPServerTransport::handleDeleteRequest);

    HTTPApplication::Configuration configuration;
    configuration.host = "localhost";
    configuration.port = static_cast<long>(port_);
    configuration.serverName = serverName;
    configuration.backlog = 256;
    configuration.reuseAddress = true;
    configuration.onServerRunning = std::move(onServerRunning);
    configuration.admitsHead = isLoopbackRequest;
    return std::make_shared<HTTPApplication>(executor_, router.buildResponder(), configuration, logger_);
}

// MARK: - POST

std::pair<std::string, std::shared_ptr<SessionContext>> HTTPServerTransport::chooseSession(const HTTPRequest& request) {
    if (auto requested = request.headers.first("Mcp-Session-Id")) {
        if (auto session = sessions_.find(*requested)) {
            logger_.info("🔄 Using existing session: " + *requested);
            return {*requested, session};
        }
    }
    std::string sessionId = makeSessionId();
    auto session = SessionContext::make(executor_);
    std::size_t count = sessions_.insert(sessionId, session);
    logger_.info("🆕 Created new session: " + sessionId);
    sessionCountChanged(count);
    return {sessionId, session};
}

asio::awaitable<HTTPResponse> HTTPServerTransport::handlePostRequest(HTTPRequest& request) {
    logger_.info("📨 POST request received");
    if (isShuttingDown_) throw HTTPError(503, "Service is shutting down");
    std::optional<nlohmann::json> decoded = decodeObject(request.body);
    ParsedRequest parsed = parseRequestObject(decoded);
    bool isInitialization = parsed.method && *parsed.method == "initialize";
    logger_.info("📋 Request details: method=" + parsed.method.value_or("nil") + ", id=" + printedOrNil(parsed.id) +
                 ", isNotification=" + (parsed.isNotification ? "true" : "false") +
                 ", isInitialization=" + (isInitialization ? "true" : "false"));
    // Refused before a session is chosen: a refused request opens none.
    if (!decoded) throw HTTPError(400, "Invalid JSON-RPC request");
    auto [sessionId, session] = chooseSession(request);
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

HTTPResponse HTTPServerTransport::answerInitialize(const std::string& sessionId, SessionContext& session,
                                                   const ParsedRequest& parsed, HTTPFields headers) {
    if (session.markInitialized()) {
        logger_.warning("Session " + sessionId + " is already initialized.");
        throw HTTPError(400, "Session already initialized");
    }
    logger_.info("✅ Session " + sessionId + " marked as initialized.");
    return jsonAnswer(200, std::move(headers), makeInitializeResponse(parsed.id));
}

// Not a JSON-RPC 2.0 message ("jsonrpc" missing or not "2.0", "method" not a
// string, neither a method nor a result): refused with -32600 and its id.
HTTPResponse HTTPServerTransport::answerInvalid(const ParsedRequest& parsed, HTTPFields headers) {
    logger_.warning("⚠️ Invalid JSON-RPC request, id=" + printedOrNil(parsed.id));
    nlohmann::json refusal = {{"jsonrpc", "2.0"},
                              {"id", parsed.id ? parsed.id->value().toJSON() : nlohmann::json(nullptr)},
                              {"error", {{"code", JSONRPCError::invalidRequest}, {"message", "Invalid Request"}}}};
    return jsonAnswer(200, std::move(headers), encode(refusal));
}

// The notification is handed to the protocol server after its POST has been
// accepted: it runs once this handler has returned.
void HTTPServerTransport::passNotification(asio::any_io_executor executor, const ParsedRequest& parsed,
                                           nlohmann::json message) {
    logger_.info("📢 Passing notification to MCP server: " + parsed.method.value_or("unknown"));
    auto handler = messageHandler();
    if (!handler) return;
    auto work = [handler, message = std::move(message)]() mutable -> asio::awaitable<void> {
        co_await (*handler)(std::move(message));
    };
    asio::co_spawn(executor, std::move(work), asio::detached);
}

asio::awaitable<HTTPResponse> HTTPServerTransport::passRequest(const std::string& sessionId,
                                                               std::shared_ptr<SessionContext> session,
                                                               const ParsedRequest& parsed, nlohmann::json message,
                                                               HTTPFields headers) {
    const RequestId clientId = *parsed.id;
    logger_.info("⏳ Passing request to MCP server: method=" + parsed.method.value_or("unknown") + ", id=" + clientId.printed());
    if (!session->beginRequest(clientId)) {
        logger_.warning("⚠️ Request ID " + clientId.printed() + " is already pending in session " + sessionId);
        nlohmann::json refusal = {{"jsonrpc", "2.0"},
                                  {"id", clientId.value().toJSON()},
                                  {"error", {{"code", JSONRPCError::invalidRequest},
                                             {"message", "Request ID " + clientId.printed() + " is already pending in this session"}}}};
        co_return jsonAnswer(200, std::move(headers), encode(refusal));
    }
    auto handler = messageHandler();
    std::string response;
    try {
        if (handler) response = co_await (*handler)(std::move(message));
    } catch (...) {
        session->endRequest(clientId);
        throw;
    }
    session->endRequest(clientId);
    // Nothing answers without a protocol server, and the answer of a session
    // that ended meanwhile (DELETE, disconnect) is not delivered.
    if (!handler || response.empty() || session->isEnded()) throw TransportError::connectionClosed();
    logger_.info("✅ Received response for request " + clientId.printed() + ", sending to client.");
    co_return jsonAnswer(200, std::move(headers), std::move(response));
}

// MARK: - GET and DELETE

asio::awaitable<HTTPResponse> HTTPServerTransport::handleGetRequest(HTTPRequest& request) {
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
    if (session->openEventStream()) {
        logger_.warning("⚠️ Event stream already open for session: " + *sessionId);
        throw HTTPError(409, "Event stream already open for this session");
    }
    logger_.info("📡 Establishing SSE connection for session: " + *sessionId);
    HTTPResponse response;
    response.status = 200;
    response.headers = HTTPFields{{"Content-Type", "text/event-stream"},
                                  {"Cache-Control", "no-cache"},
                                  {"Connection", "keep-alive"},
                                  {"Mcp-Session-Id", *sessionId}};
    response.body = makeEventWriter(session);
    co_return response;
}

HTTPStreamedBody HTTPServerTransport::makeEventWriter(std::shared_ptr<SessionContext> session) {
    ComponentLogger logger = logger_;
    return [session, logger](HTTPResponseBodyWriter& writer) -> asio::awaitable<void> {
        // When the client goes away the read below is cancelled; what follows
        // must still run, so cancellation does not end the coroutine by itself.
        co_await asio::this_coro::throw_if_cancelled(false);
        co_await writeEvents(session, logger, writer);
        session->closeEventStream();
    };
}

asio::awaitable<void> HTTPServerTransport::writeEvents(std::shared_ptr<SessionContext> session, ComponentLogger logger,
                                                       HTTPResponseBodyWriter& writer) {
    auto stream = session->notificationStream();
    for (;;) {
        std::optional<Message> message;
        try {
            message = co_await stream->next();
        } catch (const std::system_error&) {
            co_return;  // the client left
        }
        if (!message) co_return;
        std::string event = "data: " + (isValidUTF8(*message) ? *message : std::string()) + "\n\n";
        try {
            co_await writer.write(event);
        } catch (const std::exception& error) {
            logger.error(std::string("❌ Failed to write to SSE stream: ") + error.what());
            co_return;
        }
    }
}

asio::awaitable<HTTPResponse> HTTPServerTransport::handleDeleteRequest(HTTPRequest& request) {
    logger_.info("🗑️ DELETE request received");
    auto sessionId = request.headers.first("Mcp-Session-Id");
    if (!sessionId) {
        logger_.error("❌ DELETE request missing Session ID");
        throw HTTPError(400, "Mcp-Session-Id header required");
    }
    logger_.info("🗑️ Terminating session: " + *sessionId);
    auto session = sessions_.remove(*sessionId);
    if (!session) {
        logger_.warning("⚠️ Attempted to delete non-existent session: " + *sessionId);
        throw HTTPError(404, "Session not found");
    }
    sessionCountChanged(sessions_.size());
    session->cleanup();
    logger_.info("✅ Session " + *sessionId + " terminated and cleaned up.");
    co_return HTTPResponse{200, {}, std::monostate{}};
}

// MARK: - Probes

std::size_t HTTPServerTransport::pendingRequestCount() const {
    std::size_t count = 0;
    for (const auto& [sessionId, session] : sessions_.entries()) count += session->pendingRequestCount();
    return count;
}

}  // namespace brimlet
