#pragma once

#include <memory>

#include <asio/awaitable.hpp>

#include "Platform/MCP/ListToolsResult.h"

namespace brimlet {

class MCPServiceManager;

// The "tools/list" handler: answers the catalogue for the enabled features
// that the service manager last published.
class ToolListHandler {
public:
    static asio::awaitable<ListToolsResult> handle(std::weak_ptr<MCPServiceManager> manager);
};

}  // namespace brimlet
