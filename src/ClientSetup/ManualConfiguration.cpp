/*
 * Builds the text a user pastes into another client. The one-argument form resolves the bridge
 * from the current runtime layout's executable.
 */
#include "ClientSetup/ManualConfiguration.h"

#include <nlohmann/json.hpp>

#include "ClientSetup/ClientConfiguration.h"
#include "ClientSetup/RuntimeLayout.h"

namespace brimlet {

std::string makeManualConfigJSON(const std::string& url) {
    return makeManualConfigJSON(url, BridgeCommand::resolve(RuntimeLayout::current().executable));
}

std::string makeManualConfigJSON(const std::string& url, const std::optional<BridgeCommand>& bridge) {
    // With no bridge, the result is advice text, not JSON.
    if (!bridge) return BridgeCommand::missingBridgeAdvice;
    try {
        nlohmann::ordered_json servers = nlohmann::ordered_json::object();
        servers[ClientConfiguration::serverName] = ClientConfiguration::serverEntry(*bridge, url);
        nlohmann::ordered_json root = nlohmann::ordered_json::object();
        root["mcpServers"] = std::move(servers);
        return ClientConfiguration::serialise(root);
    } catch (const std::exception&) {
        return "{}";
    }
}

}  // namespace brimlet
