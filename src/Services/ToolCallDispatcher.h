#pragma once

#include <memory>
#include <optional>
#include <string>

#include <asio/awaitable.hpp>

#include <asio/any_io_executor.hpp>

#include "Platform/Logging/ComponentLogger.h"
#include "Platform/MCP/CallToolResult.h"
#include "Services/RegisteredTool.h"
#include "Tools/Common/ToolArguments.h"
#include "Tools/Common/ToolBody.h"

namespace brimlet {

class MCPServiceManager;

// The "tools/call" handler: matches the tool name, checks the arguments
// against the tool's input schema (an argument of the wrong JSON kind is
// answered with the refusal, as a tool error, and the body never runs), runs
// the body of the matching group on the worker pool and turns its outcome
// into a result. It never fails: every call is answered with a result.
class ToolCallDispatcher {
public:
    static asio::awaitable<CallToolResult> handle(std::weak_ptr<MCPServiceManager> manager, std::string name,
                                                  ToolArguments arguments);

    // Runs one body on the worker pool: what it returns is the result as it
    // stands; what it throws is answered with the tool's error prefix and the
    // error's description, and logged with the tool's error log text.
    static asio::awaitable<CallToolResult> execute(const RegisteredTool& tool, ToolBody body, ToolArguments arguments,
                                                   asio::any_io_executor toolExecutor, const ComponentLogger& logger);
};

}  // namespace brimlet
