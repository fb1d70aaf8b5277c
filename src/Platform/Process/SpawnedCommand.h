#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace brimlet {

// Runs a program with an argument vector (never through a shell). Its
// standard output and standard error share one pipe, which is drained while
// the child runs, so a talkative child never stalls on a full pipe.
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
