#include "Services/HTTPServerTransport.h"

#include <cctype>
#include <csignal>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/this_coro.hpp>
#include <nlohmann/json.hpp>

#include "Platform/Concurrency/Actor.h"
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
// 500 with an empty body.
using RouteHandler = asio::awaitable<HTTPResponse> (HTTPServerTransport::*)(HTTPRequest&);

asio::awaitable<HTTPResponse> route(std::weak_ptr<HTTPServerTransport> weak, RouteHandler handler, HTTPRequest& request,
                                    asio::strand<asio::any_io_executor> strand) {
    auto transport = weak.lock();
    if (!transport) co_return HTTPResponse{500, {}, std::monostate{}};
    auto work = [transport, handler, &request]() { return ((*transport).*handler)(request); };
    co_return co_await runOn(strand, std::move(work));
}

}  // namespace

std::shared_ptr<HTTPServerTransport> HTTPServerTransport::make(asio::any_io_executor executor, std::int64_t port,
                                                               std::string path) {
    return std::shared_ptr<HTTPServerTransport>(new HTTPServerTransport(std::move(executor), port, std::move(path)));
}

HTTPServerTransport::HTTPServerTransport(asio::any_io_executor executor, std::int64_t port, std::string path)
    : executor_(executor),
      strand_(asio::make_strand(executor)),
      port_(port),
      path_(std::move(path)),
      incomingRequests_(AsyncQueue<Message>::make(executor)) {}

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
    logger_.info("🔌 HTTPServerTransport connected successfully");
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
    if (serverGroup_) {
        serverGroup_->triggerGracefulShutdown();
        serverGroup_.reset();
    }
    httpServer_.reset();
    auto sessions = sessions_;
    logger_.info("🧹 Cleaning up " + std::to_string(sessions.size()) + " sessions during disconnect");
    for (auto& [sessionId, session] : sessions) {
        logger_.info("   Cleaning up session: " + sessionId);
        auto work = [session]() -> asio::awaitable<void> {
            session->cleanup();
            co_return;
        };
        co_await runOn(session->strand(), std::move(work));
    }
    sessions_.clear();
    logger_.info("✅ All sessions cleaned up");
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

MessageStream HTTPServerTransport::receive() { return incomingRequests_; }

// MARK: - Outgoing messages

asio::awaitable<void> HTTPServerTransport::send(Message message) {
    auto self = shared_from_this();
    auto work = [self, message = std::move(message)]() mutable { return self->sendOnActor(std::move(message)); };
    co_await runOn(strand_, std::move(work));
}

asio::awaitable<void> HTTPServerTransport::sendOnActor(Message message) {
    if (!isActive_) {
        logger_.error("❌ Cannot send data: transport not active");
        throw TransportError::connectionClosed();
    }
    if (co_await routeEncodedResult(message)) co_return;
    auto decoded = decodeObject(message);
    ParsedResponse parsed = parseResponseObject(decoded);
    if (!parsed.isResponse || !parsed.id) {
        logger_.info("📢 Handling as notification (broadcast)");
        co_await handleNotification(std::move(message));
        co_return;
    }
    auto internalId = parsed.id->value().intValue();
    auto entry = internalId ? requestToSessionMap_.find(*internalId) : requestToSessionMap_.end();
    if (entry == requestToSessionMap_.end()) {
        logger_.info("📨 Handling as response for request ID: " + parsed.id->printed());
        logger_.warning("⚠️ Response for a request ID (" + parsed.id->printed() + ") with no associated session.");
        co_return;
    }
    PendingRequest pending = entry->second;
    requestToSessionMap_.erase(entry);
    logger_.info("📨 Handling as response for request ID: " + pending.clientId.printed());
    auto session = sessions_.find(pending.sessionId);
    if (session == sessions_.end()) {
        logger_.error("❌ Session " + pending.sessionId + " not found for request " + pending.clientId.printed());
        co_return;
    }
    // Give the response back the id its client sent.
    (*decoded)["id"] = pending.clientId.value().toJSON();
    auto target = session->second;
    auto work = [target, id = pending.clientId, body = encode(*decoded)]() -> asio::awaitable<void> {
        target->resumeResponse(id, body);
        co_return;
    };
    co_await runOn(target->strand(), std::move(work));
}

// The protocol server writes a result as {"id":N,"jsonrpc":"2.0","result":...}
// with N the transport's own id. Such a message is routed without decoding the
// whole result: only the id is read and then replaced by the client's.
asio::awaitable<bool> HTTPServerTransport::routeEncodedResult(Message& message) {
    static constexpr std::string_view head = "{\"id\":";
    static constexpr std::string_view tail = ",\"jsonrpc\":\"2.0\",\"result\":";
    if (message.compare(0, head.size(), head) != 0) co_return false;
    std::size_t digits = head.size();
    while (digits < message.size() && digits - head.size() < 18 && std::isdigit(static_cast<unsigned char>(message[digits])))
        ++digits;
    if (digits == head.size() || message.compare(digits, tail.size(), tail) != 0) co_return false;
    std::int64_t internalId = std::stoll(message.substr(head.size(), digits - head.size()));
    auto entry = requestToSessionMap_.find(internalId);
    if (entry == requestToSessionMap_.end()) co_return false;
    PendingRequest pending = entry->second;
    requestToSessionMap_.erase(entry);
    logger_.info("📨 Handling as response for request ID: " + pending.clientId.printed());
    auto session = sessions_.find(pending.sessionId);
    if (session == sessions_.end()) {
        logger_.error("❌ Session " + pending.sessionId + " not found for request " + pending.clientId.printed());
        co_return true;
    }
    std::string body(head);
    body += pending.clientId.key();  // the client's id as compact JSON
    body.append(message, digits, std::string::npos);
    auto target = session->second;
    auto work = [target, id = pending.clientId, body = std::move(body)]() mutable -> asio::awaitable<void> {
        target->resumeResponse(id, std::move(body));
        co_return;
    };
    co_await runOn(target->strand(), std::move(work));
    co_return true;
}

asio::awaitable<void> HTTPServerTransport::handleNotification(Message message) {
    logger_.debug("Broadcasting notification to all " + std::to_string(sessions_.size()) + " sessions");
    for (auto& [sessionId, session] : sessions_) session->notificationStream()->push(message);
    co_return;
}

// MARK: - Parsing

HTTPServerTransport::ParsedRequest HTTPServerTransport::parseRequest(const std::string& body) {
    return parseRequestObject(decodeObject(body));
}

HTTPServerTransport::ParsedRequest HTTPServerTransport::parseRequestObject(const std::optional<nlohmann::json>& object) {
    ParsedRequest parsed;
    if (!object) return parsed;
    if (auto method = object->find("method"); method != object->end() && method->is_string())
        parsed.method = method->get<std::string>();
    if (auto id = object->find("id"); id != object->end()) parsed.id = RequestId(JSONValue::fromJSON(*id));
    parsed.isNotification = !parsed.id.has_value();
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
    auto strand = strand_;
    auto add = [&](HTTPMethod method, RouteHandler handler) {
        router.add(method, path_, [weak, handler, strand](HTTPRequest& request) { return route(weak, handler, request, strand); });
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
        if (auto it = sessions_.find(*requested); it != sessions_.end()) {
            logger_.info("🔄 Using existing session: " + *requested);
            return *it;
        }
    }
    std::string sessionId = makeSessionId();
    auto session = SessionContext::make(executor_);
    sessions_.emplace(sessionId, session);
    logger_.info("🆕 Created new session: " + sessionId);
    return {sessionId, session};
}

asio::awaitable<HTTPResponse> HTTPServerTransport::handlePostRequest(HTTPRequest& request) {
    logger_.info("📨 POST request received");
    if (isShuttingDown_) throw HTTPError(503, "Service is shutting down");
    const std::string body = request.body;
    std::optional<nlohmann::json> decoded = decodeObject(body);
    ParsedRequest parsed = parseRequestObject(decoded);
    bool isInitialization = parsed.method && *parsed.method == "initialize";
    logger_.info("📋 Request details: method=" + parsed.method.value_or("nil") + ", id=" + printedOrNil(parsed.id) +
                 ", isNotification=" + (parsed.isNotification ? "true" : "false") +
                 ", isInitialization=" + (isInitialization ? "true" : "false"));
    auto [sessionId, session] = chooseSession(request);
    HTTPFields headers{{"Content-Type", "application/json"}, {"Mcp-Session-Id", sessionId}};

    if (isInitialization) co_return co_await answerInitialize(sessionId, session, parsed, headers);
    if (parsed.isNotification) {
        logger_.info("📢 Passing notification to MCP server: " + parsed.method.value_or("unknown"));
        incomingRequests_->push(body);
        logger_.info("📢 Handling notification, returning 202");
        co_return jsonAnswer(202, headers, {});
    }
    if (parsed.id && !parsed.method) {
        // A client's answer to a request of ours: nothing will respond to it.
        logger_.info("📨 Accepting client response for request " + parsed.id->printed() + ", returning 202");
        co_return jsonAnswer(202, headers, {});
    }
    if (parsed.id) co_return co_await passRequest(sessionId, session, parsed, std::move(*decoded), headers);
    throw HTTPError(400, "Invalid JSON-RPC request");
}

asio::awaitable<HTTPResponse> HTTPServerTransport::answerInitialize(const std::string& sessionId,
                                                                    std::shared_ptr<SessionContext> session,
                                                                    const ParsedRequest& parsed, HTTPFields headers) {
    auto work = [session]() -> asio::awaitable<bool> {
        co_return std::exchange(session->isInitialized, true);
    };
    bool alreadyInitialized = co_await runOn(session->strand(), std::move(work));
    if (alreadyInitialized) {
        logger_.warning("Session " + sessionId + " is already initialized.");
        throw HTTPError(400, "Session already initialized");
    }
    logger_.info("✅ Session " + sessionId + " marked as initialized.");
    co_return jsonAnswer(200, std::move(headers), makeInitializeResponse(parsed.id));
}

asio::awaitable<HTTPResponse> HTTPServerTransport::passRequest(const std::string& sessionId,
                                                               std::shared_ptr<SessionContext> session,
                                                               const ParsedRequest& parsed, nlohmann::json message,
                                                               HTTPFields headers) {
    const RequestId clientId = *parsed.id;
    logger_.info("⏳ Passing request to MCP server: method=" + parsed.method.value_or("unknown") + ", id=" + clientId.printed());
    auto work = [session, clientId]() -> asio::awaitable<SessionContext::PendingResponse> {
        co_return session->registerWaiter(clientId);
    };
    auto waiter = co_await runOn(session->strand(), std::move(work));
    if (!waiter) {
        logger_.warning("⚠️ Request ID " + clientId.printed() + " is already pending in session " + sessionId);
        nlohmann::json refusal = {{"jsonrpc", "2.0"},
                                  {"id", clientId.value().toJSON()},
                                  {"error", {{"code", JSONRPCError::invalidRequest},
                                             {"message", "Request ID " + clientId.printed() + " is already pending in this session"}}}};
        co_return jsonAnswer(200, std::move(headers), encode(refusal));
    }
    std::int64_t internalId = nextInternalId_++;
    requestToSessionMap_.emplace(internalId, PendingRequest{sessionId, clientId});
    message["id"] = internalId;
    incomingRequests_->push(encode(message));

    std::string response;
    try {
        response = co_await waiter->wait();
    } catch (...) {
        requestToSessionMap_.erase(internalId);
        throw;
    }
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
    auto it = sessions_.find(*sessionId);
    if (it == sessions_.end()) {
        logger_.error("❌ Session " + *sessionId + " not found for SSE");
        throw HTTPError(404, "Session not found");
    }
    auto session = it->second;
    auto work = [session]() -> asio::awaitable<bool> {
        co_return std::exchange(session->isEventStreamOpen, true);
    };
    bool alreadyOpen = co_await runOn(session->strand(), std::move(work));
    if (alreadyOpen) {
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
        auto work = [session]() -> asio::awaitable<void> {
            session->isEventStreamOpen = false;
            co_return;
        };
        co_await runOn(session->strand(), std::move(work));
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
    auto it = sessions_.find(*sessionId);
    if (it == sessions_.end()) {
        logger_.warning("⚠️ Attempted to delete non-existent session: " + *sessionId);
        throw HTTPError(404, "Session not found");
    }
    auto session = it->second;
    sessions_.erase(it);
    auto work = [session]() -> asio::awaitable<void> {
        session->cleanup();
        co_return;
    };
    co_await runOn(session->strand(), std::move(work));
    logger_.info("✅ Session " + *sessionId + " terminated and cleaned up.");
    co_return HTTPResponse{200, {}, std::monostate{}};
}

// MARK: - Probes

asio::awaitable<bool> HTTPServerTransport::isActive() {
    auto self = shared_from_this();
    auto work = [self]() -> asio::awaitable<bool> { co_return self->isActive_; };
    co_return co_await runOn(strand_, std::move(work));
}

asio::awaitable<std::size_t> HTTPServerTransport::sessionCount() {
    auto self = shared_from_this();
    auto work = [self]() -> asio::awaitable<std::size_t> { co_return self->sessions_.size(); };
    co_return co_await runOn(strand_, std::move(work));
}

asio::awaitable<std::size_t> HTTPServerTransport::pendingRequestCount() {
    auto self = shared_from_this();
    auto work = [self]() -> asio::awaitable<std::size_t> {
        co_return self->requestToSessionMap_.size();
    };
    co_return co_await runOn(strand_, std::move(work));
}

}  // namespace brimlet
