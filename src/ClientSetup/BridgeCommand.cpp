/*
 * Builds the program and argument list a stdio client runs to reach the server through mcp-remote.
 * `resolve` prefers the installed runtime and falls back to npx found on PATH.
 */
#include "ClientSetup/BridgeCommand.h"

#include "Platform/Process/ExecutableLookup.h"

namespace brimlet {

// Broken into short lines for the manual setup guide's narrow box.
const std::string BridgeCommand::missingBridgeAdvice =
    "MCP clients need Node.js to reach Brimlet.\n"
    "Install Node.js and npm\n"
    "(on Debian: sudo apt install nodejs npm),\n"
    "then open this again.";

BridgeCommand BridgeCommand::runtime(std::string executable) { return {Runner::runtime, std::move(executable)}; }

BridgeCommand BridgeCommand::npx(std::string program) { return {Runner::npx, std::move(program)}; }

std::optional<BridgeCommand> BridgeCommand::resolve(const std::string& runtimeExecutable) {
    // Only a value holding a slash is taken as the runtime's path, and that path is kept as given.
    // A bare name falls through to npx.
    if (runtimeExecutable.find('/') != std::string::npos && ExecutableLookup::find(runtimeExecutable))
        return runtime(runtimeExecutable);
    // The entry stores the path the lookup returned, not the bare name "npx".
    if (auto found = ExecutableLookup::find("npx")) return npx(*found);
    return std::nullopt;
}

std::vector<std::string> BridgeCommand::arguments(const std::string& address) const {
    std::vector<std::string> values;
    // "x" comes first because it is the runtime's own sub-command and has to come before the
    // package runner's flags.
    if (runner == Runner::runtime) values.push_back("x");
    for (const char* value : {"-y", "mcp-remote"}) values.push_back(value);
    values.push_back(address);
    for (const char* value : {"--transport", "http-first"}) values.push_back(value);
    return values;
}

}  // namespace brimlet
