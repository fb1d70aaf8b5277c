#pragma once

#include <memory>
#include <optional>
#include <string>

#include <asio/awaitable.hpp>

#include "Platform/MCP/CallToolResult.h"
#include "Tools/ToolArguments.h"

namespace brimlet {

class MCPServiceManager;

// The "tools/call" handler: matches the tool name, runs the body of the
// matching group on the worker pool and turns its outcome into a result. It
// never fails: every call is answered with a result.
class ToolCallDispatcher {
public:
    static asio::awaitable<CallToolResult> handle(std::weak_ptr<MCPServiceManager> manager, std::string name,
                                                  ToolArguments arguments);
};

}  // namespace brimlet
