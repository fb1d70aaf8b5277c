#pragma once

#include <array>

namespace brimlet {

// The AI clients whose configuration Brimlet writes itself, in declaration order.
enum class MCPClient { claude, cursor };

inline constexpr std::array<MCPClient, 2> allMCPClients{MCPClient::claude, MCPClient::cursor};

}  // namespace brimlet
