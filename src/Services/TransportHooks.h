#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "Platform/MCP/MCPTransport.h"

namespace brimlet {

// What the transport calls out to: the protocol server's handler, which answers
// each message where it arrives, and the observer of the number of sessions.
// Either may be set from any thread while requests are being served.
class TransportHooks {
public:
    void setMessageHandler(MessageHandler handler);
    // The handler as set now, kept alive for as long as the caller holds it;
    // nullptr before one is set.
    std::shared_ptr<const MessageHandler> messageHandler() const;

    void setSessionCountObserver(std::function<void(std::size_t)> observer);
    // Tells the observer the number of sessions, on the calling thread.
    void sessionCountChanged(std::size_t count) const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const MessageHandler> messageHandler_;
    std::function<void(std::size_t)> sessionCountObserver_;
};

}  // namespace brimlet
