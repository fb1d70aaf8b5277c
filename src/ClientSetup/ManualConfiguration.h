#pragma once

#include <optional>
#include <string>

#include "ClientSetup/BridgeCommand.h"

namespace brimlet {

// The configuration text a user pastes into any other MCP client:
// {"mcpServers": {"Brimlet": entry}} with the given server address,
// pretty-printed with "/" unescaped; "{}" when it cannot be built. The entry
// runs the bridge this machine has (the runtime when it is installed, else
// npx); when it has neither, the text is the plain advice naming what to
// install, since an entry would point at nothing.
std::string makeManualConfigJSON(const std::string& url);
std::string makeManualConfigJSON(const std::string& url, const std::optional<BridgeCommand>& bridge);

}  // namespace brimlet
