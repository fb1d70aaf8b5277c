#pragma once

#include <stop_token>

namespace brimlet {

// Whether the caller of the call a thread runs now is still there: a worker
// that runs a call on behalf of a client (a tool body) is told through a stop
// token when that client leaves. Waits that serve only that caller (a request
// spacing turn, a web request) give up on it; work whose effect may be the
// user's intent (a running script) goes on regardless.
class CallCancellation {
public:
    // The token of the call the calling thread runs; on a thread that runs no
    // call, one that never stops.
    static std::stop_token current();

    // Makes `token` the calling thread's current one for the scope's life.
    class Scope {
    public:
        explicit Scope(std::stop_token token);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::stop_token token_;
        const std::stop_token* outer_;
    };

private:
    static thread_local const std::stop_token* current_;
};

}  // namespace brimlet
