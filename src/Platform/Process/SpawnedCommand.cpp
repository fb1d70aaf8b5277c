/*
 * Wraps ChildProcess runs as a shell-style exit status and one output text, and starts detached
 * programs. run builds a ProcessRequest from argv and maps the outcome. launchDetached goes
 * straight to SpawnSetup in a new session and hands reaping to a detached thread.
 */
#include "Platform/Process/SpawnedCommand.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "Platform/Foundation/DomainError.h"
#include "Platform/Process/ChildProcess.h"
#include "Platform/Process/ExecutableLookup.h"
#include "Platform/Process/SpawnSetup.h"

namespace brimlet {
namespace {

// Maps an outcome to a shell-style status. A child ended by signal 15 reads 143, and every kill
// this layer causes (time-out, output limit or cutoff) reads 137, since SIGKILL is 9.
int exitStatusOf(const ProcessOutcome& outcome) {
    switch (outcome.termination) {
    case ProcessOutcome::Termination::exited: return outcome.exitCode;
    case ProcessOutcome::Termination::signalled: return 128 + outcome.signal;
    case ProcessOutcome::Termination::timedOut:
    case ProcessOutcome::Termination::outputTooLarge:
    case ProcessOutcome::Termination::cutOff: return 128 + SIGKILL;
    }
    return -1;
}

}  // namespace

SpawnedCommand::Result SpawnedCommand::run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    if (argv.empty()) throw std::runtime_error("No program to start");
    ProcessRequest request;
    request.executable = argv.front();
    // The program name is not repeated among the arguments; ChildProcess takes only the rest.
    request.arguments.assign(argv.begin() + 1, argv.end());
    request.timeout = timeout;
    ProcessOutcome outcome;
    try {
        outcome = ChildProcess::run(request);
    } catch (const DomainError& error) {
        throw std::runtime_error("Cannot start " + argv.front() + ": " + error.what());
    }
    Result result;
    result.exitStatus = exitStatusOf(outcome);
    // All of standard output comes first, then all of standard error.
    result.output = outcome.standardOutput + outcome.standardError;
    // Output-limit and cutoff kills show only as status 137, not as timedOut.
    result.timedOut = outcome.termination == ProcessOutcome::Termination::timedOut;
    return result;
}

void SpawnedCommand::launchDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) throw std::runtime_error("No program to start");
    SpawnSetup setup(SpawnSetup::Grouping::ownSession);
    setup.useNullInput();
    setup.useNullOutputs();
    pid_t pid = -1;
    // argv[0] goes to posix_spawn as given, with no PATH search.
    const int error = setup.spawn(argv[0], {argv.begin() + 1, argv.end()}, pid);
    if (error != 0) throw std::runtime_error("Cannot start " + argv[0] + ": " + std::strerror(error));
    // Reap the child whenever it ends, so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

std::optional<std::string> SpawnedCommand::findProgram(const std::string& name) { return ExecutableLookup::find(name); }

}  // namespace brimlet
