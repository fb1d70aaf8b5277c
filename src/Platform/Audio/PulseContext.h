#pragma once

#include <chrono>
#include <functional>
#include <memory>

struct pa_context;
struct pa_mainloop;
struct pa_operation;

namespace brimlet {

// One connection to the PulseAudio server (or PipeWire's pulse server) on a
// private, non-threaded main loop that is only ever run for a bounded time.
// The server is the library's choice: $PULSE_SERVER, else the user's own.
// Every wait ends at the deadline set when the object is made.
class PulseContext {
public:
    // Connects; raises AudioError with `failureMessage` and the server's error
    // code when the connection fails or is not ready by the deadline.
    PulseContext(std::chrono::milliseconds timeout, const char* failureMessage);
    ~PulseContext();
    PulseContext(const PulseContext&) = delete;
    PulseContext& operator=(const PulseContext&) = delete;

    pa_context* get() const { return context_.get(); }

    // Runs the loop until the operation (started by `start`, whose callbacks
    // receive `done` to report their end) has finished; raises AudioError
    // with `failureMessage` when it cannot start, fails or outlives the
    // deadline.
    void await(const std::function<pa_operation*()>& start, const bool& done, const char* failureMessage);

    // The server's last error code (PA_ERR_TIMEOUT after a missed deadline).
    int lastError() const;

private:
    // One bounded turn of the loop; false when the deadline has passed.
    bool iterate();

    struct LoopDeleter {
        void operator()(pa_mainloop* loop) const;
    };
    struct ContextDeleter {
        void operator()(pa_context* context) const;
    };
    std::chrono::steady_clock::time_point deadline_;
    std::unique_ptr<pa_mainloop, LoopDeleter> loop_;
    std::unique_ptr<pa_context, ContextDeleter> context_;
};

}  // namespace brimlet
