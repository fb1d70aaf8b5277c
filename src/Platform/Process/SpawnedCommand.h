#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace brimlet {

// Runs a program with an argument vector (never through a shell) and answers
// its exit status with everything it wrote: standard output followed by
// standard error. Waiting runs are ChildProcess runs; this adds the one-text
// result the archive and restart helpers read, and detached launches.
class SpawnedCommand {
public:
    struct Result {
        int exitStatus = 0;  // the child's exit status; 128 + the signal when a signal ended it
        std::string output;  // standard output and standard error, interleaved
        bool timedOut = false;
    };

    // Starts argv[0] (an absolute path) with the arguments and waits at most
    // `timeout`; a child still running then is killed and reported timed out.
    // Throws std::runtime_error when the program cannot be started.
    static Result run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

    // Starts a program in a session of its own and does not wait for it; its
    // standard streams go to /dev/null. Throws when it cannot be started.
    static void launchDetached(const std::vector<std::string>& argv);

    // The program's absolute path: `name` itself when it holds a "/",
    // otherwise the first executable of that name on $PATH.
    static std::optional<std::string> findProgram(const std::string& name);
};

}  // namespace brimlet
