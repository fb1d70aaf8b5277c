#pragma once

#include <functional>
#include <memory>
#include <string>

#include <asio/awaitable.hpp>
#include <nlohmann/json_fwd.hpp>

#include "Platform/Concurrency/AsyncQueue.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

// One JSON-RPC message in encoded form: the bytes of one JSON text.
using Message = std::string;
using MessageStream = std::shared_ptr<AsyncQueue<Message>>;
// Answers one decoded message where it arrives: the encoded answer, empty for
// notifications.
using MessageHandler = std::function<asio::awaitable<std::string>(nlohmann::json message)>;

// What the protocol server drives: it connects, reads incoming messages from
// `receive()` until that stream ends, and hands every outgoing message to `send`.
// A transport that answers each request on the thread it arrived on takes the
// server's handler instead (`setMessageHandler`, before `connect`) and returns
// the answer as the request's own; its incoming stream then stays empty.
class MCPTransport {
public:
    virtual ~MCPTransport() = default;

    virtual const ComponentLogger& logger() const = 0;
    virtual asio::awaitable<void> connect() = 0;
    virtual asio::awaitable<void> disconnect() = 0;
    virtual asio::awaitable<void> send(Message message) = 0;
    virtual MessageStream receive() = 0;
    virtual void setMessageHandler(MessageHandler handler) { (void)handler; }
};

}  // namespace brimlet
