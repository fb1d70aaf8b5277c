/*
 * Holds the fixed profiles of the two clients, their configuration paths, and whether each is
 * installed, which is found by looking up its desktop entry ids and names in DesktopEntryIndex.
 */
#include "ClientSetup/MCPClientProfile.h"

#include "Platform/Applications/DesktopEntryIndex.h"
#include "Platform/Foundation/XDGPaths.h"

namespace brimlet {

const MCPClientProfile& MCPClientProfile::of(MCPClient client) {
    // Function-local statics are built once, on first use, and C++ makes that initialisation
    // thread-safe.
    static const MCPClientProfile claude{
        "Claude", "Claude Desktop", {"claude", "claude-desktop", "com.anthropic.claude"}, {"Claude", "Claude Desktop"}};
    static const MCPClientProfile cursor{"Cursor", "Cursor IDE", {"cursor", "co.anysphere.cursor"}, {"Cursor"}};
    // Every value other than claude gives the Cursor profile.
    return client == MCPClient::claude ? claude : cursor;
}

std::string MCPClientProfile::configurationPath(MCPClient client) {
    if (client == MCPClient::claude) return XDGPaths::configHome() + "/Claude/claude_desktop_config.json";
    // Cursor's file sits under the home folder, not the XDG configuration folder.
    return XDGPaths::home() + "/.cursor/mcp.json";
}

std::optional<DesktopEntry> MCPClientProfile::installedEntry(MCPClient client) {
    const auto& profile = of(client);
    return DesktopEntryIndex::find(profile.desktopEntryIds, profile.desktopEntryNames);
}

std::vector<MCPClient> MCPClientProfile::detectInstalledClients() {
    std::vector<MCPClient> clients;
    // Iterating allMCPClients keeps the result in declaration order.
    for (MCPClient client : allMCPClients)
        if (installedEntry(client)) clients.push_back(client);
    return clients;
}

}  // namespace brimlet
