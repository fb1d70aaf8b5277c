#pragma once

#include <string>

namespace brimlet {

// The configuration text a user pastes into any other MCP client:
// {"mcpServers": {"Brimlet": entry}} with the default runtime path and the
// given server address, pretty-printed with "/" unescaped; "{}" when it
// cannot be built.
std::string makeManualConfigJSON(const std::string& url);

}  // namespace brimlet
