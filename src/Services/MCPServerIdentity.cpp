/*
 * Builds a fresh ServerCapabilities on each call. Only the prompts, resources and tools groups are
 * set, so any other group keeps its default.
 */
#include "Services/MCPServerIdentity.h"

#include "Platform/MCP/ServerCapabilities.h"

namespace brimlet {

ServerCapabilities MCPServerIdentity::capabilities() {
    ServerCapabilities capabilities;
    capabilities.prompts = ServerCapabilities::Prompts{.listChanged = true};
    capabilities.resources = ServerCapabilities::Resources{.subscribe = true, .listChanged = true};
    capabilities.tools = ServerCapabilities::Tools{.listChanged = true};
    return capabilities;
}

}  // namespace brimlet
