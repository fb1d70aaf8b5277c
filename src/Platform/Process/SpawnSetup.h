#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace brimlet {

// The one way Brimlet starts a program: posix_spawn with an argument vector
// (never a shell). The child starts with the default action for SIGPIPE,
// SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGCHLD and no blocked signal, whatever
// the starting thread had, and in a process group of its own (so the group
// can be ended together) or, for a program left running on its own, in a
// session of its own. Standard streams are set up by the caller; then every
// other descriptor of ours is closed in the child.
class SpawnSetup {
public:
    enum class Grouping { ownProcessGroup, ownSession };

    explicit SpawnSetup(Grouping grouping);
    ~SpawnSetup();
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    void useDescriptor(int descriptor, int target);
    void useNullInput();
    void useNullOutputs();

    // Starts `program` (a path) with the arguments after the program name.
    // Closes every descriptor above standard error in the child first.
    // Answers 0 with the child's id in `pid`, or the error number.
    int spawn(const std::string& program, const std::vector<std::string>& arguments, pid_t& pid);

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

}  // namespace brimlet
