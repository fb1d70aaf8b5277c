/*
 * Runs the MCP service's life cycle on the main executor. Start and stop hop there, check the
 * published state, and move it through starting, then running or error, or through stopping to
 * stopped. Each start builds a new HTTP transport. The protocol server is created and given its
 * handlers only once, then reused after a stop. Each change that requests depend on is followed by
 * publishSnapshot, which stores an immutable ServiceSnapshot that other threads load. The feature,
 * session-count and tool callbacks hold the manager weakly, so they do not keep it alive.
 */
#include "Services/MCPServiceManager.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>

#include "Platform/Concurrency/Actor.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Services/HTTPServerTransport.h"
#include "Services/MCPServerIdentity.h"
#include "Services/ToolCallDispatcher.h"
#include "Services/ToolListHandler.h"

namespace brimlet {
namespace {

// installShared must run before shared(), which dereferences this slot directly.
std::shared_ptr<MCPServiceManager>& sharedSlot() {
    static std::shared_ptr<MCPServiceManager> instance;
    return instance;
}

}  // namespace

std::shared_ptr<MCPServiceManager> MCPServiceManager::make(Environment environment, std::string servicePath,
                                                           std::optional<ToolGroupValues> toolGroups) {
    // Built with new because the constructor is private, which std::make_shared cannot reach.
    // observeFeatures runs only after this, since weak_from_this needs an owning shared_ptr.
    auto manager = std::shared_ptr<MCPServiceManager>(
        new MCPServiceManager(std::move(environment), std::move(servicePath), std::move(toolGroups)));
    manager->observeFeatures();
    return manager;
}

MCPServiceManager::MCPServiceManager(Environment environment, std::string servicePath,
                                     std::optional<ToolGroupValues> toolGroups)
    : environment_(std::move(environment)),
      toolGroups_(std::make_shared<const ToolGroupValues>(toolGroups ? std::move(*toolGroups) : ToolGroupValues{})),
      servicePath_(std::move(servicePath)) {
    // A stored 0 means no saved port, so defaultPort (8086) is used.
    servicePort_ = environment_.userDefaults->integerForKey(portDefaultsKey);
    if (servicePort_ == 0) servicePort_ = defaultPort;
    // Published here so snapshot() holds a value before any feature change or start.
    publishSnapshot();
}

// A feature switch takes effect for the requests that follow it: the switch
// and this observer both run on the main actor.
void MCPServiceManager::observeFeatures() {
    std::weak_ptr<MCPServiceManager> weak = weak_from_this();
    environment_.featureManager->onDidChange([weak] {
        if (auto self = weak.lock()) self->publishSnapshot();
    });
}

void MCPServiceManager::publishSnapshot() {
    // Each store replaces the whole snapshot, so a reader gets state, features, port, tool groups
    // and transport together.
    snapshot_.store(ServiceSnapshot{state_, environment_.featureManager->enabledFeatures(), servicePort_, toolGroups_,
                                    transport_});
}

void MCPServiceManager::installShared(std::shared_ptr<MCPServiceManager> manager) { sharedSlot() = std::move(manager); }

MCPServiceManager& MCPServiceManager::shared() { return *sharedSlot(); }

void MCPServiceManager::setState(ServiceState state) {
    publish(state_, std::move(state));
    publishSnapshot();
}

// MARK: - Start

asio::awaitable<void> MCPServiceManager::startService() {
    auto self = shared_from_this();
    // The lambda holds a strong reference, so the manager lives through the start even if its
    // other owners let go.
    auto work = [self] { return self->runStartSequence(); };
    co_await runOn(environment_.mainExecutor, std::move(work));
}

asio::awaitable<void> MCPServiceManager::runStartSequence() {
    // A failed start may be tried again: the switch stays usable after an error.
    if (!state_.is(ServiceState::Case::stopped) && !state_.is(ServiceState::Case::error)) {
        logger_.warning("⚠️ Service already running or starting (current state: " + state_.description() + ")");
        co_return;
    }
    setState(ServiceState::starting());
    std::int64_t storedPort = environment_.userDefaults->integerForKey(portDefaultsKey);
    // A port saved since the last start takes effect now. A saved value below 1 keeps the current
    // port. Example: stored 9000 with current 8086 publishes 9000.
    if (storedPort >= 1 && storedPort != servicePort_) publish(servicePort_, storedPort);
    // Kept so runsWithSavedSettings can compare it with the features enabled later.
    startedFeatures_ = environment_.featureManager->enabledFeatures();
    logger_.info("🚀 Starting MCP service on port " + std::to_string(servicePort_) + "...");
    logger_.info("🔄 State changed to: starting");

    const std::int64_t port = servicePort_;
    logger_.info("🌐 Attempting to create HTTP transport on port " + std::to_string(port) + "...");
    HTTPServerTransport::Configuration configuration{.shards = environment_.networkShards};
    // Replaces any transport left from an earlier attempt. The previous one is not reused.
    transport_ = HTTPServerTransport::make(environment_.networkExecutor, port, servicePath_, configuration);
    std::weak_ptr<MCPServiceManager> weak = weak_from_this();
    transport_->setSessionCountObserver([weak](std::size_t) {
        if (auto self = weak.lock()) self->updateSessionCount();
    });
    // From here the snapshot carries the new transport while the state still reads starting.
    publishSnapshot();

    std::optional<std::string> failure;
    std::string failureText;
    try {
        if (!mcpServer_) {
            logger_.info("🔨 Creating MCP server...");
            mcpServer_ = createMCPServer();
            logger_.info("🔧 Registering tool handlers...");
            co_await registerToolHandlers(mcpServer_);
        } else {
            logger_.info("♻️ Reusing existing MCP server instance");
        }
        if (!mcpServer_) throw DomainError("MCPServiceManager", -1, "Failed to create MCP server");
        logger_.info("🚀 Starting server with transport...");
        co_await mcpServer_->start(transport_);
    } catch (const std::exception& error) {
        failure = localizedDescription(error);
        failureText = fullDescription(error);
    }
    if (failure) {
        setState(ServiceState::error(*failure));
        logger_.error("❌ Failed to start MCP service: " + failureText);
        logger_.info("🔄 State changed to: error");
        co_return;
    }
    setState(ServiceState::running());
    std::string address = "http://localhost:" + std::to_string(servicePort_) + servicePath_;
    publish(serverInfo_, "MCP Server running on " + address);
    logger_.info("✅ MCP service started successfully on " + address);
    logger_.info("🔄 State changed to: running");
}

// MARK: - Stop

asio::awaitable<void> MCPServiceManager::stopService() {
    auto self = shared_from_this();
    auto work = [self] { return self->runStopSequence(); };
    co_await runOn(environment_.mainExecutor, std::move(work));
}

asio::awaitable<void> MCPServiceManager::runStopSequence() {
    // Only a running service stops. A starting or failed one is left as it is, and only a warning
    // is logged.
    if (!state_.is(ServiceState::Case::running)) {
        logger_.warning("⚠️ Service not running (current state: " + state_.description() + ")");
        co_return;
    }
    setState(ServiceState::stopping());
    logger_.info("🛑 Stopping MCP service...");
    logger_.info("🔄 State changed to: stopping");
    if (transport_) {
        // A call waiting for the user's answer to a consent card is answered
        // (as a question not answered in time) while its connection is still
        // there; the card stays, and the user's answer still counts.
        releaseToolWaits(true);
        logger_.info("🌐 Disconnecting HTTP transport...");
        // The disconnect is awaited before the transport is dropped, so its connections close
        // while the manager still holds it.
        co_await transport_->disconnect();
        transport_.reset();
        publishSnapshot();
        releaseToolWaits(false);
    }
    // mcpServer_ is kept, so the next start skips creation and handler registration.
    logger_.info("♻️ Preserving MCP server instance for reuse");
    setState(ServiceState::stopped());
    publish(serverInfo_, std::string());
    // Zeroed directly rather than asked of the transport, which has already been reset.
    publish(activeSessionCount_, std::int64_t{0});
    logger_.info("✅ MCP service stopped successfully");
    logger_.info("🔄 State changed to: stopped");
}

asio::awaitable<void> MCPServiceManager::restartService() {
    co_await stopService();
    // One second passes on the main executor between stop and start. The wait's error, such as
    // cancellation, is ignored, and the start follows anyway.
    asio::steady_timer timer(environment_.mainExecutor, std::chrono::seconds(1));
    std::error_code ignored;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    co_await startService();
}

void MCPServiceManager::releaseToolWaits(bool released) const {
    if (environment_.authorizationStore) environment_.authorizationStore->releaseToolWaits(released);
}

bool MCPServiceManager::runsWithSavedSettings() const {
    if (!state_.is(ServiceState::Case::running)) return false;
    const std::int64_t storedPort = environment_.userDefaults->integerForKey(portDefaultsKey);
    // A saved port below 1 counts as no saved port, matching the start sequence, which then keeps
    // the current port.
    const bool samePort = storedPort < 1 || storedPort == servicePort_;
    // Example: started with features {A}, now {A, B} enabled, gives false.
    return samePort && startedFeatures_ == environment_.featureManager->enabledFeatures();
}

void MCPServiceManager::startServiceInBackground() {
    // Calling startService here only creates the coroutine. Its body runs once co_spawn schedules
    // it on the main executor, and detached drops its outcome.
    asio::co_spawn(environment_.mainExecutor, startService(), asio::detached);
}

void MCPServiceManager::stopServiceInBackground() {
    asio::co_spawn(environment_.mainExecutor, stopService(), asio::detached);
}

// MARK: - Protocol server

std::shared_ptr<MCPServer> MCPServiceManager::createMCPServer() {
    // Runs on the network executor with the same name, version and capabilities the transport's
    // own initialize answer reports.
    auto server = MCPServer::make(environment_.networkExecutor, MCPServerIdentity::name, MCPServerIdentity::version,
                                  MCPServerIdentity::capabilities(), MCPServer::Configuration{.strict = false});
    logger_.info("✅ Created MCP server with capabilities:");
    logger_.info("   - Tools: server_info + EventKit tools + MusicKit tools + WeatherKit tools + Notes tools + Mail tools + MapKit tools + Messages tools");
    logger_.info("   - Prompts: listChanged support");
    logger_.info("   - Resources: subscribe & listChanged support");
    return server;
}

asio::awaitable<void> MCPServiceManager::registerToolHandlers(std::shared_ptr<MCPServer> server) {
    logger_.info("🔧 Registering MCP tool handlers...");
    // Both handlers hold the manager weakly: the server they live in is owned by it.
    std::weak_ptr<MCPServiceManager> weak = weak_from_this();
    MCPServer::ListToolsHandler listTools = [weak](const JSONValue&) { return ToolListHandler::handle(weak); };
    co_await server->withListToolsHandler(std::move(listTools));
    MCPServer::CallToolHandler callTool = [weak](const std::string& name, const std::optional<JSONObject>& arguments) {
        return ToolCallDispatcher::handle(weak, name, arguments);
    };
    co_await server->withCallToolHandler(std::move(callTool));
    // The server announces prompts and resources; it has none of either.
    MCPServer::MethodHandler noPrompts = [](const JSONValue&) -> asio::awaitable<JSONValue> {
        // An empty list under the key that each method's result uses.
        co_return JSONObject{{"prompts", JSONArray{}}};
    };
    co_await server->withMethodHandler("prompts/list", std::move(noPrompts));
    MCPServer::MethodHandler noResources = [](const JSONValue&) -> asio::awaitable<JSONValue> {
        co_return JSONObject{{"resources", JSONArray{}}};
    };
    co_await server->withMethodHandler("resources/list", std::move(noResources));
    MCPServer::MethodHandler noTemplates = [](const JSONValue&) -> asio::awaitable<JSONValue> {
        co_return JSONObject{{"resourceTemplates", JSONArray{}}};
    };
    co_await server->withMethodHandler("resources/templates/list", std::move(noTemplates));
    logger_.info("✅ Successfully registered all MCP tool handlers");
}

// Reads the count on the main actor, so the last of several quick changes wins.
void MCPServiceManager::updateSessionCount() {
    std::weak_ptr<MCPServiceManager> weak = weak_from_this();
    // The observer may fire off the main executor. Posting moves the reads of transport_ and
    // activeSessionCount_ onto it, where they are confined.
    asio::post(environment_.mainExecutor, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // With no transport, as after a stop, the count reads as zero.
        auto count = static_cast<std::int64_t>(self->transport_ ? self->transport_->sessionCount() : 0);
        // Publishing only on a change keeps observers from being notified of a repeated count.
        if (count != self->activeSessionCount_) self->publish(self->activeSessionCount_, count);
    });
}

}  // namespace brimlet
