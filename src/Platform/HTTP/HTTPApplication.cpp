#include "Platform/HTTP/HTTPApplication.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/use_awaitable.hpp>

#include "Platform/Concurrency/Actor.h"
#include "Platform/HTTP/AsyncEvent.h"
#include "Platform/HTTP/HTTPConnection.h"
#include "Platform/HTTP/HTTPListener.h"

namespace brimlet {
namespace {

// How long connections that are still open after the grace period get to
// notice they were closed before run() returns regardless.
constexpr std::chrono::milliseconds closingBound{500};
// Pauses after failed accepts (too many open files, say), so the loop does
// not spin: doubled after each failure in a row, up to the longest.
constexpr std::chrono::milliseconds firstAcceptRetryDelay{50};
constexpr std::chrono::milliseconds longestAcceptRetryDelay{1000};

unsigned short checkedPort(long port) {
    if (port < 1 || port > 65535) {
        throw std::invalid_argument("Port " + std::to_string(port) + " is outside 1...65535");
    }
    return static_cast<unsigned short>(port);
}

std::shared_ptr<const HTTPConnection::Context> makeConnectionContext(HTTPHandler responder,
                                                                   const HTTPApplication::Configuration& configuration,
                                                                   const ComponentLogger& logger) {
    return std::make_shared<const HTTPConnection::Context>(HTTPConnection::Context{
        .responder = std::move(responder),
        .serverName = configuration.serverName,
        .logger = logger,
        .limits = configuration.limits,
        .headTimeout = configuration.headTimeout,
        .bodyTimeout = configuration.bodyTimeout,
        .idleTimeout = configuration.idleTimeout,
        .writeTimeout = configuration.writeTimeout,
        .inputBudget = HTTPByteBudget::make(configuration.inputBudget),
        .answerBudget = HTTPByteBudget::make(configuration.answerBudget),
        .freedMemory = std::make_shared<FreedMemory>(),
        .admitsHead = configuration.admitsHead,
    });
}

}  // namespace

// Everything of the application lives on `strand`: the listener, the set of
// open connections and the shutdown state. Other threads only post to it.
// Connections live on the shards; the application reaches them by posting to
// their executors, and they reach it only by posting to `strand`, holding it
// weakly (the state is never released on a shard thread: when it made the
// shards itself, it stops and joins them).
struct HTTPApplication::State : std::enable_shared_from_this<HTTPApplication::State> {
    State(asio::any_io_executor executor, HTTPHandler responder, Configuration configuration, ComponentLogger logger)
        : strand(asio::make_strand(executor)),
          configuration(std::move(configuration)),
          context(makeConnectionContext(std::move(responder), this->configuration, logger)),
          logger(std::move(logger)),
          listener(strand),
          shutdownRequested(strand),
          drained(strand) {}
    ~State();

    asio::awaitable<void> serve();
    asio::awaitable<void> bind();
    asio::awaitable<void> acceptLoop(asio::ip::tcp::acceptor& acceptor);
    void startConnection(asio::ip::tcp::socket socket);
    void forget(const std::shared_ptr<HTTPConnection>& connection);
    void requestShutdown();
    asio::awaitable<void> shutDown();

    asio::strand<asio::any_io_executor> strand;
    Configuration configuration;
    std::shared_ptr<const HTTPConnection::Context> context;
    ComponentLogger logger;
    HTTPListener listener;
    AsyncEvent shutdownRequested;
    AsyncEvent drained;
    std::set<std::shared_ptr<HTTPConnection>> connections;
    std::shared_ptr<NetworkShards> shards;
    bool ownsShards = false;
    std::atomic<unsigned short> boundPort{0};
    bool started = false;
    bool shuttingDown = false;
};

HTTPApplication::State::~State() {
    if (shards && ownsShards) shards->stop();
}

asio::awaitable<void> HTTPApplication::State::serve() {
    if (started) throw std::logic_error("The HTTP application is already running");
    started = true;
    co_await bind();
    ownsShards = !configuration.shards;
    shards = ownsShards ? std::make_shared<NetworkShards>(configuration.networkThreads) : configuration.shards;
    if (configuration.onServerRunning) configuration.onServerRunning();
    for (auto& acceptor : listener.acceptors()) {
        asio::co_spawn(strand, [self = shared_from_this(), socket = acceptor.get()] { return self->acceptLoop(*socket); },
                       asio::detached);
    }
    co_await shutdownRequested.wait();
    co_await shutDown();
}

asio::awaitable<void> HTTPApplication::State::bind() {
    HTTPListener::Options options{configuration.host, checkedPort(configuration.port), configuration.backlog,
                                  configuration.reuseAddress};
    try {
        co_await listener.bind(options);
    } catch (...) {
        listener.close();
        throw;
    }
    boundPort = listener.port();
    logger.debug("HTTP server listening on " + configuration.host + ":" + std::to_string(options.port));
}

// Survives failures (out of descriptors above all): the first of a run of
// failures is logged, then accepting pauses, longer each time, and goes on.
asio::awaitable<void> HTTPApplication::State::acceptLoop(asio::ip::tcp::acceptor& acceptor) {
    constexpr auto asTuple = asio::experimental::as_tuple(asio::use_awaitable);
    auto retryDelay = firstAcceptRetryDelay;
    bool failing = false;
    while (!shuttingDown) {
        auto [error, socket] = co_await acceptor.async_accept(shards->next(), asTuple);
        if (shuttingDown || error == asio::error::operation_aborted) co_return;
        if (!error) {
            if (failing) logger.info("Accepting HTTP connections again");
            failing = false;
            retryDelay = firstAcceptRetryDelay;
            HTTPListener::closeOnExec(socket.native_handle());
            startConnection(std::move(socket));
            continue;
        }
        if (!failing) logger.warning("Accepting an HTTP connection failed: " + error.message());
        failing = true;
        asio::steady_timer pause(strand, retryDelay);
        co_await pause.async_wait(asTuple);
        retryDelay = std::min(retryDelay * 2, longestAcceptRetryDelay);
    }
}

// The connection is served on its shard; its memory goes last with a hold
// on the shards, so that its socket never outlives its context.
void HTTPApplication::State::startConnection(asio::ip::tcp::socket socket) {
    auto executor = socket.get_executor();
    std::shared_ptr<HTTPConnection> connection(new HTTPConnection(std::move(socket), context),
                                               [shards = shards](HTTPConnection* ended) { delete ended; });
    connections.insert(connection);
    auto serve = [weak = weak_from_this(), strand = strand, connection]() -> asio::awaitable<void> {
        co_await connection->serve();
        asio::post(strand, [weak, connection] {
            if (auto self = weak.lock()) self->forget(connection);
        });
    };
    asio::co_spawn(executor, std::move(serve), asio::detached);
}

void HTTPApplication::State::forget(const std::shared_ptr<HTTPConnection>& connection) {
    connections.erase(connection);
    if (shuttingDown && connections.empty()) drained.notify();
}

void HTTPApplication::State::requestShutdown() { shutdownRequested.notify(); }

// Stops accepting, closes idle connections, lets the requests in progress
// finish within the grace period, then closes what is left.
asio::awaitable<void> HTTPApplication::State::shutDown() {
    shuttingDown = true;
    listener.close();
    logger.debug("HTTP server shutting down with " + std::to_string(connections.size()) + " open connection(s)");
    for (const auto& connection : connections) {
        asio::post(connection->executor(), [connection] { connection->beginShutdown(); });
    }
    if (!connections.empty()) {
        co_await drained.waitUntil(std::chrono::steady_clock::now() + configuration.shutdownGracePeriod);
    }
    for (const auto& connection : connections) {
        asio::post(connection->executor(), [connection] { connection->close(); });
    }
    if (!connections.empty()) co_await drained.waitUntil(std::chrono::steady_clock::now() + closingBound);
    logger.debug("HTTP server stopped");
}

HTTPApplication::HTTPApplication(asio::any_io_executor executor, HTTPHandler responder, Configuration configuration,
                                 ComponentLogger logger)
    : state_(std::make_shared<State>(std::move(executor), std::move(responder), std::move(configuration),
                                     std::move(logger))) {}

HTTPApplication::~HTTPApplication() = default;

asio::awaitable<void> HTTPApplication::run() {
    auto state = state_;
    // The operation is made before it is awaited: g++ 12 destroys a lambda
    // that is a temporary of a co_await expression twice.
    auto operation = runOn(state->strand, [state] { return state->serve(); });
    co_await std::move(operation);
}

void HTTPApplication::requestGracefulShutdown() {
    asio::post(state_->strand, [state = state_] { state->requestShutdown(); });
}

unsigned short HTTPApplication::boundPort() const { return state_->boundPort.load(); }

std::size_t HTTPApplication::inputHeld() const { return state_->context->inputBudget->held(); }

std::size_t HTTPApplication::answersHeld() const { return state_->context->answerBudget->held(); }

}  // namespace brimlet
