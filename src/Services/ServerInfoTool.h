#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "Platform/MCP/CallToolResult.h"
#include "Services/BrimletFeature.h"
#include "Services/ServiceSnapshot.h"
#include "Services/ServiceState.h"

namespace brimlet {

class MCPServiceManager;

// The built-in "server_info" tool: name, version, port, sessions, state and
// which feature groups are enabled, as plain text.
class ServerInfoTool {
public:
    // What the answer reports: the manager's published state and the number of
    // sessions the transport holds at the call.
    struct Snapshot {
        std::int64_t sessionCount = 0;
        ServiceState state;
        std::set<BrimletFeature> enabledFeatures;
        std::int64_t port = 0;
    };

    static Snapshot snapshot(const ServiceSnapshot& service);
    // Builds and logs the answer, off the main actor.
    static CallToolResult answer(const MCPServiceManager& manager, const Snapshot& snapshot);

    static std::string serverInfoText(const std::string& version, std::int64_t port, std::int64_t sessionCount,
                                      const ServiceState& state, const std::set<BrimletFeature>& enabledFeatures);
    // "CFBundleShortVersionString" of the information dictionary, or "unknown".
    static std::string version();
};

}  // namespace brimlet
