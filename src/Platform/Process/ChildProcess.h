#pragma once

#include "Platform/Process/ProcessOutcome.h"
#include "Platform/Process/ProcessRequest.h"

namespace brimlet {

// Runs one program to its end with posix_spawn and an argument vector (never a
// shell). Standard input is fed from the request while standard output and
// standard error are drained, so no pipe can fill up and stall the child. The
// child gets its own process group; when the time-out passes, the whole group
// is killed and the outcome reads as timed out; likewise, a child that writes
// more than the request's output limit is killed as soon as that much has been
// read, and the outcome reads as output too large. When the request's cutoff
// passes, the group is killed the same way and the outcome reads as cut off;
// after it, the program is not started at all. Of standard output, only what
// the request's kept-output limit lets through is held. Runs share nothing but their
// cutoff, so any number may happen at once on different threads. Blocks the
// calling thread.
class ChildProcess {
public:
    // Throws a DomainError (domain "ChildProcess", the errno as code) when the
    // program cannot be found or started.
    static ProcessOutcome run(const ProcessRequest& request);
};

}  // namespace brimlet
