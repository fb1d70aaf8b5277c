#pragma once

#include <string>

namespace brimlet {

// How a child process ended and what it wrote. `exitCode` is meaningful when
// it exited, `signal` when a signal ended it; a child that outlived its
// time-out was killed and reads as `timedOut`, one that wrote more than the
// request's output limit was killed and reads as `outputTooLarge` (its output
// is then dropped). One ended by the request's cutoff reads as `cutOff`, and
// so does one that was not started because the cutoff had passed (`started`
// is then false).
struct ProcessOutcome {
    enum class Termination { exited, signalled, timedOut, outputTooLarge, cutOff };

    Termination termination = Termination::exited;
    bool started = true;
    int exitCode = 0;
    int signal = 0;
    std::string standardOutput;
    std::string standardError;

    bool succeeded() const { return termination == Termination::exited && exitCode == 0; }
};

}  // namespace brimlet
