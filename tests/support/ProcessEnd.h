#pragma once

#include <sys/types.h>

namespace brimlet {

// Whether a process is gone or a zombie, waiting (at most 20 s) for its end:
// one killed with its parent's group is left to whoever reaps orphans.
bool processHasEnded(pid_t pid);

}  // namespace brimlet
