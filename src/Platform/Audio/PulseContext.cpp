/*
 * Wraps one PulseAudio connection on a private main loop, where each turn is limited by a deadline
 * fixed at construction. The constructor connects and turns the loop until the context is ready.
 * await starts an operation and turns the loop until `done` is set, the operation stops running,
 * the context fails or the deadline passes.
 */
#include "Platform/Audio/PulseContext.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include "Platform/Audio/AudioError.h"

namespace brimlet {
namespace {

struct OperationDeleter {
    void operator()(pa_operation* operation) const { pa_operation_unref(operation); }
};

}  // namespace

void PulseContext::LoopDeleter::operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }

void PulseContext::ContextDeleter::operator()(pa_context* context) const {
    pa_context_disconnect(context);
    pa_context_unref(context);
}

PulseContext::PulseContext(std::chrono::milliseconds timeout, const char* failureMessage)
    : deadline_(std::chrono::steady_clock::now() + timeout), loop_(pa_mainloop_new()) {
    if (!loop_) throw AudioError(PA_ERR_INTERNAL, failureMessage);
    context_.reset(pa_context_new(pa_mainloop_get_api(loop_.get()), "Brimlet"));
    if (!context_) throw AudioError(PA_ERR_INTERNAL, failureMessage);
    // With NOAUTOSPAWN no server is started when none is running, so the connection simply fails
    // with the context's error.
    if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        throw AudioError(lastError(), failureMessage);
    for (;;) {
        pa_context_state_t state = pa_context_get_state(context_.get());
        if (state == PA_CONTEXT_READY) return;
        if (!PA_CONTEXT_IS_GOOD(state)) throw AudioError(lastError(), failureMessage);
        if (!iterate()) throw AudioError(PA_ERR_TIMEOUT, failureMessage);
    }
}

// Members are destroyed in reverse order, so the context is disconnected and released before its
// loop is freed.
PulseContext::~PulseContext() = default;

int PulseContext::lastError() const {
    int error = context_ ? pa_context_errno(context_.get()) : PA_ERR_INTERNAL;
    // A failure that left no error code reports PA_ERR_UNKNOWN, so an AudioError never carries
    // PA_OK.
    return error == PA_OK ? PA_ERR_UNKNOWN : error;
}

bool PulseContext::iterate() {
    auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - std::chrono::steady_clock::now());
    if (remaining.count() <= 0) return false;
    // The remaining time becomes the poll timeout, so no single turn waits past the deadline.
    if (pa_mainloop_prepare(loop_.get(), static_cast<int>(remaining.count())) < 0) return false;
    if (pa_mainloop_poll(loop_.get()) < 0) return false;
    return pa_mainloop_dispatch(loop_.get()) >= 0;
}

void PulseContext::await(const std::function<pa_operation*()>& start, const bool& done, const char* failureMessage) {
    std::unique_ptr<pa_operation, OperationDeleter> operation(start());
    if (!operation) throw AudioError(lastError(), failureMessage);
    while (!done && pa_operation_get_state(operation.get()) == PA_OPERATION_RUNNING) {
        if (!iterate()) {
            // Cancelling keeps the operation's callback from running later, after this frame has
            // thrown.
            pa_operation_cancel(operation.get());
            throw AudioError(PA_ERR_TIMEOUT, failureMessage);
        }
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get()))) throw AudioError(lastError(), failureMessage);
    }
}

}  // namespace brimlet
