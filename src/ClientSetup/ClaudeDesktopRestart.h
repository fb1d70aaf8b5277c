#pragma once

#include <optional>
#include <string>

namespace brimlet {

// Restarting Claude Desktop after its configuration changed: end its running
// processes with killall (bounded wait; a missing tool or no running process
// is no error) and start it again from its desktop entry.
class ClaudeDesktopRestart {
public:
    static constexpr const char* killallProgram = "/usr/bin/killall";

    static void terminateRunningInstances();
    // Starts the application; answers the error's description when it cannot.
    static std::optional<std::string> reopen();
};

}  // namespace brimlet
