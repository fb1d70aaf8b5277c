#pragma once

#include <signal.h>

namespace brimlet {

// Keeps SIGPIPE from ending the process while this thread talks to MPD.
// libmpdclient writes to its socket without MSG_NOSIGNAL, so a write to a
// connection that MPD closed (MPD stopped or restarted between two commands)
// would raise SIGPIPE, whose default action ends the process. While the block
// stands, the signal is held for this thread and the write fails with EPIPE,
// which the connection reports as its failure; when the block goes, a SIGPIPE
// that came meanwhile is taken off and the thread's mask is put back.
class MPDBrokenPipeBlock {
public:
    MPDBrokenPipeBlock();
    ~MPDBrokenPipeBlock();
    MPDBrokenPipeBlock(const MPDBrokenPipeBlock&) = delete;
    MPDBrokenPipeBlock& operator=(const MPDBrokenPipeBlock&) = delete;

private:
    sigset_t previous_;
    bool blocked_ = false;  // whether this block is the one that holds SIGPIPE
};

}  // namespace brimlet
