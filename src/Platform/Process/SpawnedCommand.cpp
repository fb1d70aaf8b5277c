#include "Platform/Process/SpawnedCommand.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "Platform/Foundation/DomainError.h"
#include "Platform/Process/ChildProcess.h"
#include "Platform/Process/ExecutableLookup.h"

extern char** environ;

namespace brimlet {
namespace {

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

int exitStatusOf(const ProcessOutcome& outcome) {
    switch (outcome.termination) {
    case ProcessOutcome::Termination::exited: return outcome.exitCode;
    case ProcessOutcome::Termination::signalled: return 128 + outcome.signal;
    case ProcessOutcome::Termination::timedOut:
    case ProcessOutcome::Termination::outputTooLarge: return 128 + SIGKILL;
    }
    return -1;
}

}  // namespace

SpawnedCommand::Result SpawnedCommand::run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    if (argv.empty()) throw std::runtime_error("No program to start");
    ProcessRequest request;
    request.executable = argv.front();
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
    result.output = outcome.standardOutput + outcome.standardError;
    result.timedOut = outcome.termination == ProcessOutcome::Termination::timedOut;
    return result;
}

void SpawnedCommand::launchDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) throw std::runtime_error("No program to start");
    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(actions.get(), 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(actions.get(), 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
    SpawnAttributes attributes;
    posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID);
    std::vector<char*> pointers;
    for (const auto& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, argv[0].c_str(), actions.get(), attributes.get(), pointers.data(), environ);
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
