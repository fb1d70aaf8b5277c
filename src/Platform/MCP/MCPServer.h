#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/strand.hpp>
#include <nlohmann/json_fwd.hpp>

#include "Platform/JSON/JSONValue.h"
#include "Platform/MCP/CallToolResult.h"
#include "Platform/MCP/ListToolsResult.h"
#include "Platform/MCP/MCPTransport.h"
#include "Platform/MCP/ServerCapabilities.h"

namespace brimlet {

// A JSON-RPC 2.0 server for the Model Context Protocol. It answers "ping" (and
// "initialize") itself, dispatches every other request to the handler
// registered for its method, turns failures into JSON-RPC errors and accepts
// batches and notifications. A transport that serves requests where they
// arrive calls `handleDecoded` for each, from any thread and concurrently; the
// message loop over `receive()` serves one message at a time, in arrival order.
// Handlers are registered before the server is started.
class MCPServer : public std::enable_shared_from_this<MCPServer> {
public:
    struct Configuration {
        // Strict servers refuse requests that come before "initialize".
        bool strict = false;
    };

    // A handler gets the request's "params" (null when absent) and answers the
    // result, or throws JSONRPCError (any other exception becomes -32603).
    using MethodHandler = std::function<asio::awaitable<JSONValue>(const JSONValue& params)>;
    using ListToolsHandler = std::function<asio::awaitable<ListToolsResult>(const JSONValue& params)>;
    using CallToolHandler =
        std::function<asio::awaitable<CallToolResult>(const std::string& name, const std::optional<JSONObject>& arguments)>;

    // The protocol revision the server speaks and answers "initialize" with.
    static constexpr const char* protocolVersion = "2024-11-05";

    static std::shared_ptr<MCPServer> make(asio::any_io_executor executor, std::string name, std::string version,
                                           ServerCapabilities capabilities, Configuration configuration);

    const std::string& name() const { return name_; }
    const std::string& version() const { return version_; }

    asio::awaitable<void> withMethodHandler(std::string method, MethodHandler handler);
    asio::awaitable<void> withListToolsHandler(ListToolsHandler handler);
    asio::awaitable<void> withCallToolHandler(CallToolHandler handler);

    // Connects the transport and starts the message loop on it; returns once
    // connected. The loop ends when the transport's incoming stream ends.
    asio::awaitable<void> start(std::shared_ptr<MCPTransport> transport);

    // One message in, the encoded answer out (empty for notifications and
    // batches of notifications). Used by the loop; public for tests.
    asio::awaitable<std::string> handleMessage(const std::string& message);
    asio::awaitable<std::string> handleDecoded(nlohmann::json message);

private:
    MCPServer(asio::any_io_executor executor, std::string name, std::string version, ServerCapabilities capabilities,
              Configuration configuration);

    asio::awaitable<void> messageLoop(std::weak_ptr<MCPTransport> weakTransport,
                                      std::weak_ptr<AsyncQueue<Message>> weakStream);
    asio::awaitable<std::optional<nlohmann::json>> handleOne(const JSONValue& message);
    asio::awaitable<JSONValue> dispatch(const std::string& method, const JSONValue& params);
    JSONValue initializeResult() const;
    std::optional<MethodHandler> handlerFor(const std::string& method) const;

    asio::strand<asio::any_io_executor> strand_;
    std::string name_;
    std::string version_;
    ServerCapabilities capabilities_;
    Configuration configuration_;
    mutable std::mutex handlersMutex_;
    std::map<std::string, MethodHandler> handlers_;
    std::atomic<bool> initialized_ = false;
};

}  // namespace brimlet
