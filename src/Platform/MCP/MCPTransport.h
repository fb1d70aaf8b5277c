#pragma once

#include <memory>
#include <string>

#include <asio/awaitable.hpp>

#include "Platform/Concurrency/AsyncQueue.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

// One JSON-RPC message in encoded form: the bytes of one JSON text.
using Message = std::string;
using MessageStream = std::shared_ptr<AsyncQueue<Message>>;

// What the protocol server drives: it connects, reads incoming messages from
// `receive()` until that stream ends, and hands every outgoing message to `send`.
class MCPTransport {
public:
    virtual ~MCPTransport() = default;

    virtual const ComponentLogger& logger() const = 0;
    virtual asio::awaitable<void> connect() = 0;
    virtual asio::awaitable<void> disconnect() = 0;
    virtual asio::awaitable<void> send(Message message) = 0;
    virtual MessageStream receive() = 0;
};

}  // namespace brimlet
