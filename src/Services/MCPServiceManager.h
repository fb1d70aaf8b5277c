#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include "Platform/Concurrency/Published.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/MCP/MCPServer.h"
#include "Platform/Observation/ObservableObject.h"
#include "Services/FeatureManager.h"
#include "Services/ServiceSnapshot.h"
#include "Services/ServiceState.h"
#include "Services/ToolGroupValues.h"

namespace brimlet {

class AuthorizationStore;
class HTTPServerTransport;
class NetworkShards;

// Owns the local MCP service: its published state, port and path, the
// protocol server, the current transport and the tool groups. Confined to the
// main actor (`mainExecutor`); start and stop may be awaited from anywhere and
// hop there first. Whenever what requests need changes (state, enabled
// features, port, transport) it publishes a new `snapshot()`, which any thread
// may read.
class MCPServiceManager : public ObservableObject, public std::enable_shared_from_this<MCPServiceManager> {
public:
    static constexpr const char* portDefaultsKey = "BrimletMCPPort";
    static constexpr std::int64_t defaultPort = 8086;

    struct Environment {
        asio::any_io_executor mainExecutor;     // the main actor
        asio::any_io_executor networkExecutor;  // HTTP server, transport, sessions, protocol loop
        asio::any_io_executor toolExecutor;     // worker pool for tool bodies
        UserDefaults* userDefaults = nullptr;
        FeatureManager* featureManager = nullptr;
        // The threads that serve the HTTP connections, owned with the others
        // (unset: each transport's server makes its own).
        std::shared_ptr<NetworkShards> networkShards{};
        // The store whose consent questions tool calls may be waiting on:
        // while the service stops, those calls stop waiting and answer.
        AuthorizationStore* authorizationStore = nullptr;
    };

    static std::shared_ptr<MCPServiceManager> make(Environment environment, std::string servicePath,
                                                   std::optional<ToolGroupValues> toolGroups = std::nullopt);

    // The shared instance, installed once at launch.
    static void installShared(std::shared_ptr<MCPServiceManager> manager);
    static MCPServiceManager& shared();

    // Published state, read on the main thread.
    const ServiceState& state() const { return state_; }
    const std::string& serverInfo() const { return serverInfo_; }
    std::int64_t activeSessionCount() const { return activeSessionCount_; }
    std::int64_t servicePort() const { return servicePort_; }
    const std::string& servicePath() const { return servicePath_; }

    asio::awaitable<void> startService();
    asio::awaitable<void> stopService();
    asio::awaitable<void> restartService();
    // Whether the service runs with the settings saved now (its features and
    // port); false while it does not run. A restart changes nothing for its
    // clients when true.
    bool runsWithSavedSettings() const;
    std::shared_ptr<MCPServer> createMCPServer();
    asio::awaitable<void> registerToolHandlers(std::shared_ptr<MCPServer> server);
    // Publishes the current transport's session count, on the main actor.
    void updateSessionCount();
    std::shared_ptr<const ServiceSnapshot> snapshot() const { return snapshot_.load(); }

    // Fire-and-forget forms for the views: run on the main actor.
    void startServiceInBackground();
    void stopServiceInBackground();

    const Environment& environment() const { return environment_; }
    const ComponentLogger& logger() const { return logger_; }
    FeatureManager& featureManager() const { return *environment_.featureManager; }
    const ToolGroupValues& toolGroups() const { return *toolGroups_; }
    std::shared_ptr<HTTPServerTransport> transport() const { return transport_; }

private:
    MCPServiceManager(Environment environment, std::string servicePath, std::optional<ToolGroupValues> toolGroups);

    asio::awaitable<void> runStartSequence();
    asio::awaitable<void> runStopSequence();
    void setState(ServiceState state);
    void releaseToolWaits(bool released) const;
    void publishSnapshot();
    void observeFeatures();

    Environment environment_;
    ServiceState state_ = ServiceState::stopped();
    std::string serverInfo_;
    std::int64_t activeSessionCount_ = 0;
    std::shared_ptr<MCPServer> mcpServer_;
    std::shared_ptr<HTTPServerTransport> transport_;
    ComponentLogger logger_{"MCPServiceManager"};
    std::shared_ptr<const ToolGroupValues> toolGroups_;
    std::int64_t servicePort_ = defaultPort;
    std::string servicePath_;
    std::set<BrimletFeature> startedFeatures_;  // those enabled when it last started
    Published<ServiceSnapshot> snapshot_;
};

}  // namespace brimlet
