/*
 * Prepares the posix_spawn attributes and file actions for starting a program. The constructor
 * fixes the signal defaults, an empty mask and the grouping. The use* calls queue the stream
 * redirections, and spawn adds a final close-all action and then starts the program.
 */
#include "Platform/Process/SpawnSetup.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

// The child is given this process's environment as it stands.
extern char** environ;

namespace brimlet {
namespace {

// The vector points into the strings passed in, so they must outlive the spawn call. Its first
// entry is the program path, and a null pointer ends it; the const_cast only fits posix_spawn's
// parameter type.
std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> vector;
    vector.reserve(arguments.size() + 2);
    vector.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);
    return vector;
}

}  // namespace

SpawnSetup::SpawnSetup(Grouping grouping) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored dispositions survive exec, so these signals are reset to default to keep the child
    // from inheriting any of them ignored.
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, signal);
    sigset_t noMask;
    sigemptyset(&noMask);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setsigmask(&attributes_, &noMask);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    // A session leader leads its own process group too; the two flags are not combined.
    if (grouping == Grouping::ownSession) {
        flags |= POSIX_SPAWN_SETSID;
    } else {
        // Group 0 makes the child's own pid its group id, so the group can later be signalled
        // through the leader's pid.
        posix_spawnattr_setpgroup(&attributes_, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes_, flags);
}

SpawnSetup::~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
}

void SpawnSetup::useDescriptor(int descriptor, int target) { posix_spawn_file_actions_adddup2(&actions_, descriptor, target); }

void SpawnSetup::useNullInput() { posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0); }

void SpawnSetup::useNullOutputs() {
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
}

int SpawnSetup::spawn(const std::string& program, const std::vector<std::string>& arguments, pid_t& pid) {
    // Added last: the child keeps its three standard streams and nothing else
    // of ours (listening sockets, client connections, databases).
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    auto vector = argumentVector(program, arguments);
    // posix_spawn takes the path as given, with no PATH search, so callers must resolve names
    // first.
    return ::posix_spawn(&pid, program.c_str(), &actions_, &attributes_, vector.data(), environ);
}

}  // namespace brimlet
