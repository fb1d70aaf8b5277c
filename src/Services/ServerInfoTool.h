#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <asio/awaitable.hpp>

#include "Platform/MCP/CallToolResult.h"
#include "Services/BrimletFeature.h"
#include "Services/ServiceState.h"

namespace brimlet {

class MCPServiceManager;

// The built-in "server_info" tool: name, version, port, sessions, state and
// which feature groups are enabled, as plain text.
class ServerInfoTool {
public:
    static asio::awaitable<CallToolResult> answer(std::shared_ptr<MCPServiceManager> manager);

    static std::string serverInfoText(const std::string& version, std::int64_t port, std::int64_t sessionCount,
                                      const ServiceState& state, const std::set<BrimletFeature>& enabledFeatures);
    // "CFBundleShortVersionString" of the information dictionary, or "unknown".
    static std::string version();
};

}  // namespace brimlet
