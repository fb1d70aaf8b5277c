#pragma once

#include <string>

namespace brimlet {

// How a child process ended and what it wrote. `exitCode` is meaningful when
// it exited, `signal` when a signal ended it; a child that outlived its
// time-out was killed and reads as `timedOut`, one that wrote more than the
// request's output limit was killed and reads as `outputTooLarge` (its output
// is then dropped).
struct ProcessOutcome {
    enum class Termination { exited, signalled, timedOut, outputTooLarge };

    Termination termination = Termination::exited;
    int exitCode = 0;
    int signal = 0;
    std::string standardOutput;
    std::string standardError;

    bool succeeded() const { return termination == Termination::exited && exitCode == 0; }
};

}  // namespace brimlet
