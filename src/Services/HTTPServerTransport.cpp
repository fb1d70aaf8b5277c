/*
 * Runs the protocol's HTTP transport. connect() builds the HTTP application with its routes,
 * starts it in a service group on the strand, waits until it listens, then starts a periodic
 * idle-session sweep. Requests reach the POST, GET and DELETE handlers through route closures that
 * hold the transport weakly, and send() broadcasts notifications to the sessions. disconnect()
 * stops new work, shuts the server down and waits for requests in progress within the grace
 * period. It then cleans up every session, finishes the incoming stream and waits for the server's
 * task to end. connect and disconnect hop onto the strand, where the server task, the sweep and
 * error handling also run.
 */
#include "Services/HTTPServerTransport.h"

#include <algorithm>
#include <csignal>

#include <sys/resource.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/redirect_error.hpp>

#include "Platform/Concurrency/Actor.h"
#include "Platform/Concurrency/OneShot.h"
#include "Platform/HTTP/AsyncEvent.h"
#include "Platform/HTTP/CORSMiddleware.h"
#include "Platform/HTTP/HTTPApplication.h"
#include "Platform/HTTP/LoopbackGuardMiddleware.h"
#include "Platform/HTTP/RequestLoggingMiddleware.h"
#include "Platform/HTTP/ServiceGroup.h"
#include "Services/MCPServerIdentity.h"
#include "Services/TransportError.h"

namespace brimlet {
namespace {

// Route closures hold the transport weakly; a transport that is gone answers
// 500 with an empty body. The handler runs where the request arrived.
using RouteHandler = asio::awaitable<HTTPResponse> (HTTPServerTransport::*)(HTTPRequest&);

// Locking per request means the router never keeps the transport alive; once it is gone, each
// request gets a bare 500.
asio::awaitable<HTTPResponse> route(std::weak_ptr<HTTPServerTransport> weak, RouteHandler handler, HTTPRequest& request) {
    auto transport = weak.lock();
    if (!transport) co_return HTTPResponse{500, {}, std::monostate{}};
    co_return co_await ((*transport).*handler)(request);
}

// How often idle sessions are looked for: a quarter of the idle time, within
// bounds, so a session ends at most a quarter late.
std::chrono::steady_clock::duration sweepInterval(std::chrono::steady_clock::duration idleTime) {
    using namespace std::chrono_literals;
    // The default ten minutes gives 150 s, clamped to 60 s; an idle time of 20 ms gives 5 ms,
    // raised to 10 ms.
    return std::clamp<std::chrono::steady_clock::duration>(idleTime / 4, 10ms, 60s);
}

}  // namespace

std::size_t HTTPServerTransport::defaultMaximumEventStreams() {
    constexpr std::size_t fixedMaximum = 256;
    rlimit limit{};
    // A failed query or an unlimited descriptor limit falls back to the fixed 256.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return fixedMaximum;
    // A quarter of the soft limit, kept between 1 and 256: a limit of 1024 gives 256, 256 gives
    // 64, and 2 gives 0, raised to 1.
    return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur / 4), 1, fixedMaximum);
}

std::shared_ptr<HTTPServerTransport> HTTPServerTransport::make(asio::any_io_executor executor, std::int64_t port,
                                                               std::string path) {
    return make(std::move(executor), port, std::move(path), Configuration{});
}

std::shared_ptr<HTTPServerTransport> HTTPServerTransport::make(asio::any_io_executor executor, std::int64_t port,
                                                               std::string path, Configuration configuration) {
    // The constructor is private, so make_shared cannot reach it; the transport must live in a
    // shared_ptr for shared_from_this and weak_from_this to work.
    return std::shared_ptr<HTTPServerTransport>(
        new HTTPServerTransport(std::move(executor), port, std::move(path), configuration));
}

// Members initialize in declaration order, so logger_, sessions_ and hooks_ exist before posts_
// and eventStreams_ are handed them.
HTTPServerTransport::HTTPServerTransport(asio::any_io_executor executor, std::int64_t port, std::string path,
                                         Configuration configuration)
    : executor_(executor),
      strand_(asio::make_strand(executor)),
      configuration_(configuration),
      port_(port),
      path_(std::move(path)),
      sessions_(configuration.maximumSessions),
      posts_(executor, logger_, sessions_, hooks_, configuration.parseLimits),
      eventStreams_(logger_, sessions_, hooks_, configuration.maximumEventStreams),
      incomingRequests_(AsyncQueue<Message>::make(executor)) {}

HTTPServerTransport::~HTTPServerTransport() {
    // Only asks for shutdown; it does not wait for the server's task.
    if (serverGroup_) serverGroup_->triggerGracefulShutdown();
}

void HTTPServerTransport::setMessageHandler(MessageHandler handler) { hooks_.setMessageHandler(std::move(handler)); }

void HTTPServerTransport::setSessionCountObserver(std::function<void(std::size_t)> observer) {
    hooks_.setSessionCountObserver(std::move(observer));
}

// MARK: - Lifecycle

asio::awaitable<void> HTTPServerTransport::connect() {
    // The captured pointer keeps the transport alive while the work hops to the strand and runs.
    auto self = shared_from_this();
    auto work = [self] { return self->connectOnActor(); };
    co_await runOn(strand_, std::move(work));
}

asio::awaitable<void> HTTPServerTransport::connectOnActor() {
    // A second connect while active only logs; it starts no second server.
    if (isActive_) {
        logger_.warning("🔌 HTTPServerTransport already connected");
        co_return;
    }
    logger_.info("🔌 Connecting HTTPServerTransport on port " + std::to_string(port_));
    auto ready = OneShot<bool>::make(strand_);
    // onServerRunning resolves `ready`, which this coroutine waits on below.
    auto application = makeApplication([ready] { ready->resolve(true); });
    httpServer_ = application;
    serverGroup_ = std::make_shared<ServiceGroup>(executor_, std::vector<std::shared_ptr<Service>>{application},
                                                  std::vector<int>{SIGTERM, SIGINT}, logger_);
    serverEnded_ = std::make_shared<AsyncEvent>(strand_);
    std::weak_ptr<HTTPServerTransport> weak = weak_from_this();
    auto group = serverGroup_;
    auto ended = serverEnded_;
    // The server task holds the transport weakly and signals `ended` first, whether the group
    // stopped or threw, so a disconnect waiting on it is released.
    asio::co_spawn(
        strand_,
        [weak, group, ready, ended]() -> asio::awaitable<void> {
            std::exception_ptr failure;
            try {
                co_await group->run();
            } catch (...) {
                failure = std::current_exception();
            }
            ended->notify();
            // A normal return rejects `ready` with a stopped-before-ready error, so a connect
            // still waiting is not left waiting.
            if (!failure) {
                ready->reject(std::make_exception_ptr(std::runtime_error("The HTTP server stopped before it was ready")));
                co_return;
            }
            // A failure both fails a pending connect with its own reason and, if the transport
            // still exists, disconnects it through handleServerError.
            ready->reject(failure);
            if (auto self = weak.lock()) co_await self->handleServerError(failure);
        },
        asio::detached);

    // Wait until the server listens: a port that cannot be bound fails the start
    // with the reason, instead of leaving a running service without an endpoint.
    co_await ready->wait();
    // Set only once the server listens; a failed start rethrows from the wait above and leaves the
    // transport inactive with no sweep.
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
            // A cancelled wait (disconnect cancels the timer), a released transport or an inactive
            // one ends the loop.
            if (error || !self || !self->isActive_) co_return;
            self->endIdleSessions();
        }
    };
    asio::co_spawn(strand_, std::move(sweep), asio::detached);
}

std::size_t HTTPServerTransport::endIdleSessions(SessionContext::Clock::time_point now) {
    // Sessions last used before now minus the idle time are removed: with ten minutes, a session
    // last used eleven minutes ago is ended, one used nine minutes ago stays.
    auto ended = sessions_.removeIdle(now - configuration_.sessionIdleTime);
    for (auto& [sessionId, session] : ended) {
        logger_.info("⏱️ Ending idle session: " + sessionId);
        session->cleanup();
    }
    // The observer hears only when at least one session ended.
    if (!ended.empty()) hooks_.sessionCountChanged(sessions_.size());
    return ended.size();
}

asio::awaitable<void> HTTPServerTransport::disconnect() {
    auto self = shared_from_this();
    auto work = [self] { return self->disconnectOnActor(); };
    co_await runOn(strand_, std::move(work));
}

asio::awaitable<void> HTTPServerTransport::disconnectOnActor() {
    // Disconnecting an inactive transport only logs, which also covers handleServerError after a
    // failed start.
    if (!isActive_) {
        logger_.warning("🔌 HTTPServerTransport not connected");
        co_return;
    }
    logger_.info("🔌 Disconnecting HTTPServerTransport");
    // Cleared first, so send() throws and the idle sweep stops from here on; new POSTs are then
    // refused before the server is shut down.
    isActive_ = false;
    posts_.refuseFromNowOn();
    if (idleSweep_) {
        idleSweep_->cancel();
        idleSweep_.reset();
    }
    if (serverGroup_) {
        serverGroup_->triggerGracefulShutdown();
        serverGroup_.reset();
    }
    httpServer_.reset();
    // Waiting before sessions are removed lets requests in progress answer through their sessions.
    co_await waitForRequestsInProgress();
    auto sessions = sessions_.removeAll();
    logger_.info("🧹 Cleaning up " + std::to_string(sessions.size()) + " sessions during disconnect");
    for (auto& [sessionId, session] : sessions) {
        logger_.info("   Cleaning up session: " + sessionId);
        session->cleanup();
    }
    logger_.info("✅ All sessions cleaned up");
    // Reported as zero only when sessions actually ended here.
    if (!sessions.empty()) hooks_.sessionCountChanged(0);
    // Ends the stream returned by receive().
    incomingRequests_->finish();
    // The sessions' waits and streams have ended above, so the connections
    // drain quickly; the server's task ends once they have.
    if (auto ended = std::exchange(serverEnded_, nullptr)) co_await ended->wait();
    logger_.info("🔌 HTTPServerTransport disconnected");
}

// No new request is taken now; those in progress (a tool call) are answered
// if they end within the grace period. When Brimlet quits, scripts still
// running are ended before it runs out, so that their calls answer so.
asio::awaitable<void> HTTPServerTransport::waitForRequestsInProgress() {
    // Polls every 10 ms until no session has a pending request or the grace period passes; the
    // default 2000 ms allows about 200 checks.
    constexpr auto checkInterval = std::chrono::milliseconds(10);
    const auto deadline = std::chrono::steady_clock::now() + configuration_.shutdownGracePeriod;
    asio::steady_timer pause(strand_);
    while (pendingRequestCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        pause.expires_after(checkInterval);
        std::error_code ignored;
        co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
}

// Reached from the server task on the strand; a failure that is not a std::exception is logged as
// "unknown error".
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
    // Sending after disconnect, or before connect, throws connectionClosed.
    if (!isActive_) {
        logger_.error("❌ Cannot send data: transport not active");
        throw TransportError::connectionClosed();
    }
    ParsedResponse parsed = parseResponse(message);
    // Only a response with an id is dropped; a response without one is broadcast like a
    // notification.
    if (parsed.isResponse && parsed.id) {
        logger_.info("📨 Handling as response for request ID: " + parsed.id->printed());
        logger_.warning("⚠️ Response for a request ID (" + parsed.id->printed() + ") with no associated session.");
        co_return;
    }
    logger_.info("📢 Handling as notification (broadcast)");
    handleNotification(message);
}

void HTTPServerTransport::handleNotification(const Message& message) {
    // Every session in the table is handed the message, whether or not its event stream is open.
    auto sessions = sessions_.entries();
    logger_.debug("Broadcasting notification to all " + std::to_string(sessions.size()) + " sessions");
    for (auto& [sessionId, session] : sessions) session->notify(message);
}

// MARK: - Messages

HTTPServerTransport::ParsedRequest HTTPServerTransport::parseRequest(const std::string& body) {
    return JSONRPCEnvelope::parseRequest(body);
}

HTTPServerTransport::ParsedRequest HTTPServerTransport::parseRequestObject(const std::optional<nlohmann::json>& object) {
    return JSONRPCEnvelope::parseRequestObject(object);
}

HTTPServerTransport::ParsedResponse HTTPServerTransport::parseResponse(const std::string& message) {
    return JSONRPCEnvelope::parseResponse(message);
}

HTTPServerTransport::ParsedResponse HTTPServerTransport::parseResponseObject(const std::optional<nlohmann::json>& object) {
    return JSONRPCEnvelope::parseResponseObject(object);
}

std::string HTTPServerTransport::makeInitializeResponse(const std::optional<RequestId>& id) {
    return JSONRPCEnvelope::initializeResponse(id);
}

std::string HTTPServerTransport::makeSessionId() { return POSTRequestHandler::makeSessionId(); }

// MARK: - HTTP application

std::shared_ptr<HTTPApplication> HTTPServerTransport::makeApplication(std::function<void()> onServerRunning) {
    HTTPRouter router;
    router.addMiddleware(makeRequestLoggingMiddleware(logger_, LogLevel::info));
    router.addMiddleware(makeLoopbackGuardMiddleware());
    // Alongside the loopback guard, cross-origin requests are admitted only from origins that
    // isLoopbackOrigin accepts.
    router.addMiddleware(makeCORSMiddleware({
        .allowedHeaders = {"Accept", "Authorization", "Content-Type", "Origin"},
        .allowedMethods = {"GET", "POST", "HEAD", "OPTIONS"},
        .admitsOrigin = isLoopbackOrigin,
    }));
    std::weak_ptr<HTTPServerTransport> weak = weak_from_this();
    // Every route is registered on the same path_, told apart by method, and captures only the
    // weak pointer and the member to call.
    auto add = [&](HTTPMethod method, RouteHandler handler) {
        router.add(method, path_, [weak, handler](HTTPRequest& request) { return route(weak, handler, request); });
    };
    add(HTTPMethod::POST, &HTTPServerTransport::handlePostRequest);
    add(HTTPMethod::GET, &HTTPServerTransport::handleGetRequest);
    add(HTTPMethod::DELETE, &HTTPServerTransport::handleDeleteRequest);

    HTTPApplication::Configuration configuration;
    // Listens on localhost only; reuseAddress set below lets a new transport bind the port at once
    // after a disconnect.
    configuration.host = "localhost";
    configuration.port = static_cast<long>(port_);
    configuration.serverName = MCPServerIdentity::name;
    configuration.backlog = 256;
    configuration.reuseAddress = true;
    configuration.onServerRunning = std::move(onServerRunning);
    configuration.admitsHead = isLoopbackRequest;
    configuration.shutdownGracePeriod = configuration_.shutdownGracePeriod;
    configuration.shards = configuration_.shards;
    return std::make_shared<HTTPApplication>(executor_, router.buildResponder(), configuration, logger_);
}

// MARK: - Routes

// Each returns the handler's own awaitable: no frame of its own, no hop.
asio::awaitable<HTTPResponse> HTTPServerTransport::handlePostRequest(HTTPRequest& request) {
    return posts_.handle(request);
}

asio::awaitable<HTTPResponse> HTTPServerTransport::handleGetRequest(HTTPRequest& request) {
    return eventStreams_.handleGet(request);
}

asio::awaitable<HTTPResponse> HTTPServerTransport::handleDeleteRequest(HTTPRequest& request) {
    return eventStreams_.handleDelete(request);
}

// MARK: - Probes

std::size_t HTTPServerTransport::pendingRequestCount() const {
    // Sums each session's pending count; disconnect polls this to decide when to stop waiting.
    std::size_t count = 0;
    for (const auto& [sessionId, session] : sessions_.entries()) count += session->pendingRequestCount();
    return count;
}

}  // namespace brimlet
