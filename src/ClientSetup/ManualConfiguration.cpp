#include "ClientSetup/ManualConfiguration.h"

#include "ClientSetup/ClientConfiguration.h"
#include "ClientSetup/RuntimeLayout.h"

namespace brimlet {

std::string makeManualConfigJSON(const std::string& url) {
    try {
        nlohmann::ordered_json servers = nlohmann::ordered_json::object();
        servers[ClientConfiguration::serverName] =
            ClientConfiguration::serverEntry(RuntimeLayout::current().executable, url);
        nlohmann::ordered_json root = nlohmann::ordered_json::object();
        root["mcpServers"] = std::move(servers);
        return ClientConfiguration::serialise(root);
    } catch (const std::exception&) {
        return "{}";
    }
}

}  // namespace brimlet
