#pragma once

#include <memory>

#include <asio/awaitable.hpp>

#include "Platform/MCP/ListToolsResult.h"

namespace brimlet {

class MCPServiceManager;

// The "tools/list" handler: reads the enabled features on the main actor at
// every request and answers the catalogue for them.
class ToolListHandler {
public:
    static asio::awaitable<ListToolsResult> handle(std::weak_ptr<MCPServiceManager> manager);
};

}  // namespace brimlet
