#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ClientSetup/MCPClient.h"
#include "Platform/Applications/DesktopEntry.h"

namespace brimlet {

// What Brimlet knows of a client it configures: its names, the desktop
// entries that show it is installed, and its MCP configuration file.
struct MCPClientProfile {
    std::string rawValue;      // "Claude", "Cursor"
    std::string displayName;   // "Claude Desktop", "Cursor IDE"
    std::vector<std::string> desktopEntryIds;
    std::vector<std::string> desktopEntryNames;

    static const MCPClientProfile& of(MCPClient client);

    // The client's configuration file for the current user:
    // Claude Desktop $XDG_CONFIG_HOME/Claude/claude_desktop_config.json,
    // Cursor ~/.cursor/mcp.json.
    static std::string configurationPath(MCPClient client);

    // The client's desktop entry when it is installed.
    static std::optional<DesktopEntry> installedEntry(MCPClient client);

    // The installed clients in declaration order.
    static std::vector<MCPClient> detectInstalledClients();
};

}  // namespace brimlet
