#include "ClientSetup/ClaudeDesktopRestart.h"

#include "ClientSetup/MCPClientProfile.h"
#include "Platform/Applications/DesktopEntryIndex.h"
#include "Platform/Process/SpawnedCommand.h"

namespace brimlet {

void ClaudeDesktopRestart::terminateRunningInstances() {
    try {
        // "-q": silent when no such process runs; the process names Claude
        // Desktop's Linux builds run under.
        SpawnedCommand::run({killallProgram, "-q", "Claude", "claude-desktop"}, std::chrono::seconds(5));
    } catch (const std::exception&) {
        // No killall on this system: nothing to end, the reopening still runs.
    }
}

std::optional<std::string> ClaudeDesktopRestart::reopen() {
    const auto entry = MCPClientProfile::installedEntry(MCPClient::claude);
    if (!entry) return "Claude Desktop is not installed";
    auto arguments = DesktopEntryIndex::execArguments(entry->exec);
    if (arguments.empty()) return "The desktop entry " + entry->path + " names no program";
    const auto program = SpawnedCommand::findProgram(arguments.front());
    if (!program) return "Cannot find " + arguments.front();
    arguments.front() = *program;
    try {
        SpawnedCommand::launchDetached(arguments);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

}  // namespace brimlet
