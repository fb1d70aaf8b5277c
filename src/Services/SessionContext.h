#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include "Platform/Concurrency/AsyncQueue.h"
#include "Platform/MCP/MCPTransport.h"
#include "Services/RequestId.h"

namespace brimlet {

// One client session: whether it has been initialised, the ids of its requests
// that are being answered, whether an event stream reads it, when it was last
// used, and its notification stream. Any thread may use it: every member is
// read and written under the session's own lock, which is never held across
// an await, so a request's work on the session stays on its network thread.
// The notification stream lives on a strand of its own; `notify` and
// `nextNotification` hop there inside, and callers never reach the stream.
class SessionContext {
public:
    using Clock = std::chrono::steady_clock;

    static std::shared_ptr<SessionContext> make(asio::any_io_executor executor);

    // Marks the session initialised; answers whether it already was.
    bool markInitialized();
    // Marks the event stream open; answers whether one already was (the
    // notification stream has one reader).
    bool openEventStream();
    void closeEventStream();

    // Records `id` as being answered; false when it already is.
    bool beginRequest(const RequestId& id);
    void endRequest(const RequestId& id);
    std::size_t pendingRequestCount() const;

    // Ends the session: the notification stream ends (after what is buffered
    // has been read); requests being answered still get their answers. May be
    // called more than once.
    void cleanup();

    // Notes that a request used the session now.
    void touch(Clock::time_point now = Clock::now());
    // Marks a request of the session as being handled, from its arrival to
    // its answer; each beginUse is followed by one endUse.
    void beginUse();
    void endUse();
    // True while an event stream is open or a request is being handled.
    bool isBusy() const;
    // True when the session is not busy and has not been used since `cutoff`.
    bool isIdleSince(Clock::time_point cutoff) const;

    // Puts a broadcast into the notification stream; never waits. Nothing is
    // added once the session has ended.
    void notify(Message message);
    // The next broadcast for the event stream's writer (the stream has one
    // reader), or nullopt once the session has ended and all is read. A
    // cancelled wait ends with operation_aborted.
    asio::awaitable<std::optional<Message>> nextNotification();

private:
    explicit SessionContext(asio::any_io_executor executor);
    bool isBusyLocked() const { return isEventStreamOpen_ || !pendingIds_.empty() || uses_ > 0; }

    mutable std::mutex mutex_;
    bool isInitialized_ = false;
    bool isEventStreamOpen_ = false;
    std::set<std::string> pendingIds_;
    std::size_t uses_ = 0;
    Clock::time_point lastUse_ = Clock::now();
    MessageStream notifications_;
};

}  // namespace brimlet
