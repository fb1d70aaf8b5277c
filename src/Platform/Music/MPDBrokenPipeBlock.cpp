#include "Platform/Music/MPDBrokenPipeBlock.h"

#include <pthread.h>

#include <ctime>

namespace brimlet {
namespace {

sigset_t brokenPipeOnly() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

}  // namespace

MPDBrokenPipeBlock::MPDBrokenPipeBlock() {
    const sigset_t pipe = brokenPipeOnly();
    if (pthread_sigmask(SIG_BLOCK, &pipe, &previous_) == 0) blocked_ = sigismember(&previous_, SIGPIPE) == 0;
}

MPDBrokenPipeBlock::~MPDBrokenPipeBlock() {
    if (!blocked_) return;
    const sigset_t pipe = brokenPipeOnly();
    // A SIGPIPE raised by a write of this thread is pending for this thread
    // alone; it is taken off before the mask that would deliver it returns.
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
        const timespec now{0, 0};
        while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace brimlet
