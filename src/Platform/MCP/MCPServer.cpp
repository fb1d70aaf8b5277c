/*
 * Serves MCP over JSON-RPC. Messages arrive by one of two paths: the message loop pulls encoded
 * texts from a transport's queue on the strand one at a time, or a transport calls handleDecoded
 * directly. A text is depth-checked and parsed, a batch is split, and handleOne validates each
 * element. Requests go to the built-in ping and initialize or to handlers looked up under a mutex;
 * failures become JSON-RPC error objects. The tool registration helpers wrap typed handlers into
 * method handlers that check params and convert the result to JSON.
 */
#include "Platform/MCP/MCPServer.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <nlohmann/json.hpp>

#include "Platform/Concurrency/Actor.h"
#include "Platform/JSON/JSONNesting.h"
#include "Platform/MCP/JSONRPCError.h"

namespace brimlet {
namespace {

// Compact output; the replace handler substitutes invalid UTF-8 in strings instead of throwing
// from dump.
std::string encode(const nlohmann::json& message) {
    return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The id is passed as JSON null for parse errors and requests whose id cannot be read.
nlohmann::json errorResponse(const nlohmann::json& id, int code, const std::string& message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

asio::awaitable<JSONValue> callListTools(MCPServer::ListToolsHandler handler, JSONValue params) {
    ListToolsResult result = co_await handler(params);
    co_return result.toJSON();
}

// The name must be a string, otherwise -32602. Absent or null arguments give nullopt, and any
// other non-object, for example [1,2], gives -32602.
asio::awaitable<JSONValue> callCallTool(MCPServer::CallToolHandler handler, JSONValue params) {
    const JSONValue* name = params.find("name");
    if (!name || !name->stringValue()) throw JSONRPCError(JSONRPCError::invalidParams, "Invalid params: missing tool name");
    std::optional<JSONObject> arguments;
    if (const JSONValue* value = params.find("arguments"); value && !value->isNull()) {
        if (!value->objectValue()) throw JSONRPCError(JSONRPCError::invalidParams, "Invalid params: arguments must be an object");
        arguments = *value->objectValue();
    }
    CallToolResult result = co_await handler(*name->stringValue(), arguments);
    co_return result.toJSON();
}

}  // namespace

// Uses `new` because the constructor is private. Shared ownership is required, since the
// coroutines call shared_from_this.
std::shared_ptr<MCPServer> MCPServer::make(asio::any_io_executor executor, std::string name, std::string version,
                                           ServerCapabilities capabilities, Configuration configuration) {
    return std::shared_ptr<MCPServer>(
        new MCPServer(std::move(executor), std::move(name), std::move(version), capabilities, configuration));
}

MCPServer::MCPServer(asio::any_io_executor executor, std::string name, std::string version,
                     ServerCapabilities capabilities, Configuration configuration)
    : strand_(asio::make_strand(executor)),
      name_(std::move(name)),
      version_(std::move(version)),
      capabilities_(capabilities),
      configuration_(configuration) {}

// The map update runs through runOn on the strand and also under the mutex, because handlerFor
// reads the map from any thread. Registering a method again replaces its handler.
asio::awaitable<void> MCPServer::withMethodHandler(std::string method, MethodHandler handler) {
    auto self = shared_from_this();
    auto work = [self, method = std::move(method), handler = std::move(handler)]() -> asio::awaitable<void> {
        std::lock_guard lock(self->handlersMutex_);
        self->handlers_[method] = handler;
        co_return;
    };
    co_await runOn(strand_, std::move(work));
}

asio::awaitable<void> MCPServer::withListToolsHandler(ListToolsHandler handler) {
    MethodHandler listTools = [handler](const JSONValue& params) { return callListTools(handler, params); };
    co_await withMethodHandler("tools/list", std::move(listTools));
}

asio::awaitable<void> MCPServer::withCallToolHandler(CallToolHandler handler) {
    MethodHandler callTool = [handler](const JSONValue& params) { return callCallTool(handler, params); };
    co_await withMethodHandler("tools/call", std::move(callTool));
}

// The handler is set before connect, as the transport interface requires. The loop is spawned
// detached after connecting, so start returns without waiting for it. The handler captures the
// server, keeping it alive as long as the transport holds the handler.
asio::awaitable<void> MCPServer::start(std::shared_ptr<MCPTransport> transport) {
    auto self = shared_from_this();
    MessageHandler handler = [self](nlohmann::json message) { return self->handleDecoded(std::move(message)); };
    transport->setMessageHandler(std::move(handler));
    co_await transport->connect();
    std::weak_ptr<MCPTransport> weakTransport = transport;
    std::weak_ptr<AsyncQueue<Message>> weakStream = transport->receive();
    asio::co_spawn(strand_, shared_from_this()->messageLoop(weakTransport, weakStream), asio::detached);
}

namespace {

// The stream's next message; the stream is held only until the loop waits.
asio::awaitable<std::optional<Message>> nextMessage(const std::weak_ptr<AsyncQueue<Message>>& weakStream) {
    // An expired stream yields an empty optional, which the loop reads as the end of the stream.
    auto stream = weakStream.lock();
    if (!stream) return []() -> asio::awaitable<std::optional<Message>> { co_return std::nullopt; }();
    return stream->next();
}

}  // namespace

// The loop waits on a stream its transport owns, so it holds both only
// weakly: a transport released without a disconnect releases its stream,
// and the loop waiting on it is unwound, instead of the waiter keeping the
// transport alive.
asio::awaitable<void> MCPServer::messageLoop(std::weak_ptr<MCPTransport> weakTransport,
                                             std::weak_ptr<AsyncQueue<Message>> weakStream) {
    auto self = shared_from_this();  // alive for as long as the loop runs
    while (true) {
        std::optional<Message> message;
        std::string failure;
        // A wait failure is only recorded here and logged below once the transport is locked,
        // because the logger belongs to the transport.
        try {
            auto next = nextMessage(weakStream);
            message = co_await std::move(next);
        } catch (const std::exception& error) {
            failure = std::string("❌ Transport stream ended with an error: ") + error.what();
        }
        auto transport = weakTransport.lock();
        // A released transport ends the loop even when a message had arrived.
        if (!transport) break;
        if (!failure.empty()) {
            transport->logger().error(failure);
            break;
        }
        if (!message) break;
        std::string answer = co_await handleMessage(*message);
        // An empty answer means notifications only, so nothing is sent.
        if (answer.empty()) continue;
        try {
            // A failed send is logged and the loop goes on with the next message.
            co_await transport->send(std::move(answer));
        } catch (const std::exception& error) {
            transport->logger().error(std::string("❌ Failed to send a response: ") + error.what());
        }
    }
}

asio::awaitable<std::string> MCPServer::handleMessage(const std::string& message) {
    // Nesting depth is checked before parsing, and text that is too deep is answered like invalid
    // JSON. parse with exceptions off returns a discarded value on bad input.
    auto parsed = JSONNesting::isWithinLimit(message) ? nlohmann::json::parse(message, nullptr, false)
                                                      : nlohmann::json(nlohmann::json::value_t::discarded);
    if (parsed.is_discarded()) co_return encode(errorResponse(nullptr, JSONRPCError::parseError, "Parse error"));
    co_return co_await handleDecoded(std::move(parsed));
}

// A batch is answered element by element, in order.
asio::awaitable<std::string> MCPServer::handleDecoded(nlohmann::json parsed) {
    // Elements are awaited in order, one at a time. Example: [request id 1, notification] answers
    // a one-element array, while a batch of notifications only answers the empty string.
    if (parsed.is_array()) {
        // An empty batch is a single -32600 error, not an empty array.
        if (parsed.empty()) co_return encode(errorResponse(nullptr, JSONRPCError::invalidRequest, "Invalid Request"));
        nlohmann::json answers = nlohmann::json::array();
        for (const auto& element : parsed) {
            const JSONValue message = JSONValue::fromJSON(element);
            auto answer = co_await handleOne(message);
            if (answer) answers.push_back(std::move(*answer));
        }
        co_return answers.empty() ? std::string() : encode(answers);
    }
    const JSONValue single = JSONValue::fromJSON(parsed);
    auto answer = co_await handleOne(single);
    co_return answer ? encode(*answer) : std::string();
}

// The answer to one message, built directly as the JSON that is sent.
asio::awaitable<std::optional<nlohmann::json>> MCPServer::handleOne(const JSONValue& message) {
    auto invalid = [](const JSONValue& id) {
        return errorResponse(id.toJSON(), JSONRPCError::invalidRequest, "Invalid Request");
    };
    // A non-object, such as a bare number in a batch, gets -32600 with a null id.
    if (!message.objectValue()) co_return invalid(JSONValue());
    const JSONValue* id = message.find("id");
    const JSONValue* method = message.find("method");
    if (!method) {
        // A client's response to a request of ours: nothing to answer.
        if (message.find("result") || message.find("error")) co_return std::nullopt;
        co_return invalid(id ? *id : JSONValue());
    }
    if (!method->stringValue()) co_return invalid(id ? *id : JSONValue());
    const JSONValue* version = message.find("jsonrpc");
    const std::string* versionText = version ? version->stringValue() : nullptr;
    // "jsonrpc" must be exactly the string "2.0".
    if (!versionText || *versionText != "2.0") co_return invalid(id ? *id : JSONValue());
    // Comes after validation, so a malformed notification still gets an error answer.
    if (!id) co_return std::nullopt;  // notifications get no answer

    const JSONValue* params = message.find("params");
    nlohmann::json response;
    try {
        const JSONValue parameters = params ? *params : JSONValue();
        JSONValue result = co_await dispatch(*method->stringValue(), parameters);
        response = {{"jsonrpc", "2.0"}, {"id", id->toJSON()}, {"result", result.toJSON()}};
    } catch (const JSONRPCError& error) {
        response = errorResponse(id->toJSON(), error.code(), error.what());
    } catch (const std::exception& error) {
        response = errorResponse(id->toJSON(), JSONRPCError::internalError, error.what());
    }
    co_return response;
}

asio::awaitable<JSONValue> MCPServer::dispatch(const std::string& method, const JSONValue& params) {
    // ping answers {} even before initialize, in strict mode too.
    if (method == "ping") co_return JSONObject{};
    if (method == "initialize") {
        // The flag is atomic because handleDecoded may run concurrently on transport threads; a
        // repeated initialize is answered again.
        initialized_ = true;
        co_return initializeResult();
    }
    if (configuration_.strict && !initialized_)
        throw JSONRPCError(JSONRPCError::invalidRequest, "Server is not initialized");
    std::optional<MethodHandler> handler = handlerFor(method);  // kept alive in this frame while it runs
    if (!handler) throw JSONRPCError(JSONRPCError::methodNotFound, "Method not found: " + method);
    co_return co_await (*handler)(params);
}

// Returns a copy taken under the mutex, so a concurrent re-registration cannot destroy a handler
// while it runs.
std::optional<MCPServer::MethodHandler> MCPServer::handlerFor(const std::string& method) const {
    std::lock_guard lock(handlersMutex_);
    auto it = handlers_.find(method);
    if (it == handlers_.end()) return std::nullopt;
    return it->second;
}

JSONValue MCPServer::initializeResult() const {
    return JSONObject{
        {"protocolVersion", protocolVersion},
        {"capabilities", capabilities_.toJSON()},
        {"serverInfo", JSONObject{{"name", name_}, {"version", version_}}},
    };
}

}  // namespace brimlet
